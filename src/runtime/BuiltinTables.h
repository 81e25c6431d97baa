// The tables of built-in rows that the runtime floor hands to the language
// table, one pair per topic.
#pragma once

#include <span>

namespace Quarnefold {

struct Builtin;

std::span<const Builtin> consoleFunctions();
std::span<const Builtin> consoleProcedures();

} // namespace Quarnefold
