#include "bnf/Composites.h"

#include <algorithm>
#include <cstdint>
#include <typeinfo>

#include "UtlException.h"
#include "bnf/Clauses.h"
#include "bnf/TokenReaders.h"
#include "commands/ExprScriptExpression.h"
#include "commands/GrfFunction.h"
#include "core/context/UtlScriptCallStack.h"
#include "core/node/DtaScriptVariable.h"
#include "core/text/Escapes.h"

namespace Quarnefold {

namespace {

/// Hides the input behind a location for the lifetime of the object, so that
/// an exception inside the window never leaves the rest of the input cut.
class InputWindow {
public:
    InputWindow(UtlTextStream& input, int end) : input_(input), bounds_(input.resize(end)) {}
    ~InputWindow() { input_.restoreSize(bounds_); }
    InputWindow(const InputWindow&) = delete;
    InputWindow& operator=(const InputWindow&) = delete;

private:
    UtlTextStream& input_;
    UtlTextStreamBounds bounds_;
};

} // namespace

void dropContinueMode(GrfCommand& element) {
    if (auto* directive = dynamic_cast<BNFDirective*>(&element)) directive->dropContinueMode();
    if (auto* block = dynamic_cast<BNFBlockDirective*>(&element)) block->dropContinueMode();
}

std::string BNFBlockDirective::elementsText(const char* separator, int from) const {
    std::string text;
    for (int i = from; i < getCommandCount(); ++i) {
        const GrfCommand* element = getCommand(i);
        if (!element->isBNFCommand()) continue;
        if (!text.empty()) text += separator;
        text += element->toString();
    }
    return text;
}

int BNFConjunction::executeInternal(DtaScriptVariable& visibility) {
    BNFCheckpoint start(state());
    int code = GrfBlock::executeInternal(visibility);
    if (code == BNF_NO_MATCH) start.rewind(*this);
    return code;
}

const BNFCharClass* BNFDisjunction::compileClass() const {
    fold_ = compileCharClass(*this, charClass_) ? Fold::Yes : Fold::No;
    if (fold_ == Fold::Yes) {
        for (int c = -1; c < 256; ++c)
            lastRuns_.push_back(&lastRunOn(*this, c));
    }
    return fold_ == Fold::Yes ? &charClass_ : nullptr;
}

namespace {

void recordLocationOf(const GrfCommand& command) {
    UtlScriptCallStack::setLocation(command.getSourceFile(), command.getSourceLocation());
}

} // namespace

int BNFDisjunction::executeInternal(DtaScriptVariable& visibility) {
    BNFParseState& run = state();
    if (const BNFCharClass* set = getCharClass();
        set != nullptr && canTestBytesDirectly(run) &&
        (set->flat || run.ignoreMode == IGNORE_NONE || run.ignoreMode == IGNORE_UNDEFINED)) {
        // What the branches would do one after the other: skip, read one
        // byte, compare, copy it, and the location of the command that ran
        // last. Each branch is a compiled byte test, so this is the long
        // way's result whenever `canTestBytesDirectly` holds and each byte
        // is read after the one skip (a flat class, or nothing to skip).
        BNFCheckpoint start(run, -1);
        start.setOutputLocation(run.skipEmptyChars(visibility));
        int c = BNFParseState::input().readChar();
        recordLocationOf(*lastRuns_[static_cast<std::size_t>(c + 1)]);
        if (!set->bytes.contains(c)) {
            start.rewind(*this);
            return BNF_NO_MATCH;
        }
        char byte = static_cast<char>(c);
        if (start.outputLocation() >= 0) run.writeBinaryData(std::string_view(&byte, 1));
        return BNF_MATCH;
    }
    // Each failed branch takes back what it copied and recorded, so the next
    // one starts from the very same input and output.
    BNFCheckpoint start(run);
    if (!branchesDecided_) {
        branchesDecided_ = true;
        bool any = false;
        std::vector<BranchStart> starts(static_cast<std::size_t>(getCommandCount()));
        for (int i = 0; i < getCommandCount(); ++i) {
            BranchStart& branch = starts[static_cast<std::size_t>(i)];
            branch.known = firstBytesOf(*getCommand(i), branch.first);
            any = any || branch.known;
        }
        if (any && !hasLocalVariables()) branchStarts_ = std::move(starts);
    }
    if (!hasLocalVariables()) return tryBranches(visibility, run, start);
    DtaScriptVariable frame(&visibility, "##stack## block");
    return tryBranches(frame, run, start);
}

int BNFDisjunction::tryBranches(DtaScriptVariable& scope, BNFParseState& run, const BNFCheckpoint& start) {
    // A branch that cannot begin with the next byte would fail at once. That
    // is the long way's result when nothing would show the attempt
    // (`canSkipByFirstByte`) and the byte is the one that the branch's first
    // token reads, after the skip of the mode in force or, for a branch that
    // reads where the input stands, without it, and the calls that the branch
    // would nest stay within the depth limit; the location of the command
    // that would have failed is recorded as the long way records it.
    bool filter = !branchStarts_.empty() && canSkipByFirstByte(*grammar_, run);
    int afterSkip = -3;
    int atInput = -3;
    for (int i = 0; i < getCommandCount(); ++i) {
        if (filter) {
            const BranchStart& branch = branchStarts_[static_cast<std::size_t>(i)];
            if (branch.known && GrfFunction::callDepth + branch.first.calls <= GrfFunction::maxCallDepth) {
                int& next = branch.first.atInput ? atInput : afterSkip;
                if (next == -3)
                    next = branch.first.atInput ? BNFParseState::peekInput() : run.peekToken(scope);
                if (next != -2 && !branch.first.bytes.contains(next)) {
                    recordLocationOf(*branch.first.lastRun);
                    continue;
                }
            }
        }
        int code = executeRange(scope, i, i + 1);
        if (code != BNF_NO_MATCH) return code;
        start.rewind(*this);
    }
    return BNF_NO_MATCH;
}

BNFMultiplicityBoundaries::BNFMultiplicityBoundaries(std::unique_ptr<ExprScriptExpression> begin,
                                                     std::unique_ptr<ExprScriptExpression> end)
    : constant_(false), beginExpression_(std::move(begin)), endExpression_(std::move(end)) {}
BNFMultiplicityBoundaries::~BNFMultiplicityBoundaries() = default;
BNFMultiplicityBoundaries::BNFMultiplicityBoundaries(BNFMultiplicityBoundaries&&) noexcept = default;
BNFMultiplicityBoundaries&
BNFMultiplicityBoundaries::operator=(BNFMultiplicityBoundaries&&) noexcept = default;

void BNFMultiplicityBoundaries::evaluate(DtaScriptVariable& visibility, int& min, int& max) const {
    if (constant_) {
        min = begin_;
        max = end_;
        return;
    }
    min = beginExpression_->getIntValue(visibility);
    max = endExpression_ != nullptr ? endExpression_->getIntValue(visibility) : min;
}

std::string BNFMultiplicityBoundaries::toString() const {
    if (!constant_) {
        std::string text = "#repeat(" + beginExpression_->toString();
        if (endExpression_ != nullptr) text += ", " + endExpression_->toString();
        return text + ")";
    }
    if (begin_ == 0) {
        if (end_ == -1) return "*";
        if (end_ == 1) return "?";
        return "0.." + std::to_string(end_);
    }
    if (begin_ == 1) {
        if (end_ == -1) return "+";
        if (end_ == 1) return {};
        return "1.." + std::to_string(end_);
    }
    if (end_ == begin_) return std::to_string(begin_);
    return std::to_string(begin_) + ".." + (end_ == -1 ? std::string("*") : std::to_string(end_));
}

std::string BNFMultiplicity::toString() const {
    return continuePrefix() + ("[" + elementsText(" ") + "]") + bounds_.toString() + binding_.toString();
}

int BNFMultiplicity::executeInternal(DtaScriptVariable& visibility) {
    BNFParseState& run = state();
    UtlTextStream& in = BNFParseState::input();
    BNFCheckpoint entry(run, -1);
    int start = entry.inputLocation();
    if (binding_.isSet() || !constants_.empty()) {
        entry.setOutputLocation(run.skipEmptyChars(visibility));
        start = in.getInputLocation();
    }
    // Where the last complete iteration left input, output and areas.
    BNFCheckpoint last(run, -1);
    last.moveHere();
    int min = 0;
    int max = 0;
    bounds_.evaluate(visibility, min, max);
    if (const BNFCharSet* set = getCharSet();
        set != nullptr && canTestBytesDirectly(run) &&
        (run.ignoreMode == IGNORE_NONE || run.ignoreMode == IGNORE_UNDEFINED)) {
        // The scan equals the iterations when each of them is one byte of
        // the set read with nothing skipped, copied raw and watched by
        // nobody, the ratchet behind (the test above), and when it counts as
        // they would: the mandatory ones (none for a minimum below zero), then
        // max - min more, with no limit when that is negative. It records the
        // location that the last attempt would have.
        std::int64_t optional = std::int64_t(max) - min;
        std::int64_t limit = optional < 0 ? -1 : std::max(min, 0) + optional;
        return scan(visibility, *set, entry, start, std::max(min, 0), limit);
    }
    for (int i = 0; i < min; ++i) {
        int code = GrfBlock::executeInternal(visibility);
        if (code == BNF_MATCH) {
            last.moveHere();
            continue;
        }
        if (code == BNF_BREAK && i == min - 1) return min == 1 && max == 1 ? BNF_BREAK : BNF_MATCH;
        return failed(last);
    }
    std::int64_t optional = std::int64_t(max) - min;
    bool unbounded = optional < 0;
    // Reading at once the bytes that only the final class takes gives
    // the long way's result when the other branches may be left out by their
    // first byte (`canSkipByFirstByte`), nothing is skipped before it, the
    // calls those branches would nest stay within the depth limit, and the
    // input stands at or beyond the ratchet (checked at each run).
    const BNFCharSet* fallback = unbounded ? getFallbackBytes() : nullptr;
    if (fallback != nullptr && (!canSkipByFirstByte(*grammar_, run) ||
                                (run.ignoreMode != IGNORE_NONE && run.ignoreMode != IGNORE_UNDEFINED) ||
                                GrfFunction::callDepth + fallbackCalls_ > GrfFunction::maxCallDepth))
        fallback = nullptr;
    // The same for an element that tests texts before it reads its byte,
    // when nothing is skipped before those tests and nothing watches them
    // (`canTestBytesDirectly`, with the ratchet checked at each run): an
    // iteration of the long way follows every run and records its location.
    const BNFGuardedClass* guarded = unbounded && fallback == nullptr ? getGuardedClass() : nullptr;
    if (guarded != nullptr &&
        (!canTestBytesDirectly(run) || (run.ignoreMode != IGNORE_NONE && run.ignoreMode != IGNORE_UNDEFINED)))
        guarded = nullptr;
    for (std::int64_t i = 0; unbounded || i < optional; ++i) {
        if ((fallback != nullptr && readFallbackRun(*fallback)) ||
            (guarded != nullptr && readGuardedRun(*guarded))) {
            last.moveHere();
            continue;
        }
        int before = in.getInputLocation();
        unsigned long codeRuns = run.codeRuns;
        int code = GrfBlock::executeInternal(visibility);
        if (code == BNF_BREAK) return BNF_MATCH;
        if (code != BNF_MATCH) {
            last.rewindUnchecked();
            break;
        }
        last.moveHere();
        // An iteration that neither read nor ran code would repeat for ever.
        if (unbounded && in.getInputLocation() == before && run.codeRuns == codeRuns) break;
    }
    return complete(visibility, entry, last, start);
}

const BNFCharSet* BNFMultiplicity::getCharSet() const {
    if (fold_ == Fold::Unknown) {
        BNFCharClass compiled;
        fold_ = !hasLocalVariables() && compileCharClassSequence(*this, compiled) ? Fold::Yes : Fold::No;
        charSet_ = compiled.bytes;
        if (fold_ == Fold::Yes) {
            for (int c = -1; c < 256; ++c)
                lastRuns_.push_back(&lastRunOnSequence(*this, c));
        }
    }
    return fold_ == Fold::Yes ? &charSet_ : nullptr;
}

const BNFCharSet* BNFMultiplicity::getFallbackBytes() const {
    if (fallbackFold_ == Fold::Unknown) {
        fallbackFold_ = Fold::No;
        const auto* alternative = getCommandCount() == 1 && !hasLocalVariables()
                                      ? dynamic_cast<const BNFDisjunction*>(getCommand(0))
                                      : nullptr;
        int branches =
            alternative != nullptr && !alternative->hasLocalVariables() ? alternative->getCommandCount() : 0;
        const GrfCommand* lastBranch = branches >= 2 ? alternative->getCommand(branches - 1) : nullptr;
        BNFCharClass last;
        if (lastBranch != nullptr && compileCharClass(*lastBranch, last)) {
            BNFCharSet others;
            bool known = true;
            for (int i = 0; known && i < branches - 1; ++i) {
                BNFFirstBytes branch;
                known = firstBytesOf(*alternative->getCommand(i), branch);
                others.addAll(branch.bytes);
                fallbackCalls_ = std::max(fallbackCalls_, branch.calls);
            }
            if (known) {
                fallbackBytes_ = last.bytes.without(others);
                fallbackFold_ = Fold::Yes;
            }
        }
    }
    return fallbackFold_ == Fold::Yes ? &fallbackBytes_ : nullptr;
}

bool BNFMultiplicity::readFallbackRun(const BNFCharSet& bytes) {
    UtlTextStream& in = BNFParseState::input();
    // Only over the bytes at hand: at their end the iteration reads, which
    // lets the end-of-input callback of a socket bring more. An iteration
    // may have moved the ratchet beyond the input, where the failing
    // branches of the long way would raise.
    const char* data = in.data();
    int from = in.getInputLocation();
    if (state().ratchetPosition > from) return false;
    int size = in.getSize();
    int location = from;
    while (location < size && bytes.contains(static_cast<unsigned char>(data[location])))
        ++location;
    if (location == from) return false;
    in.setInputLocation(location);
    BNFParseState& run = state();
    if (run.outputMark() >= 0)
        run.writeBinaryData(std::string_view(data + from, static_cast<std::size_t>(location - from)));
    return true;
}

const BNFGuardedClass* BNFMultiplicity::getGuardedClass() const {
    if (guardedFold_ == Fold::Unknown) {
        guardedFold_ = !hasLocalVariables() && getCharSet() == nullptr && compileGuardedClass(*this, guarded_)
                           ? Fold::Yes
                           : Fold::No;
    }
    return guardedFold_ == Fold::Yes ? &guarded_ : nullptr;
}

bool BNFMultiplicity::readGuardedRun(const BNFGuardedClass& guarded) {
    BNFParseState& run = state();
    UtlTextStream& in = BNFParseState::input();
    int from = in.getInputLocation();
    if (run.ratchetPosition > from) return false;
    // Only where the longest text fits in the bytes at hand: a test that
    // reaches beyond them asks the input for more, which the long way does.
    const char* data = in.data();
    int end = in.getSize() - static_cast<int>(guarded.longestGuard) + 1;
    int location = from;
    while (location < end) {
        auto c = static_cast<unsigned char>(data[location]);
        if (!guarded.bytes.contains(c) ||
            (guarded.guardStarts.contains(c) && guarded.guardedAt(data + location)))
            break;
        ++location;
    }
    if (location <= from) return false;
    in.setInputLocation(location);
    if (run.outputMark() >= 0)
        run.writeBinaryData(std::string_view(data + from, static_cast<std::size_t>(location - from)));
    return true;
}

int BNFMultiplicity::scan(DtaScriptVariable& visibility, const BNFCharSet& set, const BNFCheckpoint& entry,
                          int start, int min, std::int64_t max) {
    BNFParseState& run = state();
    UtlTextStream& in = BNFParseState::input();
    int from = in.getInputLocation();
    std::int64_t count = 0;
    // Straight over the bytes at hand, then byte by byte, which lets the
    // end-of-input callback of a socket bring more.
    const char* bytes = in.data();
    int location = from;
    int size = in.getSize();
    while (location < size && (max < 0 || count < max) &&
           set.contains(static_cast<unsigned char>(bytes[location]))) {
        ++location;
        ++count;
    }
    in.setInputLocation(location);
    if (location == size) {
        while (max < 0 || count < max) {
            int c = in.readChar();
            if (c < 0) break;
            if (!set.contains(c)) {
                in.goBack();
                break;
            }
            ++count;
        }
    }
    if (run.outputMark() >= 0) {
        run.writeBinaryData(in.view().substr(static_cast<std::size_t>(from),
                                             static_cast<std::size_t>(in.getInputLocation() - from)));
    }
    if (max != 0) {
        // The byte that the last attempt tried: the last one taken when the
        // count ran out, else the one that failed, or the end.
        int at = in.getInputLocation();
        int tried = max >= 0 && count == max ? static_cast<unsigned char>(in.view()[at - 1])
                    : at < in.getSize()      ? static_cast<unsigned char>(in.view()[at])
                                             : -1;
        recordLastAttempt(tried);
    }
    BNFCheckpoint last(run);
    if (count < min) return failed(last);
    return complete(visibility, entry, last, start);
}

void BNFMultiplicity::recordLastAttempt(int tried) const {
    recordLocationOf(*lastRuns_[static_cast<std::size_t>(tried + 1)]);
}

int BNFMultiplicity::complete(DtaScriptVariable& visibility, const BNFCheckpoint& entry,
                              const BNFCheckpoint& last, int start) {
    if (!binding_.isSet() && constants_.empty()) return BNF_MATCH;
    UtlTextStream& in = BNFParseState::input();
    std::string_view text = in.view().substr(static_cast<std::size_t>(start),
                                             static_cast<std::size_t>(in.getInputLocation() - start));
    if (!constants_.empty() && !constants_.accepts(text, false)) {
        if (continue_) throwBNFExecutionError(toString(), nullptr);
        entry.rewindUnchecked();
        return BNF_NO_MATCH;
    }
    binding_.assign(visibility, text);
    return BNF_MATCH;
}

int BNFMultiplicity::failed(const BNFCheckpoint& last) {
    if (continue_) throwBNFExecutionError(toString(), nullptr);
    last.rewindUnchecked();
    return BNF_NO_MATCH;
}

void BNFAndOrJunction::setLeftMember(std::unique_ptr<GrfCommand> left) {
    left_ = std::move(left);
    left_->setParent(this);
}

std::string BNFAndOrJunction::toString() const {
    return continuePrefix() + left_->toString() + " &| " +
           (getCommandCount() > 0 ? getCommand(0)->toString() : "");
}

int BNFAndOrJunction::executeInternal(DtaScriptVariable& visibility) {
    BNFParseState& run = state();
    BNFCheckpoint start(run, -1);
    start.setOutputLocation(run.skipEmptyChars(visibility));
    int a = left_->execute(visibility);
    if (a == BNF_BREAK) return BNF_BREAK;
    BNFCheckpoint afterLeft(run);
    int b = GrfBlock::executeInternal(visibility);
    if (a == BNF_NO_MATCH && b == BNF_NO_MATCH) {
        if (continue_) throwBNFExecutionError(toString(), nullptr);
        start.rewind(*this);
        return BNF_NO_MATCH;
    }
    if (a == BNF_NO_MATCH) return b;
    if (b == BNF_NO_MATCH) {
        // B's partial match must not stay behind A's.
        afterLeft.rewindUnchecked();
        return a;
    }
    return b;
}

void BNFScanWindow::setLeftMember(std::unique_ptr<GrfCommand> left) {
    left_ = std::move(left);
    left_->setParent(this);
}

std::string BNFScanWindow::toString() const {
    return continuePrefix() + ("[" + left_->toString() + "] |> [") +
           (getCommandCount() > 0 ? getCommand(0)->toString() : "") + "]";
}

int BNFScanWindow::executeInternal(DtaScriptVariable& visibility) {
    BNFParseState& run = state();
    UtlTextStream& in = BNFParseState::input();
    BNFCheckpoint start(run, -1);
    start.setOutputLocation(run.skipEmptyChars(visibility));
    int a = left_->execute(visibility);
    if (a == BNF_BREAK) return BNF_BREAK;
    int end = in.getInputLocation();
    start.rewindUnchecked();
    if (end < start.inputLocation()) {
        throw UtlException("Left member of '" + composeCLikeString(toString()) +
                           "' shouldn't set the cursor back in the sentence");
    }
    if (a != BNF_MATCH) {
        if (continue_) throwBNFExecutionError(toString(), nullptr);
        return a;
    }
    int b;
    {
        InputWindow window(in, end);
        b = GrfBlock::executeInternal(visibility);
    }
    if (b == BNF_MATCH || b == BNF_BREAK) {
        in.setInputLocation(end);
        return b;
    }
    if (continue_) throwBNFExecutionError(toString(), nullptr);
    start.rewind(*this);
    return BNF_NO_MATCH;
}

std::string BNFNot::toString() const {
    return continuePrefix() + ("!" + (getCommandCount() > 0 ? getCommand(0)->toString() : std::string()));
}

int BNFNot::executeInternal(DtaScriptVariable& visibility) {
    BNFParseState& run = state();
    BNFCheckpoint start(run, -1);
    start.setOutputLocation(run.skipEmptyChars(visibility));
    int code = GrfBlock::executeInternal(visibility);
    int result;
    if (code == BNF_MATCH) {
        if (continue_) throwBNFExecutionError(toString(), nullptr);
        result = BNF_NO_MATCH;
    } else {
        result = code == BNF_BREAK ? BNF_BREAK : BNF_MATCH;
    }
    // A negation never consumes, copies or records anything.
    start.rewindUnchecked();
    return result;
}

std::string BNFIgnore::toString() const {
    std::string text;
    if (mode_ == IGNORE_NONE) {
        text = "#!ignore";
    } else if (mode_ == IGNORE_CLAUSE) {
        // The clause's name is "#ignore" or "#ignore[name]".
        const auto* rule = dynamic_cast<const BNFClause*>(clause_);
        std::string name = rule != nullptr ? rule->getName() : std::string();
        if (name.size() <= 8) {
            text = "#ignore";
        } else {
            text = "#ignore(\"" + name.substr(8, name.size() - 9) + "\")";
        }
    } else {
        text = "#ignore(" + ignoreModeToString(mode_) + ")";
    }
    for (int i = 0; i < getCommandCount(); ++i) {
        if (getCommand(i)->isBNFCommand()) text += " " + getCommand(i)->toString();
    }
    return text;
}

int BNFIgnore::executeInternal(DtaScriptVariable& visibility) {
    BNFParseState& run = state();
    BNFIgnoreScope scope(run, mode_, clause_);
    int output = run.outputMark();
    int code = GrfBlock::executeInternal(visibility);
    if (code == BNF_NO_MATCH) truncateOutput(output);
    return code;
}

std::string BNFTransformationMode::toString() const {
    std::string text = implicitCopy_ ? "#implicitCopy" : "#explicitCopy";
    for (int i = 0; i < getCommandCount(); ++i) {
        if (getCommand(i)->isBNFCommand()) text += " " + getCommand(i)->toString();
    }
    return text;
}

namespace {

/// Puts the copy settings back on every way out.
class CopyModeScope {
public:
    CopyModeScope(BNFParseState& run, bool implicitCopy, BNFCopyFunction function)
        : run_(run), implicitCopy_(run.implicitCopy), function_(run.copyFunction) {
        run.implicitCopy = implicitCopy;
        run.copyFunction = function;
    }
    ~CopyModeScope() {
        run_.implicitCopy = implicitCopy_;
        run_.copyFunction = function_;
    }
    CopyModeScope(const CopyModeScope&) = delete;
    CopyModeScope& operator=(const CopyModeScope&) = delete;

private:
    BNFParseState& run_;
    bool implicitCopy_;
    BNFCopyFunction function_;
};

} // namespace

int BNFTransformationMode::executeInternal(DtaScriptVariable& visibility) {
    BNFParseState& run = state();
    CopyModeScope mode(run, implicitCopy_, copyFunction_);
    BNFCheckpoint start(run);
    int code = GrfBlock::executeInternal(visibility);
    if (code != BNF_MATCH && code != BNF_BREAK) start.rewindUnchecked();
    return code;
}

int BNFRatchet::executeInternal(DtaScriptVariable& visibility) {
    state().ratchetPosition = BNFParseState::input().getInputLocation();
    return GrfBlock::executeInternal(visibility);
}

int BNFEndOfFile::executeInternal(DtaScriptVariable& visibility) {
    BNFParseState& run = state();
    BNFCheckpoint checkpoint = skip(run, visibility);
    // The real end: a NUL byte is a character like any other.
    if (BNFParseState::input().readChar() >= 0) return fail(checkpoint);
    return BNF_MATCH;
}

BNFBreak::BNFBreak(BNFGrammarState* grammar, GrfBlock* parent,
                   std::unique_ptr<ExprScriptExpression> condition)
    : BNFDirective(grammar, parent, false), condition_(std::move(condition)) {}
BNFBreak::~BNFBreak() = default;

std::string BNFBreak::toString() const {
    return condition_ == nullptr ? "#break" : "#break(" + condition_->toString() + ")";
}

int BNFBreak::executeInternal(DtaScriptVariable& visibility) {
    if (condition_ == nullptr) return BNF_BREAK;
    ++state().codeRuns;
    return condition_->getBooleanValue(visibility) ? BNF_BREAK : BNF_MATCH;
}

} // namespace Quarnefold
