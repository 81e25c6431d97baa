/*
 * Looks up the table row of a predefined procedure by its script name, and runs a call by handing
 * the row's native function the argument expressions unevaluated.
 */
#include "commands/GrfPredefinedProcedure.h"

#include <cstring>
#include <tsl/robin_map.h>

#include "UtlException.h"
#include "commands/GrfVisitor.h"
#include "commands/Language.h"

namespace Quarnefold {

const Builtin* GrfPredefinedProcedure::findProcedure(const std::string& name) {
    // Built at the first lookup and kept, so tables added later are not seen. On a duplicate name
    // `emplace` keeps the first row.
    static const auto registry = [] {
        tsl::robin_map<std::string_view, const Builtin*> map;
        std::size_t rows = 0;
        for (auto& table : language().procedureTables)
            rows += table.size();
        map.reserve(rows);
        for (auto& table : language().procedureTables)
            for (const Builtin& row : table)
                map.emplace(row.name, &row);
        return map;
    }();
    auto it = registry.find(name);
    return it == registry.end() ? nullptr : it->second;
}

void GrfPredefinedProcedure::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

const char* GrfPredefinedProcedure::getFunctionName() const {
    return std::strcmp(row_.name, "error") == 0 ? nullptr : row_.name;
}

int GrfPredefinedProcedure::executeInternal(DtaScriptVariable& visibility) {
    // The native function gets a bare array without a length, so too few arguments must stop here,
    // before the call is counted.
    if (static_cast<int>(parameters_.size()) < row_.arity)
        throw UtlException(std::string("internal error: too few arguments in the call of '") + row_.name +
                           "'");
    ++row_.counter;
    if (row_.execute != nullptr) return row_.execute(*this, visibility, parameters_.data());
    std::string ignored;
    row_.invoke(visibility, parameters_.data(), ignored);
    return INTERRUPTION_NONE;
}

} // namespace Quarnefold
