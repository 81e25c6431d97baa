/*
 * Numbers declared classes through one shared table, so that an integer type word can lead back to
 * its class, or to null once the class is destroyed.
 */
#include "commands/DtaClass.h"

#include <vector>

namespace Quarnefold {

namespace {
// Entries are never removed: an id never names another class.
std::vector<DtaClass*>& classTable() {
    static std::vector<DtaClass*> table;
    return table;
}
} // namespace

DtaClass::DtaClass(GrfBlock* owner, const std::string& name) : owner_(owner), name_(name) {
    classTable().push_back(this);
    // The third class gets 3 << 8 = 768, leaving the low eight bits for the parameter type that
    // getTypeWord adds.
    idWord_ = static_cast<int>(classTable().size()) << 8;
}

DtaClass::~DtaClass() {
    classTable()[static_cast<size_t>(idWord_ >> 8) - 1] = nullptr;
}

int DtaClass::getAttributeType(const std::string& name) const {
    auto found = attributes_.find(name);
    return found == attributes_.end() ? -1 : found->second;
}

bool DtaClass::setAttribute(const std::string& name, int typeWord, DtaClass*) {
    return attributes_.emplace(name, typeWord).second;
}

DtaClass* DtaClass::getClass(int typeWord) {
    // Below 256 the id would be 0 or negative, and id - 1 would index outside the table.
    if (typeWord < 256) return nullptr;
    size_t id = static_cast<size_t>(typeWord >> 8);
    if (id > classTable().size()) return nullptr;
    return classTable()[id - 1];
}

} // namespace Quarnefold
