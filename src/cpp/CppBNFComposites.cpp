// The directives that hold other elements: sequences, alternatives,
// repetitions, ignore and copy scopes, negations, junctions, checks,
// attempts and `#break`.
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

void CppBNFTranslator::visit(const BNFConjunction& block) {
    if (block.getCommandCount() == 0) return;
    numbered(block, [&](int n) {
        mark(n);
        sequence(block);
        failure(block, false, n);
    });
}

void CppBNFTranslator::visit(const BNFDisjunction& block) {
    if (block.getCommandCount() == 0) return;
    comment(block);
    braced("{", [&] {
        // Each branch puts back what it read and copied when it fails; the
        // next one runs in the braces of the failure, a level deeper.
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
    });
}

void CppBNFTranslator::visit(const BNFMultiplicity& repetition) {
    const BNFMultiplicityBoundaries& bounds = repetition.getBoundaries();
    if (repetition.getCommandCount() == 0) return;
    int min = 0;
    int max = 0;
    bounds.constantBounds(min, max);
    numbered(repetition, [&](int n) {
        std::string number = std::to_string(n);
        // Computed bounds are the names of their values; a maximum below the
        // minimum, as -1, sets no limit.
        std::string minimum = std::to_string(min);
        std::string maximum = std::to_string(max);
        std::string unbounded = max - min < 0 ? "true" : "false";
        std::string iteration = "_compilerClauseIteration_" + number;
        std::string text = "_compilerClauseText_" + number;
        bool binds = repetition.getBinding().isSet() || !repetition.getConstants().empty();
        mark(n);
        if (binds) line("_compilerClauseImplicitCopy_" + number + " = theEnvironment.skipEmptyChars();");
        line("int _compilerClauseStart_" + number + " = KXRuntime::getInputLocation();");
        if (!bounds.isConstant()) {
            minimum = "_compilerClauseMin_" + number;
            maximum = "_compilerClauseMax_" + number;
            unbounded = "(" + maximum + " < " + minimum + ")";
            line("int " + minimum + " = " + integer(*bounds.getBeginExpression()) + ";");
            line("int " + maximum + " = " +
                 (bounds.getEndExpression() != nullptr ? integer(*bounds.getEndExpression()) : minimum) +
                 ";");
            // Below zero no iteration is required, and max - min of them are
            // allowed, without limit when that is negative: the same as 0 and
            // max - min.
            std::string optional = "_compilerClauseOptional_" + number;
            braced("if (" + minimum + " < 0) {", [&] {
                line("long long " + optional + " = (long long)" + maximum + " - " + minimum + ";");
                line(minimum + " = 0;");
                line(maximum + " = " + optional + " < 0 ? -1 : " + optional +
                     " > 2147483647 ? 2147483647 : (int)" + optional + ";");
            });
        }
        line("int " + iteration + " = 0;");
        // A plain group passes a `#break` on to the repetition around it; whether
        // computed bounds make one is known only when they run, so a `#break`
        // may not stand inside them.
        bool target = bounds.isConstant() && !(min == 1 && max == 1);
        bool broken = false;
        std::string loop =
            bounds.isConstant()
                ? "for (;" + (max >= min ? " " + iteration + " < " + maximum : std::string()) + ";) {"
                : "for (; " + unbounded + " || " + iteration + " < " + maximum + ";) {";
        braced(loop, [&] {
            if (unbounded == "true") fallbackRun(repetition, n, iteration, min);
            if (target)
                breakTargets_.push_back({n, min, false});
            else if (!bounds.isConstant())
                breakTargets_.push_back({-1, 0, false});
            line("int _compilerClauseBefore_" + number + " = KXRuntime::getInputLocation();");
            line("unsigned long _compilerClauseCodeRuns_" + number + " = _compilerCodeRuns;");
            braced("{", [&] { sequence(repetition); });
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
        });
        broken = target && breakTargets_.back().used;
        if (target || !bounds.isConstant()) breakTargets_.pop_back();
        line("_compilerClauseSuccess = " + iteration + " >= " + minimum + ";");
        if (binds) {
            whenMatched([&] {
                line("std::string " + text +
                     " = KXRuntime::getLastReadChars(KXRuntime::getInputLocation() - _compilerClauseStart_" +
                     number + ");");
                if (!repetition.getConstants().empty())
                    line("_compilerClauseSuccess = " + constantTest(repetition.getConstants(), text, false) +
                         ";");
                whenMatched([&] { bind(repetition.getBinding(), text); });
            });
        }
        // After a `#break` nothing is bound.
        if (broken) line("_compilerRepeatLabel" + number + ":;");
        failure(repetition, repetition.isContinue(), n);
    });
}

std::string CppBNFTranslator::ignoreClauseObject(const GrfCommand& clause) {
    auto* rule = dynamic_cast<const BNFClause*>(&clause);
    if (rule == nullptr) refuse("ignore clause " + clause.toString());
    // One object for the program's life, made when first needed: the rule
    // takes no parameter, and its result is looked at by nobody.
    std::string object = "_compilerIgnoreClause_" + std::to_string(context_.newVariableNumber());
    line("static DEFAULT_EXECUTE_CLAUSE " + object + "([](KXBNFRuntimeEnvironment& theEnvironment) {");
    line("\tCppParsingTree_value _compilerClauseResult;");
    // Running an overloaded ignore clause runs its newest definition.
    line("\treturn " + clauseName(*definitionAt(*rule, 0)) + "(theEnvironment, _compilerClauseResult);");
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
    numbered(scope, [&](int n) {
        ignoreGuard(scope, scope.getIgnoreMode(), scope.getIgnoreClause(), n);
        mark(n);
        sequence(scope);
        failure(scope, false, n);
    });
}

void CppBNFTranslator::visit(const BNFTransformationMode& scope) {
    numbered(scope, [&](int n) {
        mark(n);
        braced("{", [&] {
            // The scope's function replaces the one in force, none included.
            line("KXBNFRuntimeTransformationMode _compilerClauseCopyMode_" + std::to_string(n) +
                 "(theEnvironment, " + (scope.isImplicitCopy() ? "true" : "false") + ", " +
                 copyFunction(scope.getCopyFunction()) + ");");
            sequence(scope);
        });
        failure(scope, false, n);
    });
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
    numbered(directive, [&](int n) {
        start(n);
        line("_compilerClauseSuccess = KXRuntime::readCharAsInt() < 0;");
        failure(directive, directive.isContinue(), n);
    });
}

void CppBNFTranslator::visit(const BNFNot& negation) {
    if (negation.getCommandCount() == 0) refuse(negation.toString());
    numbered(negation, [&](int n) {
        std::string number = std::to_string(n);
        start(n);
        braced("{", [&] { barrier(negation); });
        if (matching_)
            line("_compilerClauseMatching.purgeChildsAfterPosition(_compilerClauseLocation_" + number + ");");
        if (negation.isContinue())
            line("if (_compilerClauseSuccess) KXRuntime::throwBNFExecutionError(" +
                 literal(negation.toString()) + ", NULL);");
        line("_compilerClauseSuccess = !_compilerClauseSuccess;");
        // A negation never consumes or copies anything.
        putBack("_compilerClauseLocation_" + number, "_compilerClauseImplicitCopy_" + number);
    });
}

void CppBNFTranslator::visit(const BNFAndOrJunction& junction) {
    if (junction.getLeftMember() == nullptr) refuse(junction.toString());
    numbered(junction, [&](int n) {
        std::string number = std::to_string(n);
        std::string afterLeft = "_compilerClauseAfterLeft_" + number;
        std::string afterLeftCopy = "_compilerClauseAfterLeftCopy_" + number;
        start(n);
        breakTargets_.push_back({-1, 0, false});
        junction.getLeftMember()->accept(*this);
        breakTargets_.pop_back();
        line("bool _compilerClauseLeft_" + number + " = _compilerClauseSuccess;");
        line("int " + afterLeft + " = KXRuntime::getInputLocation();");
        line("int " + afterLeftCopy +
             " = theEnvironment.implicitCopy() ? KXRuntime::getOutputLocation() : -1;");
        // The right member starts from wherever the left one left the input.
        line("_compilerClauseSuccess = true;");
        braced("{", [&] { barrier(junction); });
        braced("if (!_compilerClauseSuccess) {", [&] {
            // A partial match of the right member must not stay behind the left one.
            putBack(afterLeft, afterLeftCopy);
            line("_compilerClauseSuccess = _compilerClauseLeft_" + number + ";");
        });
        failure(junction, junction.isContinue(), n);
    });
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
    numbered(move, [&](int n) {
        mark(n);
        braced("{", [&] { sequence(move); });
        // The elements must consume input.
        braced("if (_compilerClauseSuccess && KXRuntime::getInputLocation() == _compilerClauseLocation_" +
                   std::to_string(n) + ") {",
               [&] {
                   if (move.isContinue())
                       line("KXRuntime::throwBNFExecutionError(" + literal(move.toString()) + ", NULL);");
                   line("_compilerClauseSuccess = false;");
               });
        failure(move, false, n);
    });
}

void CppBNFTranslator::visit(const BNFTryCatch& attempt) {
    tryCatch(attempt, nullptr);
}

void CppBNFTranslator::visit(const BNFContinue& attempt) {
    tryCatch(attempt, &attempt);
}

void CppBNFTranslator::tryCatch(const BNFTryCatch& attempt, const BNFContinue* continuation) {
    const GrfBlock& elements = attempt.getTryBlock();
    numbered(attempt, [&](int n) {
        std::string number = std::to_string(n);
        std::string exception = "_compilerException_" + number;
        std::string variable =
            attempt.getCatchVariable() != nullptr ? node(*attempt.getCatchVariable(), true) : std::string();
        start(n);
        line("try {");
        open();
        braced("{", [&] { sequence(elements); });
        // Elements that fail half-way take back what they consumed and copied.
        failure(attempt, false, n);
        close();
        if (continuation != nullptr) {
            // A parse error becomes the final one that the expression words; an
            // error already final passes unchanged.
            line("} catch (const UtlException& " + exception + ") {");
            open();
            if (matching_)
                line("_compilerClauseMatching.purgeChildsAfterPosition(_compilerClauseLocation_" + number +
                     ");");
            line("if (" + exception + ".isFinal()) throw;");
            if (!variable.empty()) line(variable + ".setValue(" + exception + ".getMessage());");
            line("++_compilerCodeRuns;");
            std::string message = continuation->getErrorExpression() != nullptr
                                      ? text(*continuation->getErrorExpression())
                                      : std::string("std::string()");
            line("throw UtlException(" + exception + ".getTraceStack(), " + message + ", true);");
            close();
        }
        // Any other exception, `exit` too, is a failed match for `#try` and a
        // match for `#continue`, its text in the variable.
        braced("} catch (...) {", [&] {
            line("std::string _compilerClauseCaught_" + number + " = KXRuntime::caughtBNFError();");
            if (!variable.empty()) line(variable + ".setValue(_compilerClauseCaught_" + number + ");");
            rewind(n);
            line("_compilerClauseSuccess = " + std::string(continuation != nullptr ? "true" : "false") + ";");
        });
    });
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
    bool repeated = std::any_of(breakTargets_.begin(), breakTargets_.end(), [](const BreakTarget& target) {
        return target.number >= 0 || target.number == -3;
    });
    if (!repeated)
        throw UtlException("while translating a BNF directive #break to C++: #break must be included in a "
                           "repeated sequence");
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

} // namespace Quarnefold
