// The script call stack: one frame per running function, clause or joint point,
// each holding the script file, a description and the offset of the command
// that runs in it. Exceptions and warnings turn it into text.
#pragma once

#include <string>
#include <vector>

namespace Quarnefold {

class UtlScriptCallStack {
public:
    struct Frame {
        const char* fileName; ///< borrowed; null for a frame without a file
        const char* description;
        int location;
    };

    /// Pushes a frame for the lifetime of the scope, also when an exception passes.
    UtlScriptCallStack(const char* fileName, const char* description, int location) {
        push(fileName, description, location);
    }
    ~UtlScriptCallStack() { pop(); }
    UtlScriptCallStack(const UtlScriptCallStack&) = delete;
    UtlScriptCallStack& operator=(const UtlScriptCallStack&) = delete;

    static void push(const char* fileName, const char* description, int location) {
        frames_.push_back({fileName, description, location});
    }
    static void pop() { frames_.pop_back(); }

    /// Called before every command: the first call pushes the "main scope" frame,
    /// which is never popped.
    static void setLocation(const char* fileName, int location) {
        if (frames_.empty()) frames_.push_back({nullptr, "main scope", 0});
        Frame& top = frames_.back();
        top.fileName = fileName;
        top.location = location;
    }

    static const std::vector<Frame>& frames() { return frames_; }

    /// One line per frame, outermost first: "base(line): description".
    static std::string getTrace();

private:
    static inline std::vector<Frame> frames_ = [] {
        std::vector<Frame> v;
        v.reserve(128);
        return v;
    }();
};

} // namespace Quarnefold
