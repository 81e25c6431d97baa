// The console of the interpreter as a chain of handlers: every trace, prompt
// and console input goes to the handler installed last, which serves it or
// passes it on to the one installed before it. Without any handler the
// process's standard input and output serve.
// Public header: C++17, standard headers only.
#ifndef QUARNEFOLD_KXEXTERNALHANDLING_H
#define QUARNEFOLD_KXEXTERNALHANDLING_H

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

} // namespace Quarnefold

#endif
