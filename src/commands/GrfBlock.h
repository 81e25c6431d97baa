// A block: an ordered sequence of commands, with the user functions, declared
// classes and local-variable declarations made in it. Name resolution of
// functions, classes and declared types walks the chain of enclosing blocks.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "commands/GrfCommand.h"

namespace Quarnefold {

class DtaScript;
class DtaClass;
class GrfFunction;

class GrfBlock : public GrfCommand {
public:
    explicit GrfBlock(GrfBlock* parent = nullptr);
    ~GrfBlock() override;

    void accept(GrfVisitor& visitor) const override;
    void applyRecursively(void (*callback)(GrfCommand*)) override;
    int executeInternal(DtaScriptVariable& visibility) override;

    /// Runs from `index` to the end, in a block frame when locals are declared.
    int executeFrom(DtaScriptVariable& visibility, int index);
    /// Runs the commands of [from, to) in the caller's frame.
    int executeRange(DtaScriptVariable& visibility, int from, int to) {
        return runCommands(visibility, static_cast<size_t>(from), static_cast<size_t>(to));
    }

    // --- building ---
    void add(std::unique_ptr<GrfCommand> command);
    /// Puts a command at an index; the one that stood there is released to the
    /// caller's care (neither deleted nor re-parented).
    GrfCommand* setCommand(int index, std::unique_ptr<GrfCommand> command);
    /// Deletes a child; false when it is not one.
    bool removeCommand(GrfCommand* command);
    /// Appends this block's commands to the target from the back, so the target
    /// receives them in reverse order.
    void moveCommandsTo(GrfBlock& target);
    int getCommandCount() const { return static_cast<int>(commands_.size()); }
    GrfCommand* getCommand(int index) const { return commands_[static_cast<size_t>(index)].get(); }
    void clear();

    // --- local declarations (parse time) ---
    /// False when the name is already declared in this block; the type stays.
    bool addLocalVariable(const std::string& name, int typeWord);
    bool hasLocalVariables() const { return locals_ != nullptr; }
    /// The names declared in this block, with their types; null for none.
    const std::map<std::string, int>* getLocalVariables() const { return locals_.get(); }
    virtual bool addBNFLocalVariable(const std::string& name, int typeWord);
    virtual int getLocalVariableType(const std::string& name) const;
    /// -1 when the name is not visible from this block.
    virtual int getVariableType(const std::string& name) const;

    // --- functions ---
    /// The function visible from this block, looked for up to `last` when
    /// it is given (a called script hides what it sees of its caller's).
    GrfFunction* getFunction(const std::string& name, const std::string& templateKey, bool generic,
                             const GrfBlock* last = nullptr) const;
    /// Null when a matching function is visible already, up to `last`.
    GrfFunction* addFunction(const std::string& name, const std::string& templateKey, bool generic,
                             const GrfBlock* last = nullptr);
    /// Null, and the function dropped, when one of its name is visible
    /// already, up to `last`.
    GrfFunction* insertFunction(std::unique_ptr<GrfFunction> function, const GrfBlock* last = nullptr);
    bool removeFunction(const std::string& name, const std::string& templateKey);
    void moveFunctionsTo(GrfBlock& target);
    const std::vector<std::unique_ptr<GrfFunction>>* getFunctions() const { return functions_.get(); }

    // --- classes (owned as the parser made them) ---
    DtaClass* getClass(const std::string& name) const;
    /// Null when the name is visible already.
    DtaClass* addClass(const std::string& name, std::shared_ptr<DtaClass> declaredClass);
    bool removeClass(const std::string& name);
    void moveClassesTo(GrfBlock& target);

    // --- script ---
    void setScript(DtaScript* script) { script_ = script; }
    /// The owning script of the nearest block up the chain that has one.
    DtaScript* getScript() const;

protected:
    int runCommands(DtaScriptVariable& visibility, size_t from, size_t to);

private:
    GrfFunction* getOwnFunction(const std::string& name, const std::string& templateKey, bool generic) const;
    struct ClassEntry {
        std::string name;
        std::shared_ptr<DtaClass> declaredClass;
    };

    DtaScript* script_ = nullptr;
    std::vector<std::unique_ptr<GrfCommand>> commands_;
    std::unique_ptr<std::vector<std::unique_ptr<GrfFunction>>> functions_;
    std::unique_ptr<std::vector<ClassEntry>> classes_;
    std::unique_ptr<std::map<std::string, int>> locals_;
};

} // namespace Quarnefold
