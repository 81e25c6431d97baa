/*
 * Keeps named texts in one process-wide map and hands them out by pointer or by copy. Creating
 * adds or replaces an entry, while saving and appending refuse a name that is absent. Temporary
 * names come from a counter that creation raises, and removal or clearing lowers. Nothing here
 * takes a lock, so callers on several threads must serialise their calls.
 */
#include "core/files/VirtualFiles.h"

#include <charconv>
#include <map>

#include "core/files/IncludePaths.h"

namespace Quarnefold {

namespace {

std::map<std::string, std::string, std::less<>>& store() {
    static std::map<std::string, std::string, std::less<>> files;
    // The transparent comparator lets lookups take a string_view without building a string key.
    return files;
}

/// No temporary name below this number is free; keeps a run of temporary
/// files from testing every earlier name again.
unsigned long long lowestMaybeFree = 0;

constexpr std::string_view temporaryPrefix = ".~#";

/// The number of a name written exactly as a temporary name makes it.
bool temporaryNumber(std::string_view name, unsigned long long& number) {
    if (name.substr(0, temporaryPrefix.size()) != temporaryPrefix) return false;
    std::string_view digits = name.substr(temporaryPrefix.size());
    // A leading zero is refused because std::to_string never writes one: ".~#0" counts, ".~#07"
    // does not.
    if (digits.empty() || (digits.size() > 1 && digits[0] == '0')) return false;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Rejects trailing characters, as in ".~#12x", and numbers too large for the type.
    return error == std::errc() && end == digits.data() + digits.size();
}

} // namespace

bool UtlVirtualFiles::existVirtualFile(std::string_view name) {
    return findVirtualFile(name) != nullptr;
}

const std::string* UtlVirtualFiles::findVirtualFile(std::string_view name) {
    auto& files = store();
    if (files.empty()) return nullptr;
    auto it = files.find(name);
    // Map nodes stay put, so adding or removing other names leaves this pointer valid.
    return it == files.end() ? nullptr : &it->second;
}

bool UtlVirtualFiles::loadVirtualFile(std::string_view name, std::string& content) {
    const std::string* found = findVirtualFile(name);
    if (found == nullptr) return false;
    content = *found;
    return true;
}

void UtlVirtualFiles::createVirtualFile(std::string_view name, std::string_view content) {
    auto& files = store();
    auto it = files.find(name);
    if (it == files.end()) it = files.emplace(std::string(name), std::string()).first;
    it->second.assign(content);
}

bool UtlVirtualFiles::saveVirtualFile(std::string_view name, std::string_view content) {
    auto& files = store();
    auto it = files.find(name);
    if (it == files.end()) return false;
    it->second.assign(content);
    return true;
}

bool UtlVirtualFiles::appendVirtualFile(std::string_view name, std::string_view text) {
    auto& files = store();
    auto it = files.find(name);
    if (it == files.end()) return false;
    it->second.append(text);
    return true;
}

bool UtlVirtualFiles::removeVirtualFile(std::string_view name) {
    auto& files = store();
    auto it = files.find(name);
    if (it == files.end()) return false;
    files.erase(it);
    unsigned long long number;
    // Keeps every number below the mark taken. With 0 to 4 in use and the mark at 5, removing
    // ".~#2" lowers it to 2; the next creation takes 2, and the one after tests 3 and 4 before
    // taking 5.
    if (temporaryNumber(name, number) && number < lowestMaybeFree) lowestMaybeFree = number;
    return true;
}

std::string UtlVirtualFiles::createVirtualTemporaryFile(std::string_view content) {
    auto& files = store();
    std::string name;
    for (unsigned long long n = lowestMaybeFree;; ++n) {
        name.assign(temporaryPrefix).append(std::to_string(n));
        // A name above the mark may already exist through createVirtualFile, so each candidate is
        // tested.
        if (files.find(name) == files.end()) {
            lowestMaybeFree = n + 1;
            break;
        }
    }
    files.emplace(name, std::string(content));
    return name;
}

bool UtlVirtualFiles::existVirtualOrRealFile(std::string_view name) {
    return existVirtualFile(name) || UtlIncludePaths::canOpenForReading(name);
}

void UtlVirtualFiles::clear() {
    store().clear();
    // The mark must fall with the store, or numbering would not restart at 0.
    lowestMaybeFree = 0;
}

} // namespace Quarnefold
