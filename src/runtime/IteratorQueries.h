// The questions a script asks of an index variable (a `foreach` index or an
// iterator made by createIterator): first, last, key, index, prec and next.
// They have no place in the public runtime face: a translated script answers
// them from its own loop variables.
#pragma once

#include <string>
#include <string_view>

#include "core/node/Name.h"

namespace Quarnefold {

class DtaScriptVariable;

enum class IteratorQuery { first, last, key, index, prec, next };

/// The script name of the query.
const char* iteratorQueryName(IteratorQuery query);

/// Looks the variable up by name as an iterator variable from the visibility
/// and appends the query's answer ("true" or "" for the tests, the key, the
/// index as decimal text). prec and next move the iterator. Throws the
/// query's error when no such variable exists or when it holds no iterator.
void askIterator(IteratorQuery query, DtaScriptVariable& visibility, std::string_view name, std::string& out);
/// As above for the iterator named `id`, the interned `name`.
void askIterator(IteratorQuery query, DtaScriptVariable& visibility, NameId id, std::string_view name,
                 std::string& out);

} // namespace Quarnefold
