// Whole-subtree operations: clearing, removal of children, deep comparison,
// copy and merge, and moving a node's content one level down. All of them
// walk with an explicit work list, so tree depth costs heap, not native stack.
#include <memory>
#include <utility>

#include "UtlException.h"
#include "core/node/DtaScriptVariable.h"

namespace Quarnefold {

namespace {

using NodePairs = std::vector<std::pair<DtaScriptVariable*, DtaScriptVariable*>>;

/// True when a is b or one of b's ancestors.
bool isAncestorOrSelf(const DtaScriptVariable* a, const DtaScriptVariable* b) {
    for (const DtaScriptVariable* p = b; p; p = p->getParent()) {
        if (p == a) return true;
    }
    return false;
}

/// True when node is root or lies in root's subtree: unlike the chain of
/// parents, which goes on through frames to the scopes they were called from.
bool isInSubtree(const DtaScriptVariable* node, const DtaScriptVariable* root) {
    // The comparison comes before the role test, so a detached root still matches itself. The walk
    // ends at a detached node because its parent link, if it has one, leads out of the tree that
    // owns it.
    for (const DtaScriptVariable* p = node; p; p = p->getParent()) {
        if (p == root) return true;
        if (p->getRole() == DtaNodeRole::Detached) return false;
    }
    return false;
}

} // namespace

// --- clearing and removal ---

void DtaScriptVariable::clearNode() {
    ensureNodes();
    clearValue();
    if (!attributes_.empty()) {
        // The list is moved out before its nodes are destroyed, so code that runs during their
        // destruction finds this node already without attributes instead of a half-emptied list.
        DtaAttributeList old = std::move(attributes_);
        bool frame = isFrame();
        for (const DtaAttributeEntry& entry : old) {
            if (frame) NameTable::removeFrameUse(entry.name);
            destroyDetached(entry.node);
        }
    }
    clearArray();
    notify([](DtaNodeListener& l) { l.onClearContent(); });
}

// Empties a node with less work per local than clearNode: plain leaves are deleted on the spot and
// the rest go through destroyDetached. The outer loop runs until the list is empty, so entries
// added while a drain is running are taken as well.
void DtaScriptVariable::clearLocals() {
    bool frame = isFrame();
    while (!attributes_.empty()) {
        attributes_.drain([frame](const DtaAttributeEntry& entry) {
            if (frame) NameTable::removeFrameUse(entry.name);
            DtaScriptVariable* local = entry.node;
            local->parent_ = nullptr;
            local->role_ = static_cast<std::uint8_t>(DtaNodeRole::Detached);
            // The short way is open only to a local without attributes, further content, referrers
            // or pins. If one of these is present, other nodes or holders must be dealt with
            // first, which is left to destroyDetached.
            if (local->attributes_.empty() && !local->holdsMore() && !local->referrers_ &&
                local->pins_ == 0) {
                local->dropValue();
                delete local; // a detached leaf: its destructor has nothing left to do
            } else {
                destroyDetached(local);
            }
        });
    }
    // A node that held nothing but attributes sends no onClearContent from here, whereas clearNode
    // sends it in each case.
    if (store_ != storeNone || holdsMore()) {
        clearValue();
        clearArray();
        notify([](DtaNodeListener& l) { l.onClearContent(); });
    }
}

// Works on the final node, not on this one, and does nothing unless child's parent is exactly that
// node. Attribute listeners are told before the removal, array listeners after it.
void DtaScriptVariable::removeNode(DtaScriptVariable* child) {
    DtaScriptVariable* final = getFinalNode();
    if (!child || child->parent_ != final) return;
    final->ensureNodes();
    DtaNodePin pin(child); // a listener may remove it meanwhile
    if (child->isAttribute()) {
        final->notify([&](DtaNodeListener& l) { l.onRemoveAttribute(child); });
        // The position is looked up only after the event, since a listener may have changed the
        // list. The search by name can hit another attribute of the same name; the node comparison
        // notices that and the search is repeated by address.
        int i = final->attributes_.indexOf(child->name_); // usually the first of its name
        if (i < 0 || final->attributes_[i].node != child) i = final->attributes_.indexOf(child);
        // A listener has already removed the child, so there is nothing left to unlink or destroy.
        if (i < 0) return;
        final->unlinkAttributeAt(i);
        destroyDetached(child);
    } else if (child->isItem()) {
        DtaArrayContainer* array = final->getOwnArray();
        int position = array ? array->positionOf(child) : -1;
        if (position < 0) return;
        array->unlink(position);
        destroyDetached(child);
        final->notify([](DtaNodeListener& l) { l.onArrayHasChanged(); });
    }
}

// Unlike removeNode, this acts on the node itself and does not go to its final node. The child is
// pinned across the event and then searched for again by address, because a listener may remove it
// or shift its position.
void DtaScriptVariable::removeAttributeById(NameId name) {
    ensureNodes();
    DtaScriptVariable* child = attributes_.find(name);
    if (!child) return;
    DtaNodePin pin(child);
    notify([&](DtaNodeListener& l) { l.onRemoveAttribute(child); });
    int i = attributes_.indexOf(child);
    if (i < 0) return;
    unlinkAttributeAt(i);
    destroyDetached(child);
}

void DtaScriptVariable::removeAttribute(std::string_view name) {
    // A name without an id ends the call here, before any node is touched.
    NameId id = NameTable::find(name);
    if (id != NameTable::none) removeAttributeById(id);
}

void DtaScriptVariable::removeRecursive(std::string_view name) {
    NameId id = NameTable::find(name);
    if (id == NameTable::none) return;
    std::vector<DtaScriptVariable*> work{this};
    while (!work.empty()) {
        DtaScriptVariable* node = work.back();
        work.pop_back();
        // The attribute goes before the children are queued, so the removed subtree is not walked
        // and no pointer into it gets onto the work list.
        node->removeAttributeById(id);
        node->ensureNodes();
        for (const DtaAttributeEntry& entry : node->attributes_)
            work.push_back(entry.node);
        if (DtaArrayContainer* array = node->getOwnArray()) {
            for (DtaScriptVariable* item : *array) {
                // An array can list an item whose parent is another node; such an item is not part
                // of this subtree and is not entered.
                if (item->parent_ == node) work.push_back(item);
            }
        }
    }
}

// --- comparison ---

bool DtaScriptVariable::equalNodes(DtaScriptVariable& other, NodePairs& work) {
    // Compares one pair of nodes and queues the pairs of children in work instead of descending,
    // so true means only that this level matches. equalTrees has to drain the list for the full
    // answer.
    DtaArrayContainer* mine = getOwnArray();
    DtaArrayContainer* theirs = other.getOwnArray();
    if (mine && !theirs) {
        if (!mine->empty()) return false;
        // The comparison can change this node: its empty array is dropped here, while an empty
        // array on the other side is merely ignored.
        array_.reset(); // an empty array on this side only does not count
        mine = nullptr;
    } else if (mine && theirs) {
        if (mine->size() != theirs->size()) return false;
    } else if (theirs && !theirs->empty()) {
        return false;
    }
    if (getValueKind() != other.getValueKind()) return false;
    switch (getValueKind()) {
    case STRING_VALUE:
        if (std::string_view(ownText(), ownLength()) != std::string_view(other.ownText(), other.ownLength()))
            return false;
        break;
    case REFERENCE_VALUE:
        // References are equal when they point at the same node; two targets with equal content
        // still count as different.
        if (value_.ref.target != other.value_.ref.target) return false;
        break;
    case ITERATOR_VALUE: {
        DtaArrayIterator* a = getIterator();
        DtaArrayIterator* b = other.getIterator();
        // Iterators compare by the node they stand on, so two iterators without a node are equal.
        if ((a ? a->node() : nullptr) != (b ? b->node() : nullptr)) return false;
        break;
    }
    case EXTERNAL_VALUE:
        if (value_.external != other.value_.external) return false;
        break;
    default:
        break;
    }
    // Attributes are matched by name and their order does not count: a, b equals b, a. With a
    // against a, b the sizes 1 and 2 already differ, so the extra attribute on the other side is
    // noticed without a second search.
    if (attributes_.size() != other.attributes_.size()) return false;
    for (const DtaAttributeEntry& entry : attributes_) {
        DtaScriptVariable* match = other.attributes_.find(entry.name);
        if (!match) return false;
        work.emplace_back(entry.node, match);
    }
    if (mine) {
        if (getArraySize() != other.getArraySize()) return false;
        DtaArrayContainer* followed = other.getArray();
        // Items too are matched by key, not by position; a key the other array lacks ends the
        // comparison.
        for (DtaScriptVariable* item : *mine) {
            DtaScriptVariable* match = followed ? followed->findFirst(item->name_) : nullptr;
            if (!match) return false;
            work.emplace_back(item, match);
        }
    }
    return true;
}

bool DtaScriptVariable::equalTrees(DtaScriptVariable* other) {
    if (!other) return false;
    ensureNodes();
    other->ensureNodes();
    // The list starts with the two roots, and the first unequal pair ends the walk with the
    // remaining pairs unread. An empty list means that all queued pairs matched.
    NodePairs work{{this, other}};
    while (!work.empty()) {
        auto [a, b] = work.back();
        work.pop_back();
        if (!a->equalNodes(*b, work)) return false;
    }
    return true;
}

// --- copy ---

namespace {

/// A copied reference keeps pointing at the original target.
void copyReference(DtaScriptVariable* destination, DtaScriptVariable* target) {
    if (target == destination) return; // would refer to itself: left as it is
    // An iterator that stands on no node is copied as an empty value.
    if (!target) {
        destination->clearValue();
        return;
    }
    destination->setValue(target);
}

} // namespace

// Callers must make sure that neither node is the other or its ancestor; setAll does so with a
// snapshot. The root pair skips the member lambda, so a source root that is a reference
// contributes its value and is not linked.
void DtaScriptVariable::copyFrom(DtaScriptVariable& source, bool merge) {
    ensureNodes();
    source.ensureNodes();
    NodePairs work{{this, &source}};
    // Decides how a child is copied. References and iterators are finished at once and their
    // targets are not entered, which keeps the copy inside the source tree; other children are
    // queued.
    auto member = [&](DtaScriptVariable* destination, DtaScriptVariable* from) {
        if (from->store_ == storeRef) {
            DtaScriptVariable* target = from->value_.ref.target;
            if (target == destination) return; // would refer to itself: left as it is
            // Checked before the old value is cleared, so the destination still has its value when
            // the exception leaves.
            if (chainReaches(target, destination))
                throw UtlException("DtaScriptVariable::setValue() cyclic reference");
            destination->clearValue();
            destination->linkReference(target); // registered silently, as a copy
        } else if (from->store_ == storeIterator) {
            DtaArrayIterator* iterator = from->getIterator();
            copyReference(destination, iterator ? iterator->node() : nullptr);
        } else {
            work.emplace_back(destination, from);
        }
    };
    while (!work.empty()) {
        auto [d, s] = work.back();
        work.pop_back();
        // Without merge each destination is emptied as its turn comes. With merge its attributes
        // and items stay, and the source's are laid over them by name or key.
        if (!merge) d->clearNode();
        // A stored integer is copied as an integer instead of going through text. An empty text is
        // not written, so in a merge an empty source value leaves the destination's value as it
        // was.
        const DtaScriptVariable* value = s->finalOf();
        if (value->store_ == storeInt)
            d->setValue(static_cast<int>(value->value_.number.value));
        else if (std::string_view text = s->getValueView(); !text.empty())
            d->setValue(text);
        for (int i = 0; i < s->attributes_.size(); ++i) {
            // The entry is taken by value and the size is read again on each turn, so no iterator
            // or reference into the list is held while attributes are added.
            DtaAttributeEntry entry = s->attributes_[i];
            DtaScriptVariable* destination = d->attributes_.find(entry.name);
            if (!destination) destination = d->addAttribute(entry.name);
            member(destination, entry.node);
        }
        DtaArrayContainer* items = s->getOwnArray();
        // An empty source array creates none in the destination.
        if (items && !items->empty()) {
            DtaArrayContainer& array = d->ensureArray();
            array.useLastDuplicate();
            for (int i = 0; i < items->size(); ++i) {
                DtaScriptVariable* item = items->at(i);
                // Items that share a key share one destination: source keys k, k, m copied into an
                // empty array give two items, k and m.
                DtaScriptVariable* destination = array.find(item->name_);
                if (!destination) {
                    destination = d->newChild(item->name_, DtaNodeRole::Item);
                    array.append(destination);
                }
                member(destination, item);
            }
        }
    }
}

void DtaScriptVariable::setAll(DtaScriptVariable* source, bool merge) {
    if (!source) return;
    if (isAncestorOrSelf(this, source) || isAncestorOrSelf(source, this)) {
        // Clearing or filling one would change the other under the copy.
        DtaScriptVariable snapshot(nullptr, NameTable::none);
        // The snapshot starts empty and is filled without merge; merge matters only for the second
        // copy, into this node. The parent chain runs on through frames, so a source in a calling
        // scope takes this way too.
        snapshot.copyFrom(*source, false);
        copyFrom(snapshot, merge);
        return;
    }
    copyFrom(*source, merge);
}

// Appends a copy of each item without looking for its key, so a key that is already present gets a
// second item, where copyFrom would reuse the first.
void DtaScriptVariable::appendArray(DtaScriptVariable* source) {
    if (!source) return;
    DtaArrayContainer* items = source->getOwnArray();
    if (!items || items->empty()) return;
    // The pins keep the listed items usable although copying may run listeners; items removed
    // meanwhile are skipped below. Appending an array of 3 to itself thus adds 3 copies and ends
    // at 6.
    std::vector<DtaNodePin> snapshot(items->begin(), items->end()); // onto itself, the array grows meanwhile
    ensureArray();
    for (const DtaNodePin& item : snapshot) {
        if (item->isRemoved()) continue;
        // The copy belongs to the unique_ptr until it is released into the array, so an exception
        // from setAll deletes it.
        std::unique_ptr<DtaScriptVariable> copy(newChild(item->name_, DtaNodeRole::Item));
        copy->setAll(item.get(), false); // may raise the cyclic-reference error
        if (std::string_view text = item->getValueView(); !text.empty()) copy->setValue(text);
        ensureArray().append(copy.release());
    }
    notify([](DtaNodeListener& l) { l.onArrayHasChanged(); });
}

// --- moving a dying subtree ---

void DtaScriptVariable::forgetMovableSlowly() {
    // A marked node stands for a wholly marked subtree, so above an unmarked node nothing can be
    // marked and the walk may stop there. The count of verified items is reset from the item's
    // side, because the array's owner may be unmarked, as the source of a move is.
    for (DtaScriptVariable* node = this; node->bits_ & movableBit; node = node->parent_) {
        node->bits_ &= static_cast<std::uint8_t>(~movableBit);
        if (node->parent_ == nullptr || node->getRole() == DtaNodeRole::Detached) return;
        if (node->isItem()) {
            if (DtaArrayContainer* array = node->parent_->getOwnArray()) array->verifiedItems_ = 0;
        }
    }
}

// Tests whether moving the subtree gives the same result as copying it. It changes no node and
// only fills the two lists, so after a false the caller has nothing to undo.
bool DtaScriptVariable::isMovable(bool asItems, std::vector<DtaScriptVariable*>& copiedArrays,
                                  std::vector<DtaScriptVariable*>& visited) {
    std::vector<DtaScriptVariable*> work{this};
    while (!work.empty()) {
        DtaScriptVariable* node = work.back();
        work.pop_back();
        // Referrers, listeners and pins hold a node by its address and would follow it to the new
        // place, which they would not do with a copy. References, iterators and external values
        // are left to the copying code.
        if (node->referrers_ || node->slotReferred() || node->listeners() || node->pins_ != 0 ||
            node->store_ == storeRef || node->store_ == storeIterator || node->store_ == storeExternal)
            return false;
        visited.push_back(node);
        for (const DtaAttributeEntry& entry : node->attributes_) {
            // A mark vouches for everything below the node, so its subtree is skipped.
            if ((entry.node->bits_ & movableBit) == 0) work.push_back(entry.node);
        }
        DtaArrayContainer* array = node->getOwnArray();
        if (!array) continue;
        if (array->iterators_) return false;
        // A copy keeps one item per key below the appended items; unique keys
        // are known without a scan only for positional keys or a built index.
        if (!asItems || node != this) {
            if (!array->dense_ && (!array->hash_ || array->duplicates_)) return false;
            copiedArrays.push_back(node);
        }
        // The marked items at the end were looked at by an earlier move.
        int unknown = array->size() - static_cast<int>(array->verifiedItems_);
        // With 10 items of which 9 are verified, unknown is 1 and only index 0 is examined. That
        // keeps repeated moves of a growing list from scanning it anew each time.
        for (int i = 0; i < unknown; ++i) {
            DtaScriptVariable* item = array->at(i);
            if (item->parent_ != node) return false;
            if ((item->bits_ & movableBit) == 0) work.push_back(item);
        }
    }
    return true;
}

bool DtaScriptVariable::canTradePlaces(const DtaScriptVariable& source) const {
    // Nothing may hold either node: no pin, reference or listener, and each
    // sits in its parent's attributes, which own it.
    auto plain = [](const DtaScriptVariable& node) {
        return node.isAttribute() && node.parent_ != nullptr && !node.isFrame() && node.pins_ == 0 &&
               node.referrers_ == nullptr && !node.slotReferred() && node.listeners() == nullptr &&
               node.store_ <= storeInt;
    };
    // The source must have an array of its own, since items is dereferenced unchecked below;
    // moveFrom has returned before this call if there is none or it is empty.
    if (!plain(*this) || !plain(source)) return false;
    const DtaArrayContainer* items = source.getOwnArray();
    const DtaArrayContainer* own = getOwnArray();
    // Trading pays only if this node has fewer items, as these are the ones that get a new parent:
    // 2 against 3 trades, 3 against 3 does not.
    if (own != nullptr && (own->iterators_ != nullptr || own->size() >= items->size())) return false;
    // The items must go on answering shared keys as this array would.
    return items->usesLastDuplicate() == (own != nullptr && own->usesLastDuplicate());
}

void DtaScriptVariable::tradePlaces(DtaScriptVariable& source) {
    // Puts the source node, with its long array, into this node's place, and this node into the
    // source's. Seen from the two parents, the place of this node keeps its value and attributes
    // and gains the items, and the source's place keeps all but its items.
    DtaScriptVariable* parent = parent_;
    DtaScriptVariable* sourceParent = source.parent_;
    // Both positions are found by address, so they are taken while each node is still listed under
    // its own parent.
    int place = parent->attributes_.indexOf(this);
    int sourcePlace = sourceParent->attributes_.indexOf(&source);
    parent->forgetMovable();
    // The source takes this node's value and attributes, gives it its own, and
    // puts this node's items before its own.
    std::swap(value_, source.value_);
    std::swap(store_, source.store_);
    std::swap(inlineLength_, source.inlineLength_);
    constexpr auto valueBits = static_cast<std::uint8_t>(intTextBit | ownIteratorBit);
    // The bits that describe the value travel with it and the others stay with their node. The
    // movable mark is dropped on both, as their content changes.
    std::uint8_t bits = bits_ & valueBits;
    bits_ = static_cast<std::uint8_t>((bits_ & ~(valueBits | movableBit)) | (source.bits_ & valueBits));
    source.bits_ = static_cast<std::uint8_t>((source.bits_ & ~(valueBits | movableBit)) | bits);
    std::swap(attributes_, source.attributes_);
    // The lists were swapped but the children still name their old parents; both loops put that
    // right.
    for (const DtaAttributeEntry& entry : attributes_)
        entry.node->parent_ = this;
    for (const DtaAttributeEntry& entry : source.attributes_)
        entry.node->parent_ = &source;
    // With a, b here and c, d, e in the source, the source ends with a, b, c, d, e and this node
    // with no array. Only a and b need a new parent.
    if (DtaArrayContainer* own = getOwnArray()) {
        for (DtaScriptVariable* item : *own)
            item->parent_ = &source;
        source.array_->prependAll(*own);
        array_.reset();
    }
    // Name and parent belong to the place, not to the content, so they are swapped along with the
    // list entries.
    std::swap(name_, source.name_);
    std::swap(parent_, source.parent_);
    parent->attributes_.replace(place, &source);
    sourceParent->attributes_.replace(sourcePlace, this);
}

bool DtaScriptVariable::moveFrom(DtaScriptVariable& source, bool asItems) {
    // With asItems the source's items are appended here and its value and attributes stay behind;
    // otherwise its whole content replaces this node's. False means that nothing was moved.
    ensureNodes();
    source.ensureNodes();
    // Moving between a node and its own subtree would make a node its own ancestor.
    if (isInSubtree(this, &source) || isInSubtree(&source, this)) return false;
    if (!asItems && listeners()) return false; // they would miss the copy's events
    std::vector<DtaScriptVariable*> copiedArrays;
    std::vector<DtaScriptVariable*> visited;
    if (!source.isMovable(asItems, copiedArrays, visited)) return false;
    // A copy makes no empty arrays, and its arrays answer the last of a
    // shared key from then on.
    for (DtaScriptVariable* node : copiedArrays) {
        if (node->array_->empty())
            node->array_.reset();
        else
            node->array_->useLastDuplicate();
    }
    // What was looked at need not be looked at again by the next move: below
    // the source, everything is now fit to move.
    for (DtaScriptVariable* node : visited) {
        // The source is left unmarked: its parents were not examined and its own content is about
        // to change. Its array still gets the verified count, which covers the items alone.
        if (node != &source) node->bits_ |= movableBit;
        if (DtaArrayContainer* array = node->getOwnArray())
            array->verifiedItems_ = static_cast<std::uint32_t>(array->size());
    }
    if (!asItems) {
        // moveContent overwrites the value without releasing it, so the old content has to go
        // first.
        clearNode();
        moveContent(source, *this);
        return true;
    }
    DtaArrayContainer* items = source.getOwnArray();
    if (!items || items->empty()) return true;
    // Moving the items one by one would set the parent of each, at every
    // level of a right-recursive list.
    if (canTradePlaces(source)) {
        // From here on a pointer to this node leads to the source's former place, and a pointer to
        // the source to the place that received the items.
        tradePlaces(source);
        return true;
    }
    std::vector<DtaScriptVariable*> moved;
    items->unlinkAll(moved);
    DtaArrayContainer& array = ensureArray();
    for (DtaScriptVariable* item : moved) {
        // The array takes the items as they are, so the parent is set here; otherwise they would
        // still name the source.
        item->parent_ = this;
        array.append(item);
    }
    notify([](DtaNodeListener& l) { l.onArrayHasChanged(); });
    return true;
}

// --- sliding ---

void DtaScriptVariable::moveContent(DtaScriptVariable& from, DtaScriptVariable& to) {
    // The destination must be empty, because its value, attributes and array are overwritten. The
    // callers clear it first or pass a new node.
    from.forgetMovable();
    to.forgetMovable();
    // A reference is registered under the node that holds it, so it is unlinked and linked anew
    // instead of being copied bit by bit. The target is read first, while the link still exists.
    if (from.store_ == storeRef) {
        DtaScriptVariable* target = from.value_.ref.target;
        from.unlinkReference();
        to.linkReference(target);
    } else {
        to.value_ = from.value_;
        to.store_ = from.store_;
        to.inlineLength_ = from.inlineLength_;
        // Removal and listeners belong to the node, not to its content.
        constexpr auto ownBits = static_cast<std::uint8_t>(removedBit | listenedBit | slotTargetBit);
        to.bits_ =
            static_cast<std::uint8_t>((to.bits_ & ownBits) | (from.bits_ & (intTextBit | ownIteratorBit)));
        // The value was copied as it stands, so the old holder must forget it, or both nodes would
        // release the same storage.
        from.store_ = storeNone;
        from.inlineLength_ = 0;
        from.bits_ &= ownBits;
    }
    if (!from.attributes_.empty()) {
        to.attributes_ = std::move(from.attributes_);
        for (const DtaAttributeEntry& entry : to.attributes_) {
            entry.node->parent_ = &to;
            // Frames count the names they use. From a frame to an ordinary node the count drops by
            // one per attribute; between two frames it comes out even.
            if (from.isFrame()) NameTable::removeFrameUse(entry.name);
            if (to.isFrame()) NameTable::addFrameUse(entry.name);
        }
    }
    if (from.array_) {
        to.array_ = std::move(from.array_);
        // Array and items both point back at their node, so both links have to follow.
        to.array_->owner_ = &to;
        for (DtaScriptVariable* item : *to.array_)
            item->parent_ = &to;
    }
}

// Parks the content in a new node, lets the callback find or create the destination while this
// node is empty, and then puts the parked node in the destination's place. If x holds 5 and the
// callback adds attribute a to x, then x.a ends up holding 5 and x has no value of its own.
void DtaScriptVariable::slideNodeContent(
    const std::function<DtaScriptVariable*(DtaScriptVariable&)>& resolveDestination) {
    ensureNodes();
    auto* moved = new DtaScriptVariable(nullptr, NameTable::none);
    moveContent(*this, *moved);
    clearNode(); // nothing left to delete; tells the listeners
    // Undoes the slide. The callback may have added content to this node, which is cleared first
    // because moveContent needs an empty destination.
    auto putBack = [&] {
        DtaScriptVariable::clearNode();
        moveContent(*moved, *this);
        delete moved;
    };
    DtaScriptVariable* destination = nullptr;
    try {
        destination = resolveDestination(*this);
    } catch (...) {
        putBack();
        throw;
    }
    DtaScriptVariable* parent = destination ? destination->parent_ : nullptr;
    // A destination must be found in its parent's attributes or array, since its entry there is
    // what gets replaced. A null or unlisted destination leaves both positions at -1, and the
    // content is put back before the error is raised.
    int i = parent && destination->isAttribute() ? parent->attributes_.indexOf(destination) : -1;
    int position = -1;
    if (i < 0 && parent && destination->isItem() && parent->getOwnArray())
        position = parent->getOwnArray()->positionOf(destination);
    if (i < 0 && position < 0) {
        putBack();
        throw UtlException("internal error: unable to slide a node content because destination node isn't "
                           "attached to its parent properly");
    }
    // The parked node takes over name, parent and role, so lookups by name or key find it where
    // the destination was.
    moved->name_ = destination->name_;
    moved->parent_ = parent;
    if (i >= 0) {
        moved->role_ = static_cast<std::uint8_t>(DtaNodeRole::Attribute);
        parent->attributes_.replace(i, moved);
    } else {
        moved->role_ = static_cast<std::uint8_t>(DtaNodeRole::Item);
        parent->getOwnArray()->replace(position, moved);
    }
    // Destroyed last, when its name has been read and its entry already holds the parked node.
    destroyDetached(destination);
}

} // namespace Quarnefold
