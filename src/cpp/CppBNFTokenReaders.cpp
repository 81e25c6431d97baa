// The literals and the token readers of a grammar: each reads from where the
// skip left the input, tests its constants, binds and copies.
#include "bnf/Literals.h"
#include "bnf/TokenReaders.h"
#include "cpp/CppBNFTranslator.h"

namespace Quarnefold {

// Emits the test of one character. The constant is masked to the range 0 to 255, in which
// `readCharAsInt` returns a byte, so a stored -23 is compared as 233.
void CppBNFTranslator::visit(const BNFCharLitteral& literal) {
    numbered(literal, [&](int n) {
        std::string c = "_compilerClauseChar_" + std::to_string(n);
        int stored = literal.getCharacter() & 0xff;
        start(n);
        line("int " + c + " = KXRuntime::readCharAsInt();");
        std::string test = c + " == " + std::to_string(stored);
        // Only the input is folded: 'A' is 65, and 65 + 32 equals a stored 'a', 97. The stored
        // letter therefore has to be the lower-case one.
        if (literal.isNoCase()) test += " || " + c + " + 32 == " + std::to_string(stored);
        line("_compilerClauseSuccess = " + test + ";");
        // What is bound and copied is the literal as stored, not the input's case.
        bindWhenMatched(literal.getBinding(),
                        CppScriptTranslator::literal(std::string(1, static_cast<char>(stored))));
        failure(literal, literal.isContinue(), n);
        // The byte is written as a signed `char` value, so 233 goes out as -23.
        copyWhenMatched(n, std::to_string(stored > 127 ? stored - 256 : stored));
    });
}

// Emits the test of one character against a range. Ignoring case folds the input for the
// comparisons alone: for the range a to f, 'C' is 67, counts as 99 and lies between 97 and 102,
// yet 'C' itself is bound and copied. The test for 0 or more keeps the end of the input from
// matching.
void CppBNFTranslator::visit(const BNFCharBoundaries& range) {
    numbered(range, [&](int n) {
        std::string c = "_compilerClauseChar_" + std::to_string(n);
        start(n);
        line("int " + c + " = KXRuntime::readCharAsInt();");
        std::string folded =
            range.isNoCase() ? "((" + c + " >= 'A' && " + c + " <= 'Z') ? " + c + " + 32 : " + c + ")" : c;
        line("_compilerClauseSuccess = " + c + " >= 0 && " + folded +
             " >= " + std::to_string(range.getLow()) + " && " + folded +
             " <= " + std::to_string(range.getHigh()) + byteChoices(range.getConstants(), folded) + ";");
        bindWhenMatched(range.getBinding(), "std::string(1, static_cast<char>(" + c + "))");
        failure(range, range.isContinue(), n);
        copyWhenMatched(n, "static_cast<char>(" + c + ")");
    });
}

void CppBNFTranslator::visit(const BNFString& literal) {
    numbered(literal, [&](int n) {
        // The parameter hides the method of the same name, hence the qualified call.
        std::string text = CppScriptTranslator::literal(literal.getText());
        start(n);
        line(std::string("_compilerClauseSuccess = KXRuntime::") +
             (literal.isNoCase() ? "readIfEqualToIgnoreCase(" : "readIfEqualTo(") + text + ");");
        bindWhenMatched(literal.getBinding(), text);
        failure(literal, literal.isContinue(), n);
        copyWhenMatched(n, text + ".data(), " + std::to_string(literal.getText().size()));
    });
}

// Serves the readers whose runtime function takes no argument and returns the text it read. An
// empty answer counts as no match, so a reader with valid empty tokens cannot come through here;
// `stringLiteral` handles that case.
void CppBNFTranslator::token(const BNFReadToken& reader, const char* function) {
    numbered(reader, [&](int n) {
        std::string text = "_compilerClauseText_" + std::to_string(n);
        start(n);
        line("std::string " + text + " = KXRuntime::" + function + "();");
        line("_compilerClauseSuccess = !" + text + ".empty();");
        conclude(reader, reader.isContinue(), n, reader.getConstants(), reader.isNoCase(),
                 reader.getBinding(), text, text);
    });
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

// Takes one byte; `hexadecimal` changes only what is bound. For 79 that is two entries of the
// digit table, number 4 from `79 >> 4` and number 15 from `79 & 15`.
void CppBNFTranslator::charReader(const BNFReadChar& reader, bool hexadecimal) {
    numbered(reader, [&](int n) {
        std::string c = "_compilerClauseChar_" + std::to_string(n);
        start(n);
        line("int " + c + " = KXRuntime::readCharAsInt();");
        // The constants of `#readByte` are stored as the bytes their digits name.
        line("_compilerClauseSuccess = " + c + " >= 0" + byteChoices(reader.getConstants(), c) + ";");
        // Binding waits for a match, so the negative value read at the end of the input never
        // indexes the table.
        bindWhenMatched(reader.getBinding(), hexadecimal ? "std::string{KXRuntime::_tcHexa[" + c +
                                                               " >> 4], KXRuntime::_tcHexa[" + c + " & 15]}"
                                                         : "std::string(1, static_cast<char>(" + c + "))");
        failure(reader, reader.isContinue(), n);
        // The byte itself is copied, never its digits.
        copyWhenMatched(n, "static_cast<char>(" + c + ")");
    });
}

// The common end of the token readers; the caller has written `start(n)` with the same `n` and set
// the flag. The order counts: a token that the constants reject is not bound, and the copy hangs
// on the `if` that `failure` writes. `bound` and `copied` name generated variables, which differ
// where a token's value is not its text in the input.
void CppBNFTranslator::conclude(const GrfCommand& reader, bool continueMode, int n,
                                const BNFConstants& constants, bool noCase, const BNFBinding& binding,
                                const std::string& bound, const std::string& copied) {
    // The test overwrites the flag, so without the guard it could turn a failed read into a match.
    if (!constants.empty())
        line("if (_compilerClauseSuccess) _compilerClauseSuccess = " +
             constantTest(constants, bound, noCase) + ";");
    bindWhenMatched(binding, bound);
    failure(reader, continueMode, n);
    copyWhenMatched(n, copied + ".data(), static_cast<int>(" + copied + ".size())");
}

void CppBNFTranslator::visit(const BNFReadChars& reader) {
    counted(reader, false);
}

void CppBNFTranslator::visit(const BNFReadBytes& reader) {
    counted(reader, true);
}

// Emits a read of a computed number of bytes. The count is evaluated once, after the skip. When
// reading characters, a count of 0 or less reads nothing, and the empty text then makes the
// directive fail.
void CppBNFTranslator::counted(const BNFReadChars& reader, bool hexadecimal) {
    if (reader.getCount() == nullptr) refuse(reader.toString());
    numbered(reader, [&](int n) {
        std::string number = std::to_string(n);
        std::string text = "_compilerClauseText_" + number;
        std::string count = "_compilerClauseCount_" + number;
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
        conclude(reader, reader.isContinue(), n, reader.getConstants(), reader.isNoCase(),
                 reader.getBinding(), text, text);
    });
}

void CppBNFTranslator::visit(const BNFReadText& reader) {
    if (reader.getText() == nullptr) refuse(reader.toString());
    numbered(reader, [&](int n) {
        std::string text = "_compilerClauseText_" + std::to_string(n);
        start(n);
        // Evaluating the expression is script code run, which a repetition around takes into
        // account when an iteration reads nothing.
        line("++_compilerCodeRuns;");
        // Kept in a local because the match, the constants, the binding and the copy share it, and
        // the expression must run only once. `this->` reaches the method that the local name
        // hides.
        line("std::string " + text + " = " + this->text(*reader.getText()) + ";");
        line(std::string("_compilerClauseSuccess = KXRuntime::") +
             (reader.isNoCase() ? "readIfEqualToIgnoreCase(" : "readIfEqualTo(") + text + ");");
        // The value, not the input, is bound and copied.
        conclude(reader, reader.isContinue(), n, reader.getConstants(), reader.isNoCase(),
                 reader.getBinding(), text, text);
    });
}

// Serves readers whose runtime function fills `text` and returns whether it matched. The value is
// tested and bound, while the literal as it stands in the input is copied: for two quotes with
// nothing between them, the value is empty and two characters are copied.
void CppBNFTranslator::stringLiteral(const BNFTokenDirective& reader, const char* function) {
    numbered(reader, [&](int n) {
        std::string number = std::to_string(n);
        std::string text = "_compilerClauseText_" + number;
        start(n);
        line("int _compilerClauseStart_" + number + " = KXRuntime::getInputLocation();");
        line("std::string " + text + ";");
        // An empty literal is a match: the reader's answer decides, not the text.
        line("_compilerClauseSuccess = KXRuntime::" + std::string(function) + "(" + text + ");");
        line("std::string _compilerClauseLiteral_" + number + " = _compilerClauseSuccess ? " +
             "KXRuntime::getLastReadChars(KXRuntime::getInputLocation() - _compilerClauseStart_" + number +
             ") : std::string();");
        conclude(reader, reader.isContinue(), n, reader.getConstants(), reader.isNoCase(),
                 reader.getBinding(), text, "_compilerClauseLiteral_" + number);
    });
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
    numbered(reader, [&](int n) {
        std::string number = std::to_string(n);
        std::string begin = "_compilerClauseStart_" + number;
        std::string decoded = "_compilerClauseDecoded_" + number;
        std::string text = "_compilerClauseText_" + number;
        start(n);
        line("int " + begin + " = KXRuntime::getInputLocation();");
        line("std::string " + decoded + " = KXRuntime::readCChar();");
        // A literal read is one that moved the input; its first byte is bound,
        // the literal as written copied.
        line("_compilerClauseSuccess = KXRuntime::getInputLocation() != " + begin + ";");
        // An empty decoded text gives a string of one NUL byte, not an empty string, so a literal
        // that was read always binds one byte.
        line("std::string " + text + "(1, " + decoded + ".empty() ? '\\0' : " + decoded + "[0]);");
        line("std::string _compilerClauseLiteral_" + number + " = KXRuntime::getLastReadChars(" +
             "KXRuntime::getInputLocation() - " + begin + ");");
        conclude(reader, reader.isContinue(), n, reader.getConstants(), reader.isNoCase(),
                 reader.getBinding(), text, "_compilerClauseLiteral_" + number);
    });
}

// The skip that `start` writes does all the reading: the token runs from the position before it to
// the one after it. Without constants the directive matches even if nothing was skipped.
void CppBNFTranslator::visit(const BNFSkipIgnore& reader) {
    numbered(reader, [&](int n) {
        std::string text = "_compilerClauseText_" + std::to_string(n);
        // This has to come before `start`, so that the skip already follows the directive's own
        // ignore mode.
        ignoreGuard(reader, reader.getIgnoreMode(), reader.getIgnoreClause(), n);
        // The ignorable text, empty too, is the token; the skip has copied it.
        std::string location = start(n);
        line("std::string " + text + " = KXRuntime::getLastReadChars(KXRuntime::getInputLocation() - " +
             location + ");");
        line("_compilerClauseSuccess = true;");
        if (!reader.getConstants().empty())
            line("_compilerClauseSuccess = " + constantTest(reader.getConstants(), text, false) + ";");
        bindWhenMatched(reader.getBinding(), text);
        failure(reader, reader.isContinue(), n);
    });
}

// Emits a scan that reads a byte, tries a skip and stops once the skip moves the input. With
// blanks ignorable and `ab cd` read from 0, the skip after `b` goes from 2 to 3, `last` stays at 2
// and the text is `ab`. The first byte is taken untested, so the scan comes back empty only at the
// end of the input.
void CppBNFTranslator::visit(const BNFReadUptoIgnore& reader) {
    numbered(reader, [&](int n) {
        std::string number = std::to_string(n);
        std::string first = "_compilerClauseFirstLocation_" + number;
        std::string last = "_compilerClauseLastLocation_" + number;
        std::string skipCopy = "_compilerClauseSkipCopy_" + number;
        std::string text = "_compilerClauseText_" + number;
        start(n);
        line("int " + first + " = KXRuntime::getInputLocation();");
        line("int " + last + " = " + first + ";");
        braced("{", [&] {
            // Here `start` has come first: the leading skip follows the mode around, and the skips
            // of the scan follow the directive's own.
            ignoreGuard(reader, reader.getIgnoreMode(), reader.getIgnoreClause(), n);
            braced("while (KXRuntime::readCharAsInt() >= 0) {", [&] {
                line("++" + last + ";");
                line("int " + skipCopy + " = theEnvironment.skipEmptyChars();");
                // The skip that ends the scan copied the ignorable text; the next
                // directive skips and copies it again.
                braced("if (KXRuntime::getInputLocation() != " + last + ") {", [&] {
                    line("if (" + skipCopy + " >= 0) KXRuntime::resizeOutputStream(" + skipCopy + ");");
                    line("break;");
                });
            });
        });
        line("_compilerClauseSuccess = " + first + " != " + last + ";");
        // Undoes the skip that ended the scan. The next line depends on it, since it counts back
        // from the input and expects it at `last`.
        line("if (_compilerClauseSuccess) KXRuntime::setInputLocation(" + last + ");");
        line("std::string " + text + " = KXRuntime::getLastReadChars(" + last + " - " + first + ");");
        conclude(reader, reader.isContinue(), n, reader.getConstants(), false, reader.getBinding(), text,
                 text);
    });
}

} // namespace Quarnefold
