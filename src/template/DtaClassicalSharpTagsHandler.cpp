/*
 * Finds, checks and writes marker lines, reading from one input stream. For an expansion,
 * findExpansionMarkup has to come first: it stores the markup key in the global project, and the
 * block, begin and end methods read it back from there. For protected areas,
 * findGenerationProtectBegin leaves the id and the defines in members, and
 * locateGenerationProtectEnd checks the closing line against them. A marker that is absent gives
 * false, while one that is begun but malformed throws. The two locate methods throw in both cases;
 * on success they answer where the end marker starts and leave the stream behind it.
 */
#include "template/DtaClassicalSharpTagsHandler.h"

#include <cstring>

#include "UtlException.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "core/text/Escapes.h"
#include "template/DtaProtectedAreasBag.h"

namespace Quarnefold {

namespace {

// Plain ASCII ranges, so the answer does not depend on the locale, and bytes of 128 and above are
// never letters.
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isIdentifierByte(char c) {
    return isLetter(c) || (c >= '0' && c <= '9');
}

// True for "a1" and "_x", false for "1a", "a-b" and the empty text.
bool isIdentifierText(std::string_view text) {
    if (text.empty() || !isLetter(text[0])) return false;
    for (char c : text)
        if (!isIdentifierByte(c)) return false;
    return true;
}

// Escapes the key like a C string literal, so that a key holding a quote can still be compared
// with marker text byte by byte.
std::string quotedKey(const std::string& key) {
    return "\"" + composeCLikeString(key) + "\"";
}

} // namespace

DtaClassicalSharpTagsHandler::DtaClassicalSharpTagsHandler(UtlTextStream* stream)
    : DtaSharpTagsHandlerImpl(stream) {
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    commentBegin_ = project.getCommentBegin();
    commentEnd_ = project.getCommentEnd();
    // Only written lines get "\r\n". Reading keeps looking for "\n", and skipToCommentEnd passes
    // the "\r" before it as a blank.
    markerEnd_ =
        (project.getTextMode() == DtaGlobalProject::DOS_MODE && commentEnd_ == "\n") ? "\r\n" : commentEnd_;
}

void DtaClassicalSharpTagsHandler::fail(const std::string& message) const {
    throw UtlException(*stream_, message);
}

// The comment end is tried before each byte is judged, because it may itself be a blank: when it
// is "\n", the text " \t\n" passes two blanks and stops behind the newline. A negative answer from
// readChar fails like a visible character.
void DtaClassicalSharpTagsHandler::skipToCommentEnd(const char* message) {
    while (!stream_->readIfEqualTo(commentEnd_)) {
        int c = stream_->readChar();
        if (c < 0 || c > 32) fail(message);
    }
}

bool DtaClassicalSharpTagsHandler::findExpansionMarkup() {
    // Searches only for what both spellings share, so anything else after "##mark" is an error and
    // not a reason to search on.
    if (commentBegin_.empty() || !stream_->findString(commentBegin_ + "##mark")) return false;
    if (!stream_->readIfEqualTo("er##") && !stream_->readIfEqualTo("up##"))
        fail("unrecognized markup format: '##markup##' or '##marker##' expected");
    stream_->skipEmptyCpp();
    std::string key;
    if (stream_->readString(key)) {
        // Remembered for writeMarkupLine, which spells the key the way the announcement did.
        markupKeyIsIdentifier_ = false;
    } else if (stream_->readIdentifier(key)) {
        markupKeyIsIdentifier_ = true;
    } else {
        fail("unrecognized markup format: string or identifier expected after '##markup##'");
    }
    DtaGlobalProject::getInstance().setMarkupKey(key);
    for (;;) {
        if (stream_->readIfEqualTo(commentEnd_)) return true;
        int c = stream_->readChar();
        if (c < 0 || c > 32) fail("end of comment expected after '##markup##\"" + key + "\"'");
    }
}

// Opening and closing lines carry the same marker, so the block ends at the next occurrence,
// wherever it stands. False means that no block opens at the current position; once one does, a
// missing end throws.
bool DtaClassicalSharpTagsHandler::readBlock(const std::string& tag, std::string& text,
                                             const char* endMessage, const std::string& unclosedMessage) {
    const std::string marker = commentBegin_ + tag;
    if (commentBegin_.empty() || !stream_->readIfEqualTo(marker)) return false;
    skipToCommentEnd(endMessage);
    int start = stream_->getInputLocation();
    if (!stream_->findString(marker)) fail(unclosedMessage);
    // findString stops behind the marker, so its length is taken off: with a marker of 10 bytes
    // found up to 50 and a start of 20, the text is the 20 bytes from 20 to 40.
    int end = stream_->getInputLocation() - static_cast<int>(marker.size());
    text.assign(stream_->data() + start, static_cast<std::size_t>(end - start));
    skipToCommentEnd(endMessage);
    return true;
}

bool DtaClassicalSharpTagsHandler::readMarkupScript(std::string& script) {
    const std::string& key = DtaGlobalProject::getInstance().getMarkupKey();
    std::string raw;
    if (!readBlock("##script##", raw, "end of comment expected after '##script##'",
                   "'##script##' expected to close the template-based script block of markup '" + key + "'"))
        return false;
    // The script lies in comments of the target language: take them off line
    // by line, up to the first line that is no comment.
    std::size_t pos = 0;
    // Blanks are bytes 1 to 32 here; they are copied to the script, as are those between comments
    // below.
    while (pos < raw.size() && raw[pos] >= 1 && raw[pos] <= 32)
        ++pos;
    script.assign(raw, 0, pos);
    while (!commentBegin_.empty() && raw.compare(pos, commentBegin_.size(), commentBegin_) == 0) {
        std::size_t bodyStart = pos + commentBegin_.size();
        std::size_t end = commentEnd_.empty() ? std::string::npos : raw.find(commentEnd_, bodyStart);
        // A comment without an end is left to the final append, which copies it with its
        // delimiter.
        if (end == std::string::npos) break;
        script.append(raw, bodyStart, end - bodyStart);
        script.push_back('\n');
        pos = end + commentEnd_.size();
        std::size_t blanks = pos;
        while (pos < raw.size() && raw[pos] >= 1 && raw[pos] <= 32)
            ++pos;
        script.append(raw, blanks, pos - blanks);
    }
    script.append(raw, pos, std::string::npos);
    return true;
}

bool DtaClassicalSharpTagsHandler::readMarkupData(std::string& data) {
    const std::string& key = DtaGlobalProject::getInstance().getMarkupKey();
    return readBlock("##data##", data, "end of comment expected after '##data##'",
                     "'##data##' expected to close the data block of markup '" + key + "'");
}

// Both spellings are accepted whatever the announcement used, provided the key is an identifier; a
// key such as "a b" matches only in quotes.
bool DtaClassicalSharpTagsHandler::readMarkupKey() {
    const std::string& key = DtaGlobalProject::getInstance().getMarkupKey();
    if (stream_->readIfEqualTo(quotedKey(key))) return true;
    // Keys given as identifiers are written bare.
    return isIdentifierText(key) && stream_->readIfEqualToIdentifier(key);
}

bool DtaClassicalSharpTagsHandler::readMarkupBegin() {
    if (commentBegin_.empty()) return false;
    int start = stream_->getInputLocation();
    if (!stream_->readIfEqualTo(commentBegin_ + "##begin##")) return false;
    const std::string& key = DtaGlobalProject::getInstance().getMarkupKey();
    if (!readMarkupKey()) {
        fail("'##begin##' tag is expected to concern marker called '" + quotedKey(key) + "'");
    }
    if (!stream_->findString(commentEnd_)) {
        // Goes back to the start of the tag, so that the exception is built with the stream there
        // and not where the failed search left it.
        stream_->setInputLocation(start);
        fail("'##begin##' tag is expected to end with an end of comment marker");
    }
    return true;
}

// Answers the offset of the end tag, which is where the text between the markers stops. The stream
// must stand behind the begin marker when this is called.
int DtaClassicalSharpTagsHandler::locateMarkupEnd() {
    const std::string& key = DtaGlobalProject::getInstance().getMarkupKey();
    const std::string endTag = commentBegin_ + "##end##";
    int from = stream_->getInputLocation();
    if (!stream_->findString(endTag)) fail("'##begin##' tag is expected to have an associated '##end##' tag");
    int at = stream_->getInputLocation() - static_cast<int>(endTag.size());
    // A begin marker of the same markup before this end means that its own end
    // marker was deleted: taking this one would drop the text between.
    std::string_view between(stream_->data() + from, static_cast<std::size_t>(at - from));
    const std::string beginTag = commentBegin_ + "##begin##";
    // Looks at each begin tag in between, but only one with the current key counts; those of other
    // markups are passed over.
    for (std::size_t p = between.find(beginTag); p != std::string_view::npos;
         p = between.find(beginTag, p + 1)) {
        std::string_view rest = between.substr(p + beginTag.size());
        std::string quoted = quotedKey(key);
        bool bare = isIdentifierText(key) && rest.substr(0, key.size()) == key &&
                    (rest.size() == key.size() || !isIdentifierByte(rest[key.size()]));
        if (rest.substr(0, quoted.size()) == quoted || bare) {
            // Moves the stream to the second begin marker before failing, since the missing end
            // belongs before it.
            stream_->setInputLocation(from + static_cast<int>(p));
            fail("'##begin##' tag is expected to have an associated '##end##' tag");
        }
    }
    if (!readMarkupKey()) fail("'##end##' tag is expected to concern marker called " + quotedKey(key));
    if (!stream_->findString(commentEnd_))
        fail("'##end##' tag is expected to end with an end of comment marker");
    return at;
}

// Begin and end lines differ only in the tag. The key is written bare only if findExpansionMarkup
// last read an identifier, and quoted otherwise.
void DtaClassicalSharpTagsHandler::writeMarkupLine(UtlTextStream& output, const char* tag) {
    const std::string& key = DtaGlobalProject::getInstance().getMarkupKey();
    output.writeString(commentBegin_);
    output.writeString(tag);
    if (markupKeyIsIdentifier_) {
        output.writeString(key);
    } else {
        output.writeStringLiteral(key);
    }
    output.writeString(markerEnd_);
}

void DtaClassicalSharpTagsHandler::writeMarkupBegin(UtlTextStream& output) {
    writeMarkupLine(output, "##begin##");
}

void DtaClassicalSharpTagsHandler::writeMarkupEnd(UtlTextStream& output) {
    writeMarkupLine(output, "##end##");
}

// Answers the condition without the blanks and comments around it, so "! DEBUG" and "!DEBUG" both
// give "!DEBUG" and compare equal. No condition gives an empty string; a lone '!' throws.
std::string DtaClassicalSharpTagsHandler::readDefines() {
    std::string defines;
    stream_->skipEmptyCpp();
    std::string name;
    if (stream_->readIfEqualToChar('!')) {
        stream_->skipEmptyCpp();
        if (!stream_->readIdentifier(name)) fail("'!' should be followed by a property identifier");
        defines = "!" + name;
        stream_->skipEmptyCpp();
    } else if (stream_->readIdentifier(name)) {
        defines = name;
        stream_->skipEmptyCpp();
    }
    return defines;
}

bool DtaClassicalSharpTagsHandler::findGenerationProtectBegin(int limit) {
    if (commentBegin_.empty()) return false;
    const std::string tag = commentBegin_ + "##protect";
    // A negative limit searches the whole rest of the input. The limit applies to the search for
    // the tag, not to the reading of the line after it.
    bool found = limit < 0 ? stream_->findString(tag) : stream_->findStringBefore(tag, limit);
    if (!found) return false;
    defines_ = readDefines();
    if (!stream_->readIfEqualTo("##")) fail("wrong syntax for announcing protected area, '##' expected");
    id_.clear();
    if (!stream_->readString(id_)) fail("wrong syntax for announcing protected area");
    if (!stream_->findString(commentEnd_))
        fail("end of comment expected after announcing protected area \"" + id_ + "\"");
    return true;
}

// Begin and end lines look alike, so the next "##protect" is taken as the end of the open area.
// Areas therefore cannot nest: an inner one with another id fails the key comparison.
int DtaClassicalSharpTagsHandler::locateGenerationProtectEnd() {
    const std::string tag = commentBegin_ + "##protect";
    if (!stream_->findString(tag)) fail("end of protected area \"" + id_ + "\" expected");
    int at = stream_->getInputLocation() - static_cast<int>(tag.size());
    // Reading the defines also moves the stream on to the "##" expected next, so this has to come
    // before that test.
    if (readDefines() != defines_)
        fail("wrong syntax for finishing protected area \"" + id_ + "\", defines are different");
    if (!stream_->readIfEqualTo("##"))
        fail("wrong syntax for finishing protected area \"" + id_ + "\", '##' expected");
    std::string name;
    if (!stream_->readString(name)) fail("wrong syntax for finishing protected area \"" + id_ + "\"");
    // The id is compared after the string is read, so a different escaping of the same id does not
    // matter.
    if (name != id_)
        fail("the key \"" + name + "\" of the preserved area's end doesn't match with key \"" + id_ +
             "\", announced at the beginning");
    if (!stream_->findString(commentEnd_))
        fail("end of comment expected after finishing protected area \"" + id_ + "\"");
    return at;
}

void DtaClassicalSharpTagsHandler::writeProtectLine(UtlTextStream& output, const std::string& name,
                                                    const DtaProtectedArea& area) {
    output.writeString(commentBegin_);
    output.writeString("##protect");
    // With the defines "DEBUG" the line holds "##protect DEBUG##" and the name, without them
    // "##protect##" and the name. readDefines skips the blank written here.
    if (!area.defines.empty()) {
        output.writeString(" ");
        output.writeString(area.defines);
    }
    output.writeString("##");
    output.writeStringLiteral(name);
    output.writeString(markerEnd_);
}

void DtaClassicalSharpTagsHandler::writeProtectBegin(UtlTextStream& output, const std::string& name,
                                                     DtaProtectedArea& area) {
    writeProtectLine(output, name, area);
}

// Writes the same line as writeProtectBegin; only the order of the two tells a reader which is
// which.
void DtaClassicalSharpTagsHandler::writeProtectEnd(UtlTextStream& output, const std::string& name,
                                                   DtaProtectedArea& area) {
    writeProtectLine(output, name, area);
}

} // namespace Quarnefold
