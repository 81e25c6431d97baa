// The one error type of the library, and the exception that `exit` throws.
// Public header: C++17, standard headers only.
#ifndef QUARNEFOLD_UTLEXCEPTION_H
#define QUARNEFOLD_UTLEXCEPTION_H

#include <exception>
#include <string>

namespace Quarnefold {

class UtlTextStream;

/// A failure: a message, the script call stack as it stood where the failure
/// happened, and a flag telling that the message is complete and must not be
/// wrapped again.
class UtlException : public std::exception {
public:
    /// The trace is taken from the script call stack now.
    explicit UtlException(const std::string& message);
    explicit UtlException(const char* message);
    /// "line N, message", N being the current line of the stream being read.
    UtlException(UtlTextStream& stream, const std::string& message);
    UtlException(UtlTextStream& stream, const char* message);
    UtlException(UtlTextStream& stream, const std::string& traceStack, const std::string& message);
    /// Re-throws a caught failure with a rewritten message and its own trace.
    UtlException(const std::string& traceStack, const std::string& message, bool isFinal);

    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& getMessage() const noexcept { return message_; }
    const std::string& getTraceStack() const noexcept { return traceStack_; }
    bool isFinal() const noexcept { return isFinal_; }

private:
    std::string traceStack_;
    std::string message_;
    bool isFinal_ = false;
};

/// Thrown by the `exit` statement; `try`/`catch` lets it pass.
class UtlExitException : public std::exception {
public:
    explicit UtlExitException(int code) noexcept : code_(code) {}
    int getCode() const noexcept { return code_; }
    /// Scripts can catch this text through the grammar's `#try`.
    const char* what() const noexcept override { return "std::exception"; }

private:
    int code_;
};

} // namespace Quarnefold

#endif
