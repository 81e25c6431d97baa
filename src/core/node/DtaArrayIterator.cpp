/*
 * Implements walks over a node's array in three ways: by position in the live array, over a pinned
 * list of nodes, and by key through the array's sorted index, with a reverse form of each. The
 * list and map iterators link themselves into the array's chain, through which its change hooks
 * reach them; the vector iterators do not attach and test their nodes for removal instead.
 * position_, removed_ and key_ carry a walk across changes, while index_ counts steps and is not
 * adjusted by insertions or removals.
 */
#include "core/node/DtaArrayIterator.h"

#include "core/context/ShortCuts.h"
#include "core/node/DtaArrayContainer.h"
#include "core/node/DtaScriptVariable.h"

namespace Quarnefold {

// --- registration ---

DtaArrayIterator::~DtaArrayIterator() {
    // The array's chain holds bare pointers, so the iterator has to unlink itself before its
    // memory goes.
    detach();
}

void DtaArrayIterator::attach(DtaArrayContainer* array) {
    // Leaving the old chain first also makes prevIterator_ null, which is what marks the head once
    // this iterator is put in front. With a null array the iterator stays unattached, and the list
    // and map iterators read that as being at their end.
    detach();
    if (!array) return;
    array_ = array;
    array->changed();
    nextIterator_ = array->iterators_;
    if (nextIterator_) nextIterator_->prevIterator_ = this;
    array->iterators_ = this;
}

void DtaArrayIterator::detach() {
    if (!array_) return;
    // Without a predecessor this iterator is the head, so the array's own pointer has to move on
    // instead.
    if (prevIterator_)
        prevIterator_->nextIterator_ = nextIterator_;
    else
        array_->iterators_ = nextIterator_;
    if (nextIterator_) nextIterator_->prevIterator_ = prevIterator_;
    array_ = nullptr;
    prevIterator_ = nextIterator_ = nullptr;
}

DtaScriptVariable* DtaArrayIterator::item() const {
    DtaScriptVariable* current = node();
    return current ? current->getFinalNode() : nullptr;
}

// --- forward over the array ---

DtaListIterator::DtaListIterator(DtaArrayContainer* array) {
    attach(array);
}

DtaArrayIterator* DtaListIterator::clone() const {
    auto* copy = new DtaListIterator(array());
    // The constructor registers the copy in its own right. reorderAnchor_ is not copied, as it
    // holds an item only from beforeReorder to afterReorder.
    copy->index_ = index_;
    copy->position_ = position_;
    copy->removed_ = removed_;
    return copy;
}

int DtaListIterator::size() const {
    return array() ? array()->size() : 0;
}

bool DtaListIterator::end() const {
    return !array() || position_ >= array()->size();
}

DtaScriptVariable* DtaListIterator::node() const {
    // An item is current while the position lies within the array, in either
    // direction (a forward position never goes below 0): `!end()`, without
    // asking the subclass.
    DtaArrayContainer* items = array();
    return items && !removed_ && position_ >= 0 && position_ < items->size() ? items->at(position_) : nullptr;
}

std::string_view DtaListIterator::key() const {
    DtaScriptVariable* current = node();
    return current ? current->getNameView() : std::string_view();
}

bool DtaListIterator::prec() {
    // With A B C and B current at 1, removing B leaves position 1 on C, and stepping back gives 0,
    // which is A, so a removal needs no case of its own. From the end, position_ equals the size
    // and the step lands on the last item.
    if (!array() || position_ <= 0) return false;
    if (position_ > array()->size()) position_ = array()->size();
    --position_;
    removed_ = false;
    --index_;
    return true;
}

bool DtaListIterator::next() {
    if (end()) return false;
    if (removed_)
        removed_ = false; // the position already holds the following survivor
    else
        ++position_;
    // Counts the step, not the place: once B is removed from A B C, the walk reaches C with index
    // 2 although C now lies at position 1. The step onto the end counts too, and prec takes it
    // back.
    ++index_;
    return !end();
}

void DtaListIterator::itemInserted(int position) {
    // An insertion at the position pushes the current item up, so the position follows it; with
    // removed_ set there is nothing to follow, and the new item becomes the next one visited. At
    // the end the position equals the old size, so an append moves it along and a finished walk
    // stays finished.
    if (position < position_ || (position == position_ && !removed_)) ++position_;
}

void DtaListIterator::itemRemoved(int position) {
    // When the current item itself goes, the number stays, because the following item moves down
    // into its place.
    if (position < position_)
        --position_;
    else if (position == position_)
        removed_ = true;
}

void DtaListIterator::beforeReorder() {
    // Positions change in a reordering, so the item is remembered instead. At the end or on a
    // removed item there is none, and the walk keeps its numeric position.
    reorderAnchor_ = removed_ ? nullptr : node();
}

void DtaListIterator::afterReorder() {
    if (reorderAnchor_) {
        int position = array()->positionOf(reorderAnchor_);
        if (position >= 0) position_ = position;
    }
    reorderAnchor_ = nullptr;
}

void DtaListIterator::arrayDestroyed() {
    // Detaching makes array() null, so end() holds from here on and no later step reads the array.
    detach();
    position_ = 0;
    removed_ = false;
}

// --- backward over the array: the position is the current element's ---

DtaReverseListIterator::DtaReverseListIterator(DtaArrayContainer* array) : DtaListIterator(array) {
    // The base constructor has already attached. An empty array gives 0 - 1 = -1, which is also
    // the end in this direction.
    position_ = array ? array->size() - 1 : -1;
}

DtaArrayIterator* DtaReverseListIterator::clone() const {
    auto* copy = new DtaReverseListIterator(array());
    copy->index_ = index_;
    copy->position_ = position_;
    copy->removed_ = removed_;
    return copy;
}

bool DtaReverseListIterator::end() const {
    return !array() || position_ < 0 || position_ >= array()->size();
}

bool DtaReverseListIterator::prec() {
    if (!array()) return false;
    // If B at 1 is removed from A B C, position_ is 0, on A, and one up is 1, where C now lies.
    // From the end at -1 the target is 0, the first item.
    int target = position_ + 1;
    if (target >= array()->size()) return false;
    position_ = target;
    removed_ = false;
    --index_;
    return true;
}

bool DtaReverseListIterator::next() {
    if (end()) return false;
    if (removed_)
        removed_ = false;
    else
        --position_;
    ++index_;
    return !end();
}

void DtaReverseListIterator::itemInserted(int position) {
    // Unlike the forward walk, this needs no test of removed_: position_ then names the survivor
    // below the gap, which must be followed as usual. An item put into the gap lies above it and
    // is not visited by next.
    if (position <= position_) ++position_;
}

void DtaReverseListIterator::itemRemoved(int position) {
    if (position < position_) {
        --position_;
    } else if (position == position_) {
        position_ = position - 1; // the following survivor in this direction
        removed_ = true;
    }
}

void DtaReverseListIterator::arrayDestroyed() {
    detach();
    position_ = -1;
    removed_ = false;
}

// --- snapshots ---

DtaVectorIterator::DtaVectorIterator(std::vector<DtaScriptVariable*> nodes) : nodes_(std::move(nodes)) {
    // Nulls go first, since the code below calls methods on the entries without testing them.
    std::erase(nodes_, nullptr);
    for (DtaScriptVariable* n : nodes_)
        n->pin();
    skipForward();
}

DtaVectorIterator::~DtaVectorIterator() {
    for (DtaScriptVariable* n : nodes_)
        n->unpin();
}

DtaArrayIterator* DtaVectorIterator::clone() const {
    // The constructor pins the nodes once more for the copy, so each of the two destructors
    // releases its own pins.
    auto* copy = new DtaVectorIterator(nodes_);
    copy->position_ = position_;
    copy->index_ = index_;
    return copy;
}

bool DtaVectorIterator::alive(int i) const {
    return !nodes_[static_cast<std::size_t>(i)]->isRemoved();
}

void DtaVectorIterator::skipForward() {
    while (position_ < static_cast<int>(nodes_.size()) && !alive(position_))
        ++position_;
}

int DtaVectorIterator::size() const {
    return static_cast<int>(nodes_.size());
}

bool DtaVectorIterator::end() const {
    return position_ < 0 || position_ >= static_cast<int>(nodes_.size());
}

DtaScriptVariable* DtaVectorIterator::node() const {
    // A node can be removed after the walk has stopped on it, so it is tested again at each read.
    return end() || !alive(position_) ? nullptr : nodes_[static_cast<std::size_t>(position_)];
}

std::string_view DtaVectorIterator::key() const {
    DtaScriptVariable* current = node();
    return current ? current->getNameView() : std::string_view();
}

bool DtaVectorIterator::prec() {
    // The search uses a local index, so a failure leaves the position as it was. Skipped nodes
    // cost no steps: from position 2 with node 1 removed, it goes to 0 and index_ drops by one.
    int i = std::min(position_, static_cast<int>(nodes_.size())) - 1;
    while (i >= 0 && !alive(i))
        --i;
    if (i < 0) return false;
    position_ = i;
    --index_;
    return true;
}

bool DtaVectorIterator::next() {
    if (end()) return false;
    ++position_;
    skipForward();
    ++index_;
    return !end();
}

DtaReverseVectorIterator::DtaReverseVectorIterator(std::vector<DtaScriptVariable*> nodes)
    : DtaVectorIterator(std::move(nodes)) {
    // Reads the member, because the parameter has been moved from and the base has erased the
    // nulls. The base constructor stopped at the front, so the position is set anew for this
    // direction.
    position_ = static_cast<int>(nodes_.size()) - 1;
    skipBackward();
}

DtaArrayIterator* DtaReverseVectorIterator::clone() const {
    auto* copy = new DtaReverseVectorIterator(nodes_);
    copy->position_ = position_;
    copy->index_ = index_;
    return copy;
}

void DtaReverseVectorIterator::skipBackward() {
    while (position_ >= 0 && !alive(position_))
        --position_;
}

bool DtaReverseVectorIterator::end() const {
    return position_ < 0;
}

bool DtaReverseVectorIterator::prec() {
    int i = position_ + 1;
    while (i < static_cast<int>(nodes_.size()) && !alive(i))
        ++i;
    if (i >= static_cast<int>(nodes_.size())) return false;
    position_ = i;
    --index_;
    return true;
}

bool DtaReverseVectorIterator::next() {
    if (end()) return false;
    --position_;
    skipBackward();
    ++index_;
    return !end();
}

// --- the sorted key index ---

bool DtaMapIterator::start(DtaArrayContainer* array) {
    // An empty array is attached too; the false result then leaves atEnd_ at its initial true.
    attach(array);
    if (!array || array->empty()) return false;
    // An array walked sorted once more gets the index, which further walks
    // then step through without sorting again.
    if (!array->hasSortedIndex() && !array->tookSortedSnapshot() && shortCutsEnabled()) {
        array->sortedSnapshot(snapshot_);
        snapshotMode_ = true;
    } else {
        array->sortedIndex();
    }
    return true;
}

void DtaMapIterator::moveToSnapshot(std::size_t at) {
    at_ = at;
    // The key is kept in step with at_ because it alone carries the place over when the walk
    // changes to the index.
    key_ = snapshot_[at]->getNameView();
}

void DtaMapIterator::leaveSnapshotSlowly() {
    snapshotMode_ = false;
    // Swapping with a temporary frees the vector's memory, which clear() would keep. atEnd_ and
    // index_ are left alone, so the walk goes on where it was.
    std::vector<DtaScriptVariable*>().swap(snapshot_);
    cached_ = false;
    if (array()) array()->sortedIndex();
}

DtaMapIterator::DtaMapIterator(DtaArrayContainer* array) {
    if (!start(array)) return;
    if (snapshotMode_)
        moveToSnapshot(0);
    else
        moveTo(array->sortedIndex().begin());
    atEnd_ = false;
}

DtaSortedIndex::const_iterator DtaMapIterator::current() const {
    const DtaSortedIndex& index = array()->sortedIndex();
    // A map iterator survives insertions and the erasure of other entries, so it can be kept until
    // itemRemoved drops it. A failed search is not cached, so a key entered again is found by the
    // next call.
    if (!cached_) {
        entry_ = index.find(key_);
        cached_ = entry_ != index.end();
    }
    return cached_ ? entry_ : index.end();
}

DtaArrayIterator* DtaMapIterator::clone() const {
    // The copy walks the index, which holds what the snapshot does.
    if (array()) array()->sortedIndex();
    auto* copy = new DtaMapIterator(array());
    // The constructor has put the copy on the first entry; setKey drops that cached entry, so the
    // copy looks up its own place.
    copy->setKey(key_);
    copy->atEnd_ = atEnd_;
    copy->index_ = index_;
    return copy;
}

int DtaMapIterator::size() const {
    if (!array()) return 0;
    return snapshotMode_ ? static_cast<int>(snapshot_.size())
                         : static_cast<int>(array()->sortedIndex().size());
}

bool DtaMapIterator::end() const {
    return !array() || atEnd_;
}

DtaScriptVariable* DtaMapIterator::node() const {
    if (end()) return nullptr;
    // Needs no test for a removed node, as the removal hook leaves the snapshot.
    if (snapshotMode_) return snapshot_[at_];
    auto it = current();
    return it == array()->sortedIndex().end() ? nullptr : it->second;
}

std::string_view DtaMapIterator::key() const {
    // An entry's key is the text of its item's name.
    if (end()) return {};
    if (snapshotMode_) return key_;
    auto it = current();
    return it == array()->sortedIndex().end() ? std::string_view() : it->first;
}

bool DtaMapIterator::prec() {
    if (!array()) return false;
    if (snapshotMode_) {
        std::size_t at = atEnd_ ? snapshot_.size() : at_;
        if (at == 0) return false;
        moveToSnapshot(at - 1);
        atEnd_ = false;
        --index_;
        return true;
    }
    const DtaSortedIndex& index = array()->sortedIndex();
    // Searching by bound works whether or not the key still exists. With keys a, c, e and the walk
    // at c, lower_bound gives c, or e once c is removed, and the entry before either is a.
    auto it = atEnd_ ? index.end() : index.lower_bound(key_);
    if (it == index.begin()) return false;
    --it;
    moveTo(it);
    atEnd_ = false;
    --index_;
    return true;
}

bool DtaMapIterator::next() {
    if (end()) return false;
    if (snapshotMode_) {
        ++index_;
        // at_ stays on the last entry and atEnd_ alone marks the end. With three entries, next at
        // 2 sets atEnd_, and prec then counts from 3 back to 2.
        if (at_ + 1 >= snapshot_.size()) {
            atEnd_ = true;
            return false;
        }
        moveToSnapshot(at_ + 1);
        return true;
    }
    const DtaSortedIndex& index = array()->sortedIndex();
    // From the current entry when it is still there, else past the key.
    auto it = current();
    it = it != index.end() ? std::next(it) : index.upper_bound(key_);
    ++index_;
    if (it == index.end()) {
        atEnd_ = true;
        return false;
    }
    moveTo(it);
    return true;
}

void DtaMapIterator::arrayDestroyed() {
    detach();
    atEnd_ = true;
    cached_ = false;
    snapshotMode_ = false;
    std::vector<DtaScriptVariable*>().swap(snapshot_);
}

// The base gets null so that it does not start a forward walk; start then runs for the array once,
// from here.
DtaReverseMapIterator::DtaReverseMapIterator(DtaArrayContainer* array) : DtaMapIterator(nullptr) {
    if (!start(array)) return;
    if (snapshotMode_)
        moveToSnapshot(snapshot_.size() - 1);
    else
        moveTo(std::prev(array->sortedIndex().end()));
    atEnd_ = false;
}

DtaArrayIterator* DtaReverseMapIterator::clone() const {
    if (array()) array()->sortedIndex();
    auto* copy = new DtaReverseMapIterator(array());
    copy->setKey(key_);
    copy->atEnd_ = atEnd_;
    copy->index_ = index_;
    return copy;
}

bool DtaReverseMapIterator::prec() {
    if (!array()) return false;
    if (snapshotMode_) {
        // The end of a descending walk lies before the first entry, so stepping back from it
        // enters at 0.
        std::size_t at = atEnd_ ? 0 : at_ + 1;
        if (at >= snapshot_.size()) return false;
        moveToSnapshot(at);
        atEnd_ = false;
        --index_;
        return true;
    }
    const DtaSortedIndex& index = array()->sortedIndex();
    auto it = atEnd_ ? index.begin() : index.upper_bound(key_);
    if (it == index.end()) return false;
    moveTo(it);
    atEnd_ = false;
    --index_;
    return true;
}

bool DtaReverseMapIterator::next() {
    if (end()) return false;
    if (snapshotMode_) {
        ++index_;
        // at_ is unsigned, so zero has to be caught before the subtraction below.
        if (at_ == 0) {
            atEnd_ = true;
            return false;
        }
        moveToSnapshot(at_ - 1);
        return true;
    }
    const DtaSortedIndex& index = array()->sortedIndex();
    // Gives the current entry or, if its key is gone, the next greater one; the entry before it is
    // the next smaller key in both cases.
    auto it = index.lower_bound(key_);
    ++index_;
    if (it == index.begin()) {
        atEnd_ = true;
        return false;
    }
    --it;
    moveTo(it);
    return true;
}

} // namespace Quarnefold
