// The built-in rows of the runtime topics that stand on their own (numbers,
// texts, encodings, files, the system and the network), handed to the
// language table.
#pragma once

#include <span>

namespace Quarnefold {

struct Builtin;

std::span<const Builtin> numberFunctions();
std::span<const Builtin> numberProcedures();
std::span<const Builtin> stringFunctions();
std::span<const Builtin> stringProcedures();
/// Encodings and conversions, MD5 and UUID.
std::span<const Builtin> encodingFunctions();
/// Files, paths, directories and virtual files.
std::span<const Builtin> fileFunctions();
std::span<const Builtin> fileProcedures();
/// Dates, the environment and the process.
std::span<const Builtin> systemFunctions();
std::span<const Builtin> systemProcedures();
/// Sockets and HTTP.
std::span<const Builtin> networkFunctions();
std::span<const Builtin> networkProcedures();

} // namespace Quarnefold
