// The literals and the token readers of a grammar: each reads from where the
// skip left the input, tests its constants, binds and copies.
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

} // namespace Quarnefold
