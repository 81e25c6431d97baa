// A script file read once, with the offset where each of its lines starts:
// the profiler's listing and the debugger's displays turn the offsets that
// commands carry into line numbers and columns through it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Quarnefold {

class SourceText {
public:
    /// Reads the file as named or along the include paths; `isOpen` tells.
    explicit SourceText(const std::string& name);

    bool isOpen() const { return opened_; }
    /// The name under which the file opened.
    const std::string& getPath() const { return path_; }
    const std::string& text() const { return text_; }
    const std::vector<std::size_t>& lineStarts() const { return lineStarts_; }
    int getLineCount() const { return static_cast<int>(lineStarts_.size()); }

    /// The line that holds the offset; lines count from 1.
    int getLineNumber(int location) const;
    /// The text of a line without its end of line; empty beyond the file.
    std::string_view getLine(int line) const;
    /// Offsets of the start of a line and of the next one; false beyond the file.
    bool getLineBounds(int line, int& begin, int& end) const;

private:
    std::string path_;
    std::string text_;
    std::vector<std::size_t> lineStarts_;
    bool opened_ = false;
};

} // namespace Quarnefold
