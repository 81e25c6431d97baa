/*
 * Carries out the parts of a running parse that lie off the fast inline path: skipping ignorable
 * text before a token, copying it, recording matched areas and raising errors. A skip goes either
 * to a built-in reader of the stream, whose last result is memorized, or to a clause of the
 * grammar that runs with skipping turned off. Input and output are taken from the execution
 * context at each use, so both must be installed before these methods run. Areas are opened before
 * a rule runs and then either closed or dropped, which keeps the list in pre-order.
 */
#include "bnf/BNFParseState.h"

#include "UtlException.h"
#include "bnf/Clauses.h"
#include "commands/ExprScriptExpression.h"
#include "commands/GrfCommand.h"
#include "commands/GrfFunction.h"
#include "core/node/DtaNodeContext.h"
#include "core/text/Ascii.h"
#include "core/text/Escapes.h"
#include "runtime/InputReaders.h"

namespace Quarnefold {

namespace {

/// Puts the mode back when an ignore clause ends, also by an exception.
class IgnoreModeRestore {
public:
    // The initializer saves the old mode before the body overwrites it. The state must outlive
    // this object.
    IgnoreModeRestore(BNFParseState& state, int mode) : state_(state), mode_(state.ignoreMode) {
        state.ignoreMode = mode;
    }
    ~IgnoreModeRestore() { state_.ignoreMode = mode_; }
    IgnoreModeRestore(const IgnoreModeRestore&) = delete;
    IgnoreModeRestore& operator=(const IgnoreModeRestore&) = delete;

private:
    BNFParseState& state_;
    int mode_;
};

// Handles only the modes from IGNORE_CPP to IGNORE_CPP_EXCEPT_DOXYGEN; undefined, none and clause
// modes must be sorted out by the caller, or this throws.
bool skipBuiltInMode(UtlTextStream& in, int mode) {
    switch (mode) {
    case IGNORE_CPP:
    case IGNORE_JAVA:
        return in.skipEmptyCpp();
    case IGNORE_HTML:
        return in.skipEmptyHTML();
    case IGNORE_BLANKS:
        return in.skipBlanks();
    case IGNORE_SPACES:
        return in.skipSpaces();
    case IGNORE_ADA:
        return in.skipEmptyAda();
    case IGNORE_LATEX:
        return in.skipEmptyLaTeX();
    case IGNORE_CPP_EXCEPT_DOXYGEN:
        return in.skipEmptyCppExceptDoxygen();
    default:
        break;
    }
    throw UtlException(
        "internal error in DtaBNFScript::skipEmptyChars(): unrecognized ignore mode encountered");
}

struct ModeWord {
    std::string_view word;
    int mode;
};

// Longer words first where one is a prefix of another.
constexpr ModeWord modeWords[] = {
    {"C++/Doxygen", IGNORE_CPP_EXCEPT_DOXYGEN},
    {"C++", IGNORE_CPP},
    {"JAVA", IGNORE_JAVA},
    {"HTML", IGNORE_HTML},
    {"XML", IGNORE_HTML},
    {"blanks", IGNORE_BLANKS},
    {"spaces", IGNORE_SPACES},
    {"Ada", IGNORE_ADA},
    {"LaTeX", IGNORE_LATEX},
};

} // namespace

// Not an exact inverse of ignoreModeFromWord(): "XML" is read as IGNORE_HTML and comes back as
// "HTML".
std::string ignoreModeToString(int mode) {
    switch (mode) {
    case IGNORE_NONE:
        return {};
    case IGNORE_CPP:
        return "C++";
    case IGNORE_JAVA:
        return "JAVA";
    case IGNORE_HTML:
        return "HTML";
    case IGNORE_BLANKS:
        return "blanks";
    case IGNORE_SPACES:
        return "spaces";
    case IGNORE_ADA:
        return "Ada";
    case IGNORE_LATEX:
        return "LaTeX";
    case IGNORE_CPP_EXCEPT_DOXYGEN:
        return "C++/Doxygen";
    case IGNORE_CLAUSE:
        throw UtlException("IGNORE_MODEtoString('IGNORE_CLAUSE') requires a specific handling!");
    default:
        break;
    }
    throw UtlException(
        "internal error in DtaBNFScript::IGNORE_MODEtoString(): unrecognized ignore mode encountered");
}

// Compares only the beginning, with case: "C++x" gives IGNORE_CPP with length 3, "C++/Doxygen"
// gives length 11, and "html" gives IGNORE_UNDEFINED with length 0. What follows the word is left
// to the caller.
int ignoreModeFromWord(std::string_view text, std::size_t& length) {
    for (const ModeWord& entry : modeWords) {
        if (text.substr(0, entry.word.size()) == entry.word) {
            length = entry.word.size();
            return entry.mode;
        }
    }
    length = 0;
    return IGNORE_UNDEFINED;
}

int BNFParseState::peekInput() {
    UtlTextStream& in = input();
    int c = in.peekChar();
    // At the end of the bytes at hand, a read would first ask the input for
    // more (a socket's next bytes): only running the element can tell.
    return c < 0 && in.getEndOfInputCallback() != nullptr ? -2 : c;
}

int BNFParseState::peekToken(DtaScriptVariable& visibility) {
    if (ignoreMode == IGNORE_NONE || ignoreMode == IGNORE_UNDEFINED) return peekInput();
    // Skipping here would write to the output or run a clause, which a mere look ahead must not
    // do. The test stands after the one for no mode, since without a skip implicit copying does no
    // harm.
    if (implicitCopy || ignoreMode == IGNORE_CLAUSE) return -2;
    UtlTextStream& in = input();
    int at = in.getInputLocation();
    skipEmptyChars(visibility);
    int c = peekInput();
    // The skip is remembered: the token that follows finds it at once.
    in.setInputLocation(at);
    return c;
}

int BNFParseState::skipOrRemember(DtaScriptVariable& visibility) {
    // Taken before anything is copied, so that a caller who fails later can cut the output back to
    // it.
    int result = outputMark();
    if (ignoreMode == IGNORE_UNDEFINED || ignoreMode == IGNORE_NONE) return result;
    UtlTextStream& in = input();
    if (ignoreMode == IGNORE_CLAUSE) {
        // The clause's own directives copy what they match; running it
        // without skipping keeps it from recursing into itself.
        if (ignoreClause != nullptr) {
            // Ignore clauses recurse outside the call counter: only the
            // native stack bounds them.
            checkNativeStack();
            IgnoreModeRestore none(*this, IGNORE_NONE);
            // Its area is recorded like a rule's, marked so that the tree
            // builder does not count it.
            std::size_t before = areas.size();
            int area = openArea(ignoreClause, true);
            try {
                auto* rule = dynamic_cast<BNFClause*>(ignoreClause);
                int code =
                    rule != nullptr ? rule->executeNewest(visibility) : ignoreClause->execute(visibility);
                if (code != BNF_NO_MATCH) {
                    validateArea(area);
                } else if (area >= 0) {
                    dropAreas(before);
                }
            } catch (...) {
                dropAreas(before);
                throw;
            }
        }
        return result;
    }
    // Needed twice after the skip has moved the input: as the key of the memo and as the beginning
    // of the copied piece.
    int start = in.getInputLocation();
    if (shortCutsEnabled() && skipMemo_.holds(in, ignoreMode)) {
        in.setInputLocation(skipMemo_.end);
    } else {
        skipBuiltInMode(in, ignoreMode);
        int end = in.getInputLocation();
        // Size is read after the skip, which may itself have brought in more bytes. A skip from 10
        // to 40 is remembered if the stream holds 50 bytes; if it holds just 40 and can still
        // grow, the memo is emptied, and its IGNORE_UNDEFINED mode matches no later skip.
        bool mayGrow = end == in.getSize() && in.getEndOfInputCallback() != nullptr && !in.isCut();
        skipMemo_ = mayGrow ? SkipMemo{} : SkipMemo{in.getContentVersion(), start, ignoreMode, end};
    }
    // The copy happens at every skip, remembered or not.
    if (result >= 0 && in.getInputLocation() > start) {
        // The view is fetched only now, because the skip may have changed the stream's content.
        // From 10 to 14, four bytes are copied.
        writeBinaryData(in.view().substr(static_cast<std::size_t>(start),
                                         static_cast<std::size_t>(in.getInputLocation() - start)));
    }
    return result;
}

void BNFParseState::writeBinaryData(std::string_view bytes) {
    UtlTextStream* out = output();
    if (out == nullptr || bytes.empty()) return;
    DtaScriptVariable* thisNode = DtaNodeContext::getThisNode();
    // Without a complete copy function, or without a current node to evaluate it on, the bytes are
    // written as they are.
    if (copyFunction.call == nullptr || copyFunction.argument == nullptr || thisNode == nullptr) {
        out->writeBinaryData(bytes.data(), static_cast<int>(bytes.size()));
        return;
    }
    // Counted because the copy function is script code: a repetition must not take this iteration
    // for one that did nothing.
    ++codeRuns;
    // The argument constant belongs to the call expression, so it must be set before getValue()
    // evaluates that call. Each piece overwrites the one before.
    copyFunction.argument->setValue(std::string(bytes));
    std::string value = copyFunction.call->getValue(*thisNode);
    out->writeBinaryData(value.data(), static_cast<int>(value.size()));
}

// Answers an index rather than a pointer, since nested areas grow the vector and may move its
// elements. End and size are provisional until validateArea().
int BNFParseState::recordArea(const GrfCommand* rule, bool isIgnoreClause) {
    areas.push_back({rule, input().getInputLocation(), -1, 0, isIgnoreClause});
    return static_cast<int>(areas.size()) - 1;
}

// Accepts the -1 that openArea() gives when nothing is recorded. Must run when the subtree is
// complete and before a sibling is opened: closing index 2 in a list of 6 gives size 3, for the
// areas 3, 4 and 5.
void BNFParseState::validateArea(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= areas.size()) return;
    BNFMatchingArea& area = areas[static_cast<std::size_t>(index)];
    area.end = input().getInputLocation();
    area.size = static_cast<int>(areas.size()) - index - 1;
}

// Reached from rewind() when the ratchet lies beyond the checkpoint: ratchet 50 refuses a return
// to 40 but allows one to 50.
void BNFCheckpoint::refuseBehindRatchet(const GrfCommand& directive) {
    throwBNFExecutionError(directive.toString(), "#ratchet position reached");
}

// Only ever shortens: location 20 cuts an output of 35 bytes to 20 and leaves one of 15 alone. The
// location must not be negative; truncateOutput() filters out the -1.
void truncateOutputTo(int location) {
    if (UtlTextStream* out = BNFParseState::output()) {
        if (out->getSize() > location) out->resize(location);
    }
}

// Declared [[noreturn]], so throwTokenMismatch() must not come back.
void throwBNFExecutionError(const std::string& token, const char* message) {
    throwTokenMismatch(BNFParseState::input(), token, message);
}

} // namespace Quarnefold
