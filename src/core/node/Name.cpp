#include "core/node/Name.h"

#include <charconv>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <tsl/robin_map.h>

namespace Quarnefold {

namespace {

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
        texts_.push_back(store(std::string_view()));
        frameKinds_.push_back(DtaFrameKind::None);
        frameUses_.push_back(0);
        slotNames_.push_back(0);
        publish();
        add("project");
        add("this");
        add("null");
        add("");
    }

    NameId add(std::string_view text) { return add(text, NameTable::hashOf(text)); }
    NameId add(std::string_view text, std::uint32_t hash) {
        // Ids of the table stay below the one that attribute lists reserve.
        if (texts_.size() >= NameTable::maxIndex) throw std::length_error("too many distinct names");
        std::string_view stored = store(text);
        NameId id = static_cast<NameId>(texts_.size());
        texts_.push_back(stored);
        frameKinds_.push_back(classify(stored));
        frameUses_.push_back(0);
        slotNames_.push_back(0);
        publish();
        if ((size_ + 1) * 2 > slots_.size()) grow();
        std::size_t i = hash & mask_;
        while (slots_[i].id != NameTable::none)
            i = (i + 1) & mask_;
        slots_[i] = {hash, id};
        ++size_;
        return id;
    }

    NameId find(std::string_view text) const { return find(text, NameTable::hashOf(text)); }
    NameId find(std::string_view text, std::uint32_t hash) const {
        if (size_ == 0) return NameTable::none;
        for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const Slot& slot = slots_[i];
            if (slot.id == NameTable::none) return NameTable::none;
            if (slot.hash == hash && texts_[slot.id] == text) return slot.id;
        }
    }

    std::string_view text(NameId id) const { return texts_[id]; }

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
        NameTable::texts_ = texts_.data();
        NameTable::frameKinds_ = frameKinds_.data();
        NameTable::frameUses_ = frameUses_.data();
        NameTable::slotNames_ = slotNames_.data();
    }

    const char* store(std::uint32_t n) {
        char buffer[16];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
        return store(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer))).data();
    }

    /// A NUL-terminated copy of text that lives as long as the process.
    std::string_view store(std::string_view text) {
        std::size_t need = text.size() + 1;
        if (need > left_) {
            // A long text gets a chunk of its own; the current one goes on.
            std::size_t size = need > chunkSize / 4 ? need : chunkSize;
            chunks_.emplace_back(new char[size]);
            if (size != chunkSize) {
                char* own = chunks_.back().get();
                std::memcpy(own, text.data(), text.size());
                own[text.size()] = '\0';
                return {own, text.size()};
            }
            next_ = chunks_.back().get();
            left_ = size;
        }
        char* copy = next_;
        if (!text.empty()) std::memcpy(copy, text.data(), text.size());
        copy[text.size()] = '\0';
        next_ += need;
        left_ -= need;
        return {copy, text.size()};
    }

    void grow() {
        std::size_t capacity = slots_.empty() ? 64 : slots_.size() * 2;
        std::vector<Slot> old(capacity);
        old.swap(slots_);
        mask_ = capacity - 1;
        for (const Slot& slot : old) {
            if (slot.id == NameTable::none) continue;
            std::size_t i = slot.hash & mask_;
            while (slots_[i].id != NameTable::none)
                i = (i + 1) & mask_;
            slots_[i] = slot;
        }
    }

    static constexpr std::size_t chunkSize = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> chunks_;
    char* next_ = nullptr;
    std::size_t left_ = 0;
    /// Every name's text, NUL-terminated in the chunks, by id.
    std::vector<std::string_view> texts_;
    std::vector<DtaFrameKind> frameKinds_;
    std::vector<std::uint32_t> frameUses_;
    std::vector<std::uint8_t> slotNames_;
    // From a text's hash to its id, by linear probing; id `none` marks a free
    // slot. The hash is kept in the slot, so a probe reads a name's text only
    // when the hashes agree, and growing reads no text at all.
    struct Slot {
        std::uint32_t hash = 0;
        NameId id = NameTable::none;
    };
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t size_ = 0;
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
    return intern(text, hashOf(text));
}

NameId NameTable::intern(std::string_view text, std::uint32_t hash) {
    std::uint32_t n;
    if (parseIndex(text, n)) return fromIndex(n);
    Table& t = table();
    NameId id = t.find(text, hash);
    return id != none ? id : t.add(text, hash);
}

NameId NameTable::find(std::string_view text) {
    std::uint32_t n;
    if (parseIndex(text, n)) return fromIndex(n);
    return table().find(text);
}

std::string_view NameTable::textSlowly(NameId id) {
    if (isIndex(id)) return table().decimal(indexOf(id));
    return table().text(id);
}

bool NameTable::indexOfDigits(std::string_view text, std::uint32_t& n) {
    return parseIndex(text, n);
}

bool NameTable::isInternal(NameId id) {
    return !isIndex(id) && text(id).starts_with("##");
}

} // namespace Quarnefold
