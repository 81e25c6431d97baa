// The console of the interpreter as a chain of handlers: every trace, prompt
// and console input goes to the handler installed last, which serves it or
// passes it on to the one installed before it. Without any handler the
// process's standard input and output serve.
// The library's handlers capture traces into a text (quiet blocks, quiet
// evaluations, CGI mode), read input from a text or a file and write traces
// into a file (the standard-input redirections, -stdin and -stdout).
// Public header: C++17, standard headers only.
#ifndef QUARNEFOLD_KXEXTERNALHANDLING_H
#define QUARNEFOLD_KXEXTERNALHANDLING_H

#include <memory>
#include <string>

namespace Quarnefold {

class KXExternalHandling {
public:
    /// Becomes the head of the chain; the previous head is its next handler.
    KXExternalHandling();
    /// Leaves the chain; handlers live in scopes, so normally the head goes.
    virtual ~KXExternalHandling();
    KXExternalHandling(const KXExternalHandling&) = delete;
    KXExternalHandling& operator=(const KXExternalHandling&) = delete;

    /// One line of input, without its end of line.
    virtual std::string inputLine(bool echo) = 0;
    /// One character of input, or the empty text.
    virtual std::string inputKey(bool echo) = 0;
    /// The text followed by an end of line.
    virtual void traceLine(const std::string& text) = 0;
    virtual void traceText(const std::string& text) = 0;

    KXExternalHandling* getNext() const { return next_; }
    /// The head of the chain, null when none is installed.
    static KXExternalHandling* getCurrent();

protected:
    /// The same request to the next handler, or to the process's console.
    std::string nextInputLine(bool echo);
    std::string nextInputKey(bool echo);
    void nextTraceLine(const std::string& text);
    void nextTraceText(const std::string& text);

private:
    KXExternalHandling* next_;
};

class UtlTextStream;

/// Captures every trace; input passes to the next handler.
class KXQuietOutput : public KXExternalHandling {
public:
    KXQuietOutput() = default;
    const std::string& getOutput() const { return output_; }
    std::string inputLine(bool echo) override { return nextInputLine(echo); }
    std::string inputKey(bool echo) override { return nextInputKey(echo); }
    void traceLine(const std::string& text) override;
    void traceText(const std::string& text) override { output_ += text; }

private:
    std::string output_;
};

/// Serves input from a stream and traces into a stream, each when present;
/// what it lacks goes to the next handler.
class KXStandardInputOutput : public KXExternalHandling {
public:
    /// Input read from `text`; traces pass on.
    explicit KXStandardInputOutput(const std::string& text);
    ~KXStandardInputOutput() override;

    std::string inputLine(bool echo) override;
    std::string inputKey(bool echo) override;
    void traceLine(const std::string& text) override;
    void traceText(const std::string& text) override;

protected:
    KXStandardInputOutput() = default;
    std::unique_ptr<UtlTextStream> input_;
    std::unique_ptr<UtlTextStream> output_;
    std::string outputFile_;
};

/// Input from a file (through the include paths) and traces into a file,
/// either name being empty for none. The output reaches its file only
/// through `save`, which reports a failure; the destructor never writes.
class KXFileStandardInputOutput : public KXStandardInputOutput {
public:
    /// Throws the stream's error when the input file cannot be read, leaving
    /// the chain as it was.
    KXFileStandardInputOutput(const std::string& inputFile, const std::string& outputFile);
    /// Writes the captured output into its file (directories created).
    void save();
};

} // namespace Quarnefold

#endif
