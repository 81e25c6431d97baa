// The rule forms of a translated grammar beyond a plain rule and its call:
// template families picked by their key, `#overload` chains and `#super`,
// the kinds of parameters, those that `#parameters` adds, and the functions
// written in the grammar.
#include <cstdint>
#include <typeinfo>

#include "bnf/Clauses.h"
#include "bnf/DtaBNFScript.h"
#include "bnf/ParsedInputDirectives.h"
#include "commands/ExprScriptExpression.h"
#include "commands/ExprScriptVariable.h"
#include "cpp/CppBNFTranslator.h"

namespace Quarnefold {

namespace {

/// A rule is part of a template family when one of its definitions has a key.
bool isTemplateFamily(const std::list<BNFClause*>& clauses) {
    for (const BNFClause* clause : clauses)
        if (!clause->getTemplateKey().empty()) return true;
    return false;
}

/// The code that the generated dispatcher computes for a key: the bytes as
/// signed values, h = h * 31 + c % 31, on 32 bits with wrap-around.
std::int32_t keyHash(const std::string& key) {
    std::uint32_t hash = 0;
    for (char c : key)
        hash = hash * 31u + static_cast<std::uint32_t>(static_cast<int>(static_cast<signed char>(c)) % 31);
    return static_cast<std::int32_t>(hash);
}

} // namespace

void CppBNFTranslator::nameClauses() {
    std::set<std::string> taken;
    // Keys and names that differ only in bytes an identifier cannot hold.
    auto unique = [&taken](const std::string& base) {
        std::string cpp = base;
        for (int suffix = 2; !taken.insert(cpp).second; ++suffix)
            cpp = base + "_" + std::to_string(suffix);
        return cpp;
    };
    for (const auto& [name, clauses] : grammar_.getProductionRules()) {
        std::string id = CppCompileContext::convertToCppIdentifier(name);
        bool family = isTemplateFamily(clauses);
        for (const BNFClause* clause : clauses) {
            // Ignore clauses ("#ignore", "#ignore[name]") are no names a
            // script could give a rule.
            std::string base = name[0] == '#' ? "_compilerDirectiveClause_" +
                                                    CppCompileContext::convertToCppIdentifier(name.substr(1))
                                              : "_compilerClause_" + id;
            if (family && clause->isGeneric())
                base = "_compilerTemplateClause_" + id + "_compilerGeneric";
            else if (family)
                base = "_compilerTemplateClause_" + id + "_compilerInstantiation_" +
                       CppCompileContext::convertToCppIdentifier(clause->getTemplateKey());
            std::string cpp = unique(base);
            clauseNames_[clause] = cpp;
            int older = 1;
            for (const BNFClause* newer = clause->getNewerDefinition(); newer != nullptr;
                 newer = newer->getNewerDefinition())
                clauseNames_[newer] = unique(cpp + "_compilerOverload_" + std::to_string(older++));
            if (family && clause->getTemplateKey().empty() && isDispatchable(*clause))
                dispatchable_.insert(clause);
        }
    }
}

const BNFClause* CppBNFTranslator::definitionAt(const BNFClause& head, int superDepth) {
    std::vector<const BNFClause*> chain;
    for (const BNFClause* definition = &head; definition != nullptr;
         definition = definition->getNewerDefinition())
        chain.push_back(definition);
    if (static_cast<std::size_t>(superDepth) >= chain.size()) return nullptr;
    return chain[chain.size() - 1 - static_cast<std::size_t>(superDepth)];
}

bool CppBNFTranslator::isDispatchable(const BNFClause& main) const {
    for (const BNFClause* clause : grammar_.getProductionRules().at(main.getName())) {
        if (clause == &main) continue;
        if (clause->getParameterCount() != main.getParameterCount() ||
            clause->getReturnType() != main.getReturnType() ||
            clause->getIgnoreMode() != main.getIgnoreMode())
            return false;
        for (int i = 0; i < main.getParameterCount(); ++i)
            if (((clause->getParameterType(i) ^ main.getParameterType(i)) & 0xff) != 0) return false;
    }
    return true;
}

std::string CppBNFTranslator::dispatcherName(const BNFClause& main, int superDepth) const {
    return "_compilerTemplateClause_" + CppCompileContext::convertToCppIdentifier(main.getName()) +
           (superDepth > 0 ? "_compilerSuper_" + std::to_string(superDepth) : std::string());
}

void CppBNFTranslator::dispatcher(const BNFClause& main, int superDepth, std::string& declarations) {
    scopes_.assign(1, {});
    std::string key = "_compilerTemplateClause_dispatching";
    std::string name = dispatcherName(main, superDepth);
    declarations +=
        "\t\tstatic bool " + name + "(const std::string& " + key + ", " + parameters(main, true) + ");\n";
    std::string& out = *out_;
    out += "bool " + unit_.className + "::" + name + "(const std::string& " + key + ", " +
           parameters(main, false) + ") {\n";
    std::string names;
    for (int i = 0; i < main.getParameterCount(); ++i)
        names += ", " + CppCompileContext::convertToCppVariable(main.getParameterName(i));
    // What runs for the rule of a key: its newest definition, or an older one for `#super`.
    auto run = [&](const BNFClause& clause, const std::string& generic) {
        const BNFClause* definition = definitionAt(clause, superDepth);
        if (definition == nullptr)
            return "throw UtlException(" +
                   literal("'#super' has failed: no overloaded non-terminal found for '" +
                           clause.getSignature() + "'") +
                   ");";
        return "return " + clauseName(*definition) + "(theEnvironment, _compilerClauseResult" + generic +
               names + ");";
    };
    // The rule of a key, as the interpreter looks it up: a keyed one, the
    // family's own rule for the empty key when it has a body, else the generic one.
    std::map<std::string, const BNFClause*> keyed;
    const BNFClause* generic = nullptr;
    for (const BNFClause* clause : grammar_.getProductionRules().at(main.getName())) {
        if (clause->isGeneric())
            generic = clause;
        else if (!clause->getTemplateKey().empty())
            keyed[clause->getTemplateKey()] = clause;
    }
    if (keyed.size() < 8) {
        for (const auto& [text, clause] : keyed)
            out += "\tif (" + key + " == " + literal(text) + ") " + run(*clause, "") + "\n";
    } else {
        // Many keys: a switch on the key's code first.
        std::map<std::int32_t, std::vector<const BNFClause*>> byHash;
        for (const auto& [text, clause] : keyed)
            byHash[keyHash(text)].push_back(clause);
        out += "\tstd::uint32_t _compilerInternal_hashCode = 0;\n";
        out +=
            "\tfor (std::string::size_type _compilerInternal_u = 0; _compilerInternal_u < " + key +
            ".size(); ++_compilerInternal_u) _compilerInternal_hashCode = _compilerInternal_hashCode * 31 + "
            "(std::uint32_t) (((int) (signed char) " +
            key + "[_compilerInternal_u]) % 31);\n";
        out += "\tswitch ((std::int32_t) _compilerInternal_hashCode) {\n";
        for (const auto& [hash, clauses] : byHash) {
            out += "\t\tcase " + intLiteral(hash) + ":\n";
            for (const BNFClause* clause : clauses)
                out += "\t\t\tif (" + key + " == " + literal(clause->getTemplateKey()) + ") " +
                       run(*clause, "") + "\n";
            out += "\t\t\tbreak;\n";
        }
        out += "\t}\n";
    }
    if (main.getCommandCount() > 0) out += "\tif (" + key + ".empty()) " + run(main, "") + "\n";
    if (generic != nullptr)
        out += "\t" + run(*generic, ", CppParsingTree_value(" + key + ")") + "\n";
    else
        out += "\tthrow UtlException(KXRuntime::concatenate({" +
               literal("template clause '" + main.getName() + "<\"") + ", " + key + ", " +
               literal("\">' hasn't been implemented") + "}));\n";
    out += "}\n\n";
}

const BNFClause* CppBNFTranslator::calledRule(const BNFClauseCall& call, const std::string& number,
                                              std::string& function, std::string& keyArgument) {
    const BNFClause* head = call.getClause();
    if (const ExprScriptExpression* key = call.getTemplateKey()) {
        if (const auto* constant = dynamic_cast<const ExprScriptConstant*>(key)) {
            const std::string& value = constant->getConstant();
            head = const_cast<BNFClause*>(head)->getInstantiatedClause(value);
            if (head == nullptr) {
                line("throw UtlException(" +
                     literal("template clause '" + call.getClause()->getName() + "<\"" + value +
                             "\">' hasn't been implemented") +
                     ");");
                return nullptr;
            }
            if (head->isGeneric()) keyArgument = ", " + literal(value);
        } else {
            // The rule is known only when the key is: one form must fit them all.
            if (!dispatchable_.count(head))
                refuse("template rule " + head->getName() + " called with the key " + key->toString());
            if (call.getSuperDepth() > 0) superDispatchers_.insert({head, call.getSuperDepth()});
            // The key is computed before anything is read, as the interpreter does.
            line("std::string _compilerClauseKey_" + number + " = " + text(*key) + ";");
            function = unit_.className + "::" + dispatcherName(*head, call.getSuperDepth()) +
                       "(_compilerClauseKey_" + number + ", theEnvironment, ";
            return head;
        }
    }
    // A rule only called, never defined, fails before anything is read.
    if (head->getCommandCount() == 0 && head->getNewerDefinition() == nullptr) {
        line("throw UtlException(" +
             literal("clause '" + head->getSignature() + "' has never been implemented") + ");");
        return nullptr;
    }
    // `#super` counts back from the newest definition.
    if (const BNFClause* definition = definitionAt(*head, call.getSuperDepth()))
        function = clauseName(*definition) + "(theEnvironment, ";
    return head;
}

std::string CppBNFTranslator::callArguments(const BNFClauseCall& call, const BNFClause& head,
                                            const std::string& number, std::vector<std::string>& writeBack) {
    int count = call.getArgumentCount();
    int parameters = head.getParameterCount();
    if (head.hasPropagatedParameters() ? parameters < count : parameters != count) refuse(call.toString());
    std::string arguments;
    for (int i = 0; i < parameters; ++i) {
        // A parameter that `#parameters` added takes the caller's variable of its name.
        std::unique_ptr<ExprScriptVariable> propagated;
        const ExprScriptExpression* argument = nullptr;
        if (i < count) {
            argument = call.getArgument(i);
        } else {
            propagated = std::make_unique<ExprScriptVariable>(head.getParameterName(i));
            argument = propagated.get();
        }
        std::string name = "_compilerClauseArgument_" + number + "_" + std::to_string(i);
        int type = head.getParameterType(i) & 0xff;
        const ExprScriptVariable* variable = argument->asVariable();
        std::string caller = propagated ? propagatedNode(*propagated, name) : std::string();
        if (type == PARAMETER_VALUE) {
            line("CppParsingTree_value " + name + " = " +
                 (propagated ? caller + ".getStringValue()" : text(*argument)) + ";");
        } else if (variable == nullptr) {
            refuse(call.toString());
        } else if (type == PARAMETER_REFERENCE) {
            // The rule may re-point its parameter; the caller's variable then
            // refers to the new node once the rule matched.
            line("CppParsingTree_value " + name + ";");
            line(name + ".setReference(" + (propagated ? caller : node(*variable, true)) + ");");
            writeBack.push_back(
                "KXRuntime::writeBackReference(" + (propagated ? caller : node(*variable, true)) + ", \"" +
                CppCompileContext::escapeCpp(variable->toString()) + "\", " + name + ", {});");
        } else {
            line("CppParsingTree_var " + name + " = " +
                 (propagated ? caller : parameterHandle(variable, node(*variable, true))) + ";");
        }
        arguments += ", " + name;
    }
    return arguments;
}

std::string CppBNFTranslator::propagatedNode(const ExprScriptVariable& variable,
                                             const std::string& argument) {
    const std::string& name = variable.getName();
    if (clause_ != nullptr || !local(name).empty() || globals_.count(name) || name == "this" ||
        name == "project" || name == "null")
        return node(variable, true);
    // From the grammar's own block a name that "this" lacks is made in the
    // frame of the run, which ends with it.
    std::string found = argument + "_node";
    line("CppParsingTree_value " + argument + "_frame;");
    line("CppParsingTree_var " + found + " = KXRuntime::getThisTree().getNode(" + literal(name) + ");");
    line("if (" + found + ".isNull()) " + found + " = " + argument + "_frame.insertNode(" + literal(name) +
         ");");
    return found;
}

void CppBNFTranslator::visit(const BNFParsedFile& directive) {
    parsedInput(directive, true);
}

void CppBNFTranslator::visit(const BNFParsedString& directive) {
    parsedInput(directive, false);
}

void CppBNFTranslator::parsedInput(const GrfInputModifier& directive, bool isFile) {
    const ExprScriptExpression* input = directive.getExpression();
    std::string argument = input != nullptr ? input->toString() : std::string();
    line(std::string("// ") + (isFile ? "#parsedFile(" : "#parsedString(") + argument + ")");
    std::string number = std::to_string(context_.newVariableNumber());
    std::string scope = "_compilerClauseParsedInput_" + number;
    line("{");
    open();
    line("KXBNFRuntimeParsedInput " + scope + "(" + (input != nullptr ? text(*input) : "std::string()") +
         ", " + (isFile ? "true" : "false") + ");");
    line("try {");
    open();
    sequence(directive);
    close();
    line("} catch (UtlException& _compilerClauseError_" + number + ") {");
    line("\t" + scope + ".rethrow(_compilerClauseError_" + number + ");");
    line("}");
    close();
    line("}");
}

void CppBNFTranslator::grammarFunctions(std::string& functions, std::string& declarations) {
    const auto* list = grammar_.getBlock().getFunctions();
    if (list == nullptr || list->empty()) return;
    // The step hooks run around every rule call, and the generation hooks
    // belong to the program's entry: none has a C++ form in a grammar.
    for (const auto& f : *list)
        if (typeid(*f) != typeid(GrfFunction)) refuse(f->getName() + " of a grammar");
    out_ = &functions;
    declarations += translateFunctions(*list);
}

} // namespace Quarnefold
