#include "core/UtlScriptCallStack.h"

#include <fstream>
#include <iterator>

namespace Quarnefold {

namespace {

// Line of a byte offset in a script file, or 0 when the file cannot be read.
int lineOfOffset(const char* fileName, int offset) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return 0;
    int line = 1;
    std::istreambuf_iterator<char> it(in), end;
    for (int i = 0; i < offset && it != end; ++i, ++it)
        if (*it == '\n') ++line;
    return line;
}

std::string baseName(const char* fileName) {
    std::string name(fileName);
    auto cut = name.find_last_of("/\\");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

} // namespace

std::string UtlScriptCallStack::getTrace() {
    std::string trace;
    for (const Frame& frame : frames_) {
        if (frame.fileName) {
            if (int line = lineOfOffset(frame.fileName, frame.location))
                trace += baseName(frame.fileName) + "(" + std::to_string(line) + "): ";
            else
                trace += "\"" + std::string(frame.fileName) + "\" offset[" + std::to_string(frame.location) +
                         "]: ";
        }
        trace += frame.description;
        trace += '\n';
    }
    return trace;
}

} // namespace Quarnefold
