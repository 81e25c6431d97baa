// Calls: of built-ins by their KXRuntime functions or their rows, of user and
// module functions, and of the scripts that a call names.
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

char CppScriptTranslator::cppTypeOf(const Builtin& row, int index) {
    // The rows that take an argument otherwise than their KXRuntime function:
    // the echo flag of the console readers as a condition, the 32-bit number
    // of longToBytes as its unsigned reading.
    std::string_view name = row.name;
    if ((name == "inputLine" || name == "inputKey") && index == 0) return 'b';
    if (name == "longToBytes") return 'u';
    return row.cppTypes[index];
}

std::string CppScriptTranslator::namedCall(const Builtin& row, const std::vector<ExprPtr>& parameters,
                                           const std::string& text) {
    // KXRuntime::<name>(...), each argument in the C++ type of its parameter:
    // the interpreter reads a value argument in the same reading, and a node
    // argument is the node that its lookup finds (or creates).
    std::vector<std::string> arguments;
    std::vector<const ExprScriptExpression*> sources;
    for (int i = 0; i < row.arity; ++i) {
        const ExprScriptExpression* p =
            i < static_cast<int>(parameters.size()) ? parameters[i].get() : nullptr;
        std::unique_ptr<ExprScriptConstant> fallback;
        if (p == nullptr) {
            if (row.defaults[i] == nullptr) refuse(text);
            fallback = std::make_unique<ExprScriptConstant>(row.defaults[i]);
            p = fallback.get();
        }
        sources.push_back(p);
        switch (cppTypeOf(row, i)) {
        case 'u':
            arguments.push_back("KXRuntime::toUnsignedLong(" + this->text(*p) + ")");
            break;
        case 'i':
            arguments.push_back(integer(*p));
            break;
        case 'd':
            arguments.push_back(real(*p));
            break;
        case 'b':
            arguments.push_back(boolean(*p));
            break;
        case 'p':
            // The built-in resolves the path itself, from a node of its choice.
            if (p->asVariable() == nullptr) refuse(text);
            arguments.push_back("CppParsingTree_varexpr(" + literal(p->asVariable()->toString()) + ")");
            break;
        case 'n':
        case 'N':
            if (fallback && std::string(row.defaults[i]) == "project")
                arguments.push_back("KXRuntime::getRootTree()");
            else if (((row.requiresNode >> i) & 1u) && designatesNull(*p))
                // Refused where the interpreter refuses it, after the arguments before it.
                arguments.push_back("(throw UtlException(" +
                                    literal(std::string("runtime error: '") + row.name +
                                            "' expects a tree node, not the expression " + p->toString()) +
                                    "), CppParsingTree_var())");
            else
                arguments.push_back(argument(*p, true, row.cppTypes[i] == 'N', row.name));
            break;
        default:
            arguments.push_back(this->text(*p));
            break;
        }
        if (fallback) {
            // A default is a constant: its text is all that is kept.
            sources.pop_back();
        }
    }
    return call(std::string("KXRuntime::") + row.name + "(", arguments, sources, false);
}

void CppScriptTranslator::fromResult(const Builtin& row, const std::string& code) {
    switch (row.resultType) {
    case CPP_RESULT_BOOL:
        fromBoolean(code);
        break;
    case CPP_RESULT_INT:
        switch (reading_) {
        case Reading::Integer:
            result_ = code;
            break;
        case Reading::Real:
            result_ = "static_cast<double>(" + code + ")";
            break;
        case Reading::Text:
            result_ = "std::to_string(" + code + ")";
            break;
        case Reading::Boolean:
            // The text of a number is never empty.
            result_ = "((void)(" + code + "), true)";
            break;
        }
        break;
    case CPP_RESULT_ULONG:
    case CPP_RESULT_USHORT:
        // Unsigned, shown as the interpreter shows it.
        if (reading_ == Reading::Boolean)
            result_ = "((void)(" + code + "), true)";
        else
            fromText("std::to_string(" + code + ")");
        break;
    case CPP_RESULT_DOUBLE:
        // The interpreter reads a double result through its text.
        if (reading_ == Reading::Boolean)
            result_ = "((void)(" + code + "), true)";
        else
            fromText("KXRuntime::toString(static_cast<double>(" + code + "))");
        break;
    default:
        fromText(code);
        break;
    }
}

std::string CppScriptTranslator::builtinCall(const Builtin& row, const std::vector<ExprPtr>& parameters,
                                             const std::string& text) {
    // A node argument that is a plain path is walked by the interpreter itself
    // (what it creates, follows and reports); the locals it starts from are
    // handed over by reference.
    std::vector<std::string> arguments;
    std::vector<const ExprScriptExpression*> sources;
    std::string paths, locals;
    bool anyPath = false;
    std::set<std::string> bound;
    std::string executor;
    for (size_t i = 0; i < parameters.size(); ++i) {
        const ExprScriptExpression& p = *parameters[i];
        sources.push_back(&p);
        int kind = row.parameterTypes[i];
        if (kind >= PARAMETER_COMMON_SCRIPT) {
            paths += i ? ", nullptr" : "nullptr";
            // The runtime hands a translated script to one script parameter
            // only; the one built-in with two has a call of its own.
            bool first = std::none_of(row.parameterTypes, row.parameterTypes + i,
                                      [](int k) { return k >= PARAMETER_COMMON_SCRIPT; });
            if (!first) refuse(row.name);
            executor = calledScript(kind, p, row.name);
            if (!executor.empty()) {
                arguments.push_back("CppParsingTree_var()");
                continue;
            }
            // A script named at run time is read and run by the interpreter.
            auto* file = dynamic_cast<const ExprScriptScriptFile*>(&p);
            arguments.push_back("CppParsingTree_value(" + this->text(file ? *file->getFileName() : p) + ")");
            continue;
        }
        if (kind != PARAMETER_VALUE && kind != PARAMETER_NODE && kind != PARAMETER_ITERATOR)
            refuse(std::string(row.name) + ": parameter " + std::to_string(i + 1));
        const ExprScriptVariable* variable = p.asVariable();
        // Node and iterator parameters.
        bool plain = kind != PARAMETER_VALUE && isPlainPath(variable);
        paths += i ? ", " : "";
        if (!plain) {
            arguments.push_back(
                argument(p, row.parameterTypes[i] != 0, (row.createsNode >> i) & 1u, row.name));
            paths += "nullptr";
            continue;
        }
        anyPath = true;
        arguments.push_back("CppParsingTree_var()");
        // A name of neither a local nor a global is an attribute of "this".
        const std::string& first = variable->getName();
        bool own = !local(first).empty() || globals_.count(first) || first == "this" || first == "project" ||
                   first == "null" || (function_ != nullptr && first == function_->getName());
        bool creates = (row.createsNode >> i) & 1u;
        bool rooted = !own && scriptRoot_ && function_ == nullptr;
        if (!own && creates && (rooted ? !inScriptFrame() : insideFrame()))
            refuse("creation of the undeclared variable '" + first + "' beside local variables");
        paths +=
            "\"" + CppCompileContext::escapeCpp((own || rooted ? "" : "this.") + variable->toString()) + "\"";
        if (rooted && bound.insert(first).second)
            locals += (locals.empty() ? "{\"" : ", {\"") + CppCompileContext::escapeCpp(first) +
                      "\", KXRuntime::undeclaredVariable(_compilerScriptFrame, \"" +
                      CppCompileContext::escapeCpp(first) + "\", " + (creates ? "true" : "false") + ")}";
        else
            bindFirstName(*variable, locals, bound);
    }
    for (size_t i = parameters.size(); i < static_cast<size_t>(row.arity); ++i) {
        if (row.defaults[i] == nullptr) refuse(text);
        arguments.push_back("CppParsingTree_value(" + literal(row.defaults[i]) + ")");
        paths += i ? ", nullptr" : "nullptr";
    }
    std::string code = call(std::string("KXRuntime::callBuiltin(\"") + row.name + "\", " +
                                (executor.empty() ? "" : "&Execute" + executor + "::instance(), "),
                            arguments, sources, true);
    if (!anyPath) return code;
    code.pop_back();
    return code + ", {" + paths + "}, {" + locals + "})";
}

std::string CppScriptTranslator::tagsHandlerCall(const Builtin& row, const std::vector<ExprPtr>& parameters) {
    // The interpreter keeps the scripts that it reads per file name, so the
    // program hands it the names; a script written inline has no name.
    if (parameters.size() != 3) refuse(row.name);
    std::vector<std::string> arguments = {text(*parameters[0])};
    std::vector<const ExprScriptExpression*> sources = {parameters[0].get()};
    for (int i = 1; i < 3; ++i) {
        auto* file = dynamic_cast<const ExprScriptScriptFile*>(parameters[i].get());
        if (file != nullptr && !file->isFileName()) {
            arguments.push_back("&Execute" + calledScript(row.parameterTypes[i], *file, row.name) +
                                "::instance()");
            continue;
        }
        const ExprScriptExpression& name = file != nullptr ? *file->getFileName() : *parameters[i];
        arguments.push_back(text(name));
        sources.push_back(&name);
    }
    return call(std::string("KXRuntime::") + row.name + "(", arguments, sources, false);
}

std::string CppScriptTranslator::calledScript(int kind, const ExprScriptExpression& argument,
                                              const char* function) {
    auto* file = dynamic_cast<const ExprScriptScriptFile*>(&argument);
    if (file != nullptr && !file->isFileName()) {
        // A template, grammar or translation written inline is a unit of its own.
        if (kind != PARAMETER_COMMON_SCRIPT && file->getScript() != nullptr)
            return context_.translateInlineScript(*file->getScript(), unit_).className;
        refuse(std::string(function) + " of a script written inline");
    }
    const ExprScriptExpression* name = file != nullptr ? file->getFileName() : &argument;
    // Only a name known now is translated; the by-name call reads the file
    // that the name gives at run time.
    if (kind == PARAMETER_COMMON_SCRIPT || typeid(*name) != typeid(ExprScriptConstant)) return std::string();
    // Read where the built-in reads it: generateString and parseFree start
    // from the current directory, the others from the calling script's.
    CppCompileContext::CalledFrom from;
    if (file != nullptr) {
        from.block = file->getSite().block;
        std::string_view built(function);
        if (built != "generateString" && built != "parseFree") from.directory = file->getSite().directory;
    }
    return context_
        .translateCalledScript(kind, static_cast<const ExprScriptConstant*>(name)->getConstant(), from, unit_)
        .className;
}

std::string CppScriptTranslator::argument(const ExprScriptExpression& argument, bool isNode, bool creates,
                                          const char* function) {
    if (!isNode) return "CppParsingTree_value(" + text(argument) + ")";
    if (const ExprScriptVariable* variable = argument.asVariable()) return node(*variable, creates);
    if (creates)
        refuse(std::string(function) + "(" + argument.toString() + "): a node argument that is no variable");
    return "CppParsingTree_var()";
}

bool CppScriptTranslator::designatesNull(const ExprScriptExpression& argument) const {
    const ExprScriptVariable* variable = argument.asVariable();
    return variable != nullptr && variable->isPlain() && variable->getName() == "null" &&
           local("null").empty();
}

std::string CppScriptTranslator::parameterHandle(const ExprScriptVariable* variable,
                                                 const std::string& handle) {
    const ExprScriptVariable* last = variable;
    while (last != nullptr && last->getNext() != nullptr)
        last = last->getNext();
    if (last == nullptr || !(last->hasFlag(EXPRVAR_BY_KEY) || last->hasFlag(EXPRVAR_BY_POSITION)))
        return handle;
    return "CppParsingTree_var((" + handle + ").getInternalNode())";
}

bool CppScriptTranslator::sameDefault(const GrfFunction& root, unsigned index) {
    // A missing argument takes the default of the instantiation that runs,
    // which only the key decides.
    const std::string expected = root.getDefaultParameter(index)->toString();
    auto agrees = [&](const GrfFunction* f) {
        const ExprScriptExpression* fallback = f->getDefaultParameter(index);
        return fallback != nullptr && fallback->toString() == expected;
    };
    for (const auto& [key, f] : root.getInstantiations())
        if (!agrees(f)) return false;
    return root.getGenericInstantiation() == nullptr || agrees(root.getGenericInstantiation());
}

std::string CppScriptTranslator::templateCall(const GrfFunction& root, const ExprScriptExpression& key,
                                              const std::vector<std::string>& arguments,
                                              const std::vector<const ExprScriptExpression*>& sources) {
    // The key is read and its instantiation found before any argument.
    std::string code = "[&]() -> std::string { const std::string _compilerKey = " + text(key) + "; ";
    if (isTemplateRoot(root)) {
        if (root.getGenericInstantiation() == nullptr) {
            code += "if (!(_compilerKey.empty()";
            for (const auto& [instance, f] : root.getInstantiations())
                code += " || _compilerKey == " + literal(instance);
            code += ")) " + missingInstantiation(root, "_compilerKey") + "; ";
        }
        std::vector<std::string> all = {"_compilerKey"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<const ExprScriptExpression*> runs = sources;
        runs.insert(runs.begin(), &key);
        return code + "return " +
               call(unit_.className + "::" + dispatcherName(root) + "(", all, runs, false) + "; }()";
    }
    code += "if (!_compilerKey.empty()) " + missingInstantiation(root, "_compilerKey") + "; ";
    if (!root.isImplemented() && !root.isExternal()) return code + notImplemented(root) + "; }()";
    return code + "return " +
           call(unit_.className + "::" + cppNames_.at(&root) + "(", arguments, sources, false) + "; }()";
}

std::string CppScriptTranslator::iteratorArgument(const ExprScriptExpression& argument,
                                                  const GrfFunction& f) {
    // The interpreter takes the iterator of that name from the innermost
    // frame that has the name; the C++ locals are those frames. Any other
    // name binds an empty node.
    const ExprScriptVariable* variable = argument.asVariable();
    if (variable == nullptr)
        refuse("iterator argument " + argument.toString() + " of function " + f.getName());
    std::string found = local(variable->getName());
    return "KXRuntime::iteratorArgument(" + (found.empty() ? std::string("CppParsingTree_var()") : found) +
           ", CppParsingTree_value())";
}

std::string CppScriptTranslator::referenceArgument(const ExprScriptExpression& argument, const GrfFunction& f,
                                                   std::string& before, std::string* after) {
    std::string holder = "_compilerReference_" + std::to_string(context_.newVariableNumber());
    before += "CppParsingTree_value " + holder + "; ";
    std::string bound = "KXRuntime::referenceArgument(" + holder + ", " +
                        this->argument(argument, true, true, f.getName().c_str()) + ")";
    const ExprScriptVariable* variable = argument.asVariable();
    if (after == nullptr || variable == nullptr || (variable->isPlain() && variable->getName() == "null"))
        return bound;
    // The caller's variable, walked again after the call without following
    // its final reference, as the interpreter does.
    std::string locals;
    std::set<std::string> names;
    std::string own = variable->isPlain() ? local(variable->getName()) : std::string();
    if (own.empty())
        bindFirstName(*variable, locals, names);
    else
        repointed(variable->getName());
    std::string path = referencePath(
        *variable, "reference argument " + argument.toString() + " of function " + f.getName(), locals);
    *after += "KXRuntime::writeBackReference(" + (own.empty() ? std::string("CppParsingTree_var()") : own) +
              ", \"" + CppCompileContext::escapeCpp(path) + "\", " + holder + ", {" + locals + "}); ";
    return bound;
}

void CppScriptTranslator::visit(const GrfPredefinedProcedure& statement) {
    const Builtin& row = statement.getRow();
    if (std::string_view(row.name) == "executeString") {
        executeString(statement.getParameters());
        return;
    }
    if (row.invoke == nullptr) refuse(row.name);
    if (row.typed) {
        line(namedCall(row, statement.getParameters(), row.name) + ";");
        return;
    }
    line("(void)" + builtinCall(row, statement.getParameters(), row.name) + ";");
}

void CppScriptTranslator::executeString(const std::vector<ExprPtr>& parameters) {
    if (parameters.size() != 2) refuse("executeString");
    // The node is made before the text is read; a `break` or `continue`
    // that ends the text acts where the call stands.
    std::string code = "_compilerCode_" + std::to_string(context_.newVariableNumber());
    std::vector<std::string> arguments = {argument(*parameters[0], true, true, "executeString"),
                                          text(*parameters[1])};
    line("{");
    open();
    line("const int " + code + " = " +
         call("KXRuntime::executeString(", arguments, {parameters[0].get(), parameters[1].get()}, false) +
         ";");
    line("if (" + code + " == 2) " + leave());
    line("if (" + code + " == 1) " + jump(false));
    line("if (" + code + " == 3) " + jump(true));
    close();
    line("}");
}

std::string CppScriptTranslator::call(const std::string& function, const std::vector<std::string>& arguments,
                                      const std::vector<const ExprScriptExpression*>& sources, bool braced) {
    // A braced list is evaluated from left to right; plain arguments are not.
    std::string text = function + (braced ? "{" : "");
    int running = 0;
    for (auto* source : sources)
        running += source->runsCode() ? 1 : 0;
    if (braced || running < 2) {
        for (size_t i = 0; i < arguments.size(); ++i)
            text += (i ? ", " : "") + arguments[i];
        return text + (braced ? "})" : ")");
    }
    std::string sequenced = "[&]() { ";
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string name = "_compilerArgument_" + std::to_string(i);
        sequenced += "auto " + name + " = " + arguments[i] + "; ";
        text += (i ? ", " : "") + name;
    }
    return sequenced + "return " + text + "); }()";
}

void CppScriptTranslator::visit(const ExprScriptFunction& expression) {
    const auto& parameters = expression.getParameters();
    std::vector<std::string> arguments;
    std::vector<const ExprScriptExpression*> sources;
    for (auto& p : parameters)
        sources.push_back(p.get());
    if (auto* member = dynamic_cast<const DynFunction*>(expression.getUserFunction())) {
        // A module function: its arguments as for a script function.
        for (size_t i = 0; i < parameters.size(); ++i) {
            bool isNode = (member->getParameterType(static_cast<unsigned>(i)) & 0xff) == PARAMETER_NODE;
            arguments.push_back(argument(*parameters[i], isNode, true, member->getName().c_str()));
        }
        // Through the module's layer class, which main's object of it loads.
        unit_.modules.insert(member->getModuleName());
        fromText(call(member->getModuleName() + "::instance()._compilerFunction_" + member->getName() + "(",
                      arguments, sources, false));
        return;
    }
    if (GrfFunction* user = expression.getUserFunction()) {
        // A function of the calling script, translated in its unit.
        const CppCompileContext::OuterFunction* outer =
            functionNames_.count(user->getName()) || expression.getTemplateKey() != nullptr
                ? nullptr
                : context_.findFunction(*user);
        if ((!functionNames_.count(user->getName()) && outer == nullptr) ||
            user->getTemplateFunction() != nullptr)
            refuse(expression.toString());
        // A reference parameter is a node of the call's own, which the
        // caller's variable follows afterwards.
        std::string before, after;
        for (size_t i = 0; i < parameters.size(); ++i) {
            int mode = user->getParameterType(static_cast<unsigned>(i)) & 0xff;
            if (mode == PARAMETER_ITERATOR) {
                arguments.push_back(iteratorArgument(*parameters[i], *user));
                continue;
            }
            if (mode == PARAMETER_REFERENCE) {
                arguments.push_back(referenceArgument(*parameters[i], *user, before, &after));
                continue;
            }
            std::string handed =
                argument(*parameters[i], mode == PARAMETER_NODE, true, user->getName().c_str());
            arguments.push_back(mode == PARAMETER_NODE ? parameterHandle(parameters[i]->asVariable(), handed)
                                                       : handed);
        }
        for (int i = static_cast<int>(parameters.size()); i < user->getArity(); ++i) {
            const ExprScriptExpression* fallback = user->getDefaultParameter(static_cast<unsigned>(i));
            if (fallback == nullptr || !sameDefault(*user, static_cast<unsigned>(i)))
                refuse(expression.toString());
            int mode = user->getParameterType(static_cast<unsigned>(i)) & 0xff;
            // A default is bound as any argument, and never written back.
            arguments.push_back(
                mode == PARAMETER_REFERENCE
                    ? referenceArgument(*fallback, *user, before, nullptr)
                    : argument(*fallback, mode == PARAMETER_NODE, true, user->getName().c_str()));
            sources.push_back(fallback);
        }
        std::string code;
        if (const ExprScriptExpression* key = expression.getTemplateKey())
            code = templateCall(*user, *key, arguments, sources);
        else if (!user->isImplemented() && !user->isExternal())
            // The interpreter fails before it reads any argument.
            code = "(" + notImplemented(*user) + ", std::string())";
        else {
            if (outer != nullptr) unit_.calledUnits.insert(outer->unitBase);
            code = call((outer != nullptr ? outer->name : unit_.className + "::" + cppNames_.at(user)) + "(",
                        arguments, sources, false);
        }
        if (!before.empty())
            code = "[&]() -> std::string { " + before + "const std::string _compilerResult = " + code + "; " +
                   after + "return _compilerResult; }()";
        fromText(code);
        return;
    }
    const Builtin* row = expression.getBuiltin();
    if (row == nullptr || row->invoke == nullptr || (row->create != nullptr && !row->typed))
        refuse(expression.toString());
    if (std::string_view(row->name) == "not") {
        // No C++ function can bear that name.
        fromBoolean("!" + boolean(*parameters[0]));
        return;
    }
    if (std::string_view(row->name) == "addGenerationTagsHandler") {
        fromResult(*row, tagsHandlerCall(*row, parameters));
        return;
    }
    if (row->typed) {
        std::string code = namedCall(*row, parameters, expression.toString());
        // The arguments are read in their own readings.
        fromResult(*row, code);
        return;
    }
    if (std::string code = iteratorQuery(*row, parameters); !code.empty()) {
        fromResult(*row, code);
        return;
    }
    fromText(builtinCall(*row, parameters, expression.toString()));
}

std::string CppScriptTranslator::iteratorQuery(const Builtin& row, const std::vector<ExprPtr>& parameters) {
    // Asked of a C++ local, the node is at hand; other names are looked up by
    // the interpreter through the row.
    static const std::set<std::string_view> queries = {"first", "last", "key", "index", "prec", "next"};
    if (!queries.count(row.name) || parameters.size() != 1) return std::string();
    const ExprScriptVariable* variable = parameters[0]->asVariable();
    if (variable == nullptr || !variable->isPlain()) return std::string();
    std::string found = local(variable->getName());
    if (found.empty()) return std::string();
    return std::string("KXRuntime::") + row.name + "(" + found + ", \"" +
           CppCompileContext::escapeCpp(variable->getName()) + "\")";
}

} // namespace Quarnefold
