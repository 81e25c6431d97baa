// Reading back the generation header at the top of a generated file, so that
// an unchanged generation compares equal to the file on disk. The header is
// one comment line, or a block of comment lines between a start and an end
// marker, delimited by the project's comment begin and end. Older files
// quote the comment; current ones write it bare. Either end of line is taken,
// since the header is written with the end of line of the text mode.
#include <memory>
#include <string>
#include <string_view>

#include "KXRuntime.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"

namespace Quarnefold {

namespace {

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    if (from.empty()) return;
    std::string result;
    result.reserve(text.size());
    std::string::size_type start = 0;
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        result.append(text, start, at - start).append(to);
        start = at + from.size();
    }
    result.append(text, start, std::string::npos);
    text.swap(result);
}

class HeaderReader {
public:
    HeaderReader(UtlTextStream& stream, const std::string& cb, const std::string& ce)
        : stream_(stream), cb_(cb), ce_(ce), ceHasLine_(ce.find('\n') != std::string::npos), ceCRLF_(ce) {
        replaceAll(ceCRLF_, "\n", "\r\n");
    }

    bool read(std::string& generator, std::string& version, std::string& date, std::string& comment) {
        if (!stream_.readIfEqualTo(cb_ + "##generation header##")) return false;
        if (!field(generator) || !field(version) || !field(date)) return false;
        int afterFields = stream_.getInputLocation();
        std::string literal;
        if (quoted(literal)) {
            if (!stream_.readIfEqualTo("##")) {
                if (commentEnd()) return take(literal, comment);
                stream_.setInputLocation(afterFields);
                return bare(comment);
            }
            // That literal was the template script's name.
            int afterName = stream_.getInputLocation();
            if (quoted(literal)) {
                if (commentEnd()) return take(literal, comment);
                stream_.setInputLocation(afterName);
            }
        }
        // The block form starts on the next line; a bare comment on this one.
        if (atLineEnd()) return block(comment) && commentEnd();
        return bare(comment);
    }

private:
    static bool take(std::string& literal, std::string& comment) {
        comment = std::move(literal);
        return true;
    }

    // A quote that opens no literal the scanner accepts (one running past
    // its length limit) is no quoted comment; the line may still hold a bare one.
    bool quoted(std::string& text) {
        int start = stream_.getInputLocation();
        try {
            return stream_.readString(text);
        } catch (const UtlException&) {
            stream_.setInputLocation(start);
            return false;
        }
    }

    bool field(std::string& text) { return stream_.readUptoChar('#', text) && stream_.readIfEqualTo("##"); }

    // The end of the header: the comment end as written with either end of
    // line, or a bare end of line when the comment end holds one.
    bool commentEnd() {
        if (!ceHasLine_) return stream_.readIfEqualTo(ce_);
        return stream_.readIfEqualTo(ceCRLF_) || stream_.readIfEqualTo(ce_) ||
               stream_.readIfEqualTo("\r\n") || stream_.readIfEqualTo("\n");
    }

    bool atLineEnd() const {
        std::string_view rest = stream_.viewFrom(stream_.getInputLocation());
        return rest.starts_with(ce_) || rest.starts_with(ceCRLF_) || rest.starts_with("\n") ||
               rest.starts_with("\r\n");
    }

    // A comment written without quotes: the rest of the line up to the
    // comment end, which is consumed with it.
    bool bare(std::string& comment) {
        int start = stream_.getInputLocation();
        std::string_view rest = stream_.viewFrom(start);
        std::string_view line =
            rest.substr(0, rest.find('\n') == std::string_view::npos ? rest.size() : rest.find('\n') + 1);
        std::string_view end = ceCRLF_;
        auto at = ceHasLine_ ? line.find(ceCRLF_) : std::string_view::npos;
        if (at == std::string_view::npos) {
            end = ce_;
            at = line.find(ce_);
        }
        if (at == std::string_view::npos || ce_.empty()) return false;
        comment.assign(line.substr(0, at));
        stream_.setInputLocation(start + static_cast<int>(at + end.size()));
        return true;
    }

    // The lines between the start and the end markers, each behind a comment
    // begin and before a comment end.
    bool block(std::string& comment) {
        if (!stream_.findString(cb_ + "##header start##") || !stream_.findString(ce_)) return false;
        if (!ceHasLine_ && !stream_.readIfEqualTo("\r\n")) stream_.readIfEqualTo("\n");
        int start = stream_.getInputLocation();
        const std::string endMarker = cb_ + "##header end##";
        if (!stream_.findString(endMarker)) return false;
        int end = stream_.getInputLocation() - static_cast<int>(endMarker.size());
        std::string text(stream_.view().substr(start, end - start));
        replaceAll(text, "\r", "");
        std::string e = ceHasLine_ ? ce_ : ce_ + "\n";
        if (text.size() < cb_.size() + e.size()) {
            comment.clear();
            return true;
        }
        text = text.substr(cb_.size(), text.size() - cb_.size() - e.size());
        replaceAll(text, e + cb_, "\n");
        comment = std::move(text);
        return true;
    }

    UtlTextStream& stream_;
    const std::string& cb_;
    const std::string& ce_;
    bool ceHasLine_;
    std::string ceCRLF_;
};

} // namespace

bool KXRuntime::readGenerationHeader(UtlTextStream& stream, std::string& generator, std::string& version,
                                     std::string& date, std::string& comment) {
    const DtaGlobalProject& project = DtaGlobalProject::getInstance();
    stream.setInputLocation(0);
    std::string readGenerator, readVersion, readDate, readComment;
    HeaderReader reader(stream, project.getCommentBegin(), project.getCommentEnd());
    if (!reader.read(readGenerator, readVersion, readDate, readComment)) {
        stream.setInputLocation(0);
        return false;
    }
    generator = std::move(readGenerator);
    version = std::move(readVersion);
    date = std::move(readDate);
    comment = std::move(readComment);
    return true;
}

std::string KXRuntime::extractGenerationHeader(const std::string& file, std::string& generator,
                                               std::string& version, std::string& date) {
    std::string found;
    std::unique_ptr<UtlTextStream> stream = UtlTextStream::openInputFileFromIncludePath(file, found);
    if (!stream) return {};
    std::string comment;
    readGenerationHeader(*stream, generator, version, date, comment);
    return comment;
}

std::string KXRuntime::extractGenerationHeader(const std::string& file, DtaScriptVariable* generator,
                                               DtaScriptVariable* version, DtaScriptVariable* date) {
    auto valueOf = [](DtaScriptVariable* node) {
        return node ? std::string(node->getValueView()) : std::string();
    };
    std::string generatorText = valueOf(generator), versionText = valueOf(version), dateText = valueOf(date);
    std::string comment = extractGenerationHeader(file, generatorText, versionText, dateText);
    if (generator) generator->setValue(generatorText);
    if (version) version->setValue(versionText);
    if (date) date->setValue(dateText);
    return comment;
}

} // namespace Quarnefold
