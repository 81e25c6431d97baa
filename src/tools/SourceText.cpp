#include "tools/SourceText.h"

#include <algorithm>

#include "core/files/IncludePaths.h"

namespace Quarnefold {

SourceText::SourceText(const std::string& name) {
    platform::File file = UtlIncludePaths::openInputFileStreamFromIncludePath(name, path_);
    int error = 0;
    if (!file.isOpen() || !file.readAll(text_, error)) return;
    if (path_.empty()) path_ = name;
    opened_ = true;
    lineStarts_.push_back(0);
    for (std::size_t i = 0; i < text_.size(); ++i)
        if (text_[i] == '\n') lineStarts_.push_back(i + 1);
    // A final newline opens no further line: "a\n" gives starts 0 and 2, and the 2 is dropped. An
    // empty file keeps its single start.
    if (lineStarts_.back() == text_.size() && lineStarts_.size() > 1) lineStarts_.pop_back();
}

int SourceText::getLineNumber(int location) const {
    auto position = static_cast<std::size_t>(std::max(location, 0));
    auto next = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), position);
    return static_cast<int>(next - lineStarts_.begin());
}

bool SourceText::getLineBounds(int line, int& begin, int& end) const {
    if (line < 1 || line > getLineCount()) return false;
    begin = static_cast<int>(lineStarts_[static_cast<std::size_t>(line - 1)]);
    end = line < getLineCount() ? static_cast<int>(lineStarts_[static_cast<std::size_t>(line)])
                                : static_cast<int>(text_.size());
    return begin < end;
}

std::string_view SourceText::getLine(int line) const {
    int begin = 0, end = 0;
    if (!getLineBounds(line, begin, end)) return {};
    std::string_view content(text_.data() + begin, static_cast<std::size_t>(end - begin));
    // The newline goes first, so that a CRLF ending exposes its '\r'.
    if (!content.empty() && content.back() == '\n') content.remove_suffix(1);
    if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
    return content;
}

} // namespace Quarnefold
