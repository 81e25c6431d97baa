#include "core/node/DtaArrayContainer.h"

#include <algorithm>

#include "core/context/ShortCuts.h"
#include "core/node/DtaArrayIterator.h"
#include "core/node/DtaScriptVariable.h"

namespace Quarnefold {

namespace {

/// Below this size a key is found faster by scanning than through a hash.
constexpr int scanLimit = 8;
/// The size from which the first key lookup builds the index for good.
constexpr int indexSize = 12;

} // namespace

// Objects and lists of a parse tree each hold one: it fits the allocator's
// 80-byte chunks.
static_assert(sizeof(DtaArrayContainer) <= 72);

DtaArrayContainer::~DtaArrayContainer() {
    while (DtaArrayIterator* iterator = iterators_) {
        iterator->arrayDestroyed();
        if (iterators_ == iterator) iterator->detach();
    }
}

template <class F>
void DtaArrayContainer::reorder(F&& f) {
    changed();
    // The sorted view keeps the winners of shared keys through a reordering,
    // which a view made afterwards would choose anew.
    if (sortedWanted_ && !sorted_ && !dense_ && (!hash_ || duplicates_)) buildSortedIndex();
    for (DtaArrayIterator* i = iterators_; i; i = i->nextIterator_)
        i->beforeReorder();
    f();
    for (DtaArrayIterator* i = iterators_; i; i = i->nextIterator_)
        i->afterReorder();
}

void DtaArrayContainer::changed() {
    verifiedItems_ = 0;
    owner_->forgetMovable();
}

int DtaArrayContainer::positionOf(const DtaScriptVariable* item) const {
    if (dense_ && NameTable::isIndex(item->name_)) {
        std::uint32_t n = NameTable::indexOf(item->name_);
        if (n >= base_ && n - base_ < static_cast<std::uint32_t>(size()) &&
            at(static_cast<int>(n - base_)) == item)
            return static_cast<int>(n - base_);
    }
    // From both ends: removals happen mostly at the front or at the back.
    for (int i = 0, j = size() - 1; i <= j; ++i, --j) {
        if (at(i) == item) return i;
        if (at(j) == item) return j;
    }
    return -1;
}

void DtaArrayContainer::buildHash() {
    hash_ = std::make_unique<DtaKeyIndex>();
    hash_->reserve(static_cast<std::size_t>(size()));
    duplicates_ = false;
    for (DtaScriptVariable* item : *this) {
        auto [slot, inserted] = hash_->tryEmplace(item);
        if (!inserted) {
            duplicates_ = true;
            if (lastWins_) slot->item = item;
        }
    }
}

DtaScriptVariable* DtaArrayContainer::survivorOf(NameId key, bool last) const {
    DtaScriptVariable* found = nullptr;
    for (DtaScriptVariable* item : *this) {
        if (item->name_ != key) continue;
        found = item;
        if (!last) break;
    }
    return found;
}

DtaScriptVariable* DtaArrayContainer::denseFind(NameId key) const {
    if (!NameTable::isIndex(key)) return nullptr;
    std::uint32_t n = NameTable::indexOf(key);
    return n >= base_ && n - base_ < static_cast<std::uint32_t>(size()) ? at(static_cast<int>(n - base_))
                                                                        : nullptr;
}

DtaScriptVariable* DtaArrayContainer::find(NameId key) {
    if (!lastWins_ && size() >= indexSize) useLastDuplicate();
    if (dense_) return denseFind(key);
    // `none` (a text that was never interned) names no item, though the index
    // would read its text as the empty key's, and a nameless node as its own.
    if (!hash_) {
        if (size() <= scanLimit) return key == NameTable::none ? nullptr : survivorOf(key, false);
        buildHash();
    }
    if (key == NameTable::none) return nullptr;
    DtaKeyIndex::Slot* slot = hash_->find(key);
    return slot ? slot->item : nullptr;
}

DtaScriptVariable* DtaArrayContainer::find(std::string_view key) {
    DtaKeyIndex::Miss miss;
    return find(key, miss);
}

DtaScriptVariable* DtaArrayContainer::find(std::string_view key, DtaKeyIndex::Miss& miss) {
    if (!shortCutsEnabled()) return find(NameTable::find(key));
    // Short cut: every item's name is an interned text, the one id of that
    // text, and a canonical decimal text has no other id than its number; so
    // a text answers the items that its id answers: an array of positions
    // holds only decimal keys, and a short array is scanned comparing texts.
    if (dense_ || (!hash_ && size() <= scanLimit)) {
        std::uint32_t n;
        if (NameTable::indexOfText(key, n)) return find(NameTable::fromIndex(n));
        if (dense_) return find(NameTable::none); // what the lookup by id leaves behind, and no item
        for (DtaScriptVariable* item : *this) {
            NameId name = item->name_;
            if (NameTable::isIndex(name) || name == NameTable::none) continue;
            std::string_view text = NameTable::text(name);
            if (text.size() == key.size() && (key.empty() || text[0] == key[0]) && text == key) return item;
        }
        return nullptr;
    }
    if (!lastWins_ && size() >= indexSize) useLastDuplicate();
    if (!hash_) buildHash();
    DtaKeyIndex::Slot* slot = hash_->find(key, miss);
    return slot ? slot->item : nullptr;
}

DtaScriptVariable* DtaArrayContainer::findFirst(NameId key) {
    if (dense_) return denseFind(key);
    if (key == NameTable::none) return nullptr;
    if (hash_ && !duplicates_) {
        DtaKeyIndex::Slot* slot = hash_->find(key);
        return slot ? slot->item : nullptr;
    }
    return survivorOf(key, false);
}

void DtaArrayContainer::useLastDuplicate() {
    if (lastWins_) return;
    lastWins_ = true;
    if (!dense_) buildHash();
}

DtaSortedIndex& DtaArrayContainer::buildSortedIndex() {
    useLastDuplicate();
    sorted_ = std::make_unique<DtaSortedIndex>();
    for (DtaScriptVariable* item : *this)
        (*sorted_)[item->getNameView()] = item;
    return *sorted_;
}

void DtaArrayContainer::sortedSnapshot(std::vector<DtaScriptVariable*>& out) {
    useLastDuplicate();
    sortedWanted_ = true;
    out.clear();
    if (sorted_) {
        for (const auto& entry : *sorted_)
            out.push_back(entry.second);
        return;
    }
    struct Entry {
        std::uint64_t prefix; ///< the first 8 bytes of the key, big-endian, zero-padded
        DtaScriptVariable* item;
        std::uint32_t position;
    };
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(size()));
    std::uint32_t position = 0;
    for (DtaScriptVariable* item : *this) {
        std::string_view key = item->getNameView();
        std::uint64_t prefix = 0;
        for (std::size_t i = 0; i < 8; ++i)
            prefix = prefix << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
        entries.push_back({prefix, item, position++});
    }
    // Distinct prefixes order as their keys do, since zero padding puts a key
    // before its extensions; a shared key keeps its items in array order.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        if (a.item->getNameId() != b.item->getNameId()) {
            std::string_view x = a.item->getNameView(), y = b.item->getNameView();
            if (x != y) return x < y;
        }
        return a.position < b.position;
    });
    // The last item of a shared key, as the view has it.
    out.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i + 1 < entries.size() && entries[i + 1].item->getNameView() == entries[i].item->getNameView())
            continue;
        out.push_back(entries[i].item);
    }
}

void DtaArrayContainer::enterKey(DtaScriptVariable* item, bool appended, const DtaKeyIndex::Miss* miss) {
    if (hash_) {
        auto [slot, inserted] = hash_->tryEmplace(item, miss);
        if (!inserted) {
            duplicates_ = true;
            if (lastWins_)
                slot->item = item;
            else if (!appended)
                slot->item = survivorOf(item->name_, false);
        }
    }
    if (sorted_) (*sorted_)[item->getNameView()] = item;
}

void DtaArrayContainer::eraseKey(DtaScriptVariable* item) {
    // A key shared by several items stays found through its survivors.
    if (hash_) {
        DtaKeyIndex::Slot* slot = hash_->find(item->name_);
        if (slot && slot->item == item) {
            DtaScriptVariable* survivor = duplicates_ ? survivorOf(item->name_, lastWins_) : nullptr;
            if (survivor)
                slot->item = survivor;
            else
                hash_->erase(slot);
        }
    }
    if (sorted_) {
        auto it = sorted_->find(item->getNameView());
        if (it != sorted_->end() && it->second == item) {
            DtaScriptVariable* survivor = survivorOf(item->name_, true);
            if (survivor)
                it->second = survivor;
            else
                sorted_->erase(it);
        }
    }
}

void DtaArrayContainer::append(DtaScriptVariable* item, const DtaKeyIndex::Miss* miss) {
    changed();
    int position = size();
    if (dense_ && item->name_ != NameTable::fromIndex(base_ + static_cast<std::uint32_t>(position))) {
        if (empty() && NameTable::isIndex(item->name_)) {
            base_ = NameTable::indexOf(item->name_);
        } else {
            dense_ = false;
            if (lastWins_ || position >= scanLimit) buildHash();
        }
    }
    items_.push_back(item);
    if (!dense_)
        enterKey(item, true, miss);
    else if (sorted_)
        (*sorted_)[item->getNameView()] = item;
    for (DtaArrayIterator* i = iterators_; i; i = i->nextIterator_)
        i->itemInserted(position);
}

void DtaArrayContainer::insert(int position, DtaScriptVariable* item) {
    changed();
    if (position >= size()) {
        append(item);
        return;
    }
    if (dense_) {
        dense_ = false;
        if (lastWins_ || size() >= scanLimit) buildHash();
    }
    items_.insert(items_.begin() + head_ + position, item);
    enterKey(item, false);
    for (DtaArrayIterator* i = iterators_; i; i = i->nextIterator_)
        i->itemInserted(position);
}

DtaScriptVariable* DtaArrayContainer::unlink(int position) {
    changed();
    DtaScriptVariable* item = at(position);
    int last = size() - 1;
    if (position == 0) {
        items_[head_] = nullptr;
        ++head_;
        ++base_;
        compactHead();
    } else if (position == last) {
        items_.pop_back();
    } else {
        items_.erase(items_.begin() + head_ + position);
        if (dense_) {
            dense_ = false;
            if (lastWins_) buildHash();
        }
    }
    if (!dense_)
        eraseKey(item);
    else if (sorted_)
        sorted_->erase(item->getNameView());
    if (empty()) {
        // An emptied array starts afresh; it still counts as an array.
        items_.clear();
        head_ = 0;
        base_ = 0;
        dense_ = true;
        duplicates_ = false;
        hash_.reset();
        if (sorted_) sorted_->clear();
    }
    for (DtaArrayIterator* i = iterators_; i; i = i->nextIterator_)
        i->itemRemoved(position);
    return item;
}

void DtaArrayContainer::compactHead() {
    if (head_ >= 32 && head_ * 2 >= items_.size()) {
        items_.erase(items_.begin(), items_.begin() + head_);
        head_ = 0;
    }
}

void DtaArrayContainer::unlinkAll(std::vector<DtaScriptVariable*>& out) {
    changed();
    // Into an empty list the items are handed over whole, without allocating:
    // a tree must still be destroyed when memory has run out.
    if (out.empty()) {
        items_.erase(items_.begin(), items_.begin() + head_);
        out.swap(items_);
    } else {
        out.insert(out.end(), begin(), end());
        items_.clear();
    }
    head_ = 0;
    base_ = 0;
    dense_ = true;
    duplicates_ = false;
    hash_.reset();
    if (sorted_) sorted_->clear();
    while (DtaArrayIterator* iterator = iterators_) {
        iterator->arrayDestroyed();
        if (iterators_ == iterator) iterator->detach();
    }
}

void DtaArrayContainer::prependAll(DtaArrayContainer& front) {
    int count = front.size();
    if (count == 0) return;
    bool dense =
        front.dense_ && dense_ && (empty() || base_ == front.base_ + static_cast<std::uint32_t>(count));
    auto m = static_cast<std::uint32_t>(count);
    if (head_ < m) {
        // Room in front as large as the array, so that prepending stays
        // amortised constant per item.
        std::size_t room = static_cast<std::size_t>(size()) + m;
        std::vector<DtaScriptVariable*> grown(room + m, nullptr);
        grown.insert(grown.end(), begin(), end());
        items_.swap(grown);
        head_ = static_cast<std::uint32_t>(room + m);
    }
    head_ -= m;
    std::copy(front.begin(), front.end(), items_.begin() + head_);
    if (dense) {
        base_ = front.base_;
    } else {
        dense_ = false;
        if (hash_) {
            // From the back: the first of a shared key wins unless the last does.
            for (int i = count - 1; i >= 0; --i) {
                DtaScriptVariable* item = front.at(i);
                auto [slot, inserted] = hash_->tryEmplace(item);
                if (inserted) continue;
                duplicates_ = true;
                if (!lastWins_) slot->item = item;
            }
        } else if (lastWins_) {
            buildHash();
        }
    }
    sorted_.reset(); // built again when asked for
    sortedWanted_ = false;
    front.items_.clear();
    front.head_ = 0;
    front.base_ = 0;
    front.dense_ = true;
    front.duplicates_ = false;
    front.hash_.reset();
    front.sorted_.reset();
    front.sortedWanted_ = false;
    front.verifiedItems_ = 0;
}

void DtaArrayContainer::replace(int position, DtaScriptVariable* item) {
    changed();
    DtaScriptVariable* old = at(position);
    items_[head_ + position] = item;
    for (DtaArrayIterator* i = iterators_; i; i = i->nextIterator_)
        i->itemReplaced(position);
    if (hash_) {
        DtaKeyIndex::Slot* slot = hash_->find(old->name_);
        if (slot && slot->item == old) slot->item = item;
    }
    if (sorted_) {
        auto it = sorted_->find(old->getNameView());
        if (it != sorted_->end() && it->second == old) it->second = item;
    }
}

void DtaArrayContainer::afterReorderKeys(bool wasDense) {
    // While the keys were positions there were no duplicates, so a fresh hash
    // answers alike for the first and the last one.
    if (wasDense && !dense_) {
        if (lastWins_) buildHash();
    } else if (hash_ && duplicates_ && !lastWins_) {
        hash_.reset(); // the first duplicate may have moved
    }
}

void DtaArrayContainer::invert() {
    reorder([&] {
        std::reverse(items_.begin() + head_, items_.end());
        bool wasDense = dense_;
        if (size() > 1) dense_ = false;
        afterReorderKeys(wasDense);
    });
}

void DtaArrayContainer::sortByKey() {
    reorder([&] {
        std::stable_sort(items_.begin() + head_, items_.end(),
                         [](DtaScriptVariable* a, DtaScriptVariable* b) {
                             if (a->name_ == b->name_) return false;
                             return a->getNameView() < b->getNameView();
                         });
        bool wasDense = dense_;
        // Decimal keys in byte order ("10" before "2") may no longer be positions.
        for (int i = 0, n = size(); i < n && dense_; ++i)
            dense_ = at(i)->name_ == NameTable::fromIndex(base_ + static_cast<std::uint32_t>(i));
        afterReorderKeys(wasDense);
    });
}

} // namespace Quarnefold
