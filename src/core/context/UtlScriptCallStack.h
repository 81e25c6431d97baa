// The script call stack: one frame per running function, clause or joint point,
// each holding the script file, a description and the offset of the command
// that runs in it. Exceptions and warnings turn it into text.
#pragma once

#include <string>
#include <vector>

namespace Quarnefold {

class UtlScriptCallStack {
public:
    /// Three words: both texts are borrowed from the command or function that
    /// pushed the frame and outlive it.
    struct Frame {
        const char* fileName; ///< null for a frame without a file
        const char* description;
        int location; ///< byte offset of the running command in the file
    };

    /// Pushes a frame for the lifetime of the scope, also when an exception passes.
    UtlScriptCallStack(const char* fileName, const char* description, int location) {
        push(fileName, description, location);
    }
    ~UtlScriptCallStack() { pop(); }
    UtlScriptCallStack(const UtlScriptCallStack&) = delete;
    UtlScriptCallStack& operator=(const UtlScriptCallStack&) = delete;

    static void push(const char* fileName, const char* description, int location) {
        if (frames_.capacity() == 0) frames_.reserve(initialCapacity);
        frames_.push_back({fileName, description, location});
    }
    static void pop() noexcept {
        if (!frames_.empty()) frames_.pop_back();
    }

    /// Called before every command: the first call pushes the "main scope" frame,
    /// which is never popped.
    static void setLocation(const char* fileName, int location) {
        if (frames_.empty()) pushMainScope();
        Frame& top = frames_.back();
        top.fileName = fileName;
        top.location = location;
    }

    static const std::vector<Frame>& frames() noexcept { return frames_; }

    /// A run of its own, such as a command line: for its lifetime the stack
    /// starts empty, so its traces begin with its own main scope and never
    /// with a frame that an earlier run at the top level left behind; the
    /// frames that were there come back when it ends.
    class Run {
    public:
        Run() noexcept { saved_.swap(frames_); }
        ~Run() { frames_.swap(saved_); }
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

    private:
        std::vector<Frame> saved_;
    };

    /// One line per frame, outermost first: "base(line): description", or
    /// "\"file\" offset[n]: description" when the file cannot be read any more.
    /// Each distinct file costs one stat; its line table is read once and kept
    /// while the file stays the same.
    static std::string getTrace();
    /// "base(line)" of an offset in a script file, as a trace names it, or
    /// "\"file\" offset[n]" when the file cannot be read.
    static std::string locationOf(const char* fileName, int location);

private:
    /// Out of line, so that the inline `setLocation` stays small in the
    /// native frame of every caller.
    static void pushMainScope();
    static constexpr std::size_t initialCapacity = 128;
    // Constant-initialised, so a failure raised during anyone's static
    // initialisation still finds a valid (empty) stack.
    static constinit inline std::vector<Frame> frames_{};
};

} // namespace Quarnefold
