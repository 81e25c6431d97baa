// The C++ of the directives that walk the input step by step (the jump `->`,
// the complement `~` and their `#nextStep`), of those that make a node for the
// elements after them (`#pushItem`, `#insert`), of the scan window `|>` and of
// `#foreach`. Each does what its interpreted directive does, in the same order:
// which bindings happen before a later test fails, what is copied, and where
// input and output stand afterwards.
#include "bnf/CharSets.h"
#include "bnf/Clauses.h"
#include "bnf/Composites.h"
#include "bnf/Control.h"
#include "bnf/Literals.h"
#include "bnf/Steppers.h"
#include "core/text/Escapes.h"
#include "cpp/CppBNFTranslator.h"

namespace Quarnefold {

// Emits the code for one text that a jump can bind: what lies between the generated positions
// `from` and `to`. `getLastReadChars` counts backwards from the input, so the input has to stand
// at `to` when this code runs. With begin 10, cursor 14 and end 17, the whole text is the last 7
// characters and the target the last 3; the 4 characters before the target can be taken only once
// the input is back at 14.
void CppBNFTranslator::jumpPart(const BNFBinding& binding, const BNFConstants& constants,
                                const std::string& from, const std::string& to, const std::string& name) {
    if (!binding.isSet() && constants.empty()) return;
    whenMatched([&] {
        line("std::string " + name + " = KXRuntime::getLastReadChars(" + to + " - " + from + ");");
        if (!constants.empty())
            line("_compilerClauseSuccess = " + constantTest(constants, name, false) + ";");
        bindWhenMatched(binding, name);
    });
}

// Tells whether the target is one fixed text, which the generated code can search for in one go
// instead of trying the elements at each position. Bounds rule this out, because they count steps
// and a leap passes over positions uncounted. `target` is written only when the answer is true.
bool CppBNFTranslator::leapsToTarget(const BNFFindToken& jump, std::string& target) {
    if (jump.getBoundaries() != nullptr || jump.getCommandCount() != 1) return false;
    const GrfCommand* command = jump.getCommand(0);
    if (const auto* literal = dynamic_cast<const BNFCharLitteral*>(command)) {
        if (!literal->isPlain() || literal->isNoCase()) return false;
        target = std::string(1, static_cast<char>(literal->getCharacter()));
        return true;
    }
    if (const auto* text = dynamic_cast<const BNFString*>(command)) {
        if (!text->isPlain() || text->isNoCase() || text->getText().empty()) return false;
        target = text->getText();
        return true;
    }
    return false;
}

// Writes a block's elements under a break target of their own. `cleanup` is generated code for a
// `#break` to run on its way out, empty where nothing has to be taken back.
void CppBNFTranslator::crossed(const GrfBlock& block, const std::string& cleanup) {
    breakTargets_.push_back({-2, 0, false, cleanup});
    sequence(block);
    breakTargets_.pop_back();
}

// Emits the set as a static table of 256 bits and returns its name. Character `c` is bit `c % 8`
// of entry `c / 8`: 'A', 65, is bit 1 of entry 8 and adds 2 to it. The declaration goes out at
// once, so the call must come before the line that uses the name.
std::string CppBNFTranslator::byteSet(const BNFCharSet& bytes, const std::string& name) {
    std::string bits;
    for (int i = 0; i < 32; ++i) {
        int byte = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (bytes.contains(i * 8 + bit)) byte |= 1 << bit;
        bits += (i > 0 ? ", " : "") + std::to_string(byte);
    }
    line("static const unsigned char " + name + "[32] = {" + bits + "};");
    return name;
}

// Emits a shortcut for use inside the generated loop of a repetition, which its `continue` needs
// around it. Once `iteration` has reached `min`, a successful `readRun` replaces the pass through
// the elements; with a `min` of 1, iteration 0 still goes through them.
void CppBNFTranslator::fallbackRun(const BNFMultiplicity& repetition, int n, const std::string& iteration,
                                   int min) {
    const BNFCharSet* fallback = repetition.getFallbackBytes();
    if (fallback == nullptr) return;
    std::string set = byteSet(*fallback, "_compilerClauseFallbackBytes_" + std::to_string(n));
    line("if (" + iteration + " >= " + std::to_string(min) + " && theEnvironment.readRun(" + set + ", " +
         std::to_string(repetition.getFallbackCalls()) + ")) continue;");
}

// Emits a test that lets a call fail without being made when the input cannot begin the rule. A
// true result leaves an `else` branch open in the generated code, and the caller has to write the
// call into it and close it. On false nothing has been written and there is nothing to close.
bool CppBNFTranslator::firstBytesTest(const BNFClauseCall& call, int n) {
    const BNFClause* clause = call.getClause();
    if (!call.isPlain() || clause == nullptr) return false;
    const BNFFirstBytes* first = call.getFirstBytes();
    if (first == nullptr) return false;
    std::string set = byteSet(first->bytes, "_compilerClauseFirstBytes_" + std::to_string(n));
    line(std::string("if (theEnvironment.cannotBegin(") + set + ", " + (first->atInput ? "false" : "true") +
         ", " + std::to_string(first->calls) + ")) {");
    line("	_compilerClauseSuccess = false;");
    line("} else {");
    open();
    return true;
}

// Emits a loop that tries the target and, when it fails, moves the input one step on and tries
// again. `begin` is where the jump starts after the first skip, `cursor` where the skipped text
// ends and `end` the place behind the target; the texts to bind are the stretches between them.
void CppBNFTranslator::visit(const BNFFindToken& jump) {
    numbered(jump, [&](int n) {
        std::string number = std::to_string(n);
        std::string copy = "_compilerClauseImplicitCopy_" + number;
        std::string begin = "_compilerClauseNotEmptyLocation_" + number;
        std::string cursor = "_compilerClauseIntermediateLocation_" + number;
        std::string end = "_compilerClauseCurrentLocation_" + number;
        std::string next = "_compilerClauseNextLocation_" + number;
        std::string steps = "_compilerClauseLoop_" + number;
        std::string min = "_compilerClauseBegin_" + number;
        std::string max = "_compilerClauseEnd_" + number;
        std::string startToken = "_compilerClauseStartToken_" + number;
        start(n);
        line("int " + begin + " = KXRuntime::getInputLocation();");
        // Where the skipped text ends and the target's match begins.
        line("int " + cursor + " = " + begin + ";");
        // Zero stands for no location recorded by `#nextStep`; it cannot win the comparison with
        // the input position below.
        line("int " + next + " = 0;");
        const BNFMultiplicityBoundaries* bounds = jump.getBoundaries();
        if (bounds != nullptr) {
            int low = 0;
            int high = 0;
            bounds->constantBounds(low, high);
            if (bounds->isConstant()) {
                line("int " + min + " = " + std::to_string(low) + ";");
                line("int " + max + " = " + std::to_string(high) + ";");
            } else {
                line("++_compilerCodeRuns;");
                // The bounds are evaluated once, before the loop. Without an end expression the
                // second line names the first variable, so a begin of 3 gives 3 for both without
                // running the expression again.
                line("int " + min + " = " + integer(*bounds->getBeginExpression()) + ";");
                line("int " + max + " = " +
                     (bounds->getEndExpression() != nullptr ? integer(*bounds->getEndExpression()) : min) +
                     ";");
            }
        }
        std::string target;
        // The leap only shortens the search: the loop below still tries the target from where the
        // leap leaves the input, and the answer comes from there. The last argument tells whether
        // copying is on.
        if (leapsToTarget(jump, target))
            line(cursor + " = theEnvironment.leapTo(" + literal(target) + ".data(), " +
                 std::to_string(target.size()) + ", " + copy + " >= 0);");
        line("int " + steps + " = 0;");
        braced("for (;; ++" + steps + ") {", [&] {
            if (bounds != nullptr) {
                // A negative upper bound means no limit. With bounds 2 and 5 the attempts 0 to 5
                // are made, and the next pass gives up with the flag false.
                braced("if (!(" + steps + " <= " + min + " || " + max + " < 0 || " + steps + " <= " + max +
                           ")) {",
                       [&] {
                           line("_compilerClauseSuccess = false;");
                           line("break;");
                       });
            }
            line("theEnvironment.skipEmptyChars();");
            // Every attempt starts afresh, whatever the previous one left in the flag.
            line("_compilerClauseSuccess = true;");
            braced("{", [&] {
                // A `#nextStep` among the elements finds its variable through this entry. It is
                // removed right after them, so one translated elsewhere finds nothing and is
                // refused.
                nextSteps_[&jump] = next;
                crossed(jump, "");
                nextSteps_.erase(&jump);
            });
            line("if (_compilerClauseSuccess) break;");
            line("int " + startToken + " = KXRuntime::getInputLocation();");
            line("if (" + next + " > " + startToken + ") {");
            // The input moves first because `getLastReadChars` counts back from it. From 9 to a
            // recorded location of 12, the 3 characters passed over are copied.
            line("\tKXRuntime::setInputLocation(" + next + ");");
            line("\t" + cursor + " = " + next + ";");
            line("\tif (" + copy + " >= 0) {");
            line("\t\tstd::string sText = KXRuntime::getLastReadChars(" + next + " - " + startToken + ");");
            line("\t\ttheEnvironment.writeBinaryData(sText.data(), static_cast<int>(sText.size()));");
            line("\t}");
            line("\t" + next + " = 0;");
            line("} else {");
            line("\tint iChar = KXRuntime::readCharAsInt();");
            // At the end of the input the loop is left with the flag still false, so the jump
            // fails.
            line("\tif (iChar < 0) break;");
            line("\t" + cursor + " = " + startToken + " + 1;");
            line("\tif (" + copy + " >= 0) theEnvironment.writeBinaryData(static_cast<char>(iChar));");
            line("}");
        });
        // A target met too early is not passed over for a later one: with a lower bound of 2, a
        // match after 1 step ends the loop and becomes a failure here.
        if (bounds != nullptr)
            line("if (_compilerClauseSuccess && " + steps + " < " + min +
                 ") _compilerClauseSuccess = false;");
        // The whole match, the target's own text and what was skipped before it;
        // the elements in the parentheses run at the start of the target.
        whenMatched([&] {
            line("int " + end + " = KXRuntime::getInputLocation();");
            jumpPart(jump.getBinding(), jump.getConstants(), begin, end, "_compilerClauseText_" + number);
            jumpPart(jump.getTokenBinding(), jump.getTokenConstants(), cursor, end,
                     "_compilerClauseToken_" + number);
            // The two texts that end at `end` have been taken by now. The text before the target
            // and the elements in the parentheses both need the input here.
            line("KXRuntime::setInputLocation(" + cursor + ");");
            jumpPart(jump.getBeforeBinding(), jump.getBeforeConstants(), begin, cursor,
                     "_compilerClauseBefore_" + number);
            if (const GrfBlock* options = jump.getOptionsBlock()) whenMatched([&] { crossed(*options, ""); });
            line("if (_compilerClauseSuccess) KXRuntime::setInputLocation(" + end + ");");
        });
        failure(jump, jump.isContinue(), n);
    });
}

// Emits one attempt at the operand and reverses its answer. When the operand fails, the text is
// what lies between `begin` and the new position: from 5 that is one character, or 3 if a
// `#nextStep` recorded 8.
void CppBNFTranslator::visit(const BNFComplementary& complement) {
    numbered(complement, [&](int n) {
        std::string number = std::to_string(n);
        std::string begin = "_compilerClauseNotEmptyLocation_" + number;
        std::string next = "_compilerClauseNextLocation_" + number;
        std::string text = "_compilerClauseText_" + number;
        start(n);
        line("int " + begin + " = KXRuntime::getInputLocation();");
        line("int " + next + " = 0;");
        line("_compilerClauseSuccess = true;");
        braced("{", [&] {
            nextSteps_[&complement] = next;
            crossed(complement, "");
            nextSteps_.erase(&complement);
        });
        // One step where the operand does not match: from where the operand
        // began, whatever it consumed, to the next-step location or one byte on.
        line("_compilerClauseSuccess = !_compilerClauseSuccess;");
        whenMatched([&] {
            line("KXRuntime::setInputLocation(" + begin + ");");
            line("if (" + next + " > " + begin + ") KXRuntime::setInputLocation(" + next + ");");
            // With nothing left to read there is no step to take, so the complement fails here
            // although its operand did not match.
            line("else _compilerClauseSuccess = KXRuntime::readCharAsInt() >= 0;");
            whenMatched([&] {
                line("std::string " + text +
                     " = KXRuntime::getLastReadChars(KXRuntime::getInputLocation() - " + begin + ");");
                const BNFConstants& constants = complement.getConstants();
                if (!constants.empty())
                    line("_compilerClauseSuccess = " + constantTest(constants, text, false) + ";");
                whenMatched([&] {
                    bind(complement.getBinding(), text);
                    // Written out here because the `else if` of `copyWhenMatched` fits only
                    // directly behind `failure`, which comes later.
                    line("if (_compilerClauseImplicitCopy_" + number +
                         " >= 0) theEnvironment.writeBinaryData(" + text + ".data(), static_cast<int>(" +
                         text + ".size()));");
                });
            });
        });
        failure(complement, complement.isContinue(), n);
    });
}

// Records the position after the ignorable text as the place where the stepper goes on. The map
// entry is used right after the check, so this relies on `refuse` not returning.
void CppBNFTranslator::visit(const BNFNextStep& step) {
    auto found = nextSteps_.find(step.getStepper());
    if (found == nextSteps_.end()) refuse(step.toString());
    comment(step);
    // The furthest location that an attempt recorded wins.
    line("theEnvironment.skipEmptyChars();");
    line("if (KXRuntime::getInputLocation() > " + found->second + ") " + found->second +
         " = KXRuntime::getInputLocation();");
    line("_compilerClauseSuccess = true;");
}

// Emits two passes over the same input: the left member finds where the window ends, then the
// right one runs from the same start with the input cut there. If the left member goes from 4 to
// 20 and the right one stops at 11, the input is still left at 20.
void CppBNFTranslator::visit(const BNFScanWindow& window) {
    if (window.getLeftMember() == nullptr) refuse(window.toString());
    numbered(window, [&](int n) {
        std::string number = std::to_string(n);
        std::string location = "_compilerClauseLocation_" + number;
        std::string final = "_compilerClauseFinalLocation_" + number;
        start(n);
        line("_compilerClauseSuccess = true;");
        braced("{", [&] {
            breakTargets_.push_back({-2, 0, false});
            window.getLeftMember()->accept(*this);
            breakTargets_.pop_back();
        });
        // The right member reads from where the left one began, up to its end.
        line("int " + final + " = KXRuntime::getInputLocation();");
        // Done whether or not the left member matched. It cuts the output back too, so text that
        // both members copy does not appear twice.
        putBack(location, "_compilerClauseImplicitCopy_" + number);
        line("if (" + final + " < " + location + ") throw UtlException(" +
             literal("Left member of '" + composeCLikeString(window.toString()) +
                     "' shouldn't set the cursor back in the sentence") +
             ");");
        whenMatched([&] {
            braced("{", [&] {
                // The cut is undone on every way out, an exception's too.
                line("KXBNFRuntimeResizeInput _compilerClauseWindow_" + number + "(" + final + ");");
                // The input goes to the window's end only once the cut is undone, which a
                // `#break` leaving the block could not wait for.
                barrier(window);
            });
            line("if (_compilerClauseSuccess) KXRuntime::setInputLocation(" + final + ");");
        });
        failure(window, window.isContinue(), n);
    });
}

// Makes a node, runs the elements after the directive and takes the node back when they fail. A
// `#break` out of the elements needs the same undoing, so it gets it as cleanup code.
void CppBNFTranslator::nodeScope(const BNFNodeScope& directive, bool pushItem) {
    const ExprScriptVariable* variable = directive.getVariable();
    if (variable == nullptr) refuse(directive.toString());
    // A name that the rule declares exists only once bound, which the C++
    // local, there from the start, cannot tell.
    if (variable->getNext() == nullptr && !variable->hasFlag(EXPRVAR_EVALUATED) && clause_ != nullptr &&
        variable->getName() != clause_->getName() && !isParameter(*clause_, variable->getName())) {
        if (auto* locals = clause_->getLocalVariables(); locals && locals->count(variable->getName()))
            refuse(directive.toString());
    }
    numbered(directive, [&](int n) {
        std::string number = std::to_string(n);
        std::string scope = "_compilerClauseNode_" + number;
        std::string location = "_compilerClauseLocation_" + number;
        std::string copy = "_compilerClauseImplicitCopy_" + number;
        // Only the positions to return to are kept; the elements do their own skipping.
        mark(n);
        line("bool _compilerClauseCreation_" + number + " = !KXRuntime::existVariable(" +
             node(*variable, false) + ");");
        line("KXBNFRuntimeNodeScope " + scope + "(" + node(*variable, true) + ", _compilerClauseCreation_" +
             number + ", " + (pushItem ? "true" : "false") + ");");
        // Without a node `#pushItem` fails and `#insert` runs its elements all the same.
        if (pushItem) line("_compilerClauseSuccess = " + scope + ".hasNode();");
        braced(pushItem ? "if (_compilerClauseSuccess) {" : "{", [&] {
            // A `#break` among the elements ends the repetition around, after the
            // node and the input are taken back as on a failure.
            braced("{", [&] {
                crossed(directive, scope + ".takeBack();\nKXRuntime::setInputLocation(" + location +
                                       ");\nif (" + copy + " >= 0) KXRuntime::resizeOutputStream(" + copy +
                                       ");\n");
            });
            line("if (!_compilerClauseSuccess) " + scope + ".takeBack();");
        });
        failure(directive, false, n);
    });
}

void CppBNFTranslator::visit(const BNFPushItem& directive) {
    nodeScope(directive, true);
}

void CppBNFTranslator::visit(const BNFInsert& directive) {
    nodeScope(directive, false);
}

// Emits a call to `foreachItem` with the elements as a lambda, which returns 0 to go on and 3 to
// end the loop. The flag is set to true again behind the call, so an empty container matches as
// well.
void CppBNFTranslator::visit(const BNFForeach& loop) {
    if (loop.getCascading() != NO_CASCADING) refuse("#foreach ... cascading");
    comment(loop);
    // One bit for each option, so sorted and reverse together give 1 + 8 = 9.
    int flags = (loop.isSorted() ? 1 : 0) | (loop.isNoCase() ? 2 : 0) | (loop.isByValue() ? 4 : 0) |
                (loop.isReverse() ? 8 : 0);
    std::string container = node(*loop.getContainerVariable(), false);
    const std::string& index = loop.getIndexVariable()->getName();
    line("++_compilerCodeRuns;");
    open();
    std::string item = declareLocal(index);
    // The scope has to be open for the item's name to be declared in it, but the line with the
    // call belongs to the outer level. The tab comes off for that line and is put back behind it.
    indent_.pop_back();
    // An item whose elements fail ends the loop, which matches all the same.
    line("KXRuntime::foreachItem(" + container + ", " + literal(index) + ".c_str(), " +
         std::to_string(flags) + ", [&](const CppParsingTree_var& " + item + ") -> int {");
    indent_ += '\t';
    // Tells `leave` and `jump` that the code stands in a lambda and not directly in the rule.
    loops_.push_back(Loop::Body);
    line("_compilerClauseSuccess = true;");
    breakTargets_.push_back({-3, 0, false});
    sequence(loop);
    breakTargets_.pop_back();
    line("return _compilerClauseSuccess ? 0 : 3;");
    loops_.pop_back();
    close();
    line("});");
    line("_compilerClauseSuccess = true;");
}

} // namespace Quarnefold
