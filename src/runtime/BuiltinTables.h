// The tables of built-in rows that the runtime floor hands to the language
// table, one pair per topic.
#pragma once

#include <span>

namespace Quarnefold {

struct Builtin;

std::span<const Builtin> consoleFunctions();
std::span<const Builtin> consoleProcedures();
/// Rows the script tests and benchmarks need before their topics are complete;
/// a topic's own row of the same name comes first and wins.
std::span<const Builtin> essentialFunctions();
std::span<const Builtin> essentialProcedures();

} // namespace Quarnefold
