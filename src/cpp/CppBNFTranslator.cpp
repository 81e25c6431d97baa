#include "cpp/CppBNFTranslator.h"

#include <algorithm>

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
#include "template/TemplateCommands.h"

namespace Quarnefold {

CppBNFTranslator::CppBNFTranslator(CppCompileContext& context, const DtaBNFScript& grammar,
                                   CppCompileContext::Unit& unit, std::set<std::string>& globals)
    : CppScriptTranslator(context, grammar, unit, globals), grammar_(grammar) {}

void translateGrammarUnit(CppCompileContext& context, const DtaBNFScript& grammar,
                          CppCompileContext::Unit& unit, std::set<std::string>& globals) {
    CppBNFTranslator(context, grammar, unit, globals).translate();
}

// --- names ---

std::string CppBNFTranslator::clauseName(const BNFClause& clause) const {
    auto found = clauseNames_.find(&clause);
    if (found == clauseNames_.end()) refuse("call of the rule '" + clause.getName() + "'");
    return unit_.className + "::" + found->second;
}

// --- the unit ---

void CppBNFTranslator::translate() {
    const GrfBlock& root = grammar_.getBlock();
    matching_ = grammar_.getMatchingVariable() != nullptr;
    if (grammar_.getBuildASTVariable() != nullptr) refuse("#buildAST");
    const BNFGrammarState& settings = const_cast<DtaBNFScript&>(grammar_).getGrammar();
    if (settings.trace) refuse("#trace");
    collectGlobals(root);

    // Names first: a rule may call one written after it.
    nameClauses();
    std::string functions;
    std::string declarations;
    grammarFunctions(functions, declarations);
    out_ = &functions;
    for (const auto& [name, clauses] : grammar_.getProductionRules()) {
        for (const BNFClause* clause : clauses) {
            for (const BNFClause* definition = clause; definition != nullptr;
                 definition = definition->getNewerDefinition()) {
                clauseFunction(*definition, *clause);
                declarations +=
                    "\t\tstatic bool " + clauseNames_[definition] + "(" + parameters(*clause, true) + ");\n";
            }
            if (dispatchable_.count(clause)) dispatcher(*clause, 0, declarations);
        }
    }
    for (const auto& [main, superDepth] : superDispatchers_)
        dispatcher(*main, superDepth, declarations);

    std::string run;
    out_ = &run;
    scopes_.assign(1, {});
    indent_ = "\t";
    for (const std::string& g : globals_)
        line("_compilerGlobals::" + CppCompileContext::convertToCppVariable(g) + ".initialize(" + literal(g) +
             ".c_str());");
    line("{");
    open();
    commands(root);
    close();
    line("}");

    const std::string& id = unit_.className;
    std::string& h = unit_.header;
    h = "#ifndef _" + id + "_h_\n#define _" + id + "_h_\n\n";
    h += "#include <string>\n#include \"CppParsingTree.h\"\n#include \"KXExternalHandling.h\"\n";
    h += "#include \"KXRuntime.h\"\n\n";
    h += "class " + id + " {\n\tpublic:\n\t\tstatic unsigned long _compilerCodeRuns;\n" + declarations +
         "};\n";
    h += "\n// global variables:\nnamespace _compilerGlobals {\n";
    for (const std::string& g : globals_)
        h += "\textern Quarnefold::CppParsingTree_global " + CppCompileContext::convertToCppVariable(g) +
             ";\n";
    h += "}\n\n";
    h += "class Execute" + id + " : public Quarnefold::EXECUTE_FUNCTION {\n\tpublic:\n\t\tstatic Execute" +
         id + "& instance();\n\t\tvirtual void run();\n};\n\n#endif\n";

    std::string& b = unit_.body;
    b = "#include <string>\n#include \"UtlException.h\"\n#include \"KXRuntime.h\"\n\n";
    b += "#include \"" + unit_.baseName + ".h\"\n";
    b += includedHeaders();
    b += "\nusing namespace Quarnefold;\n\n";
    b += globalDefinitions();
    // What the interpreter counts as script code run: an iteration that ran
    // some does not end a repetition, even when it read nothing.
    b += "unsigned long " + id + "::_compilerCodeRuns = 0;\n\n";
    b += functions;
    b += "Execute" + id + "& Execute" + id + "::instance() {\n\tstatic Execute" + id +
         " theInstance;\n\treturn theInstance;\n}\n\n";
    b += "void Execute" + id + "::run() {\n" + run + "}\n";
    // The leader of -parseBNF or -translate is the program, run in that mode.
    if (unit_.isMain()) b += "\n\n" + programEntry();
}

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

// --- the shape every directive shares ---

void CppBNFTranslator::comment(const GrfCommand& directive) {
    // The text may hold line ends and a final backslash, which would turn
    // the rest of it into code.
    std::string text = directive.toString();
    std::string safe;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127 || c == '\\')
            safe += "\\x" + std::string(1, "0123456789ABCDEF"[byte >> 4]) + "0123456789ABCDEF"[byte & 15];
        else
            safe += c;
    }
    line("// " + safe);
}

void CppBNFTranslator::sequence(const GrfBlock& block) {
    int framed = block.hasLocalVariables() ? 1 : 0;
    localBlocks_ += framed;
    const GrfBlock* outer = elements_;
    elements_ = &block;
    int opened = 0;
    for (int i = 0; i < block.getCommandCount(); ++i) {
        if (i > 0) {
            line("if (_compilerClauseSuccess) {");
            open();
            ++opened;
        }
        block.getCommand(i)->accept(*this);
    }
    for (; opened > 0; --opened) {
        close();
        line("}");
    }
    elements_ = outer;
    localBlocks_ -= framed;
}

std::string CppBNFTranslator::start(int n) {
    std::string location = "_compilerClauseLocation_" + std::to_string(n);
    line("int " + location + " = KXRuntime::getInputLocation();");
    line("int _compilerClauseImplicitCopy_" + std::to_string(n) + " = theEnvironment.skipEmptyChars();");
    return location;
}

void CppBNFTranslator::failure(const GrfCommand& directive, bool continueMode, int n) {
    std::string number = std::to_string(n);
    line("if (!_compilerClauseSuccess) {");
    if (continueMode) {
        line("\tKXRuntime::throwBNFExecutionError(" + literal(directive.toString()) + ", NULL);");
    } else {
        open();
        rewind(n);
        close();
    }
    line("}");
}

void CppBNFTranslator::rewind(int n) {
    std::string number = std::to_string(n);
    // What the attempt matched leaves the recorded areas too.
    if (matching_)
        line("_compilerClauseMatching.purgeChildsAfterPosition(_compilerClauseLocation_" + number + ");");
    line("KXRuntime::setInputLocation(_compilerClauseLocation_" + number + ");");
    line("if (_compilerClauseImplicitCopy_" + number + " >= 0) KXRuntime::resizeOutputStream(" +
         "_compilerClauseImplicitCopy_" + number + ");");
}

void CppBNFTranslator::bind(const BNFBinding& binding, const std::string& value) {
    if (!binding.isSet()) return;
    std::string target = node(*binding.variable(), true);
    if (binding.returnType() == LIST_CLAUSE_RETURN_TYPE)
        line("(void)" + target + ".pushItem(" + value + ");");
    else if (binding.concatenates())
        line(target + ".concatenateValue(" + value + ");");
    else
        line(target + ".setValue(" + value + ");");
}

std::string CppBNFTranslator::constantTest(const BNFConstants& constants, const std::string& text,
                                           bool noCase) {
    std::string test;
    for (const std::string& constant : constants.list()) {
        if (!test.empty()) test += " || ";
        test += noCase ? "(stricmp(" + text + ".c_str(), " + literal(constant) + ".c_str()) == 0)"
                       : "(" + text + " == " + literal(constant) + ")";
    }
    return test;
}

// --- rules and their calls ---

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
    comment(call);
    int n = context_.newVariableNumber();
    std::string number = std::to_string(n);
    line("{");
    open();
    // The rule whose parameters, result and skip the call takes, and the
    // function that runs for it.
    std::string function;
    std::string key;
    const BNFClause* clause = calledRule(call, number, function, key);
    if (clause == nullptr) {
        close();
        line("}");
        return;
    }
    bool leftOut = firstBytesTest(call, n);
    line("int _compilerClauseLocation_" + number + " = KXRuntime::getInputLocation();");
    line("int _compilerClauseImplicitCopy_" + number +
         " = theEnvironment.implicitCopy() ? KXRuntime::getOutputLocation() : -1;");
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
             literal("'#super' has failed: no overloaded non-terminal found for '" + clause->getSignature() +
                     "'") +
             ");");
    } else {
        line("_compilerClauseSuccess = " + function + returned + key + arguments + ");");
    }
    if (!writeBack.empty()) {
        line("if (_compilerClauseSuccess) {");
        for (const std::string& text : writeBack)
            line("\t" + text);
        line("}");
    }
    const BNFConstants& constants = call.getConstants();
    int type = clause->getReturnType();
    std::string matched =
        type == VALUE_CLAUSE_RETURN_TYPE
            ? returned + ".getStringValue()"
            : "KXRuntime::getLastReadChars(KXRuntime::getInputLocation() - _compilerClauseStart_" + number +
                  ")";
    if (!constants.empty() || call.getBinding().isSet()) {
        line("if (_compilerClauseSuccess) {");
        open();
        line("std::string _compilerClauseText_" + number + " = " + matched + ";");
        if (!constants.empty())
            line("_compilerClauseSuccess = " +
                 constantTest(constants, "_compilerClauseText_" + number, call.isNoCase()) + ";");
        if (call.getBinding().isSet()) {
            line("if (_compilerClauseSuccess) {");
            open();
            // A rule returning a node hands over its whole tree, one returning
            // a list its items; a text goes through the binding.
            if (type == NODE_CLAUSE_RETURN_TYPE || type == LIST_CLAUSE_RETURN_TYPE)
                line("KXRuntime::bindClauseResult(" + node(*call.getBinding().variable(), true) + ", " +
                     returned + ", " + (type == LIST_CLAUSE_RETURN_TYPE ? "true" : "false") + ");");
            else
                bind(call.getBinding(), "_compilerClauseText_" + number);
            close();
            line("}");
        }
        close();
        line("}");
    }
    // A failed call puts input and output back; under `#continue` it raises.
    failure(call, call.isContinue(), n);
    if (leftOut) {
        close();
        line("}");
    }
    close();
    line("}");
}

// --- composites ---

void CppBNFTranslator::visit(const BNFConjunction& block) {
    if (block.getCommandCount() == 0) return;
    comment(block);
    int n = context_.newVariableNumber();
    std::string number = std::to_string(n);
    line("{");
    open();
    line("int _compilerClauseLocation_" + number + " = KXRuntime::getInputLocation();");
    line("int _compilerClauseImplicitCopy_" + number +
         " = theEnvironment.implicitCopy() ? KXRuntime::getOutputLocation() : -1;");
    sequence(block);
    failure(block, false, n);
    close();
    line("}");
}

void CppBNFTranslator::visit(const BNFDisjunction& block) {
    if (block.getCommandCount() == 0) return;
    comment(block);
    line("{");
    open();
    // Each branch puts back what it read and copied when it fails.
    for (int i = 0; i < block.getCommandCount(); ++i) {
        if (i > 0) {
            line("if (!_compilerClauseSuccess) {");
            open();
            line("_compilerClauseSuccess = true;");
        }
        block.getCommand(i)->accept(*this);
    }
    for (int i = 1; i < block.getCommandCount(); ++i) {
        close();
        line("}");
    }
    close();
    line("}");
}

void CppBNFTranslator::visit(const BNFMultiplicity& repetition) {
    const BNFMultiplicityBoundaries& bounds = repetition.getBoundaries();
    if (repetition.getCommandCount() == 0) return;
    int min = 0;
    int max = 0;
    bounds.constantBounds(min, max);
    comment(repetition);
    int n = context_.newVariableNumber();
    std::string number = std::to_string(n);
    // Computed bounds are the names of their values; a maximum below the
    // minimum, as -1, sets no limit.
    std::string minimum = std::to_string(min);
    std::string maximum = std::to_string(max);
    std::string unbounded = max - min < 0 ? "true" : "false";
    std::string iteration = "_compilerClauseIteration_" + number;
    bool binds = repetition.getBinding().isSet() || !repetition.getConstants().empty();
    line("{");
    open();
    line("int _compilerClauseLocation_" + number + " = KXRuntime::getInputLocation();");
    line("int _compilerClauseImplicitCopy_" + number +
         " = theEnvironment.implicitCopy() ? KXRuntime::getOutputLocation() : -1;");
    if (binds) line("_compilerClauseImplicitCopy_" + number + " = theEnvironment.skipEmptyChars();");
    line("int _compilerClauseStart_" + number + " = KXRuntime::getInputLocation();");
    if (!bounds.isConstant()) {
        minimum = "_compilerClauseMin_" + number;
        maximum = "_compilerClauseMax_" + number;
        unbounded = "(" + maximum + " < " + minimum + ")";
        line("int " + minimum + " = " + integer(*bounds.getBeginExpression()) + ";");
        line("int " + maximum + " = " +
             (bounds.getEndExpression() != nullptr ? integer(*bounds.getEndExpression()) : minimum) + ";");
    }
    line("int " + iteration + " = 0;");
    if (bounds.isConstant())
        line("for (;" + (max >= min ? " " + iteration + " < " + maximum : std::string()) + ";) {");
    else
        line("for (; " + unbounded + " || " + iteration + " < " + maximum + ";) {");
    open();
    if (unbounded == "true") fallbackRun(repetition, n, iteration, min);
    // A plain group passes a `#break` on to the repetition around it; whether
    // computed bounds make one is known only when they run, so a `#break`
    // may not stand inside them.
    bool target = bounds.isConstant() && !(min == 1 && max == 1);
    if (target)
        breakTargets_.push_back({n, min, false});
    else if (!bounds.isConstant())
        breakTargets_.push_back({-1, 0, false});
    line("int _compilerClauseBefore_" + number + " = KXRuntime::getInputLocation();");
    line("unsigned long _compilerClauseCodeRuns_" + number + " = _compilerCodeRuns;");
    line("{");
    open();
    sequence(repetition);
    close();
    line("}");
    // Each element puts back what it read when it fails, so a failed
    // iteration leaves the input where the last complete one ended.
    line("if (!_compilerClauseSuccess) {");
    line("\t_compilerClauseSuccess = true;");
    line("\tbreak;");
    line("}");
    line("++" + iteration + ";");
    // An iteration beyond the required ones that neither read nor ran code
    // would repeat for ever.
    if (unbounded != "false") {
        line("if (" + unbounded + " && " + iteration + " > " + minimum +
             " && KXRuntime::getInputLocation() == _compilerClauseBefore_" + number +
             " && _compilerCodeRuns == _compilerClauseCodeRuns_" + number + ") break;");
    } else {
        line("(void)_compilerClauseBefore_" + number + ";");
        line("(void)_compilerClauseCodeRuns_" + number + ";");
    }
    close();
    line("}");
    bool broken = target && breakTargets_.back().used;
    if (target || !bounds.isConstant()) breakTargets_.pop_back();
    line("_compilerClauseSuccess = " + iteration + " >= " + minimum + ";");
    if (binds) {
        line("if (_compilerClauseSuccess) {");
        open();
        line("std::string _compilerClauseText_" + number +
             " = KXRuntime::getLastReadChars(KXRuntime::getInputLocation() - _compilerClauseStart_" + number +
             ");");
        if (!repetition.getConstants().empty())
            line("_compilerClauseSuccess = " +
                 constantTest(repetition.getConstants(), "_compilerClauseText_" + number, false) + ";");
        line("if (_compilerClauseSuccess) {");
        open();
        bind(repetition.getBinding(), "_compilerClauseText_" + number);
        close();
        line("}");
        close();
        line("}");
    }
    // After a `#break` nothing is bound.
    if (broken) line("_compilerRepeatLabel" + number + ":;");
    failure(repetition, repetition.isContinue(), n);
    close();
    line("}");
}

std::string CppBNFTranslator::ignoreClauseObject(const GrfCommand& clause) {
    auto* rule = dynamic_cast<const BNFClause*>(&clause);
    if (rule == nullptr) refuse("ignore clause " + clause.toString());
    // One object for the program's life, made when first needed: the rule
    // takes no parameter, and its result is looked at by nobody.
    std::string object = "_compilerIgnoreClause_" + std::to_string(context_.newVariableNumber());
    line("static DEFAULT_EXECUTE_CLAUSE " + object + "([](KXBNFRuntimeEnvironment& theEnvironment) {");
    line("\tCppParsingTree_value _compilerClauseResult;");
    line("\treturn " + clauseName(*rule) + "(theEnvironment, _compilerClauseResult);");
    line("});");
    return object;
}

void CppBNFTranslator::ignoreGuard(const GrfCommand& directive, int mode, const GrfCommand* clause, int n) {
    if (mode == IGNORE_UNDEFINED) return;
    if (mode == IGNORE_CLAUSE && clause == nullptr) refuse(directive.toString());
    std::string object = mode == IGNORE_CLAUSE ? "&" + ignoreClauseObject(*clause) : "NULL";
    line("KXBNFRuntimeIgnore _compilerClauseIgnore" + (n >= 0 ? "_" + std::to_string(n) : std::string()) +
         "(theEnvironment, " + std::to_string(mode) + ", " + object + ");");
}

void CppBNFTranslator::visit(const BNFIgnore& scope) {
    comment(scope);
    int n = context_.newVariableNumber();
    std::string number = std::to_string(n);
    line("{");
    open();
    ignoreGuard(scope, scope.getIgnoreMode(), scope.getIgnoreClause(), n);
    line("int _compilerClauseLocation_" + number + " = KXRuntime::getInputLocation();");
    line("int _compilerClauseImplicitCopy_" + number +
         " = theEnvironment.implicitCopy() ? KXRuntime::getOutputLocation() : -1;");
    sequence(scope);
    failure(scope, false, n);
    close();
    line("}");
}

void CppBNFTranslator::visit(const BNFTransformationMode& scope) {
    comment(scope);
    int n = context_.newVariableNumber();
    std::string number = std::to_string(n);
    line("{");
    open();
    line("int _compilerClauseLocation_" + number + " = KXRuntime::getInputLocation();");
    line("int _compilerClauseImplicitCopy_" + number +
         " = theEnvironment.implicitCopy() ? KXRuntime::getOutputLocation() : -1;");
    line("{");
    open();
    // The scope's function replaces the one in force, none included.
    line(std::string("KXBNFRuntimeTransformationMode _compilerClauseCopyMode_") + number +
         "(theEnvironment, " + (scope.isImplicitCopy() ? "true" : "false") + ", " +
         copyFunction(scope.getCopyFunction()) + ");");
    sequence(scope);
    close();
    line("}");
    failure(scope, false, n);
    close();
    line("}");
}

std::string CppBNFTranslator::copyFunction(const BNFCopyFunction& function) {
    if (function.call == nullptr || function.argument == nullptr) return "NULL";
    // The call's argument is the piece being copied.
    copiedArgument_ = function.argument;
    std::string value = text(*function.call);
    copiedArgument_ = nullptr;
    return "[](const std::string& _compilerCopied) -> std::string { ++" + unit_.className +
           "::_compilerCodeRuns; return " + value + "; }";
}

void CppBNFTranslator::visit(const ExprScriptConstant& constant) {
    if (&constant == copiedArgument_)
        fromText("_compilerCopied");
    else
        CppScriptTranslator::visit(constant);
}

void CppBNFTranslator::visit(const BNFEndOfFile& directive) {
    comment(directive);
    int n = context_.newVariableNumber();
    line("{");
    open();
    start(n);
    line("_compilerClauseSuccess = KXRuntime::readCharAsInt() < 0;");
    failure(directive, directive.isContinue(), n);
    close();
    line("}");
}

// --- literals and readers ---

void CppBNFTranslator::visit(const BNFCharLitteral& literal) {
    comment(literal);
    int n = context_.newVariableNumber();
    std::string number = std::to_string(n);
    int c = literal.getCharacter() & 0xff;
    line("{");
    open();
    start(n);
    line("int _compilerClauseChar_" + number + " = KXRuntime::readCharAsInt();");
    std::string test = "_compilerClauseChar_" + number + " == " + std::to_string(c);
    if (literal.isNoCase()) test += " || _compilerClauseChar_" + number + " + 32 == " + std::to_string(c);
    line("_compilerClauseSuccess = " + test + ";");
    // What is bound and copied is the literal as stored, not the input's case.
    std::string text = CppScriptTranslator::literal(std::string(1, static_cast<char>(c)));
    if (literal.getBinding().isSet()) {
        line("if (_compilerClauseSuccess) {");
        open();
        bind(literal.getBinding(), text);
        close();
        line("}");
    }
    failure(literal, literal.isContinue(), n);
    line("else if (_compilerClauseImplicitCopy_" + number + " >= 0) theEnvironment.writeBinaryData(" +
         std::to_string(c > 127 ? c - 256 : c) + ");");
    close();
    line("}");
}

void CppBNFTranslator::visit(const BNFCharBoundaries& range) {
    comment(range);
    int n = context_.newVariableNumber();
    std::string number = std::to_string(n);
    std::string c = "_compilerClauseChar_" + number;
    line("{");
    open();
    start(n);
    line("int " + c + " = KXRuntime::readCharAsInt();");
    std::string folded =
        range.isNoCase() ? "((" + c + " >= 'A' && " + c + " <= 'Z') ? " + c + " + 32 : " + c + ")" : c;
    std::string test = c + " >= 0 && " + folded + " >= " + std::to_string(range.getLow()) + " && " + folded +
                       " <= " + std::to_string(range.getHigh());
    if (!range.getConstants().empty()) {
        std::string any;
        for (const std::string& constant : range.getConstants().list())
            if (!constant.empty())
                any += (any.empty() ? "" : " || ") + folded +
                       " == " + std::to_string(static_cast<unsigned char>(constant[0]));
        test += " && (" + (any.empty() ? std::string("false") : any) + ")";
    }
    line("_compilerClauseSuccess = " + test + ";");
    if (range.getBinding().isSet()) {
        line("if (_compilerClauseSuccess) {");
        open();
        bind(range.getBinding(), "std::string(1, static_cast<char>(" + c + "))");
        close();
        line("}");
    }
    failure(range, range.isContinue(), n);
    line("else if (_compilerClauseImplicitCopy_" + number +
         " >= 0) theEnvironment.writeBinaryData(static_cast<char>(" + c + "));");
    close();
    line("}");
}

void CppBNFTranslator::visit(const BNFString& literal) {
    comment(literal);
    int n = context_.newVariableNumber();
    std::string number = std::to_string(n);
    std::string text = CppScriptTranslator::literal(literal.getText());
    line("{");
    open();
    start(n);
    line(std::string("_compilerClauseSuccess = KXRuntime::") +
         (literal.isNoCase() ? "readIfEqualToIgnoreCase(" : "readIfEqualTo(") + text + ");");
    if (literal.getBinding().isSet()) {
        line("if (_compilerClauseSuccess) {");
        open();
        bind(literal.getBinding(), text);
        close();
        line("}");
    }
    failure(literal, literal.isContinue(), n);
    line("else if (_compilerClauseImplicitCopy_" + number + " >= 0) theEnvironment.writeBinaryData(" + text +
         ".data(), " + std::to_string(literal.getText().size()) + ");");
    close();
    line("}");
}

void CppBNFTranslator::token(const BNFReadToken& reader, const char* function) {
    comment(reader);
    int n = context_.newVariableNumber();
    std::string number = std::to_string(n);
    std::string text = "_compilerClauseText_" + number;
    line("{");
    open();
    start(n);
    line("std::string " + text + " = KXRuntime::" + function + "();");
    line("_compilerClauseSuccess = !" + text + ".empty();");
    if (!reader.getConstants().empty())
        line("if (_compilerClauseSuccess) _compilerClauseSuccess = " +
             constantTest(reader.getConstants(), text, reader.isNoCase()) + ";");
    if (reader.getBinding().isSet()) {
        line("if (_compilerClauseSuccess) {");
        open();
        bind(reader.getBinding(), text);
        close();
        line("}");
    }
    failure(reader, reader.isContinue(), n);
    line("else if (_compilerClauseImplicitCopy_" + number + " >= 0) theEnvironment.writeBinaryData(" + text +
         ".data(), static_cast<int>(" + text + ".size()));");
    close();
    line("}");
}

void CppBNFTranslator::visit(const BNFReadIdentifier& reader) {
    token(reader, "readIdentifier");
}

void CppBNFTranslator::visit(const BNFReadCompleteIdentifier& reader) {
    token(reader, "readCompleteIdentifier");
}

void CppBNFTranslator::visit(const BNFReadInteger& reader) {
    token(reader, "readInteger");
}

void CppBNFTranslator::visit(const BNFReadNumeric& reader) {
    token(reader, "readNumeric");
}

void CppBNFTranslator::visit(const BNFEndOfLine& reader) {
    token(reader, "readEndOfLine");
}

void CppBNFTranslator::visit(const BNFReadByte& reader) {
    charReader(reader, true);
}

void CppBNFTranslator::visit(const BNFReadChar& reader) {
    charReader(reader, false);
}

void CppBNFTranslator::charReader(const BNFReadChar& reader, bool hexadecimal) {
    comment(reader);
    int n = context_.newVariableNumber();
    std::string number = std::to_string(n);
    std::string c = "_compilerClauseChar_" + number;
    line("{");
    open();
    start(n);
    line("int " + c + " = KXRuntime::readCharAsInt();");
    // The constants of `#readByte` are stored as the bytes their digits name.
    std::string test = c + " >= 0";
    if (!reader.getConstants().empty()) {
        std::string any;
        for (const std::string& constant : reader.getConstants().list())
            if (!constant.empty())
                any += (any.empty() ? "" : " || ") + c +
                       " == " + std::to_string(static_cast<unsigned char>(constant[0]));
        test += " && (" + (any.empty() ? std::string("false") : any) + ")";
    }
    line("_compilerClauseSuccess = " + test + ";");
    if (reader.getBinding().isSet()) {
        line("if (_compilerClauseSuccess) {");
        open();
        bind(reader.getBinding(), hexadecimal ? "std::string{KXRuntime::_tcHexa[" + c +
                                                    " >> 4], KXRuntime::_tcHexa[" + c + " & 15]}"
                                              : "std::string(1, static_cast<char>(" + c + "))");
        close();
        line("}");
    }
    failure(reader, reader.isContinue(), n);
    // The byte itself is copied, never its digits.
    line("else if (_compilerClauseImplicitCopy_" + number +
         " >= 0) theEnvironment.writeBinaryData(static_cast<char>(" + c + "));");
    close();
    line("}");
}

void CppBNFTranslator::conclude(const GrfCommand& reader, bool continueMode, int n,
                                const BNFConstants& constants, bool noCase, const BNFBinding& binding,
                                const std::string& bound, const std::string& copied) {
    std::string number = std::to_string(n);
    if (!constants.empty())
        line("if (_compilerClauseSuccess) _compilerClauseSuccess = " +
             constantTest(constants, bound, noCase) + ";");
    if (binding.isSet()) {
        line("if (_compilerClauseSuccess) {");
        open();
        bind(binding, bound);
        close();
        line("}");
    }
    failure(reader, continueMode, n);
    line("else if (_compilerClauseImplicitCopy_" + number + " >= 0) theEnvironment.writeBinaryData(" +
         copied + ".data(), static_cast<int>(" + copied + ".size()));");
}

void CppBNFTranslator::visit(const BNFReadChars& reader) {
    counted(reader, false);
}

void CppBNFTranslator::visit(const BNFReadBytes& reader) {
    counted(reader, true);
}

void CppBNFTranslator::counted(const BNFReadChars& reader, bool hexadecimal) {
    if (reader.getCount() == nullptr) refuse(reader.toString());
    comment(reader);
    int n = context_.newVariableNumber();
    std::string number = std::to_string(n);
    std::string text = "_compilerClauseText_" + number;
    std::string count = "_compilerClauseCount_" + number;
    line("{");
    open();
    start(n);
    line("int " + count + " = " + integer(*reader.getCount()) + ";");
    if (hexadecimal) {
        // The bytes as upper-case digits, which are bound and copied alike.
        line("std::string " + text + " = KXRuntime::readBytes(" + count + ");");
    } else {
        line("int _compilerClauseStart_" + number + " = KXRuntime::getInputLocation();");
        // Every byte counts, a NUL among them too.
        line("if (" + count + " > 0) (void)KXRuntime::readChars(" + count + ");");
        line("std::string " + text + " = KXRuntime::getLastReadChars(KXRuntime::getInputLocation() - " +
             "_compilerClauseStart_" + number + ");");
    }
    line("_compilerClauseSuccess = !" + text + ".empty();");
    conclude(reader, reader.isContinue(), n, reader.getConstants(), reader.isNoCase(), reader.getBinding(),
             text, text);
    close();
    line("}");
}

void CppBNFTranslator::visit(const BNFReadText& reader) {
    if (reader.getText() == nullptr) refuse(reader.toString());
    comment(reader);
    int n = context_.newVariableNumber();
    std::string number = std::to_string(n);
    std::string text = "_compilerClauseText_" + number;
    line("{");
    open();
    start(n);
    line("++_compilerCodeRuns;");
    line("std::string " + text + " = " + this->text(*reader.getText()) + ";");
    line(std::string("_compilerClauseSuccess = KXRuntime::") +
         (reader.isNoCase() ? "readIfEqualToIgnoreCase(" : "readIfEqualTo(") + text + ");");
    // The value, not the input, is bound and copied.
    conclude(reader, reader.isContinue(), n, reader.getConstants(), reader.isNoCase(), reader.getBinding(),
             text, text);
    close();
    line("}");
}

void CppBNFTranslator::stringLiteral(const BNFTokenDirective& reader, const char* function) {
    comment(reader);
    int n = context_.newVariableNumber();
    std::string number = std::to_string(n);
    std::string text = "_compilerClauseText_" + number;
    line("{");
    open();
    start(n);
    line("int _compilerClauseStart_" + number + " = KXRuntime::getInputLocation();");
    line("std::string " + text + ";");
    // An empty literal is a match: the reader's answer decides, not the text.
    line("_compilerClauseSuccess = KXRuntime::" + std::string(function) + "(" + text + ");");
    line("std::string _compilerClauseLiteral_" + number + " = _compilerClauseSuccess ? " +
         "KXRuntime::getLastReadChars(KXRuntime::getInputLocation() - _compilerClauseStart_" + number +
         ") : std::string();");
    conclude(reader, reader.isContinue(), n, reader.getConstants(), reader.isNoCase(), reader.getBinding(),
             text, "_compilerClauseLiteral_" + number);
    close();
    line("}");
}

void CppBNFTranslator::visit(const BNFReadCString& reader) {
    stringLiteral(reader, "readString");
}

void CppBNFTranslator::visit(const BNFReadPythonString& reader) {
    stringLiteral(reader, "readPythonString");
}

void CppBNFTranslator::visit(const BNFReadAdaString& reader) {
    stringLiteral(reader, "readAdaString");
}

void CppBNFTranslator::visit(const BNFReadCChar& reader) {
    comment(reader);
    int n = context_.newVariableNumber();
    std::string number = std::to_string(n);
    std::string start = "_compilerClauseStart_" + number;
    std::string decoded = "_compilerClauseDecoded_" + number;
    std::string text = "_compilerClauseText_" + number;
    line("{");
    open();
    this->start(n);
    line("int " + start + " = KXRuntime::getInputLocation();");
    line("std::string " + decoded + " = KXRuntime::readCChar();");
    // A literal read is one that moved the input; its first byte is bound,
    // the literal as written copied.
    line("_compilerClauseSuccess = KXRuntime::getInputLocation() != " + start + ";");
    line("std::string " + text + "(1, " + decoded + ".empty() ? '\\0' : " + decoded + "[0]);");
    line("std::string _compilerClauseLiteral_" + number + " = KXRuntime::getLastReadChars(" +
         "KXRuntime::getInputLocation() - " + start + ");");
    conclude(reader, reader.isContinue(), n, reader.getConstants(), reader.isNoCase(), reader.getBinding(),
             text, "_compilerClauseLiteral_" + number);
    close();
    line("}");
}

void CppBNFTranslator::visit(const BNFSkipIgnore& reader) {
    comment(reader);
    int n = context_.newVariableNumber();
    std::string number = std::to_string(n);
    std::string text = "_compilerClauseText_" + number;
    line("{");
    open();
    ignoreGuard(reader, reader.getIgnoreMode(), reader.getIgnoreClause(), n);
    // The ignorable text, empty too, is the token; the skip has copied it.
    std::string location = start(n);
    line("std::string " + text + " = KXRuntime::getLastReadChars(KXRuntime::getInputLocation() - " +
         location + ");");
    line("_compilerClauseSuccess = true;");
    if (!reader.getConstants().empty())
        line("_compilerClauseSuccess = " + constantTest(reader.getConstants(), text, false) + ";");
    if (reader.getBinding().isSet()) {
        line("if (_compilerClauseSuccess) {");
        open();
        bind(reader.getBinding(), text);
        close();
        line("}");
    }
    failure(reader, reader.isContinue(), n);
    close();
    line("}");
}

void CppBNFTranslator::visit(const BNFReadUptoIgnore& reader) {
    comment(reader);
    int n = context_.newVariableNumber();
    std::string number = std::to_string(n);
    std::string first = "_compilerClauseFirstLocation_" + number;
    std::string last = "_compilerClauseLastLocation_" + number;
    std::string text = "_compilerClauseText_" + number;
    line("{");
    open();
    start(n);
    line("int " + first + " = KXRuntime::getInputLocation();");
    line("int " + last + " = " + first + ";");
    line("{");
    open();
    ignoreGuard(reader, reader.getIgnoreMode(), reader.getIgnoreClause(), n);
    line("while (KXRuntime::readCharAsInt() >= 0) {");
    open();
    line("++" + last + ";");
    line("int _compilerClauseSkipCopy_" + number + " = theEnvironment.skipEmptyChars();");
    // The skip that ends the scan copied the ignorable text; the next
    // directive skips and copies it again.
    line("if (KXRuntime::getInputLocation() != " + last + ") {");
    line("\tif (_compilerClauseSkipCopy_" + number + " >= 0) KXRuntime::resizeOutputStream(" +
         "_compilerClauseSkipCopy_" + number + ");");
    line("\tbreak;");
    line("}");
    close();
    line("}");
    close();
    line("}");
    line("_compilerClauseSuccess = " + first + " != " + last + ";");
    line("if (_compilerClauseSuccess) KXRuntime::setInputLocation(" + last + ");");
    line("std::string " + text + " = KXRuntime::getLastReadChars(" + last + " - " + first + ");");
    conclude(reader, reader.isContinue(), n, reader.getConstants(), false, reader.getBinding(), text, text);
    close();
    line("}");
}

void CppBNFTranslator::visit(const BNFNot& negation) {
    if (negation.getCommandCount() == 0) refuse(negation.toString());
    comment(negation);
    int n = context_.newVariableNumber();
    std::string number = std::to_string(n);
    line("{");
    open();
    start(n);
    line("{");
    open();
    barrier(negation);
    close();
    line("}");
    if (matching_)
        line("_compilerClauseMatching.purgeChildsAfterPosition(_compilerClauseLocation_" + number + ");");
    if (negation.isContinue())
        line("if (_compilerClauseSuccess) KXRuntime::throwBNFExecutionError(" + literal(negation.toString()) +
             ", NULL);");
    line("_compilerClauseSuccess = !_compilerClauseSuccess;");
    // A negation never consumes or copies anything.
    line("KXRuntime::setInputLocation(_compilerClauseLocation_" + number + ");");
    line("if (_compilerClauseImplicitCopy_" + number + " >= 0) KXRuntime::resizeOutputStream(" +
         "_compilerClauseImplicitCopy_" + number + ");");
    close();
    line("}");
}

void CppBNFTranslator::visit(const BNFAndOrJunction& junction) {
    if (junction.getLeftMember() == nullptr) refuse(junction.toString());
    comment(junction);
    int n = context_.newVariableNumber();
    std::string number = std::to_string(n);
    line("{");
    open();
    start(n);
    breakTargets_.push_back({-1, 0, false});
    junction.getLeftMember()->accept(*this);
    breakTargets_.pop_back();
    line("bool _compilerClauseLeft_" + number + " = _compilerClauseSuccess;");
    line("int _compilerClauseAfterLeft_" + number + " = KXRuntime::getInputLocation();");
    line("int _compilerClauseAfterLeftCopy_" + number +
         " = theEnvironment.implicitCopy() ? KXRuntime::getOutputLocation() : -1;");
    // The right member starts from wherever the left one left the input.
    line("_compilerClauseSuccess = true;");
    line("{");
    open();
    barrier(junction);
    close();
    line("}");
    line("if (!_compilerClauseSuccess) {");
    open();
    // A partial match of the right member must not stay behind the left one.
    line("KXRuntime::setInputLocation(_compilerClauseAfterLeft_" + number + ");");
    line("if (_compilerClauseAfterLeftCopy_" + number + " >= 0) KXRuntime::resizeOutputStream(" +
         "_compilerClauseAfterLeftCopy_" + number + ");");
    line("_compilerClauseSuccess = _compilerClauseLeft_" + number + ";");
    close();
    line("}");
    failure(junction, junction.isContinue(), n);
    close();
    line("}");
}

void CppBNFTranslator::visit(const BNFCheck& check) {
    if (check.getCondition() == nullptr) refuse(check.toString());
    comment(check);
    line("++_compilerCodeRuns;");
    line("_compilerClauseSuccess = " + boolean(*check.getCondition()) + ";");
    if (check.isContinue())
        line("if (!_compilerClauseSuccess) KXRuntime::throwBNFExecutionError(" + literal(check.toString()) +
             ", NULL);");
}

void CppBNFTranslator::visit(const BNFMoveAhead& move) {
    comment(move);
    int n = context_.newVariableNumber();
    std::string number = std::to_string(n);
    line("{");
    open();
    line("int _compilerClauseLocation_" + number + " = KXRuntime::getInputLocation();");
    line("int _compilerClauseImplicitCopy_" + number +
         " = theEnvironment.implicitCopy() ? KXRuntime::getOutputLocation() : -1;");
    line("{");
    open();
    sequence(move);
    close();
    line("}");
    // The elements must consume input.
    line("if (_compilerClauseSuccess && KXRuntime::getInputLocation() == _compilerClauseLocation_" + number +
         ") {");
    if (move.isContinue())
        line("	KXRuntime::throwBNFExecutionError(" + literal(move.toString()) + ", NULL);");
    line("	_compilerClauseSuccess = false;");
    line("}");
    failure(move, false, n);
    close();
    line("}");
}

void CppBNFTranslator::visit(const BNFTryCatch& attempt) {
    tryCatch(attempt, nullptr);
}

void CppBNFTranslator::visit(const BNFContinue& attempt) {
    tryCatch(attempt, &attempt);
}

void CppBNFTranslator::tryCatch(const BNFTryCatch& attempt, const BNFContinue* continuation) {
    const GrfBlock& elements = attempt.getTryBlock();
    comment(attempt);
    int n = context_.newVariableNumber();
    std::string number = std::to_string(n);
    std::string variable =
        attempt.getCatchVariable() != nullptr ? node(*attempt.getCatchVariable(), true) : std::string();
    line("{");
    open();
    start(n);
    line("try {");
    open();
    line("{");
    open();
    sequence(elements);
    close();
    line("}");
    // Elements that fail half-way take back what they consumed and copied.
    failure(attempt, false, n);
    close();
    if (continuation != nullptr) {
        // A parse error becomes the final one that the expression words; an
        // error already final passes unchanged.
        line("} catch (const UtlException& _compilerException_" + number + ") {");
        open();
        if (matching_)
            line("_compilerClauseMatching.purgeChildsAfterPosition(_compilerClauseLocation_" + number + ");");
        line("if (_compilerException_" + number + ".isFinal()) throw;");
        if (!variable.empty()) line(variable + ".setValue(_compilerException_" + number + ".getMessage());");
        line("++_compilerCodeRuns;");
        std::string message = continuation->getErrorExpression() != nullptr
                                  ? text(*continuation->getErrorExpression())
                                  : std::string("std::string()");
        line("throw UtlException(_compilerException_" + number + ".getTraceStack(), " + message + ", true);");
        close();
    }
    // Any other exception, `exit` too, is a failed match for `#try` and a
    // match for `#continue`, its text in the variable.
    line("} catch (...) {");
    open();
    line("std::string _compilerClauseCaught_" + number + " = KXRuntime::caughtBNFError();");
    if (!variable.empty()) line(variable + ".setValue(_compilerClauseCaught_" + number + ");");
    rewind(n);
    line("_compilerClauseSuccess = " + std::string(continuation != nullptr ? "true" : "false") + ";");
    close();
    line("}");
    close();
    line("}");
}

void CppBNFTranslator::barrier(const GrfBlock& block) {
    breakTargets_.push_back({-1, 0, false});
    sequence(block);
    breakTargets_.pop_back();
}

void CppBNFTranslator::visit(const BNFBreak& directive) {
    // The directives in between let it pass, putting back what they would on
    // their way out.
    std::string cleanup;
    auto crossed = breakTargets_.rbegin();
    for (; crossed != breakTargets_.rend() && crossed->number == -2; ++crossed)
        cleanup += crossed->cleanup;
    if (crossed == breakTargets_.rend() || (crossed->number < 0 && crossed->number != -3))
        refuse(directive.toString());
    BreakTarget& target = *crossed;
    target.used = true;
    comment(directive);
    std::string number = std::to_string(target.number);
    if (directive.getCondition() != nullptr) {
        line("++_compilerCodeRuns;");
        line("if (" + boolean(*directive.getCondition()) + ") {");
    } else {
        line("{");
    }
    for (std::size_t at = 0, end; (end = cleanup.find('\n', at)) != std::string::npos; at = end + 1)
        line("\t" + cleanup.substr(at, end - at));
    if (target.number == -3) {
        // In `#foreach` it ends the elements of one item: the next one follows.
        line("\treturn 1;");
        line("}");
        return;
    }
    // Within the iterations that the repetition requires, only the last may end it.
    line("	_compilerClauseSuccess = _compilerClauseIteration_" + number +
         " + 1 >= " + std::to_string(target.min) + ";");
    line("	goto _compilerRepeatLabel" + number + ";");
    line("}");
}

void CppBNFTranslator::visit(const GrfBlock& block) {
    // The redirections are no plain braces.
    if (auto* redirected = dynamic_cast<const GrfRedirectionBlock*>(&block)) {
        redirection(*redirected);
        return;
    }
    CppScriptTranslator::visit(block);
}

void CppBNFTranslator::redirectedBody(const GrfBlock& block) {
    // In a rule the block holds the elements after the directive, which stop
    // at the first failure; statements leave the flag as it is, and only
    // statements declare locals of the block.
    if (clause_ == nullptr || block.hasLocalVariables()) {
        CppScriptTranslator::redirectedBody(block);
        return;
    }
    sequence(block);
}

void CppBNFTranslator::visit(const GrfReturn& statement) {
    if (clause_ != nullptr) refuse("return inside a rule");
    CppScriptTranslator::visit(statement);
}

std::string CppBNFTranslator::leave() const {
    // A rule's action holds no `return`, so no walk in it comes back with
    // the code of one; the line stays only because the walk's form has it.
    bool inLambda = std::any_of(loops_.begin(), loops_.end(), [](Loop loop) { return loop != Loop::Native; });
    if (clause_ != nullptr && function_ == nullptr && !inLambda)
        return "throw UtlException(\"return inside a rule\");";
    return CppScriptTranslator::leave();
}

std::string CppBNFTranslator::jump(bool isBreak) const {
    // Outside any loop, a jump in a rule's action ends the action as a failed
    // match, which a C++ statement cannot do from the middle of the action.
    if (clause_ != nullptr && function_ == nullptr && loops_.empty())
        refuse(std::string(isBreak ? "break" : "continue") + " outside a loop in the action of a rule");
    return CppScriptTranslator::jump(isBreak);
}

void CppBNFTranslator::visit(const GrfPredefinedProcedure& statement) {
    // A jump that ends the text would end the rule's action, where a jump
    // decides the match.
    if (clause_ != nullptr && std::string_view(statement.getRow().name) == "executeString")
        refuse("executeString inside a rule");
    CppScriptTranslator::visit(statement);
}

} // namespace Quarnefold
