// The preprocessor directives of the common script: #include, #use, #line,
// #syntax, #reference, #end and #attach.
#include <map>

#include "commands/ExprScriptFunction.h"
#include "commands/GrfPredefinedProcedure.h"
#include "commands/Language.h"
#include "core/context/Tracing.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "parser/DtaScript.h"
#include "parser/ParserSupport.h"

namespace Quarnefold {

using namespace parsing;

namespace {

// Handles the '#' directives of a script, with parsePreprocessorDirective choosing the method for
// each. includedFiles_ remembers the files already included; the map returned here holds the BNF
// file of each parsing mode and is one for the whole program, so a mode keeps its file from one
// script to the next. #reference and #attach share areaChecksum: the first uses it to check that
// an area is closed, the second, through lookUpArea, to compare an attached area with its
// reference. Checksums for #attach lines without a number go to attachPositions_.
std::map<std::string, std::string>& syntaxModes() {
    static std::map<std::string, std::string> modes;
    return modes;
}

// The rest of the line, through its line feed.
bool skipRestOfLine(UtlTextStream& stream) {
    // False when no line feed is left; callers then report a missing end of line or, in
    // lookUpArea, an area not found. The skipped text isn't examined.
    return stream.findString("\n");
}

// Keeps 26 bits, so a checksum lies between 0 and 67108863 and can't be mistaken for the -1 of
// lookUpArea.
constexpr int checksumMask = 0x3FFFFFF;

// The checksum of a #reference area from the input location to the "#end"
// line of `key`; nested areas count by their own checksum.
int areaChecksum(UtlTextStream& stream, const std::string& key) {
    // A nested area costs one more recursion, so the depth is checked on entry.
    checkNesting(stream);
    int h = 0;
    int previous = 0;
    for (;;) {
        int b = stream.readChar();
        if (b < 0)
            fail(stream, "syntax error on '#reference' area: '#end " + key + "' expected before end of file");
        // A '#' opens a directive only directly behind a line feed; elsewhere it is hashed like
        // any other byte.
        if (b == '#' && previous == '\n') {
            std::string word;
            if (!stream.readIdentifier(word))
                fail(stream, "preprocessor directive expected after '#' symbol");
            if (word == "reference") {
                stream.skipLineBlanks();
                std::string nested;
                if (!stream.readIdentifier(nested))
                    fail(stream, "syntax error on '#reference': identifier expected");
                if (!skipRestOfLine(stream))
                    fail(stream, "syntax error on '#reference " + nested + "': end of line expected");
                int d = areaChecksum(stream, nested);
                // The nested area enters as a single number: with h at 5 and a nested checksum of
                // 100, h becomes 5 * 31 + 100 = 255.
                h = static_cast<int>((d + static_cast<long long>(h) * 31) & checksumMask);
            } else if (word == "end") {
                stream.skipLineBlanks();
                if (stream.readIfEqualToIdentifier(key)) {
                    if (!skipRestOfLine(stream))
                        fail(stream, "syntax error on '#end " + key + "': end of line expected");
                    return h;
                }
            }
            // For another directive, or an '#end' with another key, neither the '#' nor the word
            // enters the checksum; hashing goes on with the next unread byte.
            previous = '#';
            continue;
        }
        previous = b;
        // Line feeds count too. The factor 31 makes the order of bytes matter: 'ab' gives 97, then
        // 97 * 31 + 98 = 3105.
        h = static_cast<int>((b + static_cast<long long>(h) * 31) & checksumMask);
    }
}

// The checksum of the area of `key` in a reference file; -1 when not found.
int lookUpArea(const std::string& file, const std::string& key) {
    UtlTextStream text(file, UtlTextStream::READ_FILE | UtlTextStream::SEARCH_INCLUDE_PATHS);
    while (text.findString("#reference")) {
        // The search stops behind the 10 characters of '#reference', so a location of 52 puts the
        // '#' at 42. It must open the text or follow a line feed; a mention in mid-line is passed
        // over.
        int at = text.getInputLocation() - 10;
        if (at != 0 && text.data()[at - 1] != '\n') continue;
        text.skipLineBlanks();
        // Another key sends the search on to the next area; the first one with the right key
        // decides.
        if (!text.readIfEqualToIdentifier(key)) continue;
        if (!skipRestOfLine(text)) return -1;
        return areaChecksum(text, key);
    }
    return -1;
}

} // namespace

void DtaScript::parsePreprocessorDirective(const std::string& directive, UtlTextStream& stream,
                                           GrfBlock& block) {
    if (directive == "#include") return parseInclude(stream, block);
    if (directive == "#use") {
        skip(stream);
        std::string module;
        if (!stream.readIdentifier(module))
            fail(stream, "syntax error: module name expected as a constant string");
        auto use = language().usePackage;
        // usePackage is a hook that may be null, in which case '#use' fails for any module name.
        if (use == nullptr)
            fail(stream,
                 "unable to load library '" + module + "': external modules are not available in this build");
        use(module, block);
        return;
    }
    if (directive == "#line") return parseLineDirective(stream);
    if (directive == "#syntax") return parseSyntaxDirective(stream, block);
    if (directive == "#reference") return parseReferenceDirective(stream);
    // Takes, among others, the closing line of a #reference area, whose content is parsed as
    // ordinary script. The key isn't compared here; parseReferenceDirective has matched it
    // beforehand.
    if (directive == "#end") {
        if (!skipRestOfLine(stream)) fail(stream, "syntax error on '#end': end of line expected");
        return;
    }
    if (directive == "#attach") return parseAttachDirective(stream);
    fail(stream, "unknown preprocessor directive '" + directive + "' found");
}

// The name enters includedFiles_ before the file is parsed, so a file that includes itself under
// the same name, directly or through another, isn't parsed again and the recursion ends.
void DtaScript::parseInclude(UtlTextStream& stream, GrfBlock& block) {
    skip(stream);
    std::string file;
    if (!stream.readString(file)) fail(stream, "syntax error: constant string expected");
    // Names compare as written: one file spelled two ways is read twice.
    if (!includedFiles_.insert(file).second) return;
    parseFile(file.c_str(), &block);
}

void DtaScript::parseLineDirective(UtlTextStream& stream) {
    skip(stream);
    int line = 0;
    if (!stream.readInt(line)) fail(stream, "syntax error: line number expected as a constant integer");
    stream.skipSpaces();
    if (stream.readIfEqualToChar('/')) {
        if (!stream.readIfEqualToChar('/'))
            fail(stream, "syntax error: end of line or line comment expected");
        std::string comment;
        stream.readUptoChar('\n', comment);
    }
    // Accepts a line that ends in carriage return and line feed; the '\r' is optional, the line
    // feed is not.
    stream.readIfEqualToChar('\r');
    if (!stream.readIfEqualToChar('\n')) fail(stream, "syntax error: end of line expected");
    // Set once the line feed is consumed, so the number is given with the stream at the start of
    // the following line.
    stream.setLineDirective(line);
}

// Accepts a mode, a mode with ':' and a file, or a file alone, then takes the lines up to '#end
// syntax' as raw text.
void DtaScript::parseSyntaxDirective(UtlTextStream& stream, GrfBlock& block) {
    skip(stream);
    std::string mode;
    std::string file;
    if (stream.readIdentifier(mode)) {
        stream.skipLineBlanks();
        if (stream.readIfEqualToChar(':')) {
            skip(stream);
            if (!stream.readString(file) || file.empty())
                fail(stream, "directive '#syntax', BNF script file expected after ':'");
        }
        // The first use of a mode must name its file; later ones may omit or repeat it, but a
        // different name throws. A file given without a mode isn't registered.
        auto found = syntaxModes().find(mode);
        if (found == syntaxModes().end()) {
            if (file.empty())
                throw UtlException(
                    "on directive '#syntax': no BNF script file attached to the parsing mode '" + mode + "'");
            syntaxModes()[mode] = file;
        } else if (file.empty()) {
            file = found->second;
        } else if (file != found->second) {
            throw UtlException("on directive '#syntax': the BNF script file attached to the parsing mode '" +
                               mode + "' cannot change");
        }
    } else if (!stream.readString(file) || file.empty()) {
        fail(stream, "syntax error on directive '#syntax': parsing mode or BNF script file expected");
    }
    if (!skipRestOfLine(stream)) fail(stream, "syntax error on directive '#syntax': expected end of file");
    std::string text;
    std::string line;
    while (stream.readLine(line)) {
        UtlTextStream probe{std::string_view(line)};
        if (probe.readIfEqualTo("#end")) {
            int at = probe.getInputLocation();
            probe.skipSpaces();
            // At least one blank must part the two words: for '#endsyntax' the location doesn't
            // move, so the line stays in the text.
            if (probe.getInputLocation() > at && probe.readIfEqualTo("syntax")) break;
        }
        text += line;
        text += UtlTextStream::endOfLine;
    }
    const Builtin* row = GrfPredefinedProcedure::findProcedure("parseStringAsBNF");
    if (row == nullptr)
        fail(stream, "directive '#syntax' needs the BNF engine, which is not available in this build");
    // The directive becomes the command parseStringAsBNF(file, this, text); the body is kept as a
    // constant string and not parsed here.
    auto& command = append(block, std::make_unique<GrfPredefinedProcedure>(*row), stream);
    command.addParameter(
        std::make_unique<ExprScriptScriptFile>(std::make_unique<ExprScriptConstant>(file), block));
    command.addParameter(std::make_unique<ExprScriptVariable>("this"));
    command.addParameter(std::make_unique<ExprScriptConstant>(text));
}

void DtaScript::parseReferenceDirective(UtlTextStream& stream) {
    if (fileName_ == nullptr)
        fail(stream, "a '#reference' area must be put into a script file; this isn't the case here");
    stream.skipLineBlanks();
    std::string key;
    if (!stream.readIdentifier(key)) fail(stream, "syntax error on '#reference': identifier expected");
    if (!skipRestOfLine(stream)) fail(stream, "syntax error on '#reference': end of line expected");
    // The area is scanned ahead so that a missing '#end' line fails at once; the checksum itself
    // is dropped. The rewind then lets the content be parsed as ordinary script.
    int location = stream.getInputLocation();
    areaChecksum(stream, key);
    stream.setInputLocation(location);
}

void DtaScript::parseAttachDirective(UtlTextStream& stream) {
    stream.skipLineBlanks();
    std::string file;
    if (!stream.readString(file)) fail(stream, "syntax error on '#attach': reference script file expected");
    stream.skipLineBlanks();
    if (!stream.readIfEqualToChar(':')) fail(stream, "syntax error on '#attach', ':' expected");
    stream.skipLineBlanks();
    std::string key;
    if (!stream.readIdentifier(key)) fail(stream, "syntax error on '#attach': identifier expected");
    // Taken right behind the key, before blanks and comma are skipped, because it becomes the key
    // in attachPositions_.
    int position = stream.getInputLocation();
    stream.skipLineBlanks();
    auto warn = [&](const std::string& text) {
        warnOnce(text + UtlTextStream::endOfLine +
                 DtaGlobalProject::getInstance().getWarningLocation(stream));
    };
    // A written number is compared with the current checksum of the reference area. A difference
    // or a missing area raises a warning, so parsing goes on.
    if (stream.readIfEqualToChar(',')) {
        stream.skipLineBlanks();
        int written = 0;
        if (!stream.readInt(written))
            fail(stream, "syntax error on '#attach': magic number expected after the comma");
        int checksum = lookUpArea(file, key);
        if (checksum < 0)
            warn("warning: attached area '" + key + "' refers to an unexisting script file \"" + file +
                 "\" or key");
        else if (checksum != written)
            warn("warning: attached area '" + key +
                 "' isn't equivalent to the same area in the reference script file \"" + file + "\"");
        return;
    }
    if (!skipRestOfLine(stream)) fail(stream, "syntax error on '#attach': end of line expected");
    int checksum = lookUpArea(file, key);
    if (checksum < 0) {
        warn("warning: attached area '" + key + "' refers to an unexisting script file \"" + file +
             "\" or key");
        return;
    }
    // Pairs the place behind the key with the checksum, for instance 57 with 3105, in the last
    // map; when attachPositions_ is empty nothing is recorded.
    if (!attachPositions_.empty()) attachPositions_.back()[position] = checksum;
}

} // namespace Quarnefold
