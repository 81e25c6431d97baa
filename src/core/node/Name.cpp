#include "core/node/Name.h"

#include <charconv>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include <tsl/robin_map.h>

namespace Quarnefold {

namespace {

struct Entry {
    std::string_view text; ///< points into the table's storage, NUL-terminated
    bool internal;
};

DtaFrameKind classify(std::string_view text) {
    static constexpr std::string_view prefix = "##stack##";
    if (!text.starts_with(prefix)) return DtaFrameKind::None;
    std::string_view rest = text.substr(prefix.size());
    if (!rest.starts_with(' ')) return DtaFrameKind::Other;
    rest.remove_prefix(1);
    struct Word {
        std::string_view word;
        DtaFrameKind kind;
        bool exact;
    };
    static constexpr Word words[] = {
        {"block", DtaFrameKind::Block, true},     {"catch", DtaFrameKind::Catch, true},
        {"foreach", DtaFrameKind::Foreach, true}, {"select", DtaFrameKind::Select, true},
        {"switch", DtaFrameKind::Switch, true},   {"specialize", DtaFrameKind::Specialize, true},
        {"script", DtaFrameKind::Script, true},   {"function", DtaFrameKind::Function, false},
        {"clause", DtaFrameKind::Clause, false},
    };
    for (const Word& w : words) {
        if (w.exact ? rest == w.word : rest.starts_with(w.word)) return w.kind;
    }
    return DtaFrameKind::Other;
}

/// A canonical decimal text ("0", or no leading zero) up to 2^31 - 1.
bool parseIndex(std::string_view text, std::uint32_t& n) {
    if (text.empty() || text.size() > 10) return false;
    if (text[0] == '0' && text.size() > 1) return false;
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (v > NameTable::maxIndex) return false;
    n = static_cast<std::uint32_t>(v);
    return true;
}

} // namespace

namespace name_detail {

class Table {
public:
    Table() {
        entries_.push_back({std::string_view("", 0), false});
        frameKinds_.push_back(DtaFrameKind::None);
        frameUses_.push_back(0);
        slotNames_.push_back(0);
        publish();
        add("project");
        add("this");
        add("null");
        add("");
    }

    NameId add(std::string_view text) {
        // Ids of the table stay below the one that attribute lists reserve.
        if (entries_.size() >= NameTable::maxIndex) throw std::length_error("too many distinct names");
        storage_.emplace_back(text);
        std::string_view stored = storage_.back();
        NameId id = static_cast<NameId>(entries_.size());
        entries_.push_back({stored, stored.starts_with("##")});
        frameKinds_.push_back(classify(stored));
        frameUses_.push_back(0);
        slotNames_.push_back(0);
        publish();
        ids_.emplace(stored, id);
        return id;
    }

    NameId find(std::string_view text) const {
        auto it = ids_.find(text);
        return it == ids_.end() ? NameTable::none : it->second;
    }

    Entry& entry(NameId id) { return entries_[id]; }
    bool valid(NameId id) const { return id < entries_.size(); }

    std::string_view decimal(std::uint32_t n) {
        if (n < denseLimit) {
            if (n >= dense_.size()) dense_.resize(std::max<std::size_t>(n + 1, dense_.size() * 2), nullptr);
            if (!dense_[n]) dense_[n] = store(n);
            return dense_[n];
        }
        auto it = sparse_.find(n);
        if (it != sparse_.end()) return it->second;
        const char* text = store(n);
        sparse_.emplace(n, text);
        return text;
    }

private:
    static constexpr std::uint32_t denseLimit = 1u << 22;

    void publish() {
        NameTable::frameKinds_ = frameKinds_.data();
        NameTable::frameUses_ = frameUses_.data();
        NameTable::slotNames_ = slotNames_.data();
    }

    const char* store(std::uint32_t n) {
        char buffer[16];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
        storage_.emplace_back(buffer, result.ptr);
        return storage_.back().c_str();
    }

    std::deque<std::string> storage_;
    std::vector<Entry> entries_;
    std::vector<DtaFrameKind> frameKinds_;
    std::vector<std::uint32_t> frameUses_;
    std::vector<std::uint8_t> slotNames_;
    // The hash is stored beside each entry: probing then touches a name's
    // text only when the hashes agree, which matters once keys number tens of
    // thousands and their texts lie cold in memory.
    tsl::robin_map<std::string_view, NameId, std::hash<std::string_view>, std::equal_to<std::string_view>,
                   std::allocator<std::pair<std::string_view, NameId>>, true>
        ids_;
    std::vector<const char*> dense_;
    tsl::robin_map<std::uint32_t, const char*> sparse_;
};

} // namespace name_detail

namespace {

using name_detail::Table;

// Made on first use, so that nodes built during static initialisation find
// it; a plain pointer needs no guard on the hot path (one script thread), and
// the table is never destroyed because nodes may outlive every other static.
Table* instance = nullptr;

Table& table() {
    if (!instance) [[unlikely]]
        instance = new Table;
    return *instance;
}

} // namespace

NameId NameTable::intern(std::string_view text) {
    std::uint32_t n;
    if (parseIndex(text, n)) return fromIndex(n);
    Table& t = table();
    NameId id = t.find(text);
    return id != none ? id : t.add(text);
}

NameId NameTable::find(std::string_view text) {
    std::uint32_t n;
    if (parseIndex(text, n)) return fromIndex(n);
    return table().find(text);
}

std::string_view NameTable::text(NameId id) {
    if (isIndex(id)) return table().decimal(indexOf(id));
    return table().entry(id).text;
}

bool NameTable::isInternal(NameId id) {
    return !isIndex(id) && table().entry(id).internal;
}

} // namespace Quarnefold
