/*
 * Turns one parsed script into the header and body text of a C++ unit and resolves the script's
 * variable names to C++ expressions. `translate()` collects the globals first, then points `out_`
 * at one string after another for the functions, the root block and the start of `run()`, and
 * joins them last. Name lookup depends on state that changes as the code is written: the scope
 * stack, the current function and the flag for the root block. Whatever has no C++ form ends in
 * `refuse()`, which throws and so breaks off the translation. Only the main unit defines the
 * globals and gets a `main()`.
 */
#include "cpp/CppScriptTranslator.h"
#include "KXRuntime.h"
#include "UtlException.h"
#include "commands/BlockModifiers.h"
#include "commands/ControlStatements.h"
#include "commands/ExprScriptConstantTree.h"
#include "commands/ExprScriptFunction.h"
#include "commands/ExprScriptVariable.h"
#include "commands/GrfBlock.h"
#include "commands/GrfExecutionContext.h"
#include "commands/GrfFunction.h"
#include "commands/GrfPredefinedProcedure.h"
#include "commands/GrfSwitch.h"
#include "commands/GrfVisitor.h"
#include "commands/Loops.h"
#include "commands/Operators.h"
#include "commands/VariableStatements.h"
#include "core/context/UtlScriptCallStack.h"
#include "core/project/DtaGlobalProject.h"
#include "modules/DynFunction.h"
#include "modules/DynPackage.h"
#include "parser/DtaScript.h"
#include "template/GenerationHookFunctions.h"
#include "template/TemplateCommands.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <typeinfo>
#include <vector>

namespace Quarnefold {

// Does not return, so callers need no code path after it. The location is put in front only while
// `site_` is set.
void CppScriptTranslator::refuse(const std::string& construct) const {
    std::string where;
    if (site_ != nullptr)
        where = UtlScriptCallStack::locationOf(site_->getSourceFile(), site_->getSourceLocation()) + ": ";
    throw UtlException(where + "C++ translation: '" + construct + "' has no C++ form in this version");
}

// --- names ---

std::string CppScriptTranslator::local(const std::string& name) const {
    // The index ends one above the position of the innermost scope with the name, and at 0 if
    // there is none: scopes {a}, {b}, {a} give 3 for a, 2 for b and 0 for c. In the check below, a
    // declaration found deeper than the switch has an index above `body.depth` and is accepted.
    size_t index = scopes_.size();
    while (index > 0 && !scopes_[index - 1].count(name))
        --index;
    // A local of a switch's body lives from its statement to the end of the
    // switch, whichever label the run entered by: a later label may or may
    // not see it, which no C++ scope says.
    for (const SwitchLocals& body : switchLocals_)
        if (body.closed.count(name) && index <= body.depth)
            refuse("local variable declared in the body of a switch");
    // An empty text tells the caller that the name is no local.
    return index > 0 ? CppCompileContext::convertToCppVariable(name) : std::string();
}

// Writes the locals as the inside of a C++ initializer list, such as `{"a", a}, {"b", b}`, for
// lookups by a name known only at run time. The result is empty when nothing is visible.
std::string CppScriptTranslator::visibleLocals() const {
    std::string pairs;
    std::set<std::string> seen;
    auto bind = [&](const std::string& name, const std::string& handle) {
        if (seen.insert(name).second)
            pairs += (pairs.empty() ? "{\"" : ", {\"") + CppCompileContext::escapeCpp(name) + "\", " +
                     handle + "}";
    };
    // The innermost declaration of a name hides the others, as a local hides
    // the result of its function.
    for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope)
        for (const std::string& name : *scope)
            if (!seen.count(name)) bind(name, local(name));
    // Bound last, so that a local with the function's name keeps its place.
    if (function_ != nullptr) bind(function_->getName(), "_compilerFunctionResult");
    return pairs;
}

// Tells whether a name created here would land in the script's own frame. A root block with local
// variables counts as one framed block itself, so the limit is 1 then and 0 otherwise: with root
// locals, a count of 1 still passes and 2 does not.
bool CppScriptTranslator::inScriptFrame() const {
    bool rootFramed = script_.getBlock().hasLocalVariables();
    if (!scriptRoot_ || function_ != nullptr || switches_ > 0 || framedBlocks_ > (rootFramed ? 1 : 0))
        return false;
    // Of the loops only `Walk` rules the script's frame out.
    for (Loop loop : loops_)
        if (loop == Loop::Walk) return false;
    return true;
}

// The name goes into the innermost scope. Scopes are sets, so declaring it twice there changes
// nothing.
std::string CppScriptTranslator::declareLocal(const std::string& name) {
    scopes_.back().insert(name);
    return CppCompileContext::convertToCppVariable(name);
}

// Builds the expression from left to right, each step extending `code`. With `create` the steps
// insert missing nodes, otherwise they only read. Reading `a.b` with a global `a` gives
// `_compilerGlobals::a` followed by a `.getNode(...)` for `b`.
std::string CppScriptTranslator::node(const ExprScriptVariable& variable, bool create) {
    std::string code;
    for (const ExprScriptVariable* step = &variable; step != nullptr; step = step->getNext()) {
        // A module can qualify only the first step of a path.
        if (step->getModule() != nullptr && step != &variable) refuse(variable.toString());
        // The name of such a step is computed when the program runs, so a runtime call gets the
        // path as text. Both branches end in `continue` and skip the index handling below, because
        // here the index expression is the path itself.
        if (step->hasFlag(EXPRVAR_EVALUATED)) {
            std::string path = text(*step->getIndexExpression());
            const char* creates = create ? "true" : "false";
            if (step != &variable) {
                code = "KXRuntime::evaluateVariable(" + code + ", " + path + ", " + creates + ")";
                continue;
            }
            // The interpreter looks the first name up among the locals, then
            // creates one that it finds nowhere in its innermost frame, which
            // the program does not have.
            std::string locals = visibleLocals();
            // Carries its own leading comma, so that without locals the argument vanishes
            // altogether. One local `x` gives `, {{"x", x}}`.
            std::string among = locals.empty() ? std::string() : ", {" + locals + "}";
            // At the root, after the names that the script's frame holds.
            if (scriptRoot_ && function_ == nullptr) among = ", {" + locals + "}, &_compilerScriptFrame";
            code = create ? "KXRuntime::insertEvaluatedVariable(" + path + among + ")"
                          : "KXRuntime::evaluateVariable(" + path + ", false" + among + ")";
            continue;
        }
        const std::string& name = step->getName();
        if (step == &variable) {
            // The order of the tests below is the order of precedence: module, local, the
            // function's result, the fixed names, globals, and last an undeclared name. A local
            // called `this` therefore hides the current tree.
            std::string found = local(name);
            if (step->getModule() != nullptr)
                code = "KXRuntime::moduleVariable(" + literal(step->getModule()->getName()) + ".c_str(), " +
                       literal(name) + ".c_str(), " + (create ? "true" : "false") + ")";
            else if (!found.empty())
                code = found;
            else if (function_ != nullptr && name == function_->getName())
                code = "_compilerFunctionResult";
            else if (name == "this")
                code = "KXRuntime::getThisTree()";
            else if (name == "project")
                code = "KXRuntime::getRootTree()";
            else if (name == "null")
                code = "CppParsingTree_var()";
            else if (globals_.count(name))
                code = "_compilerGlobals::" + CppCompileContext::convertToCppVariable(name);
            else if (scriptRoot_ && function_ == nullptr) {
                // The interpreter runs a script in a frame of its own, where the
                // names that it creates at its root live.
                if (create && !inScriptFrame())
                    refuse("creation of the undeclared variable '" + name + "' beside local variables");
                code = "KXRuntime::undeclaredVariable(_compilerScriptFrame, \"" +
                       CppCompileContext::escapeCpp(name) + "\", " + (create ? "true" : "false") + ")";
            } else {
                // The interpreter creates a name it finds nowhere in the innermost
                // frame of locals, which C++ has no counterpart for.
                if (create && insideFrame())
                    refuse("creation of the undeclared variable '" + name + "' beside local variables");
                code = !create && missesThis()
                           ? std::string("CppParsingTree_var()")
                           : std::string("KXRuntime::getThisTree().") +
                                 (create ? "insertNode(" : "getNode(") + literal(name) + ")";
            }
        } else {
            // Later steps are plain attributes of the node reached so far; locals and globals
            // matter only for the first name.
            code += std::string(create ? ".insertNode(" : ".getNode(") + literal(name) + ")";
        }
        const ExprScriptExpression* index = step->getIndexExpression();
        if (step->hasFlag(EXPRVAR_BY_POSITION)) {
            // The three words are recognised only as constants, since the accessor has to be
            // chosen while translating. Every other index is turned into an integer expression.
            // Access by position is the same with and without `create`.
            auto* constant = dynamic_cast<const ExprScriptConstant*>(index);
            const std::string* position = constant ? &constant->getConstant() : nullptr;
            if (position && *position == "back")
                code += ".getLastArrayNode()";
            else if (position && *position == "parent")
                code += ".getParentNode()";
            else if (position && *position == "root")
                code += ".getRootNode()";
            else
                code += ".getArrayNodeFromPosition(" + integer(*index) + ")";
        } else if (step->hasFlag(EXPRVAR_BY_KEY)) {
            // Unlike a position, a key can add an entry when `create` is set.
            code += std::string(create ? ".insertArrayNodeFromKey(" : ".getArrayNodeFromKey(") +
                    text(*index) + ")";
        } else if (step->hasFlag(EXPRVAR_ARRAY)) {
            // An array step that has neither a position nor a key is refused.
            refuse(variable.toString());
        }
    }
    return code;
}

// --- the unit ---

void CppScriptTranslator::collectGlobals(const GrfBlock& block) {
    // Globals are known before any function is written, so that a function
    // using one reaches the global and not an attribute of "this".
    struct Collector : GrfVisitor {
        // Refers to the translator's `globals_`, so names are added there directly. Being a set,
        // it keeps a global declared in several places once.
        std::set<std::string>& names;
        explicit Collector(std::set<std::string>& n) : names(n) {}
        void walk(const GrfCommand* command) {
            // Null is accepted here, so the visits can pass on an absent part, such as a missing
            // else branch, without a test of their own.
            if (command) command->accept(*this);
        }
        void visit(const GrfBlock& b) override {
            for (int i = 0; i < b.getCommandCount(); ++i)
                walk(b.getCommand(i));
            // Functions are walked as well, so a global declared inside one is known everywhere in
            // the script.
            if (auto* functions = b.getFunctions())
                for (auto& f : *functions)
                    walk(f.get());
        }
        void visit(const GrfIfThenElse& s) override {
            walk(s.getThenCommand());
            walk(s.getElseCommand());
        }
        void visit(const GrfTryCatch& s) override {
            walk(s.getTryBlock());
            walk(s.getCatchBlock());
        }
        void visit(const GrfGlobalVariable& s) override { names.insert(s.getVariableName()); }
    } collector(globals_);
    collector.walk(&block);
}

// The order matters. Globals come before any name is resolved, and functions before the root
// block, since translating them also fills the tables of function names. Header and body are put
// together last, when every declared global is known.
void CppScriptTranslator::translate() {
    const GrfBlock& root = script_.getBlock();
    collectGlobals(root);
    const std::string& id = unit_.className;

    std::string functions;
    std::string declarations;
    out_ = &functions;
    if (auto* list = root.getFunctions()) declarations = translateFunctions(*list);

    std::string block;
    out_ = &block;
    function_ = nullptr;
    // The functions leave their own scopes behind, so the root block starts again with a single
    // empty one.
    scopes_.assign(1, {});
    indent_ = "\t";
    line("{");
    open();
    line("CppParsingTree_value _compilerScriptFrame;");
    // Set only around the root's commands: it lets undeclared names resolve to
    // `_compilerScriptFrame`, a local of `run()` that the functions cannot see.
    scriptRoot_ = true;
    commands(root);
    scriptRoot_ = false;
    close();
    line("}");
    // The scripts that the main one calls were translated meanwhile: the
    // globals that they declare are initialised too.
    std::string run;
    // Written after the block but placed ahead of it, so the globals are initialised before the
    // first statement runs.
    out_ = &run;
    if (unit_.isMain())
        for (const std::string& g : globals_)
            line("_compilerGlobals::" + CppCompileContext::convertToCppVariable(g) + ".initialize(" +
                 literal(g) + ".c_str());");
    run += block;

    std::string& h = unit_.header;
    h = "#ifndef _" + id + "_h_\n#define _" + id + "_h_\n\n";
    // Only the main header includes the library's headers. Another unit gets them, and the extern
    // globals, through the chain of parent headers.
    if (unit_.isMain())
        h += "#include <string>\n#include \"CppParsingTree.h\"\n#include \"KXExternalHandling.h\"\n\n\n";
    else
        h += "#include \"" + unit_.parentBase + ".h\"\n\n\n";
    h += "class " + id + " {\n\tpublic:\n" + declarations + "};\n";
    // The header only declares the globals; the definitions are in the body of the main unit.
    if (unit_.isMain()) {
        h += "\n// global variables:\nnamespace _compilerGlobals {\n";
        for (const std::string& g : globals_)
            h += "\textern Quarnefold::CppParsingTree_global " + CppCompileContext::convertToCppVariable(g) +
                 ";\n";
        h += "}\n\n\n";
    } else {
        h += "\n\n";
    }
    h += "class Execute" + id + " : public Quarnefold::EXECUTE_FUNCTION {\n\tpublic:\n\t\tstatic Execute" +
         id + "& instance();\n\t\tvirtual void run();\n};\n\n";
    h += "\n#endif\n";

    std::string& b = unit_.body;
    b = "#ifdef WIN32\n#pragma warning(disable: 4786)\n#endif\n\n";
    b += "#include <exception>\n#include <iostream>\n#include <map>\n#include <set>\n#include <time.h>\n";
    b += "#include \"UtlException.h\"\n#include \"KXRuntime.h\"\n\n";
    b += "#include \"" + unit_.baseName + ".h\"\n";
    b += includedHeaders();
    b += "\nusing namespace Quarnefold;\n\n";
    // The definitions precede the functions, and both follow the using directive that lets them
    // write library types without a qualifier.
    b += globalDefinitions();
    b += functions;
    // A local static gives one executor per unit, so the address registered in `main()` is the one
    // that direct calls use.
    b += "Execute" + id + "& Execute" + id + "::instance() {\n\tstatic Execute" + id +
         " theInstance;\n\treturn theInstance;\n}\n\n";
    b += "void Execute" + id + "::run() {\n" + run + "}\n\n\n";
    b += programEntry();
}

std::string CppScriptTranslator::includedHeaders() const {
    // Both sets start from what this unit uses and, for the main unit, grow to all units and
    // packages. The unit's own header is left out because the body has included it already.
    std::string b;
    // The main body registers every unit, so it sees them all.
    std::set<std::string> included = unit_.calledUnits;
    if (unit_.isMain())
        for (const CppCompileContext::Unit& unit : context_.getUnits())
            included.insert(unit.baseName);
    for (const std::string& called : included)
        if (called != unit_.baseName) b += "#include \"" + called + ".h\"\n";
    std::set<std::string> modules = unit_.modules;
    if (unit_.isMain())
        for (const std::string& module : DynPackage::getPackageNames())
            modules.insert(module);
    for (const std::string& module : modules)
        b += "#include \"" + module + ".h\"\n";
    return b;
}

// Defining the globals in one unit only keeps the linker from finding them twice.
std::string CppScriptTranslator::globalDefinitions() const {
    if (!unit_.isMain()) return std::string();
    std::string b = "// global variables:\nnamespace _compilerGlobals {\n";
    for (const std::string& g : globals_)
        b += "\tCppParsingTree_global " + CppCompileContext::convertToCppVariable(g) + ";\n";
    return b + "}\n\n";
}

// The return code starts at -1 and is replaced only by a finished run or an exit, so any other
// exception leaves the failure in place. All registrations are written ahead of the call that
// starts the script.
std::string CppScriptTranslator::programEntry() const {
    if (!unit_.isMain()) return std::string();
    const std::string& id = unit_.className;
    const GrfBlock& root = script_.getBlock();
    std::string b = "int main(int iNargs, char** tsArgs) {\n\tint iReturnCode = -1;\n\ttry {\n";
    // Every unit is entered under its file's name; no script file name finds
    // that key: calls of a translated script reach its executor directly.
    for (const CppCompileContext::Unit& unit : context_.getUnits())
        b += "\t\tKXRuntime::registerScript(\"" + CppCompileContext::escapeCpp(unit.baseName) +
             "\", &Execute" + unit.className + "::instance());\n";
    // Its runs record the file that it was read from, as interpreted.
    for (const CppCompileContext::Unit& unit : context_.getUnits())
        if (!unit.readFrom.empty())
            b += "\t\tKXRuntime::registerScriptFile(&Execute" + unit.className + "::instance(), \"" +
                 CppCompileContext::escapeCpp(unit.readFrom) + "\");\n";
    // A script without functions has no list. Hooks are registered by their C++ names, and the
    // exact type decides which of the two registrations is written.
    if (auto* list = root.getFunctions())
        for (auto& f : *list)
            if (isHook(*f))
                b += "\t\tKXRuntime::register" +
                     std::string(typeid(*f) == typeid(GrfReadonlyHook) ? "Readonly" : "Writefile") + "Hook(" +
                     id + "::" + cppNames_.at(f.get()) + ");\n";
    // Each module's layer object loads it for the program's whole run.
    for (const std::string& module : DynPackage::getPackageNames())
        b += "\t\t" + module + " initializeDynamicPackage" + module + ";\n";
    // The module objects written just before are locals of the try block, so they last until the
    // script has ended and are destroyed before a handler runs.
    b += "\t\tiReturnCode = KXRuntime::entryPoint(iNargs, tsArgs, &Execute" + id + "::instance());\n";
    b += "\t} catch(UtlExitException& exit) {\n\t\tiReturnCode = exit.getCode();\n";
    b += "\t} catch(std::exception& exception) {\n\t\tKXRuntime::traceLine(exception.what());\n\t}\n";
    // The system keeps 8 bits of the status, as for the launcher: a failure
    // whose low byte is 0 must not read as success.
    b += "\tif (iReturnCode != 0 && (iReturnCode & 0xff) == 0) iReturnCode = 255;\n";
    // With the adjustment above, 256 becomes 255, since its low byte is 0, while -1 stays because
    // its low byte is 255.
    return b + "\treturn iReturnCode;\n}\n";
}

} // namespace Quarnefold
