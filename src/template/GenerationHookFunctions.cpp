/*
 * Connects the generation code to hook functions written in scripts. Constructing a
 * GrfReadonlyHook or GrfWritefileHook registers it in the global project, and destroying it takes
 * it out again. ScriptGenerationHooks looks the hook up in the project at every query or call, so
 * it holds no pointer that could go stale when a script is freed. Each call turns its arguments
 * into constant expressions and runs the hook with the project's root as visibility.
 * installGenerationHooks must run before the parser or a generation can use any of this.
 */
#include "template/GenerationHookFunctions.h"

#include <vector>

#include "commands/ExprScriptExpression.h"
#include "core/project/DtaGlobalProject.h"
#include "parser/DtaScript.h"
#include "template/DtaGenerationHooks.h"

namespace Quarnefold {

namespace {

// Filled by push_back because ExprPtr is move-only and cannot be copied out of an initializer
// list.
std::vector<ExprPtr> constants(std::initializer_list<std::string> texts) {
    std::vector<ExprPtr> arguments;
    for (const std::string& text : texts)
        arguments.push_back(std::make_unique<ExprScriptConstant>(text));
    return arguments;
}

/// The hooks of the project, called with the main tree as visibility.
class ScriptGenerationHooks : public DtaGenerationHooks {
public:
    bool hasWritefileHook() const override { return writefile() != nullptr; }
    std::string callWritefileHook(const std::string& fileName, int position, bool creation) override {
        GrfWritefileHook* hook = writefile();
        // With no hook registered the answer must be non-empty, since an empty one means the file
        // is not written.
        if (hook == nullptr) return "true";
        return hook->executeHook(DtaGlobalProject::getInstance().getRoot(), fileName, position, creation);
    }
    bool hasReadonlyHook() const override { return readonly() != nullptr; }
    void callReadonlyHook(const std::string& fileName) override {
        if (GrfReadonlyHook* hook = readonly())
            hook->executeHook(DtaGlobalProject::getInstance().getRoot(), fileName);
    }

private:
    static GrfWritefileHook* writefile() {
        if (!DtaGlobalProject::hasInstance()) return nullptr;
        // The cast gives null both for an empty slot and for a function of another type, so either
        // counts as having no hook.
        return dynamic_cast<GrfWritefileHook*>(DtaGlobalProject::getInstance().getWritefileHook());
    }
    static GrfReadonlyHook* readonly() {
        if (!DtaGlobalProject::hasInstance()) return nullptr;
        return dynamic_cast<GrfReadonlyHook*>(DtaGlobalProject::getInstance().getReadonlyHook());
    }
};

} // namespace

GrfReadonlyHook::GrfReadonlyHook(GrfBlock* parent) : GrfFunction(parent, "readonlyHook", "", false) {
    DtaGlobalProject::getInstance().setReadonlyHook(this);
}

GrfReadonlyHook::~GrfReadonlyHook() {
    // A hook constructed later may have taken the slot; only the hook still registered may empty
    // it.
    if (DtaGlobalProject::hasInstance() && DtaGlobalProject::getInstance().getReadonlyHook() == this)
        DtaGlobalProject::getInstance().setReadonlyHook(nullptr);
}

int GrfReadonlyHook::executeHook(DtaScriptVariable& visibility, const std::string& fileName) {
    // The script's answer is dropped: a readonly hook can stop its caller only by throwing.
    call(visibility, constants({fileName}), "");
    return 0;
}

GrfWritefileHook::GrfWritefileHook(GrfBlock* parent) : GrfFunction(parent, "writefileHook", "", false) {
    DtaGlobalProject::getInstance().setWritefileHook(this);
}

GrfWritefileHook::~GrfWritefileHook() {
    if (DtaGlobalProject::hasInstance() && DtaGlobalProject::getInstance().getWritefileHook() == this)
        DtaGlobalProject::getInstance().setWritefileHook(nullptr);
}

std::string GrfWritefileHook::executeHook(DtaScriptVariable& visibility, const std::string& fileName,
                                          int position, bool creation) {
    // Scripts receive strings only, so position 120 with creation false arrives as "120" and "",
    // the empty string standing for false.
    return call(visibility, constants({fileName, std::to_string(position), creation ? "true" : ""}), "");
}

void installGenerationHooks() {
    // Static because install receives its address, which must stay valid after this function
    // returns.
    static ScriptGenerationHooks hooks;
    DtaGenerationHooks::install(&hooks);
    DtaScript::hookFactory = [](bool writefile, GrfBlock* parent) -> std::unique_ptr<GrfFunction> {
        if (writefile) return std::make_unique<GrfWritefileHook>(parent);
        return std::make_unique<GrfReadonlyHook>(parent);
    };
}

} // namespace Quarnefold
