// The functions of a script: their C++ names and texts, the dispatchers of
// template functions, external bodies and the hooks.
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
#include "core/project/DtaGlobalProject.h"
#include "cpp/CppScriptTranslator.h"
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

// Writes each function's definition to `out_` and returns the matching declarations for the
// header. The declarations spell out `Quarnefold::` because the header has no using directive,
// while the definitions follow one in the body. A template root gets a second declaration, for its
// dispatcher.
std::string CppScriptTranslator::translateFunctions(const std::vector<std::unique_ptr<GrfFunction>>& list) {
    std::string declarations;
    // The whole list is named before the first body is written: `cppNames_.at()` throws for a
    // function without a name, and a dispatcher calls instantiations that may stand later in the
    // list.
    nameFunctions(list);
    for (auto& f : list) {
        function(*f);
        declarations += "\t\tstatic std::string " + cppNames_.at(f.get()) + "(" +
                        parameterList(*f, "Quarnefold::") + ");\n";
        if (isTemplateRoot(*f)) {
            dispatcher(*f);
            declarations += "\t\tstatic std::string " + dispatcherName(*f) +
                            "(const std::string& _compilerTemplateFunction_dispatching" +
                            (f->getParameters().empty() ? "" : ", ") +
                            parameterList(*f, "Quarnefold::", false) + ");\n";
        }
    }
    return declarations;
}

// `wrapped_` is empty on the first pass, while `repointed_` collects names. If any were found, the
// second pass writes the same function with these names in `wrapped_`.
void CppScriptTranslator::function(const GrfFunction& f) {
    // A node parameter that the body re-points (`ref p = ...`, or passed on
    // to a reference parameter) is a node of the call's own, which refers to
    // the argument, as the interpreter's frame has it; the body is written
    // again once it is known.
    std::size_t start = out_->size();
    wrapped_.clear();
    repointed_.clear();
    functionText(f);
    // The cut goes back to `start` only, so the functions written earlier stay. The explicit
    // `clear()` is needed because a moved-from set has no guaranteed content.
    if (!repointed_.empty()) {
        out_->resize(start);
        wrapped_ = std::move(repointed_);
        repointed_.clear();
        functionText(f);
    }
    wrapped_.clear();
}

// Gives the index of the innermost scope that holds the name: with the name in scopes 0 and 2 the
// result is 2. Index 0 is the scope of the parameters and -1 means no local. Testing `i-- > 0`
// keeps the unsigned counter from wrapping when there are no scopes.
int CppScriptTranslator::scopeOf(const std::string& name) const {
    for (size_t i = scopes_.size(); i-- > 0;)
        if (scopes_[i].count(name)) return static_cast<int>(i);
    return -1;
}

// Notes a parameter for the second pass. A name that an inner scope hides resolves above 0 and is
// ignored, and one already in `wrapped_` needs no further pass. The low byte of `typeWord` tells
// the kind; the higher bits play no part here.
void CppScriptTranslator::repointed(const std::string& name) {
    if (function_ == nullptr || wrapped_.count(name) || scopeOf(name) != 0) return;
    for (const auto& parameter : function_->getParameters())
        if (parameter.name == name && (parameter.typeWord & 0xff) == PARAMETER_NODE) repointed_.insert(name);
}

// Writes one complete definition. The refusals at the top come before any output. Afterwards the
// state of the previous function (scopes, loops, indentation) is reset, and the body is written in
// one of four forms: external, not implemented, with a finally block, or plain.
void CppScriptTranslator::functionText(const GrfFunction& f) {
    const GrfFunction* root = f.getTemplateFunction() != nullptr ? f.getTemplateFunction() : &f;
    // A body written as a template makes instantiations while the script runs.
    if (root->getPatternTemplateBody() != nullptr) refuse("template function " + f.getName());
    // The generation hooks are plain functions that the entry registers;
    // the other functions of a kind of their own have no C++ form.
    if (typeid(f) != typeid(GrfFunction) && !isHook(f)) refuse(f.getName());
    // While this is set, `node()` maps the function's own name to `_compilerFunctionResult` and
    // `leave()` returns a string. It is cleared at the end, so that code of the root block gets
    // neither.
    function_ = &f;
    scopes_.assign(1, {});
    loops_.clear();
    indent_.clear();
    for (const auto& parameter : f.getParameters()) {
        // The key variable and a parameter of one name would be one local.
        if (f.isGeneric() && parameter.name == f.getTemplateKey()) refuse("template function " + f.getName());
        declareLocal(parameter.name);
    }
    // The key joins the parameters in scope 0, so the body reads it like any other local.
    if (f.isGeneric()) declareLocal(f.getTemplateKey());
    line("std::string " + unit_.className + "::" + cppNames_.at(&f) + "(" +
         parameterList(f, "", true, &wrapped_) + ") {");
    open();
    line("KXRuntime::CallDepthGuard _compilerCallDepth;");
    // The signature calls such a parameter `_compilerParameter_` plus its C++ name, and a local
    // node takes the plain name. The statements of the body can therefore use the same name in
    // both passes.
    for (const std::string& name : wrapped_) {
        std::string variable = CppCompileContext::convertToCppVariable(name);
        line("CppParsingTree_value " + variable + ";");
        line("KXRuntime::referenceArgument(" + variable + ", _compilerParameter_" + variable + ");");
    }
    // Declared ahead of the try and of the body's own block, so that it is still in scope for the
    // return at the end.
    line("CppParsingTree_value _compilerFunctionResult;");
    if (f.isExternal()) {
        externalBody(f);
    } else if (!f.isImplemented()) {
        // A function without a body is still translated; the error comes only when the program
        // calls it.
        line(notImplemented(f) + ";");
    } else if (const GrfBlock* finally = f.getFinallyBlock()) {
        // The finally block runs once, after the body however it ends, and
        // before a script error goes on; `exit` passes by. Its own jumps end
        // only itself.
        line("try {");
        open();
        lambda(f, "(void)");
        close();
        line("} catch (UtlException&) {");
        open();
        // The finally block is written twice, but one run reaches only one copy: after an error
        // the `throw;` leaves the function before the second copy, and without an error the
        // handler is skipped.
        lambda(*finally, "(void)");
        line("throw;");
        close();
        line("}");
        lambda(*finally, "(void)");
    } else {
        line("{");
        open();
        commands(f);
        close();
        line("}");
    }
    line("return _compilerFunctionResult.getStringValue();");
    close();
    line("}");
    *out_ += "\n";
    function_ = nullptr;
}

// The C++ function is looked up at each call and not while translating, so it has to be registered
// before the first call. A lookup that yields NULL ends in an error naming the signature.
void CppScriptTranslator::externalBody(const GrfFunction& f) {
    // The body is the program's own C++, registered under the signature (the
    // stub of -c++external does it in `init()`), and handed a handle per parameter.
    const std::string signature = f.getSignature();
    line("std::string (*_compilerExternal)(CppParsingTree_var*) = KXRuntime::getExternalFunction(" +
         literal(signature) + ".c_str());");
    line("if (_compilerExternal == NULL) throw UtlException(" +
         literal("external function '" + signature +
                 "' hasn't been registered ; call to function 'init()' missing?") +
         ");");
    std::string arguments;
    for (const auto& parameter : f.getParameters())
        arguments +=
            (arguments.empty() ? "" : ", ") + CppCompileContext::convertToCppVariable(parameter.name);
    // Without parameters NULL is passed, since C++ has no array with an empty initializer and no
    // size.
    if (arguments.empty()) {
        line("_compilerFunctionResult.setValue(_compilerExternal(NULL));");
        return;
    }
    // The handles stand in the order of the script's parameters, which is the only way the
    // external function can tell them apart.
    line("CppParsingTree_var _compilerArguments[] = {" + arguments + "};");
    line("_compilerFunctionResult.setValue(_compilerExternal(_compilerArguments));");
}

std::string CppScriptTranslator::notImplemented(const GrfFunction& f) {
    return "throw UtlException(" + literal("function '" + f.getSignature() + "' hasn't been implemented") +
           ")";
}

// Three shapes of name keep a template's parts distinct. For a template `f` with the key `java`
// they are `_compilerFunction_f` for the template itself,
// `_compilerTemplateFunction_f_compilerGeneric` and
// `_compilerTemplateFunction_f_compilerInstantiation_java`.
void CppScriptTranslator::nameFunctions(const std::vector<std::unique_ptr<GrfFunction>>& list) {
    std::set<std::string> taken;
    for (auto& f : list) {
        functionNames_.insert(f->getName());
        std::string id = CppCompileContext::convertToCppIdentifier(f->getName());
        std::string name;
        if (f->getTemplateFunction() == nullptr)
            name = "_compilerFunction_" + id;
        else if (f->isGeneric())
            name = "_compilerTemplateFunction_" + id + "_compilerGeneric";
        else
            name = "_compilerTemplateFunction_" + id + "_compilerInstantiation_" +
                   CppCompileContext::convertToCppIdentifier(f->getTemplateKey());
        // Keys that differ only in bytes an identifier cannot hold.
        std::string unique = name;
        // `insert` reports whether the name was still free. Three functions that end in one name
        // `x` become `x`, `x_2` and `x_3`, in list order.
        for (int n = 2; !taken.insert(unique).second; ++n)
            unique = name + "_" + std::to_string(n);
        cppNames_[f.get()] = unique;
        // Pairs the class-qualified name with the unit whose header declares it.
        context_.enterFunction(*f, {unit_.className + "::" + unique, unit_.baseName});
    }
}

bool CppScriptTranslator::isTemplateRoot(const GrfFunction& f) {
    return f.getTemplateFunction() == nullptr &&
           (!f.getInstantiations().empty() || f.getGenericInstantiation() != nullptr);
}

std::string CppScriptTranslator::dispatcherName(const GrfFunction& root) {
    return "_compilerTemplateFunction_" + CppCompileContext::convertToCppIdentifier(root.getName());
}

// Builds the list for declarations and definitions alike, so both agree. Value parameters are
// passed as `CppParsingTree_value`, by copy, the others as a const reference to a handle.
// `withKey` puts the key of a generic function first; a dispatcher turns it off because it has a
// key parameter of its own.
std::string CppScriptTranslator::parameterList(const GrfFunction& f, const std::string& qualifier,
                                               bool withKey, const std::set<std::string>* wrapped) {
    std::string list;
    if (withKey && f.isGeneric())
        list =
            qualifier + "CppParsingTree_value " + CppCompileContext::convertToCppVariable(f.getTemplateKey());
    for (const auto& parameter : f.getParameters()) {
        if (!list.empty()) list += ", ";
        list += (parameter.typeWord & 0xff) != PARAMETER_VALUE ? "const " + qualifier + "CppParsingTree_var& "
                                                               : qualifier + "CppParsingTree_value ";
        if (wrapped != nullptr && wrapped->count(parameter.name)) list += "_compilerParameter_";
        list += CppCompileContext::convertToCppVariable(parameter.name);
    }
    return list;
}

void CppScriptTranslator::dispatcher(const GrfFunction& root) {
    // The instantiation of a key, as the interpreter looks it up: a keyed one,
    // the template itself for the empty key, else the generic one.
    std::string names;
    for (const auto& parameter : root.getParameters())
        names += ", " + CppCompileContext::convertToCppVariable(parameter.name);
    // Writes the call that forwards the root's arguments unchanged, which works only if count and
    // passing kinds agree. Only the low byte is compared: 0x101 and 0x201 differ by 0x300, whose
    // low byte is 0, so they match.
    auto pass = [&](const GrfFunction& f) {
        const auto& own = f.getParameters();
        bool same = own.size() == root.getParameters().size();
        for (size_t i = 0; same && i < own.size(); ++i)
            same = ((own[i].typeWord ^ root.getParameters()[i].typeWord) & 0xff) == 0;
        if (!same) refuse("template function " + root.getName());
        return cppNames_.at(&f) + "(" + (names.empty() ? std::string() : names.substr(2)) + ")";
    };
    std::string& out = *out_;
    out += "std::string " + unit_.className + "::" + dispatcherName(root) +
           "(const std::string& _compilerTemplateFunction_dispatching" +
           (root.getParameters().empty() ? "" : ", ") + parameterList(root, "", false) + ") {\n";
    for (const auto& [key, f] : root.getInstantiations())
        out +=
            "\tif (_compilerTemplateFunction_dispatching == " + literal(key) + ") return " + pass(*f) + ";\n";
    // Tested after the keyed ones, so an instantiation for the empty key would win over the
    // template itself.
    out += "\tif (_compilerTemplateFunction_dispatching.empty()) return " + pass(root) + ";\n";
    if (const GrfFunction* generic = root.getGenericInstantiation()) {
        // Called for its check alone; the text is dropped because the generic function takes the
        // key ahead of the other arguments.
        pass(*generic);
        out +=
            "\treturn " + cppNames_.at(generic) + "(_compilerTemplateFunction_dispatching" + names + ");\n";
    } else {
        out += "\t" + missingInstantiation(root, "_compilerTemplateFunction_dispatching") + ";\n";
    }
    out += "}\n\n";
}

// `key` is a C++ expression, not the key itself: the message is put together when the program
// runs.
std::string CppScriptTranslator::missingInstantiation(const GrfFunction& root, const std::string& key) {
    return "throw UtlException(KXRuntime::concatenate({" +
           literal("template function '" + root.getName() + "<\"") + ", " + key + ", " +
           literal("\">' hasn't been implemented") + "}))";
}

// Compares the exact type, so a class derived from one of the hooks would not count.
bool CppScriptTranslator::isHook(const GrfFunction& f) {
    return typeid(f) == typeid(GrfReadonlyHook) || typeid(f) == typeid(GrfWritefileHook);
}

// Gives the statement that leaves the script or function from here. One enclosing loop that is not
// `Native` is enough for `return 2;`. Otherwise a function returns its result, and the root block,
// which lies in the void `run()`, returns nothing.
std::string CppScriptTranslator::leave() const {
    for (auto loop = loops_.rbegin(); loop != loops_.rend(); ++loop)
        if (*loop != Loop::Native) return "return 2;";
    return function_ != nullptr ? "return _compilerFunctionResult.getStringValue();" : "return;";
}

} // namespace Quarnefold
