// The function of each rule and the calls of rules: the entry rule with its
// environment, and a call among the elements of a rule.
#include "UtlException.h"
#include "bnf/Clauses.h"
#include "bnf/Composites.h"
#include "bnf/Control.h"
#include "bnf/DtaBNFScript.h"
#include "bnf/Literals.h"
#include "bnf/TokenReaders.h"
#include "commands/ControlStatements.h"
#include "commands/GrfPredefinedProcedure.h"
#include "core/text/Ascii.h"
#include "cpp/CppBNFTranslator.h"
#include "template/TemplateCommands.h"
#include <algorithm>

namespace Quarnefold {

bool CppBNFTranslator::isParameter(const BNFClause& clause, const std::string& name) {
    for (int i = 0; i < clause.getParameterCount(); ++i)
        if (clause.getParameterName(i) == name) return true;
    return false;
}

std::string CppBNFTranslator::parameters(const BNFClause& clause, bool declaration) {
    // The caller's node receives the rule's result, as the interpreter's frame does.
    std::string text = declaration ? "Quarnefold::KXBNFRuntimeEnvironment& theEnvironment, "
                                     "const Quarnefold::CppParsingTree_value& _compilerClauseResult"
                                   : "KXBNFRuntimeEnvironment& theEnvironment, const CppParsingTree_value& "
                                     "_compilerClauseResult";
    std::string qualifier = declaration ? "Quarnefold::" : "";
    // A generic rule's key variable holds the key it was called with.
    if (clause.isGeneric())
        text += ", " + qualifier + "CppParsingTree_value " +
                (declaration ? CppCompileContext::convertToCppVariable(clause.getTemplateKey())
                             : declareLocal(clause.getTemplateKey()));
    for (int i = 0; i < clause.getParameterCount(); ++i) {
        const std::string& name = clause.getParameterName(i);
        // Node, iterator and reference parameters are the caller's node, or
        // for a reference a node of the call that refers to it.
        text += (clause.getParameterType(i) & 0xff) != PARAMETER_VALUE
                    ? ", const " + qualifier + "CppParsingTree_var& "
                    : ", " + qualifier + "CppParsingTree_value ";
        text += declaration ? CppCompileContext::convertToCppVariable(name) : declareLocal(name);
    }
    return text;
}

void CppBNFTranslator::clauseFunction(const BNFClause& clause, const BNFClause& head) {
    const std::string& name = clause.getName();
    if (clause.getParameterCount() != head.getParameterCount()) refuse("#overload of the rule " + name);

    clause_ = &clause;
    breakTargets_.clear();
    scopes_.assign(1, {});
    loops_.clear();
    indent_.clear();
    line("bool " + clauseName(clause) + "(" + parameters(head, false) + ") {");
    open();
    // A rule with newer definitions but no body of its own matches when `#super` reaches it.
    if (clause.getCommandCount() == 0 && clause.getNewerDefinition() == nullptr) {
        line("throw UtlException(" +
             literal("clause '" + clause.getSignature() + "' has never been implemented") + ");");
    } else {
        line("KXRuntime::CallDepthGuard _compilerCallDepth;");
        // The area opens where the call's skip left the input; it belongs to
        // the first definition of an `#overload` chain, whichever runs.
        if (matching_)
            line("KXBNFRuntimeClauseMatchingAreaValidator _compilerClauseMatching(\"" +
                 CppCompileContext::escapeCpp(head.getSignature()) + "\", &theEnvironment);");
        // A mode declared in the rule's header is the `#ignore` scope that
        // wraps its body; the entry rule's and a template's main rule's
        // mode only keep the call from skipping.
        // The frame of a call holds the rule's result, named like the rule, and
        // its locals; no script names the result of an ignore clause.
        std::string result = "_compilerClauseResult";
        if (name[0] != '#')
            line("const CppParsingTree_value& " + declareLocal(name) + " = _compilerClauseResult;");
        if (auto* locals = clause.getLocalVariables())
            for (const auto& [local, localType] : *locals)
                if (local != name && local != "this" && local != "project" && local != "null" &&
                    !isParameter(head, local) && !(clause.isGeneric() && local == clause.getTemplateKey())) {
                    if (globals_.count(local)) refuse("the global '" + local + "' bound in the rule " + name);
                    line("CppParsingTree_value " + declareLocal(local) + ";");
                }
        line("bool _compilerClauseSuccess = true;");
        sequence(clause);
        if (matching_) line("if (_compilerClauseSuccess) _compilerClauseMatching.validate();");
        line("return _compilerClauseSuccess;");
    }
    close();
    line("}");
    *out_ += "\n";
    clause_ = nullptr;
}

void CppBNFTranslator::visit(const BNFRootClauseCall& call) {
    const BNFGrammarState& settings = const_cast<DtaBNFScript&>(grammar_).getGrammar();
    if (call.getClause() == nullptr) refuse(call.toString());
    std::string ignoreClause = "NULL";
    if (settings.ignoreMode == IGNORE_CLAUSE && settings.ignoreClause != nullptr)
        ignoreClause = "&" + ignoreClauseObject(*settings.ignoreClause);
    line("KXBNFRuntimeEnvironment theEnvironment(" + ignoreClause + ", " +
         std::to_string(settings.ignoreMode) + ", " + (settings.implicitCopy ? "true" : "false") + ");");
    if (settings.copyFunction.call != nullptr)
        line("theEnvironment.setCopyFunction(" + copyFunction(settings.copyFunction) + ");");
    if (matching_) {
        line("theEnvironment.activateMatchingAreas();");
        for (const BNFClause* clause : grammar_.getAllClauses())
            line("theEnvironment.addClauseSignature(" + literal(clause->getSignature()) + ");");
    }
    line("CppParsingTree_value _compilerClauseReturned;");
    // The entry rule takes only the parameters that `#parameters` gave it.
    std::vector<std::string> writeBack;
    std::string arguments =
        callArguments(call, *call.getClause(), std::to_string(context_.newVariableNumber()), writeBack);
    line("if (!" + clauseName(*definitionAt(*call.getClause(), 0)) +
         "(theEnvironment, _compilerClauseReturned" + arguments + ")) {");
    line("\tKXRuntime::entryRuleDidNotMatch();");
    if (!writeBack.empty()) {
        line("} else {");
        for (const std::string& text : writeBack)
            line("\t" + text);
    }
    line("}");
    // An entry rule that did not match leaves no area: the rules alone are stored.
    if (matching_) {
        line("{");
        line("\tDtaScriptVariable* _compilerMatchingNode = " + node(*grammar_.getMatchingVariable(), true) +
             ";");
        line("\ttheEnvironment.storeMatchingAreas(*_compilerMatchingNode);");
        line("}");
    }
}

void CppBNFTranslator::visit(const BNFClauseCall& call) {
    // Elsewhere than among the elements of a rule (in a function, in an
    // action's braces or loops) no failure would stop what follows the call.
    bool element =
        call.getParent() != nullptr && (call.getParent()->isBNFCommand() || call.getParent() == elements_);
    bool statementLoop =
        std::any_of(loops_.begin(), loops_.end(), [](Loop loop) { return loop != Loop::Body; });
    if (clause_ == nullptr || !element || statementLoop) refuse("#applyBNFRule " + call.toString());
    if (call.getClause() == nullptr || !call.getASTCommands().empty()) refuse(call.toString());
    numbered(call, [&](int n) {
        std::string number = std::to_string(n);
        // The rule whose parameters, result and skip the call takes, and the
        // function that runs for it.
        std::string function;
        std::string key;
        const BNFClause* clause = calledRule(call, number, function, key);
        if (clause == nullptr) return;
        bool leftOut = firstBytesTest(call, n);
        mark(n);
        // A rule with a mode of its own skips nothing before its first token.
        if (clause->getIgnoreMode() == IGNORE_UNDEFINED) line("theEnvironment.skipEmptyChars();");
        line("int _compilerClauseStart_" + number + " = KXRuntime::getInputLocation();");
        line("CppParsingTree_value _compilerClauseReturned_" + number + ";");
        // The arguments in their order, after the skip, as the interpreter binds them.
        std::vector<std::string> writeBack;
        std::string arguments = callArguments(call, *clause, number, writeBack);
        std::string returned = "_compilerClauseReturned_" + number;
        if (function.empty()) {
            line("throw UtlException(" +
                 literal("'#super' has failed: no overloaded non-terminal found for '" +
                         clause->getSignature() + "'") +
                 ");");
        } else {
            line("_compilerClauseSuccess = " + function + returned + key + arguments + ");");
        }
        if (!writeBack.empty())
            whenMatched([&] {
                for (const std::string& text : writeBack)
                    line(text);
            });
        const BNFConstants& constants = call.getConstants();
        int type = clause->getReturnType();
        std::string matched =
            type == VALUE_CLAUSE_RETURN_TYPE
                ? returned + ".getStringValue()"
                : "KXRuntime::getLastReadChars(KXRuntime::getInputLocation() - _compilerClauseStart_" +
                      number + ")";
        std::string text = "_compilerClauseText_" + number;
        if (!constants.empty() || call.getBinding().isSet()) {
            whenMatched([&] {
                line("std::string " + text + " = " + matched + ";");
                if (!constants.empty())
                    line("_compilerClauseSuccess = " + constantTest(constants, text, call.isNoCase()) + ";");
                // A rule returning a node hands over its whole tree, one returning
                // a list its items; a text goes through the binding.
                if (type != NODE_CLAUSE_RETURN_TYPE && type != LIST_CLAUSE_RETURN_TYPE)
                    bindWhenMatched(call.getBinding(), text);
                else if (call.getBinding().isSet())
                    whenMatched([&] {
                        line("KXRuntime::bindClauseResult(" + node(*call.getBinding().variable(), true) +
                             ", " + returned + ", " + (type == LIST_CLAUSE_RETURN_TYPE ? "true" : "false") +
                             ");");
                    });
            });
        }
        // A failed call puts input and output back; under `#continue` it raises.
        failure(call, call.isContinue(), n);
        if (leftOut) {
            close();
            line("}");
        }
    });
}

} // namespace Quarnefold
