// The walk that turns the commands and expressions of one script into the
// text of its C++ unit. The translators of the other kinds of script derive
// from it: they add their own commands and keep the common ones.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "commands/ControlStatements.h"
#include "commands/ExprScriptVariable.h"
#include "commands/GrfFunction.h"
#include "commands/GrfVisitor.h"
#include "cpp/CppCompileContext.h"

namespace Quarnefold {

class DtaScript;
struct Builtin;

/// Fills the unit's header and body with the C++ of the script; the globals
/// that the script declares join `globals`. Raises a `UtlException` naming
/// the first construct that has no C++ form.
void translateScriptUnit(CppCompileContext& context, const DtaScript& script, CppCompileContext::Unit& unit,
                         std::set<std::string>& globals);

class CppScriptTranslator : public GrfVisitor {
public:
    CppScriptTranslator(CppCompileContext& context, const DtaScript& script, CppCompileContext::Unit& unit,
                        std::set<std::string>& globals)
        : context_(context), script_(script), unit_(unit), globals_(globals) {}

    /// Fills the unit's header and body.
    virtual void translate();
    /// The C++ type in which a built-in's KXRuntime function takes an
    /// argument (the codes of `Builtin::cppTypes`, and 'u' for unsigned 32 bits).
    static char cppTypeOf(const Builtin& row, int index);

    // --- commands ---
    /// The literal text of a template or translation script, else a refusal.
    void visitCommand(const GrfCommand& command) override;
    void visit(const GrfBlock& block) override;
    void visit(const GrfExecutionContext& context) override;
    void visit(const GrfFunction& function) override { refuse("function " + function.getName()); }
    void visit(const GrfForeach& loop) override;
    void visit(const GrfSelect&) override { refuse("select"); }
    void visit(const GrfDo& loop) override;
    void visit(const GrfWhile& loop) override;
    void visit(const GrfSwitch& statement) override;
    void visit(const GrfDelay& block) override;
    void visit(const GrfNewProject& block) override;
    void visit(const GrfQuiet& block) override;
    void visit(const GrfFileAsStandardInput& block) override;
    void visit(const GrfStringAsStandardInput& block) override;
    void visit(const GrfParsedFile&) override { refuse("parsed_file"); }
    void visit(const GrfParsedString&) override { refuse("parsed_string"); }
    void visit(const GrfIfThenElse& statement) override;
    void visit(const GrfTryCatch& statement) override;
    void visit(const GrfContinue&) override;
    void visit(const GrfBreak&) override;
    void visit(const GrfReturn& statement) override;
    void visit(const GrfExit& statement) override;
    void visit(const GrfNop& statement) override;
    /// `@expression@` of a template or translation script.
    void visit(const GrfWriteText& statement) override;
    void visit(const GrfAlienInstruction& statement) override { refuse(statement.getCode()); }
    void visit(const GrfLocalVariable& statement) override;
    void visit(const GrfLocalReference& statement) override;
    void visit(const GrfGlobalVariable& statement) override;
    void visit(const GrfSetAssignment& statement) override;
    void visit(const GrfInsertAssignment& statement) override;
    void visit(const GrfSetAll& statement) override;
    void visit(const GrfMerge& statement) override;
    void visit(const GrfPushItem& statement) override;
    void visit(const GrfReference& statement) override;
    void visit(const GrfPredefinedProcedure& statement) override;

    // --- expressions ---
    void visitExpression(const ExprScriptExpression& expression) override { refuse(expression.toString()); }
    void visit(const ExprScriptConstant& expression) override;
    void visit(const ExprScriptAlien& expression) override { refuse(expression.toString()); }
    void visit(const ExprScriptUnaryMinus& expression) override;
    void visit(const ExprScriptBitwiseNot& expression) override;
    void visit(const ExprScriptVariable& expression) override;
    void visit(const ExprScriptAlienVariable& expression) override { refuse(expression.toString()); }
    void visit(const ExprScriptConcatenation& expression) override;
    void visit(const ExprScriptArithmetic& expression) override;
    void visit(const ExprScriptShift& expression) override;
    void visit(const ExprScriptComparison& expression) override;
    void visit(const ExprScriptNumericComparison& expression) override;
    void visit(const ExprScriptTernaryOperator& expression) override;
    void visit(const ExprScriptBoolean& expression) override;
    void visit(const ExprScriptInSet& expression) override;
    void visit(const ExprScriptFunction& expression) override;

protected:
    /// How the surrounding code reads an expression: the interpreter's four
    /// readings (text, boolean, int, double), each with its own C++ type.
    enum class Reading { Text, Boolean, Integer, Real };

    /// Raises the error that names a construct without a C++ form, after the
    /// file and line of the command being written.
    [[noreturn]] void refuse(const std::string& construct) const;
    /// The command being written, whose place a refusal names.
    void at(const GrfCommand& command) {
        if (command.getSourceFile() != nullptr) site_ = &command;
    }
    static std::string literal(const std::string& text);
    static std::string intLiteral(int value);
    static std::string doubleLiteral(double value, const std::string& text);
    /// "a op b" where both sides may run code: C++ leaves the order of the two
    /// operands open, the interpreter evaluates the left one first.
    static std::string ordered(const ExprScriptExpression& left, const ExprScriptExpression& right,
                               const std::string& leftType, const std::string& leftCode,
                               const std::string& rightCode, const std::string& combine);

    /// Where the code being written stands, for the jumps: a C++ loop, the
    /// body of a walk (a lambda in a frame of its own), or a body written as
    /// a lambda without a frame.
    enum class Loop { Native, Walk, Body };

    void line(const std::string& text) { *out_ += indent_ + text + "\n"; }
    void open() {
        indent_ += '\t';
        scopes_.emplace_back();
    }
    void close() {
        indent_.pop_back();
        scopes_.pop_back();
    }
    /// `head`, then what `body` writes one level deeper, then "}".
    template <class Body>
    void braced(const std::string& head, Body&& body) {
        line(head);
        open();
        body();
        close();
        line("}");
    }
    /// A body as a braced block after an opener that the caller wrote.
    void body(const GrfCommand& command);
    void commands(const GrfBlock& block);
    void function(const GrfFunction& function);
    /// Writes the functions of a script's root block and answers their
    /// declarations in the unit's class.
    std::string translateFunctions(const std::vector<std::unique_ptr<GrfFunction>>& list);
    void functionText(const GrfFunction& function);
    /// A name re-pointed by `ref` or by a reference parameter: when it is a
    /// node parameter of the function being written, that one joins `repointed_`.
    void repointed(const std::string& name);
    /// The index in `scopes_` of the innermost scope that declares the name, -1 for none.
    int scopeOf(const std::string& name) const;
    /// The C++ name of every function of the unit: "_compilerFunction_f", and
    /// for the instantiations of a template function names of their own.
    void nameFunctions(const std::vector<std::unique_ptr<GrfFunction>>& list);
    /// A template function with instantiations, which gets a dispatcher.
    static bool isTemplateRoot(const GrfFunction& function);
    static std::string dispatcherName(const GrfFunction& root);
    /// The C++ parameters of a function (after the key of a generic
    /// instantiation), each type prefixed by `qualifier`.
    static std::string parameterList(const GrfFunction& function, const std::string& qualifier,
                                     bool withKey = true, const std::set<std::string>* wrapped = nullptr);
    /// The function that runs the instantiation of a key.
    void dispatcher(const GrfFunction& root);
    /// The throw for a key that has no instantiation; `key` is C++ text.
    static std::string missingInstantiation(const GrfFunction& root, const std::string& key);
    /// Whether every instantiation has the template's default at that position.
    static bool sameDefault(const GrfFunction& root, unsigned index);
    /// A call with a template key: the key first, then its instantiation.
    std::string templateCall(const GrfFunction& root, const ExprScriptExpression& key,
                             const std::vector<std::string>& arguments,
                             const std::vector<const ExprScriptExpression*>& sources);
    /// The lines that write a constant tree into the node of a handle.
    /// A statement that writes into `null` raises the interpreter's error
    /// instead: answers whether it did.
    bool nullTarget(const ExprScriptVariable& variable, const char* statement);
    /// Declares a `local` statement's C++ variable, or resets it when its
    /// block declared it already; gives its C++ name.
    std::string localStatement(const std::string& local);
    /// The statement that empties a local or global declared again.
    static std::string resetLocal(const std::string& name);
    void constantTree(const class ExprScriptConstantTree& tree, const std::string& target);
    void writeTree(const class ExprScriptConstantTree& tree, const std::string& target);
    /// The same for a tree whose leaves run script code, which may remove
    /// the nodes being written.
    void runningTree(const class ExprScriptConstantTree& tree, const std::string& target);
    /// The body of a function declared `external`: a call of the C++
    /// function registered under its signature.
    void externalBody(const GrfFunction& function);
    /// The throw of a call to a function declared and never defined.
    static std::string notImplemented(const GrfFunction& function);
    /// The readonly and writefile hooks, which the program's entry registers.
    static bool isHook(const GrfFunction& function);
    void collectGlobals(const GrfBlock& block);
    /// The headers that the body includes: of the units that it calls (of
    /// every unit for the main one) and of the modules.
    std::string includedHeaders() const;
    /// The main unit's definitions of the globals; empty for another unit.
    std::string globalDefinitions() const;
    /// The main unit's `main`, which registers the units, the hooks and the
    /// modules and runs the launcher's options with the unit as the compiled
    /// script; empty for another unit.
    std::string programEntry() const;

    std::string read(const ExprScriptExpression& expression, Reading reading);
    std::string text(const ExprScriptExpression& expression) { return read(expression, Reading::Text); }
    std::string boolean(const ExprScriptExpression& expression) { return read(expression, Reading::Boolean); }
    std::string integer(const ExprScriptExpression& expression) { return read(expression, Reading::Integer); }
    std::string real(const ExprScriptExpression& expression) { return read(expression, Reading::Real); }
    /// A text expression seen in another reading, as the base class reads it.
    void fromText(const std::string& code);
    void fromBoolean(const std::string& code);

    std::string node(const ExprScriptVariable& variable, bool create);
    std::string local(const std::string& name) const;
    /// The C++ locals in scope and the function's result as `{"name", handle}`
    /// pairs, for a path that the interpreter evaluates at run time.
    std::string visibleLocals() const;
    std::string declareLocal(const std::string& name);
    std::string argument(const ExprScriptExpression& argument, bool isNode, bool creates,
                         const char* function);
    /// `handle`, the node of `variable`, as a node parameter of a function or
    /// a rule refers to it: its uses follow references to the end, also when
    /// the path ends on an array item, whose step designates its own target.
    /// The path `null` itself, which names no node.
    bool designatesNull(const ExprScriptExpression& argument) const;
    static std::string parameterHandle(const ExprScriptVariable* variable, const std::string& handle);
    /// The node handed to a reference parameter (`before` declares it); the
    /// write-back into the caller's variable joins `after`, if given.
    std::string referenceArgument(const ExprScriptExpression& argument, const GrfFunction& function,
                                  std::string& before, std::string* after);
    /// The node handed to an iterator parameter of a user function.
    std::string iteratorArgument(const ExprScriptExpression& argument, const GrfFunction& function);
    /// The class of the unit translated for a script argument named by a
    /// constant; empty for a name computed at run time.
    std::string calledScript(int kind, const ExprScriptExpression& argument, const char* function);
    /// A path without index, module or computed name, which the runtime hands
    /// to the interpreter's own lookup; its first local joins `locals`.
    bool isPlainPath(const ExprScriptVariable* variable) const;
    /// The text of a path of `ref`, which the interpreter walks: a key or a
    /// position computed at run time joins `locals` under a name of its own.
    /// Any other step than a name, a key or a position refuses `refused`.
    std::string referencePath(const ExprScriptVariable& variable, const std::string& refused,
                              std::string& locals);
    void bindFirstName(const ExprScriptVariable& variable, std::string& locals,
                       std::set<std::string>& bound) const;
    /// The call of a built-in through its KXRuntime function of the same name.
    std::string namedCall(const Builtin& row, const std::vector<ExprPtr>& parameters,
                          const std::string& text);
    /// A built-in's result, of the row's C++ type, in the reading asked for.
    void fromResult(const Builtin& row, const std::string& code);
    /// `first`, `key` and the like asked of a C++ local, by their KXRuntime
    /// functions; empty for any other call.
    std::string iteratorQuery(const Builtin& row, const std::vector<ExprPtr>& parameters);
    /// The call of a built-in whose row has no C++ signature, through the row.
    std::string builtinCall(const Builtin& row, const std::vector<ExprPtr>& parameters,
                            const std::string& text);
    /// `addGenerationTagsHandler(key, reader, writer)` by its KXRuntime
    /// function: a script written inline is its unit, a file its name.
    std::string tagsHandlerCall(const Builtin& row, const std::vector<ExprPtr>& parameters);
    /// `executeString(node, text)`, whose text may end with a jump.
    void executeString(const std::vector<ExprPtr>& parameters);
    std::string call(const std::string& function, const std::vector<std::string>& arguments,
                     const std::vector<const ExprScriptExpression*>& sources, bool braced);
    /// Whether the interpreter would run this code in a frame of locals.
    bool insideFrame() const {
        if (function_ != nullptr || switches_ > 0 || framedBlocks_ > 0) return true;
        for (Loop loop : loops_)
            if (loop == Loop::Walk) return true;
        for (const auto& scope : scopes_)
            if (!scope.empty()) return true;
        return false;
    }
    /// Whether an undeclared name read here misses the attributes of "this"
    /// and finds only a global, as the interpreter's lookup from some frames does.
    virtual bool missesThis() const { return false; }
    /// Whether the code stands in the root block of the unit's `run`, whose
    /// frame `_compilerScriptFrame` holds the names that it creates.
    bool inScriptFrame() const;
    /// What a jump out of the innermost walk leaves with, or out of the function.
    virtual std::string leave() const;
    /// `continue` or `break` where the code stands; outside any loop both
    /// leave the function or the script, as the interpreter's codes do.
    virtual std::string jump(bool isBreak) const;
    /// A block whose scope holds the object declared by `guard`.
    void scoped(const GrfBlock& block, const std::string& guard);
    /// The commands of a block as a lambda answering the interruption code
    /// (0 on, 1 continue, 2 return, 3 break), stored into `code`; the jumps
    /// that it answered are taken after `after` ran.
    void walked(const GrfBlock& block, const std::string& code, const std::vector<std::string>& after);
    /// The jumps that a body written as a lambda answered in `code`.
    void jumpsAfter(const std::string& code);
    /// "<head>[&]() -> int {", the commands of the block, "return 0;", "}();".
    void lambda(const GrfBlock& block, const std::string& head);
    /// `generated_file`, `appended_file` and `generated_string` (and their
    /// grammar directives): the guard writes the file or the value when a
    /// jump leaves the block too.
    void redirection(const class GrfRedirectionBlock& block);
    /// What a redirection holds: commands, or the elements of a rule.
    virtual void redirectedBody(const GrfBlock& block) { commands(block); }

    CppCompileContext& context_;
    const DtaScript& script_;
    CppCompileContext::Unit& unit_;
    std::set<std::string>& globals_;
    std::string* out_ = nullptr;
    std::string indent_;
    std::vector<std::set<std::string>> scopes_;
    std::vector<Loop> loops_;
    const GrfFunction* function_ = nullptr;
    int switches_ = 0;
    /// The switches being written: the depth of their runs' scopes and the
    /// locals that the runs already closed declared.
    struct SwitchLocals {
        size_t depth;
        std::set<std::string> closed;
    };
    std::vector<SwitchLocals> switchLocals_;
    int framedBlocks_ = 0;
    bool scriptRoot_ = false;
    std::set<std::string> functionNames_;
    /// The node parameters that the function being written re-points, and
    /// those that its text already makes nodes of its own.
    std::set<std::string> repointed_, wrapped_;
    std::map<const GrfFunction*, std::string> cppNames_;

    const GrfCommand* site_ = nullptr;
    Reading reading_ = Reading::Text;
    std::string result_;
};

} // namespace Quarnefold
