// Small helpers shared by the parsers of the script language: located errors,
// blank skipping and the guard that keeps a deeply nested text from running
// the native stack out.
#pragma once

#include <string>
#include <string_view>

#include "UtlException.h"
#include "commands/Language.h"
#include "core/stream/UtlTextStream.h"

namespace Quarnefold::parsing {

/// A syntax error at the stream's line: "line N, message".
[[noreturn]] inline void fail(UtlTextStream& stream, const std::string& message) {
    throw UtlException(stream, message);
}

inline void skip(UtlTextStream& stream) {
    stream.skipEmptyCpp();
}

/// Skips blanks and comments, then consumes `c` when it comes next.
inline bool accept(UtlTextStream& stream, char c) {
    stream.skipEmptyCpp();
    return stream.readIfEqualToChar(c);
}

/// Skips blanks and comments and requires `c`.
inline void expect(UtlTextStream& stream, char c, const std::string& message) {
    if (!accept(stream, c)) fail(stream, message);
}

/// A string literal and the ones that follow it with only blanks or comments
/// between, joined into one text; false, with nothing consumed, when no
/// literal comes first.
inline bool readJoinedStrings(UtlTextStream& stream, std::string& text) {
    if (!stream.readPythonString(text)) return false;
    for (;;) {
        int location = stream.getInputLocation();
        stream.skipEmptyCpp();
        std::string more;
        if (!stream.readPythonString(more)) {
            stream.setInputLocation(location);
            return true;
        }
        text += more;
    }
}

/// The words between `in` and the container of a foreach or forfile loop.
struct LoopModifiers {
    bool sorted = false;
    bool noCase = false; ///< implies sorted
    bool reverse = false;
    bool byValue = false;
    int cascading = 0; ///< a CASCADING_TYPE
};

/// Reads them, failing on a repeated word; `reverse` and `by_value` belong
/// to foreach alone and end the list of a forfile.
LoopModifiers parseLoopModifiers(UtlTextStream& stream, bool foreach);

/// The module that a `#use` loaded under that name; fails when none did.
inline DynPackage* findModule(UtlTextStream& stream, const std::string& name) {
    auto find = language().findPackage;
    DynPackage* module = find ? find(name) : nullptr;
    if (module == nullptr)
        fail(stream, "unknown module '" + name + "'; type '#use' to load the dynamic library");
    return module;
}

/// The function `member` of a module; fails when the module exports none.
inline GrfFunction* findModuleFunction(UtlTextStream& stream, DynPackage& module, const std::string& name,
                                       const std::string& member) {
    GrfFunction* function = language().moduleFunction(module, member);
    if (function == nullptr)
        fail(stream, "the module '" + name + "' doesn't export the function '" + name + "::" + member + "'");
    return function;
}

/// Fails when the module exports no variable `member`.
inline void requireModuleVariable(UtlTextStream& stream, DynPackage& module, const std::string& name,
                                  const std::string& member) {
    if (language().moduleVariable(module, member) == nullptr)
        fail(stream, "the module '" + name + "' doesn't export the variable '" + name + "::" + member + "'");
}

/// Raises a located error when the text nests deeper than the native stack
/// allows; every recursion of the parser passes here.
void checkNesting(UtlTextStream& stream);

/// The byte as it appears in messages: 'c', or "end of file".
std::string describeNext(int c);

} // namespace Quarnefold::parsing
