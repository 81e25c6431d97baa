/*
 * Runs the elements that move through the input by steps: the complement, which takes one step
 * where its operand does not match, and the search, which steps until its target matches. Both
 * push a slot on the run's stack of next steps, where a next-step element inside the operand
 * records how far the coming step should go. Without such a record a step is one byte. The text
 * passed over is copied to the output if copying is on, and bindings are assigned only after a
 * match has been found.
 */
#include "bnf/Steppers.h"

#include <algorithm>
#include <cstring>

#include "bnf/Literals.h"

namespace Quarnefold {

namespace {

/// The next-step location of one stepper execution, so that a recursive run
/// of the same stepper never overwrites the outer one's.
class NextStepSlot {
public:
    // The stack holds the address of this object's location, which is why the slot can't be
    // copied. Slots must also end in reverse order of creation, as the destructor pops the last
    // entry.
    NextStepSlot(BNFParseState& run, const GrfCommand* stepper) : run_(run) {
        run.nextSteps.emplace_back(stepper, &location);
    }
    ~NextStepSlot() { run_.nextSteps.pop_back(); }
    NextStepSlot(const NextStepSlot&) = delete;
    NextStepSlot& operator=(const NextStepSlot&) = delete;

    int location = 0;

private:
    BNFParseState& run_;
};

std::string_view between(UtlTextStream& input, int from, int to) {
    return input.view().substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
}

} // namespace

std::string BNFComplementary::toString() const {
    return continuePrefix() + ("~" + operandText()) + constants_.toString() + binding_.toString();
}

// The operand's result is inverted: its match is a failure here, and its mismatch consumes a step.
// With ~"ab" on "xyz", the operand fails and "x" is the matched text.
int BNFComplementary::executeInternal(DtaScriptVariable& visibility) {
    BNFParseState& run = state();
    UtlTextStream& input = BNFParseState::input();
    // Taken before the skip, so that a rewind also gives back the ignored characters.
    BNFCheckpoint entry(run, -1);
    entry.setOutputLocation(run.skipEmptyChars(visibility));
    int start = input.getInputLocation();
    std::size_t areas = run.areaCount();
    NextStepSlot nextStep(run, this);
    int code = GrfBlock::executeInternal(visibility);
    // The operand only serves as a test, so the areas it recorded are removed whatever its result.
    run.dropAreas(areas);
    if (code == BNF_BREAK) return BNF_BREAK;
    auto failure = [&] {
        if (continue_) throwBNFExecutionError(toString(), nullptr);
        entry.rewindUnchecked();
        return BNF_NO_MATCH;
    };
    if (code == BNF_MATCH) return failure();
    // The step is taken from where the operand began, whatever it consumed.
    input.setInputLocation(start);
    // Only a location beyond the start counts, which means a step always advances; otherwise one
    // byte is read, and the end of input is a failure.
    if (nextStep.location > start) {
        input.setInputLocation(nextStep.location);
    } else if (input.readChar() < 0) {
        return failure();
    }
    std::string_view text = between(input, start, input.getInputLocation());
    if (!constants_.empty() && !constants_.accepts(text, false)) return failure();
    binding_.assign(visibility, text);
    if (entry.outputLocation() >= 0) run.writeBinaryData(text);
    return BNF_MATCH;
}

BNFFindToken::BNFFindToken(BNFGrammarState* grammar, GrfBlock* parent, bool continueMode)
    : BNFStepper(grammar, parent, continueMode) {}
BNFFindToken::~BNFFindToken() = default;

void BNFFindToken::setBoundaries(BNFMultiplicityBoundaries bounds) {
    bounds_ = std::make_unique<BNFMultiplicityBoundaries>(std::move(bounds));
}

GrfBlock& BNFFindToken::createOptionsBlock() {
    // The block is made on first request and kept. Its mere presence makes hasOptions true, even
    // with no commands in it.
    if (options_ == nullptr) options_ = std::make_unique<GrfBlock>(this);
    return *options_;
}

bool BNFFindToken::hasOptions() const {
    return before_.isSet() || !beforeConstants_.empty() || !tokenConstants_.empty() || token_.isSet() ||
           options_ != nullptr;
}

std::string BNFFindToken::toString() const {
    std::string text = continuePrefix() + std::string("->");
    if (bounds_ != nullptr) {
        std::string bounds = bounds_->toString();
        text += bounds.empty() ? "1" : bounds;
    }
    // The parentheses hold the part before the target, then "-" and the target's own part, then
    // the options.
    if (hasOptions()) {
        std::string inside = beforeConstants_.toString() + before_.toString();
        if (!tokenConstants_.empty() || token_.isSet())
            inside += "-" + tokenConstants_.toString() + token_.toString();
        if (options_ != nullptr) {
            std::string block;
            for (int i = 0; i < options_->getCommandCount(); ++i) {
                if (!block.empty()) block += " ";
                block += options_->getCommand(i)->toString();
            }
            if (!inside.empty()) inside += " ";
            inside += block;
        }
        text += "(" + inside + ")";
    }
    return text + operandText() + constants_.toString() + binding_.toString();
}

// Under continue mode a failed search throws instead of returning, so the rewind is reached only
// without it.
int BNFFindToken::failed(const BNFCheckpoint& entry) const {
    if (continue_) throwBNFExecutionError(toString(), nullptr);
    entry.rewindUnchecked();
    return BNF_NO_MATCH;
}

// Three texts come out of a search. For ->";" on "ab;" the whole is "ab;", the token is ";" and
// the part before is "ab", with cursor at 2 and end at 3.
int BNFFindToken::executeInternal(DtaScriptVariable& visibility) {
    BNFParseState& run = state();
    UtlTextStream& input = BNFParseState::input();
    BNFCheckpoint entry(run, -1);
    entry.setOutputLocation(run.skipEmptyChars(visibility));
    int start = input.getInputLocation();
    int cursor = start;
    int min = 0;
    int max = -1;
    if (bounds_ != nullptr) bounds_->evaluate(visibility, min, max);
    NextStepSlot nextStep(run, this);
    // Left out when there are bounds, because the leap passes over positions without counting them
    // as steps.
    if (bounds_ == nullptr) leapToTarget(run, entry, cursor);
    int code = BNF_NO_MATCH;
    int steps = 0;
    for (;; ++steps) {
        // With bounds 2 and 4 the target is tried after 0 to 4 steps, and the fifth step ends the
        // search. A match after only one step fails below, as it comes before the minimum.
        if (!(steps <= min || max < 0 || steps <= max)) return failed(entry);
        run.skipEmptyChars(visibility);
        code = GrfBlock::executeInternal(visibility);
        if (code != BNF_NO_MATCH) break;
        int position = input.getInputLocation();
        // A location recorded by a next-step element moves the search there in one step, and the
        // bytes in between are copied as a whole.
        if (nextStep.location > position) {
            input.setInputLocation(nextStep.location);
            cursor = nextStep.location;
            if (entry.outputLocation() >= 0) run.writeBinaryData(between(input, position, cursor));
            nextStep.location = 0;
        } else {
            int c = input.readChar();
            // No target was found before the input ran out.
            if (c < 0) return failed(entry);
            cursor = position + 1;
            char byte = static_cast<char>(c);
            if (entry.outputLocation() >= 0) run.writeBinaryData(std::string_view(&byte, 1));
        }
    }
    // A break goes straight up, with no rewind and no binding.
    if (code == BNF_BREAK) return BNF_BREAK;
    if (code != BNF_MATCH || steps < min) return failed(entry);
    int end = input.getInputLocation();
    if (bindParts(visibility, start, cursor, end) != BNF_MATCH) return failed(entry);
    if (options_ != nullptr) {
        // The options run with the input at the start of the token, where bindParts left it, and
        // can still reject the match.
        int options = options_->execute(visibility);
        if (options == BNF_NO_MATCH) return failed(entry);
        if (options != BNF_MATCH) return options;
    }
    // The options may have moved the input; the search always ends behind the token.
    input.setInputLocation(end);
    return BNF_MATCH;
}

void BNFFindToken::leapToTarget(BNFParseState& run, const BNFCheckpoint& entry, int& cursor) const {
    // Searching a plain literal gives the long way's result, where each
    // position is tried in turn and stepped over, when nothing is skipped
    // before the target and `canTestBytesDirectly` holds; the steps go on
    // from the last place where the target could still begin among the bytes
    // at hand, and try the target there, which records its location.
    if (getCommandCount() != 1 || (run.ignoreMode != IGNORE_NONE && run.ignoreMode != IGNORE_UNDEFINED) ||
        !canTestBytesDirectly(run)) {
        return;
    }
    std::string_view needle;
    char single = 0;
    const GrfCommand* target = getCommand(0);
    if (const auto* literal = dynamic_cast<const BNFCharLitteral*>(target)) {
        // The search below compares bytes exactly, so a no-case literal must take the ordinary
        // steps.
        if (!literal->isPlain() || literal->isNoCase()) return;
        single = static_cast<char>(literal->getCharacter());
        needle = std::string_view(&single, 1);
    } else if (const auto* text = dynamic_cast<const BNFString*>(target)) {
        if (!text->isPlain() || text->isNoCase() || text->getText().empty()) return;
        needle = text->getText();
    } else {
        return;
    }
    UtlTextStream& input = BNFParseState::input();
    int from = input.getInputLocation();
    std::string_view rest = input.viewFrom(from);
    std::size_t found = needle.size() == 1 ? rest.find(needle[0]) : rest.find(needle);
    // Not found: on to the last place where the target could still begin
    // among the bytes at hand, from where the ordinary steps let the
    // end-of-input callback bring more or fail.
    int to = found == std::string_view::npos
                 ? std::max(from, input.getSize() - static_cast<int>(needle.size()) + 1)
                 : from + static_cast<int>(found);
    // For a three-byte target missing from input of size 20, the leap goes to 18: a target at 17
    // would be complete and would have been found.
    if (to == from) return;
    if (entry.outputLocation() >= 0) run.writeBinaryData(rest.substr(0, static_cast<std::size_t>(to - from)));
    input.setInputLocation(to);
    // The cursor has to follow the input, since it marks where the part before ends and the token
    // begins.
    cursor = to;
}

// Checks and assigns the whole, then the token, then the part before; the first list of constants
// that rejects its text ends the match.
int BNFFindToken::bindParts(DtaScriptVariable& visibility, int start, int cursor, int end) const {
    UtlTextStream& input = BNFParseState::input();
    std::string_view whole = between(input, start, end);
    if (!constants_.empty() && !constants_.accepts(whole, false)) return BNF_NO_MATCH;
    binding_.assign(visibility, whole);
    std::string_view token = between(input, cursor, end);
    if (!tokenConstants_.empty() && !tokenConstants_.accepts(token, false)) return BNF_NO_MATCH;
    token_.assign(visibility, token);
    input.setInputLocation(cursor);
    std::string_view before = between(input, start, cursor);
    if (!beforeConstants_.empty() && !beforeConstants_.accepts(before, false)) return BNF_NO_MATCH;
    before_.assign(visibility, before);
    return BNF_MATCH;
}

int BNFNextStep::executeInternal(DtaScriptVariable& visibility) {
    BNFParseState& run = state();
    run.skipEmptyChars(visibility);
    int location = BNFParseState::input().getInputLocation();
    // Searched from the top, so that in a recursive run the innermost execution of the stepper
    // gets the location.
    for (auto slot = run.nextSteps.rbegin(); slot != run.nextSteps.rend(); ++slot) {
        if (slot->first != stepper_) continue;
        // Keeps the furthest location when several next-step elements are reached. The element
        // itself matches in any case.
        if (location > *slot->second) *slot->second = location;
        break;
    }
    return BNF_MATCH;
}

} // namespace Quarnefold
