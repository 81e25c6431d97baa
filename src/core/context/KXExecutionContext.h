// The execution context that every run shares: the current input that the
// scanning built-ins read, the current output that templates write, the
// current "this" node, the registry of compiled scripts and that of external
// functions. Whatever a run installs goes through a scoped switch that puts
// the previous value back on every way out, so nested runs stack.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/node/DtaNodeContext.h"

namespace Quarnefold {

class UtlException;
class UtlTextStream;
class EXECUTE_FUNCTION;
class CppParsingTree_var;

/// A C++ function registered for a script function declared `external`.
using EXTERNAL_FUNCTION = std::string (*)(CppParsingTree_var* arguments);

class KXExecutionContext {
public:
    KXExecutionContext() = delete;

    static UtlTextStream* getInputStream() { return input_; }
    static UtlTextStream* getOutputStream() { return output_; }
    /// Prefer the switches; a bare set restores nothing.
    static void setInputStream(UtlTextStream* stream) { input_ = stream; }
    static void setOutputStream(UtlTextStream* stream) { output_ = stream; }
    /// Where the current output is kept, for the generations that switch it.
    static UtlTextStream** outputStreamSlot() { return &output_; }

    /// Enters a compiled script under a name, replacing an earlier one.
    static void registerScript(const std::string& name, EXECUTE_FUNCTION* script);
    /// The script registered under the file name cut before its first '.';
    /// null for a null name or when none is registered.
    static EXECUTE_FUNCTION* getRegisteredScript(const char* fileName);

    static void registerExternalFunction(const std::string& signature, EXTERNAL_FUNCTION function);
    /// Null when nothing is registered under exactly that signature.
    static EXTERNAL_FUNCTION getExternalFunction(const std::string& signature);

private:
    static inline UtlTextStream* input_ = nullptr;
    static inline UtlTextStream* output_ = nullptr;
};

class KXThisTreeSwitch {
public:
    explicit KXThisTreeSwitch(DtaScriptVariable* node) : scope_(node) {}

private:
    DtaThisNodeScope scope_;
};

class KXInputStreamSwitch {
public:
    explicit KXInputStreamSwitch(UtlTextStream* stream) : previous_(KXExecutionContext::getInputStream()) {
        KXExecutionContext::setInputStream(stream);
    }
    ~KXInputStreamSwitch() { KXExecutionContext::setInputStream(previous_); }
    KXInputStreamSwitch(const KXInputStreamSwitch&) = delete;
    KXInputStreamSwitch& operator=(const KXInputStreamSwitch&) = delete;

private:
    UtlTextStream* previous_;
};

class KXOutputStreamSwitch {
public:
    explicit KXOutputStreamSwitch(UtlTextStream* stream) : previous_(KXExecutionContext::getOutputStream()) {
        KXExecutionContext::setOutputStream(stream);
    }
    ~KXOutputStreamSwitch() { KXExecutionContext::setOutputStream(previous_); }
    KXOutputStreamSwitch(const KXOutputStreamSwitch&) = delete;
    KXOutputStreamSwitch& operator=(const KXOutputStreamSwitch&) = delete;

private:
    UtlTextStream* previous_;
};

/// A file as the current input: a virtual file of that name first, then the
/// file, then the include paths. A missing file throws before anything changes.
class KXInputFileScope {
public:
    explicit KXInputFileScope(const std::string& fileName);
    ~KXInputFileScope();
    KXInputFileScope(const KXInputFileScope&) = delete;
    KXInputFileScope& operator=(const KXInputFileScope&) = delete;

    /// "file(line):", an end of line, then the message.
    std::string buildErrorMessage(const UtlException& exception) const;

private:
    std::string fileName_;
    UtlTextStream* previous_;
    std::unique_ptr<UtlTextStream> stream_;
};

/// A text as the current input.
class KXInputStringScope {
public:
    explicit KXInputStringScope(const std::string& text);
    ~KXInputStringScope();
    KXInputStringScope(const KXInputStringScope&) = delete;
    KXInputStringScope& operator=(const KXInputStringScope&) = delete;

    /// The text between two rulers (when not empty), "line N:", then the message.
    std::string buildErrorMessage(const UtlException& exception) const;

private:
    UtlTextStream* previous_;
    std::unique_ptr<UtlTextStream> stream_;
};

} // namespace Quarnefold
