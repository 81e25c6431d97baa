// Walks over a node's array, for `foreach` and for the iterator variables of
// scripts. Every iterator on an array is registered with it and follows its
// changes: a removed current item reads as no value and `next` goes to the
// following survivor, items appended ahead are visited, and an iterator whose
// array dies is at its end.
#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "core/node/Name.h"

namespace Quarnefold {

class DtaScriptVariable;
class DtaArrayContainer;

/// The items of one node's array, by ascending key (byte order); with shared
/// keys, each key once with its last-entered item. The view of `foreach sorted`.
using DtaSortedIndex = std::map<std::string_view, DtaScriptVariable*>;

/// The cell that an iterator variable points to; `foreach` replaces the
/// iterator in it as its walks nest.
struct DtaIteratorSlot {
    class DtaArrayIterator* iterator = nullptr;
};

class DtaArrayIterator {
public:
    virtual ~DtaArrayIterator();
    DtaArrayIterator(const DtaArrayIterator&) = delete;
    DtaArrayIterator& operator=(const DtaArrayIterator&) = delete;

    /// A new iterator of the same class at the same position and index; the
    /// caller owns it.
    virtual DtaArrayIterator* clone() const = 0;
    /// The current number of elements (`last` is index + 1 == size).
    virtual int size() const = 0;
    /// Past the last element; an iterator on an empty or dead container is at
    /// its end at once.
    virtual bool end() const = 0;
    /// The current element as stored; null at the end or when it was removed.
    virtual DtaScriptVariable* node() const = 0;
    /// The key of the current element; empty at the end or when it was removed.
    virtual std::string_view key() const = 0;
    /// One step back; false and no move at the first element.
    virtual bool prec() = 0;
    /// One step forward; false when the end is reached (and stays there).
    virtual bool next() = 0;

    /// The current element followed to the end of its reference chain.
    DtaScriptVariable* item() const;
    /// Steps taken forward minus steps taken back.
    int getIndex() const { return index_; }

protected:
    DtaArrayIterator() = default;
    /// Registers with the array so that its changes reach this iterator.
    void attach(DtaArrayContainer* array);
    void detach();
    DtaArrayContainer* array() const { return array_; }

    int index_ = 0;

private:
    friend class DtaArrayContainer;
    /// Hooks called by the array; positions are 0-based in array order.
    virtual void itemInserted(int position) {}
    virtual void itemRemoved(int position) {}
    /// Another node took the place of the item at position, under its key.
    virtual void itemReplaced(int position) {}
    /// Before and after a reordering (invert, sort).
    virtual void beforeReorder() {}
    virtual void afterReorder() {}
    /// The array is being destroyed: the iterator goes to its end.
    virtual void arrayDestroyed() {}

    DtaArrayContainer* array_ = nullptr;
    DtaArrayIterator* prevIterator_ = nullptr;
    DtaArrayIterator* nextIterator_ = nullptr;
};

/// Forward over the items of an array, in array order.
class DtaListIterator : public DtaArrayIterator {
public:
    /// On the first item with index 0; a null array gives an iterator at its end.
    explicit DtaListIterator(DtaArrayContainer* array);
    DtaArrayIterator* clone() const override;
    int size() const override;
    bool end() const override;
    DtaScriptVariable* node() const override;
    std::string_view key() const override;
    bool prec() override;
    bool next() override;

protected:
    void itemInserted(int position) override;
    void itemRemoved(int position) override;
    void beforeReorder() override;
    void afterReorder() override;
    void arrayDestroyed() override;

    int position_ = 0;
    /// The item at the position was removed: the position already designates
    /// the following survivor.
    bool removed_ = false;
    DtaScriptVariable* reorderAnchor_ = nullptr;
};

/// Backward over the items of an array: the last item first, with index 0.
class DtaReverseListIterator : public DtaListIterator {
public:
    explicit DtaReverseListIterator(DtaArrayContainer* array);
    DtaArrayIterator* clone() const override;
    bool end() const override;
    bool prec() override;
    bool next() override;

protected:
    void itemInserted(int position) override;
    void itemRemoved(int position) override;
    void arrayDestroyed() override;
};

/// Over a snapshot of nodes (the sorted views of `foreach`, a `select`
/// selection). Every node of the snapshot is pinned, and a node removed from
/// its tree meanwhile is skipped.
class DtaVectorIterator : public DtaArrayIterator {
public:
    explicit DtaVectorIterator(std::vector<DtaScriptVariable*> nodes);
    ~DtaVectorIterator() override;
    DtaArrayIterator* clone() const override;
    int size() const override;
    bool end() const override;
    DtaScriptVariable* node() const override;
    std::string_view key() const override;
    bool prec() override;
    bool next() override;

protected:
    /// True when the element at i still belongs to a tree or was never in one.
    bool alive(int i) const;
    void skipForward();

    std::vector<DtaScriptVariable*> nodes_;
    int position_ = 0;
};

/// The same snapshot, last to first.
class DtaReverseVectorIterator : public DtaVectorIterator {
public:
    explicit DtaReverseVectorIterator(std::vector<DtaScriptVariable*> nodes);
    DtaArrayIterator* clone() const override;
    bool end() const override;
    bool prec() override;
    bool next() override;

private:
    void skipBackward();
};

/// Over the sorted key index of an array, in ascending key order. The walk is
/// live: it holds the current key, so keys entered meanwhile ahead of it are
/// visited and a removed key reads as no value.
///
/// Short cut: the first sorted walk of an array without a sorted index goes
/// over a snapshot of the items in the index's order instead, which equals
/// the index as long as the array does not change; at its first change the walk
/// makes the index (before a reordering, after an insertion, removal or
/// replacement, as the index would have followed them) and goes on from its
/// key there.
class DtaMapIterator : public DtaArrayIterator {
public:
    /// Builds the array's sorted index when absent.
    explicit DtaMapIterator(DtaArrayContainer* array);
    DtaArrayIterator* clone() const override;
    int size() const override;
    bool end() const override;
    DtaScriptVariable* node() const override;
    std::string_view key() const override;
    bool prec() override;
    bool next() override;

protected:
    /// Builds the snapshot, or the index when the array has one already or
    /// short cuts are off; false when the array is null or empty.
    bool start(DtaArrayContainer* array);
    void arrayDestroyed() override;
    /// Every erasure from the sorted index comes with a removal, which may
    /// have taken the cached entry.
    void itemRemoved(int) override {
        leaveSnapshot();
        cached_ = false;
    }
    void itemInserted(int) override { leaveSnapshot(); }
    void itemReplaced(int) override { leaveSnapshot(); }
    void beforeReorder() override { leaveSnapshot(); }
    /// From the snapshot to the index, at the same key.
    void leaveSnapshot() {
        if (snapshotMode_) leaveSnapshotSlowly();
    }
    void leaveSnapshotSlowly();
    void moveToSnapshot(std::size_t at);
    /// The entry of the current key, from the cache or found again.
    DtaSortedIndex::const_iterator current() const;
    void setKey(std::string_view key) {
        key_ = key;
        cached_ = false;
    }
    void moveTo(DtaSortedIndex::const_iterator it) {
        key_ = it->first;
        entry_ = it;
        cached_ = true;
    }

    /// The current key; its text lives in the name table, so it stays valid
    /// when its item goes.
    std::string_view key_;
    bool atEnd_ = true;
    /// The walk is over `snapshot_`, at `at_` unless at its end.
    bool snapshotMode_ = false;
    std::vector<DtaScriptVariable*> snapshot_;
    std::size_t at_ = 0;

private:
    /// The index entry of key_, kept while no item is removed: a walk then
    /// steps and reads without searching the index.
    mutable DtaSortedIndex::const_iterator entry_;
    mutable bool cached_ = false;
};

/// The sorted key index in descending key order.
class DtaReverseMapIterator : public DtaMapIterator {
public:
    explicit DtaReverseMapIterator(DtaArrayContainer* array);
    DtaArrayIterator* clone() const override;
    bool prec() override;
    bool next() override;
};

} // namespace Quarnefold
