// The array of a node: its items in order, each named by its key. Items live in
// a vector with a head offset, so position, back, push and removal at either
// end take constant time. Keys are hashed only when a lookup needs it, and not
// at all while the keys are the positions themselves ("0" to "n-1"). The index
// hashes the keys' texts, so a lookup by text needs no interned name.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/node/DtaArrayIterator.h"
#include "core/node/DtaKeyIndex.h"
#include "core/node/Name.h"

namespace Quarnefold {

class DtaScriptVariable;

class DtaArrayContainer {
public:
    explicit DtaArrayContainer(DtaScriptVariable* owner) : owner_(owner) {}
    /// Puts the registered iterators at their end. The items are not deleted
    /// here: the node destroys its subtree without recursion.
    ~DtaArrayContainer();
    DtaArrayContainer(const DtaArrayContainer&) = delete;
    DtaArrayContainer& operator=(const DtaArrayContainer&) = delete;

    DtaScriptVariable* getOwner() const { return owner_; }
    int size() const { return static_cast<int>(items_.size() - head_); }
    bool empty() const { return items_.size() == head_; }
    /// The item at a 0-based position; unchecked.
    DtaScriptVariable* at(int position) const { return items_[head_ + position]; }
    /// The item at a position, null outside [0, size).
    DtaScriptVariable* atOrNull(int position) const {
        return position >= 0 && position < size() ? at(position) : nullptr;
    }
    DtaScriptVariable* const* begin() const { return items_.data() + head_; }
    DtaScriptVariable* const* end() const { return items_.data() + items_.size(); }

    /// Lookup by key, answering the duplicate that the array's history
    /// dictates: the first until the index has been built, the last entered
    /// afterwards.
    DtaScriptVariable* find(NameId key);
    /// The same lookup by the key's text, which need not be interned.
    DtaScriptVariable* find(std::string_view key);
    /// As `find(key)`; a miss in the index fills `miss`, which `append` of an
    /// item of that key takes to enter it without a second search.
    DtaScriptVariable* find(std::string_view key, DtaKeyIndex::Miss& miss);
    /// The first item of that key in array order, whatever the history.
    DtaScriptVariable* findFirst(NameId key);
    /// Position of an item of this array, -1 when it is not one.
    int positionOf(const DtaScriptVariable* item) const;

    /// From now on a shared key answers its last-entered item; set by the
    /// operations that build the key index (a lookup on 12 or more items,
    /// the sorted view, a copy destination).
    void useLastDuplicate();
    bool usesLastDuplicate() const { return lastWins_; }

    /// The sorted view, built on first request and then kept in step.
    DtaSortedIndex& sortedIndex() {
        // The view exists only once shared keys answer their last item.
        return sorted_ ? *sorted_ : buildSortedIndex();
    }
    /// The items of the sorted view, in its order, into out; made without
    /// the view when it is absent. The array then behaves as if the view had
    /// been made: a reordering makes it first, so that shared keys keep the
    /// items they answered.
    void sortedSnapshot(std::vector<DtaScriptVariable*>& out);
    bool hasSortedIndex() const { return sorted_ != nullptr; }
    /// Whether `sortedSnapshot` was asked since the array was made or last
    /// prepended to.
    bool tookSortedSnapshot() const { return sortedWanted_; }

private:
    friend class DtaArrayIterator;
    friend class DtaScriptVariable;

    // Changes go through the node, which keeps parents, listeners and
    // destruction right.
    /// Appends an item whose name and parent are already set; `miss` as
    /// `find` left it for the text of the item's name, or null.
    void append(DtaScriptVariable* item, const DtaKeyIndex::Miss* miss = nullptr);
    /// Inserts before position (0 <= position <= size).
    void insert(int position, DtaScriptVariable* item);
    /// Unlinks the item at position and answers it (not deleted).
    DtaScriptVariable* unlink(int position);
    /// Moves every item of front, in order, before the items of this array,
    /// which then answers as if they had been appended to front; front is
    /// left empty. Neither may have iterators.
    void prependAll(DtaArrayContainer& front);
    /// Something changed that `DtaScriptVariable::moveFrom` must look at again.
    void changed();
    /// Unlinks every item into out, in order (not deleted); iterators go to
    /// their end.
    void unlinkAll(std::vector<DtaScriptVariable*>& out);
    /// Puts another node in place of the item at position (same key).
    void replace(int position, DtaScriptVariable* item);
    /// Reverses the order of the items.
    void invert();
    /// Stable sort by key in byte order.
    void sortByKey();

    void buildHash();
    DtaSortedIndex& buildSortedIndex();
    DtaScriptVariable* denseFind(NameId key) const;
    void afterReorderKeys(bool wasDense);
    void enterKey(DtaScriptVariable* item, bool appended, const DtaKeyIndex::Miss* miss = nullptr);
    void eraseKey(DtaScriptVariable* item);
    DtaScriptVariable* survivorOf(NameId key, bool last) const;
    void compactHead();
    template <class F>
    void reorder(F&& f);

    DtaScriptVariable* owner_;
    std::vector<DtaScriptVariable*> items_;
    std::uint32_t head_ = 0;
    /// Item i has the key (base_ + i); no hash is needed for decimal keys.
    std::uint32_t base_ = 0;
    /// The last so many items carry the movable mark of the owner's class.
    std::uint32_t verifiedItems_ = 0;
    bool dense_ = true;
    bool lastWins_ = false;
    /// Maintained while the hash exists.
    bool duplicates_ = false;
    /// A sorted snapshot was taken (see `sortedSnapshot`).
    bool sortedWanted_ = false;
    std::unique_ptr<DtaKeyIndex> hash_;
    std::unique_ptr<DtaSortedIndex> sorted_;
    DtaArrayIterator* iterators_ = nullptr;
};

} // namespace Quarnefold
