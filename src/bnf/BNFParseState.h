// The state of one parse. A grammar is immutable once read; everything a run
// changes (ignore mode, implicit copy, ratchet, matching areas) lives here, in
// an object on the stack of the call that started the run, so a grammar that
// is entered again through a function starts from its own settings and never
// sees or frees the outer run's state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/context/KXExecutionContext.h"
#include "core/context/ShortCuts.h"
#include "core/stream/UtlTextStream.h"

namespace Quarnefold {

class DtaScriptVariable;
class ExprScriptConstant;
class ExprScriptExpression;
class GrfCommand;

/// The function of `#implicitCopy(f(x))`: every copied piece becomes the text
/// of the argument constant, and the call's value is written instead.
struct BNFCopyFunction {
    const ExprScriptExpression* call = nullptr;
    ExprScriptConstant* argument = nullptr;
};

/// What is skipped before a token.
enum IGNORE_MODE : int {
    IGNORE_UNDEFINED = 0,
    IGNORE_NONE = 1,
    IGNORE_CPP = 2,
    IGNORE_JAVA = 3,
    IGNORE_HTML = 4,
    IGNORE_BLANKS = 5,
    IGNORE_SPACES = 6,
    IGNORE_ADA = 7,
    IGNORE_LATEX = 8,
    IGNORE_CPP_EXCEPT_DOXYGEN = 9,
    IGNORE_CLAUSE = 10,
};

/// The text form of a mode: "" for IGNORE_NONE, the mode word for 2 to 9;
/// an ignore clause and undefined modes have none and throw.
std::string ignoreModeToString(int mode);
/// The mode named by the word that `text` begins with ("C++/Doxygen" before
/// "C++"), with the length of that word; IGNORE_UNDEFINED when none.
int ignoreModeFromWord(std::string_view text, std::size_t& length);

/// The return type that a rule declares.
enum BNF_CLAUSE_RETURN_TYPE : int {
    NO_CLAUSE_RETURN_TYPE = 0,
    LIST_CLAUSE_RETURN_TYPE = 1,
    NODE_CLAUSE_RETURN_TYPE = 2,
    VALUE_CLAUSE_RETURN_TYPE = 3,
};

/// Directive answers.
inline constexpr int BNF_MATCH = 0;
inline constexpr int BNF_BREAK = 1;
inline constexpr int BNF_NO_MATCH = 3;

/// One matched span, in pre-order: an area is followed by the `size` areas of
/// its subtree. `end` stays -1 while the rule runs.
struct BNFMatchingArea {
    const GrfCommand* rule;
    int begin;
    int end;
    int size;
    bool ignoreClause;
};

class BNFParseState {
public:
    BNFParseState(int ignoreMode, GrfCommand* ignoreClause, bool implicitCopy,
                  BNFCopyFunction copyFunction = {})
        : ignoreMode(ignoreMode), ignoreClause(ignoreClause), implicitCopy(implicitCopy),
          copyFunction(copyFunction) {}
    BNFParseState(const BNFParseState&) = delete;
    BNFParseState& operator=(const BNFParseState&) = delete;

    int ignoreMode;
    /// The rule that skips in IGNORE_CLAUSE mode; run with the visibility of
    /// the directive that skips, its answer ignored.
    GrfCommand* ignoreClause;
    bool implicitCopy;
    BNFCopyFunction copyFunction;
    /// Behind it the parse may no longer go back; -1 when none was set.
    int ratchetPosition = -1;
    /// `#trace`: every clause call traces its way in and out, one blank
    /// deeper per nested call.
    bool trace = false;
    std::string traceIndentation;
    /// Areas are recorded only while this is set.
    bool recordAreas = false;
    std::vector<BNFMatchingArea> areas;
    /// Counts the runs of script code (actions, conditions, arguments, hooks),
    /// so that a repetition can tell an iteration that did nothing at all.
    unsigned long codeRuns = 0;
    /// The next-step locations of the stepper executions in progress,
    /// innermost last; `#nextStep` raises the one of its own stepper.
    std::vector<std::pair<const GrfCommand*, int*>> nextSteps;

private:
    /// The last skip of a built-in mode: alternatives skip the same comment
    /// once per branch. It gives the long way's end exactly when it is asked
    /// on the same content (the stream's content version: no other stream, no
    /// change, cut or growth since), from the same start, in the same mode;
    /// a skip that ran into the end of a stream that may still grow (a
    /// socket's) is not remembered, since the long way asks for more there.
    struct SkipMemo {
        std::uint64_t content = 0;
        int start = -1;
        int mode = IGNORE_UNDEFINED;
        int end = -1;
        bool holds(const UtlTextStream& in, int mode) const {
            return content == in.getContentVersion() && start == in.getInputLocation() && this->mode == mode;
        }
    };
    SkipMemo skipMemo_;
    int skipOrRemember(DtaScriptVariable& visibility);
    int recordArea(const GrfCommand* rule, bool isIgnoreClause);
    /// Whether a built-in mode may skip text that begins with the byte: a
    /// blank or control byte, or the first byte of a comment of any of them
    /// (`/`, `<!--`, `--`, `%`).
    static bool mayBeginSkippedText(char byte) {
        auto c = static_cast<unsigned char>(byte);
        return c <= ' ' || c == '/' || c == '<' || c == '-' || c == '%';
    }

public:
    static UtlTextStream& input() { return *KXExecutionContext::getInputStream(); }
    static UtlTextStream* output() { return KXExecutionContext::getOutputStream(); }

    /// The output location when input is copied, else -1.
    int outputMark() const {
        UtlTextStream* out = output();
        return implicitCopy && out != nullptr ? out->getOutputLocation() : -1;
    }

    /// Skips ignorable text by the current mode, copying it in implicit-copy
    /// mode; answers the output location from before the copy, else -1.
    int skipEmptyChars(DtaScriptVariable& visibility) {
        // Without a mode nothing is skipped: only the copy's location is answered.
        if (ignoreMode == IGNORE_UNDEFINED || ignoreMode == IGNORE_NONE) return outputMark();
        // Every branch and call skips again where the last one did: without
        // a copy to make, that repeat is taken inline, on the memo's own
        // condition (same content, start and mode).
        if (shortCutsEnabled() && !implicitCopy && ignoreMode < IGNORE_CLAUSE) {
            UtlTextStream& in = input();
            // Before a byte at hand that no built-in mode skips, the skip
            // stays where it is; only the memo would change, which no
            // result depends on.
            if (int at = in.getInputLocation(); at < in.getSize() && !mayBeginSkippedText(in.data()[at]))
                return -1;
            if (skipMemo_.holds(in, ignoreMode)) {
                in.setInputLocation(skipMemo_.end);
                return -1;
            }
        }
        return skipOrRemember(visibility);
    }

    /// The byte that the next token would begin with after the skip, the
    /// input left where it stands; -2 when only the skip itself could tell
    /// (it would copy or run script code), or when the bytes at hand end
    /// there and the input may still bring more.
    int peekToken(DtaScriptVariable& visibility);
    /// The same without the skip: the byte at the input location.
    static int peekInput();

    /// Writes matched input to the output in implicit-copy mode, through the
    /// copy function when one is set.
    void writeBinaryData(std::string_view bytes);

    // --- matching areas ---
    std::size_t areaCount() const { return areas.size(); }
    /// Opens an area at the input location; answers its index, or -1 when
    /// nothing is recorded.
    int openArea(const GrfCommand* rule, bool isIgnoreClause = false) {
        return recordAreas ? recordArea(rule, isIgnoreClause) : -1;
    }
    /// Closes the area at the input location with its subtree.
    void validateArea(int index);
    /// Drops every area recorded from `count` on.
    void dropAreas(std::size_t count) {
        if (areas.size() > count) areas.resize(count);
    }
};

/// The point a directive goes back to when it fails: input location, output
/// length in implicit-copy mode, and how many areas were recorded.
class BNFCheckpoint {
public:
    BNFCheckpoint(BNFParseState& state, int outputLocation)
        : state_(&state), input_(BNFParseState::input().getInputLocation()), output_(outputLocation),
          areas_(state.areaCount()) {}
    explicit BNFCheckpoint(BNFParseState& state) : BNFCheckpoint(state, state.outputMark()) {}

    int inputLocation() const { return input_; }
    int outputLocation() const { return output_; }
    std::size_t areaCount() const { return areas_; }
    /// The output location that a skip answered, taken after the input location.
    void setOutputLocation(int location) { output_ = location; }
    /// Moves the checkpoint to where the parse stands now.
    void moveHere() {
        input_ = BNFParseState::input().getInputLocation();
        output_ = state_->outputMark();
        areas_ = state_->areaCount();
    }

    /// Puts input, output and areas back. Going back behind the ratchet is
    /// an error that names `directive`.
    void rewind(const GrfCommand& directive) const {
        if (state_->ratchetPosition > input_) refuseBehindRatchet(directive);
        rewindUnchecked();
    }
    /// The same without the ratchet test, for readers that never advance past
    /// their own start before failing.
    void rewindUnchecked() const;

private:
    [[noreturn]] static void refuseBehindRatchet(const GrfCommand& directive);

    BNFParseState* state_;
    int input_;
    int output_;
    std::size_t areas_;
};

void truncateOutputTo(int location);
/// Cuts the current output back to `location` unless it is -1.
inline void truncateOutput(int location) {
    if (location >= 0) truncateOutputTo(location);
}

inline void BNFCheckpoint::rewindUnchecked() const {
    BNFParseState::input().setInputLocation(input_);
    truncateOutput(output_);
    state_->dropAreas(areas_);
}

/// The parse error of a token that does not match at the input location;
/// never returns. Built out of line: mismatches on the hot path never reach it.
[[noreturn]] void throwBNFExecutionError(const std::string& token, const char* message);

} // namespace Quarnefold
