// The parse-tree node: the one data structure of the language. Every tree
// node, local variable, parameter, frame of locals and the project root is one.
//
// A node has an interned name, a parent, attributes in insertion order, an
// array of keyed items, at most one value (a text, a reference to another
// node, an iterator or a module's external value), the nodes that refer to it
// and optional listeners. It knows what it is to its parent (attribute, item,
// or detached) and which kind of frame it is without reading its name.
//
// Lifetime: a parent owns its attributes and items. Code that holds a node
// across script code pins it (`DtaNodePin`); a pinned node that is removed
// leaves the tree at once and is freed when the last pin goes. Whole trees are
// destroyed without recursion, however deep.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/node/DtaArrayContainer.h"
#include "core/node/DtaArrayIterator.h"
#include "core/node/DtaAttributeList.h"
#include "core/node/DtaExternalValueNode.h"
#include "core/node/DtaFrameSlots.h"
#include "core/node/DtaNodeListener.h"
#include "core/node/DtaNodePool.h"
#include "core/node/Name.h"

namespace Quarnefold {

/// The kind of value a node holds, with the numbers that scripts and modules see.
enum DtaValueKind : int {
    NO_VALUE = 0,
    STRING_VALUE = 1,
    REFERENCE_VALUE = 2,
    ITERATOR_VALUE = 6,
    EXTERNAL_VALUE = 8
};

/// Where a name was found the last time from a frame of locals: so many
/// frames up, at that attribute position, or (with `slotBit`) in that slot of
/// a call frame's live slots. Only a guess, checked before use.
struct DtaLookupHint {
    std::uint16_t hops = 0;
    std::uint16_t index = noIndex;
    static constexpr std::uint16_t noIndex = 0xffff;
    /// Marks a slot index; attribute positions stay below it.
    static constexpr std::uint16_t slotBit = 0x8000;
    /// The index names a slot (`noIndex` does not).
    bool atSlot() const { return (index & 0xff00) == slotBit; }
};

/// What a node is to its parent.
enum class DtaNodeRole : std::uint8_t {
    Detached = 0, ///< free node, frame, or removed while pinned
    Attribute,
    Item
};

class DtaScriptVariable {
public:
    // --- construction ---

    /// A free node: not linked into its parent, which only the parent's
    /// insertion operations do. A name beginning with "##stack##" makes a frame.
    DtaScriptVariable(DtaScriptVariable* parent, const std::string& name);
    DtaScriptVariable(DtaScriptVariable* parent, const char* name);
    /// The same with an interned name; the fast path for frames and the parser.
    DtaScriptVariable(DtaScriptVariable* parent, NameId name) { init(parent, name); }
    /// Tells the listeners, destroys the subtree without recursion and leaves
    /// every referrer without value. Only for nodes that nobody pins.
    ~DtaScriptVariable() {
        // A detached leaf, the common case, has nothing to hand down.
        if ((parent_ == nullptr || role_ == static_cast<std::uint8_t>(DtaNodeRole::Detached)) &&
            attributes_.empty() && !holdsMore() && !referrers_)
            dropValue();
        else
            destroySlowly();
    }
    DtaScriptVariable(const DtaScriptVariable&) = delete;
    DtaScriptVariable& operator=(const DtaScriptVariable&) = delete;

    /// Nodes made with new come from a pool (plain new under sanitizers).
    static void* operator new(std::size_t size) { return DtaNodePool::allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { DtaNodePool::release(p, size); }

    // --- identity ---

    /// The name; null for a node made without one. An item's name is its key.
    const char* getName() const;
    std::string_view getNameView() const { return NameTable::text(name_); }
    NameId getNameId() const { return name_; }
    DtaScriptVariable* getParent() const { return parent_; }
    DtaNodeRole getRole() const { return static_cast<DtaNodeRole>(role_); }
    bool isAttribute() const { return getRole() == DtaNodeRole::Attribute; }
    bool isItem() const { return getRole() == DtaNodeRole::Item; }
    DtaFrameKind getFrameKind() const { return static_cast<DtaFrameKind>(frameKind_); }
    /// A frame of locals ("##stack## ..."): has a parent but is not its child.
    bool isFrame() const { return frameKind_ != 0; }
    /// True once the node was removed from its tree while pinned: it is
    /// detached, and writes to it are lost with it.
    bool isRemoved() const { return (bits_ & removedBit) != 0; }

    /// The script path of the node: project.a["k"]; "<unnamed>" for a free
    /// node without name; empty for a node that is not a child of its parent
    /// (a frame, or below one only through frames).
    std::string getCompleteName() const;
    /// The final node lives in a frame: its parent's name begins with "##".
    bool isLocal() const;

    // --- values (getters never fail but on a reference loop) ---

    /// Kind as scripts see it (a stored integer is a STRING_VALUE).
    DtaValueKind getValueKind() const;
    /// The text of the final value, null when none. Follows references and
    /// iterators; an external value answers its own text.
    const char* getValue() const;
    /// The same as a view; empty when none. Valid until the value changes.
    std::string_view getValueView() const {
        // Inline for a stored text, the common case of every read.
        const DtaScriptVariable* final = finalOf();
        if (final->store_ == storeInline) return {final->value_.inlineText, final->inlineLength_};
        if (final->store_ == storeHeap) return {final->value_.heap.data, final->value_.heap.length};
        return final->otherValueView();
    }
    int getValueLength() const;
    double getDoubleValue() const { return store_ == storeInt ? value_.number.value : readDouble(); }
    bool getBooleanValue() const;
    int getIntValue() const { return store_ == storeInt ? value_.number.value : readInt(); }
    /// True, giving the number, when the value (followed) is a stored integer.
    bool holdsInt(int& value) const {
        const DtaScriptVariable* final = finalOf();
        if (final->store_ != storeInt) return false;
        value = final->value_.number.value;
        return true;
    }
    /// One step: the target of a reference, the current item of an iterator
    /// (already followed), else null.
    DtaScriptVariable* getReference() const;
    /// Repeats `getReference` to the end; throws the cyclic-reference error
    /// when the chain loops.
    DtaScriptVariable* getFinalNode() { return const_cast<DtaScriptVariable*>(finalOf()); }
    const DtaScriptVariable* getFinalNode() const { return finalOf(); }
    /// The node's own iterator, not followed; null for other kinds.
    DtaArrayIterator* getIterator() const;
    DtaIteratorSlot* getIteratorSlot() const;
    /// The node's own external value, not followed; null for other kinds.
    DtaExternalValueNode* getExternalValue() const;
    /// Looks for an attribute of that name here, then in each ancestor; a
    /// found one is followed through references only, and answered when it
    /// holds an iterator.
    DtaScriptVariable* getIteratorVariable(std::string_view name);
    DtaScriptVariable* getIteratorVariable(NameId id);

    // --- value setters (listeners are told as each one says) ---

    /// Text up to its first NUL; null or empty clears the value.
    void setValue(const char* text);
    void setValue(std::string_view text);
    void setValue(const std::string& text) { setValue(std::string_view(text)); }
    /// "true", or no value.
    void setValue(bool value);
    /// The number's text.
    void setValue(double value);
    /// Kept as a number until its text is asked for.
    void setValue(int value) {
        // Inline while there is no listener to tell and nothing to release.
        if (!(bits_ & listenedBit) && (store_ <= storeInline || store_ == storeInt)) {
            if (store_ != storeInt) {
                bits_ &= static_cast<std::uint8_t>(~ownIteratorBit);
                inlineLength_ = 0;
            }
            value_.number.value = value;
            store_ = storeInt;
            bits_ &= static_cast<std::uint8_t>(~intTextBit);
            return;
        }
        setIntSlowly(value);
    }
    /// Nothing when it is already the value; the node calls the value's
    /// release function when it drops it.
    void setValue(DtaExternalValueNode* value);
    /// Makes this node a reference to target (null: no value). A target whose
    /// chain leads back here is refused with the cyclic-reference error before
    /// anything changes.
    void setValue(DtaScriptVariable* target);
    /// The node takes ownership of the iterator.
    void setIterator(DtaArrayIterator* iterator);
    /// The slot stays the caller's (foreach).
    void setIteratorSlot(DtaIteratorSlot* slot);
    /// Appends in place; other kinds of value are replaced by the text.
    void concatenateValue(std::string_view text);
    void concatenateValue(const char* text);
    /// Drops the value of any kind.
    void clearValue();
    /// Drops a reference and tells the listeners `onSetValue`(null).
    void clearReference();
    /// Looks the name up (`findNode`, following references) and sets the text
    /// on the node found; nothing when none is found.
    void setNodeValue(std::string_view name, const char* text, bool special, bool create);
    /// The first attribute of that name, or a new one, made an iterator
    /// variable on the slot (foreach variables).
    DtaScriptVariable* insertIteratorAttribute(NameId name, DtaIteratorSlot* slot);
    DtaScriptVariable* insertIteratorAttribute(std::string_view name, DtaIteratorSlot* slot) {
        return insertIteratorAttribute(NameTable::intern(name), slot);
    }
    /// The first attribute of that name, or a new one, made a reference
    /// (node parameters).
    DtaScriptVariable* insertReferenceAttribute(NameId name, DtaScriptVariable* target);
    DtaScriptVariable* insertReferenceAttribute(std::string_view name, DtaScriptVariable* target) {
        return insertReferenceAttribute(NameTable::intern(name), target);
    }

    // --- referrers ---

    /// The nodes that hold a reference to this one (no particular order).
    std::vector<DtaScriptVariable*> getReferencedBy() const;

    // --- attributes ---

    /// The attribute accessors of a frame make its slots into nodes first.
    const DtaAttributeList& getAttributes() const {
        ensureNodes();
        return attributes_;
    }
    int getAttributeCount() const {
        ensureNodes();
        return attributes_.size();
    }
    /// The first attribute of that name, not followed; null when none.
    DtaScriptVariable* getAttribute(NameId name) const {
        ensureNodeFor(name);
        return attributes_.find(name);
    }
    DtaScriptVariable* getAttribute(std::string_view name) const;
    /// Appends a new attribute without looking for an existing one (listeners
    /// `onAddAttribute`).
    DtaScriptVariable* addAttribute(NameId name) {
        ensureNodes();
        DtaScriptVariable* child = newChild(name, DtaNodeRole::Attribute);
        appendAttributeNode(child);
        return child;
    }

    // --- slots of a call frame (see DtaFrameSlots) ---

    /// Makes this empty frame keep its first locals in `slots`, which outlive
    /// the frame's use of them (`endSlots`); its attribute list was lent
    /// their storage already (`FunctionFrame`).
    void useSlots(DtaFrameSlots& slots) {
        slots.stamp = NameTable::slotNameNodes();
        bits_ |= slotsBit;
        ++slotFrames_;
    }
    bool hasLiveSlots() const { return (bits_ & slotsBit) != 0; }
    /// Some frame has live slots.
    static bool anyLiveSlots() { return slotFrames_ != 0; }
    /// The slots while no node holds them, else null.
    DtaFrameSlots* liveSlots() const {
        return (bits_ & slotsBit) ? reinterpret_cast<DtaFrameSlots*>(attributes_.lentStorage()) : nullptr;
    }
    /// The frame whose slot a scope lookup of the name from this frame would
    /// find, setting `index`: the nearest frame, reached through frames that
    /// miss the name, whose locals are still slots and one of them bears the
    /// name (a function body's frame, or the call frame around it). Null
    /// otherwise, and then the lookup decides as usual.
    DtaScriptVariable* slotFrameOf(NameId name, int& index) {
        if (slotFrames_ == 0 || !isFrame()) return nullptr;
        // A name that no slot may bear is not looked for beyond this frame:
        // the slots of functions and their bodies bear marked names only.
        if (!(bits_ & slotsBit) && !NameTable::maybeInSlots(name)) return nullptr;
        DtaScriptVariable* frame = this;
        for (;;) {
            if (frame->bits_ & slotsBit) {
                index = frame->liveSlots()->indexOf(name);
                if (index >= 0) return frame;
                // Live slots are all the frame holds: it misses the name.
            } else if (!NameTable::singleFrameUse(name) && frame->attributes_.indexOf(name) >= 0) {
                return nullptr;
            }
            if (!frame->seesParentFrame()) return nullptr;
            frame = frame->parent_;
        }
    }
    /// The call frame around this body frame with live slots, when its live
    /// slot `index` bears the name and this frame's slots do not.
    DtaScriptVariable* callSlotFrameAbove(NameId name, int index) {
        if (!seesParentFrame() || !(parent_->bits_ & slotsBit) || liveSlots()->indexOf(name) >= 0)
            return nullptr;
        const DtaFrameSlots* slots = parent_->liveSlots();
        return index < slots->count && slots->names[index] == name ? parent_ : nullptr;
    }
    /// Whether this frame holds no local of that name, in a node or a slot.
    bool missesOwn(NameId name) const {
        return (bits_ & slotsBit) ? liveSlots()->indexOf(name) < 0 : attributes_.indexOf(name) < 0;
    }
    /// Makes slot `index` of this frame's live slots designate `target` (a
    /// node parameter). The slot counts as a referrer of the target: before
    /// the target loses its referrers, the frame's slots become nodes, so the
    /// reference attribute made for the slot loses it as the long way's would.
    void bindNodeSlot(int index, DtaScriptVariable* target);
    /// The node that a scope lookup of the name meets in this frame's live
    /// slots, when it is a node slot read through its reference: the final
    /// node of the target. Null otherwise, and then a slot of that name has
    /// become a node (`ensureNodeFor`).
    DtaScriptVariable* slotTargetOrNodes(NameId name, bool followReferences) {
        if (!(bits_ & slotsBit)) return nullptr;
        const DtaFrameSlots* slots = liveSlots();
        int i = slots->indexOf(name);
        if (i < 0) return nullptr;
        if (followReferences && slots->kinds[i] == DtaFrameSlots::node)
            return slots->values[i].target->getFinalNode();
        materialiseSlots();
        return nullptr;
    }
    /// The final node of the target of live slot `index` when it is a node
    /// slot, else null.
    DtaScriptVariable* slotTarget(int index) const {
        const DtaFrameSlots* slots = liveSlots();
        return slots->kinds[index] == DtaFrameSlots::node ? slots->values[index].target->getFinalNode()
                                                          : nullptr;
    }
    /// The end of this frame's `slots`, when it still has them: they leave
    /// the frame counts of the name table, and their targets' referrers.
    void endSlots(const DtaFrameSlots& slots) {
        if (!(bits_ & slotsBit)) return;
        for (int i = 0; i < slots.count; ++i)
            NameTable::removeSlotFrameUse(slots.names[i]);
        bits_ &= static_cast<std::uint8_t>(~slotsBit);
        --slotFrames_;
        if (slots.nodes) releaseNodeSlots();
    }
    /// Makes the slots into attribute nodes now (see DtaFrameSlots).
    void ensureNodes() const {
        if (bits_ & slotsBit) const_cast<DtaScriptVariable*>(this)->materialiseSlots();
    }
    /// The same, only when a slot bears the name: while the slots live the
    /// frame holds no other attribute, so any other name misses as it would.
    void ensureNodeFor(NameId name) const {
        if ((bits_ & slotsBit) && liveSlots()->indexOf(name) >= 0)
            const_cast<DtaScriptVariable*>(this)->materialiseSlots();
    }

    // --- lookup and navigation ---

    /// One path step: an empty name gives this node; with special, "project",
    /// "this" and "null" first, then attributes, then the frames, "this" and
    /// the globals; with create, a new attribute at the end of this node.
    DtaScriptVariable* findNode(std::string_view name, bool special, bool create, bool followReferences);
    DtaScriptVariable* findNode(NameId name, bool special, bool create, bool followReferences);
    /// `findNode(name, true, create, followReferences)`, trying first the frame
    /// and position of the hint, and updating the hint when the name is found
    /// in a frame. The frames on the way must still miss the name, so a local
    /// made since then, or another run's frames, are seen as they are.
    DtaScriptVariable* findInScope(NameId name, bool create, bool followReferences, DtaLookupHint& hint) {
        // Inline for the common cases: the name is one of this frame's own,
        // or of the frame around it while this one does not hold it.
        if (isFrame() && hint.hops <= 1) {
            const DtaScriptVariable* frame = this;
            if (hint.hops == 1) {
                frame = seesParentFrame() && (NameTable::singleFrameUse(name) || missesOwn(name)) ? parent_
                                                                                                  : nullptr;
            }
            if (frame != nullptr) {
                if (hint.index < frame->attributes_.size()) {
                    const DtaAttributeEntry& entry = frame->attributes_[hint.index];
                    if (entry.name == name) return followReferences ? entry.node->getFinalNode() : entry.node;
                } else if (hint.atSlot()) {
                    return findInHintedSlot(*frame, name, create, followReferences, hint);
                }
            }
        }
        return findInScopeSlowly(name, create, followReferences, hint);
    }
    /// A block-like frame sees the frame around it, up to a function or
    /// clause frame.
    bool seesParentFrame() const {
        DtaFrameKind kind = getFrameKind();
        return kind != DtaFrameKind::Function && kind != DtaFrameKind::Clause && parent_ != nullptr &&
               parent_->isFrame();
    }
    /// On the final node, no creation.
    DtaScriptVariable* getNode(std::string_view name);
    DtaScriptVariable* getNode(NameId name);
    /// On the final node, with creation.
    DtaScriptVariable* insertNode(std::string_view name);
    DtaScriptVariable* insertNode(NameId name);
    /// On this very node, with creation (return-value nodes of frames).
    DtaScriptVariable* insertAttribute(std::string_view name);
    DtaScriptVariable* insertAttribute(NameId name);
    /// The first attribute of that name here or in the nearest ancestor; throws
    /// "unable to find argument called '...'" when none.
    DtaScriptVariable* getArgument(std::string_view name);
    /// Whether "-varexist" asked for the read-before-exists warning.
    static bool getVarExistWarning() { return varExistWarning_; }
    static void setVarExistWarning(bool on) { varExistWarning_ = on; }

    // --- arrays ("follows": works on the final node's array) ---

    /// Follows; null when the final node has no array (an emptied one stays).
    DtaArrayContainer* getArray();
    /// This node's own array, not followed.
    DtaArrayContainer* getOwnArray() const;
    /// Follows; 0 without array.
    int getArraySize();
    /// Follows; null outside [0, size).
    DtaScriptVariable* getArrayNodeFromPosition(int position);
    /// Follows; from 12 items on the first lookup builds the index, after
    /// which a shared key answers its last-entered item.
    DtaScriptVariable* getArrayNodeFromKey(std::string_view key);
    DtaScriptVariable* getArrayNodeFromKey(NameId key);
    /// Follows; the sorted key index (built now), null without array.
    DtaSortedIndex* getSortedArray();
    /// On this node: appends a new item named key.
    DtaScriptVariable* createArrayItem(std::string_view key);
    DtaScriptVariable* createArrayItem(NameId key);
    /// On this node: appends an item keyed by the count before the push, with
    /// the value when not empty.
    DtaScriptVariable* pushItem(std::string_view value);
    /// The item of that key in the final node, else a new one there.
    DtaScriptVariable* addItem(std::string_view key);
    /// As `addItem`; `created` tells whether the item is new.
    DtaScriptVariable* addItem(std::string_view key, bool& created);
    DtaScriptVariable* addItem(int key);
    /// Follows; a new item before position, appended at position == size;
    /// null for an existing key or a bad position. An empty key gets the first
    /// free decimal key counting up from the size.
    DtaScriptVariable* insertElementAt(std::string_view key, int position);
    /// Follows; deletes the first item of that key; nothing when none.
    void removeElement(std::string_view key);
    /// Follows; nothing on a missing or empty array.
    void removeFirstElement();
    void removeLastElement();
    /// Follows; deletes the whole array; notifies even when there was none.
    void removeAllElements();
    /// On this node; deletes the whole array; notifies even when there was none.
    void clearArray();
    /// Follows.
    void invertArray();
    /// Follows; stable sort by key in byte order.
    void sortArray();
    /// Clears the array and fills it with the texts under keys "0", "1", ...
    void setArray(const std::vector<std::string>& texts);
    /// Follows; new vectors of the items in the orders of the sorted views of
    /// `foreach`; null without array.
    std::unique_ptr<std::vector<DtaScriptVariable*>> getSortedNoCaseArray();
    std::unique_ptr<std::vector<DtaScriptVariable*>> getSortedArrayByValue();
    std::unique_ptr<std::vector<DtaScriptVariable*>> getSortedNoCaseArrayByValue();

    // --- listeners ---

    /// The node takes ownership.
    void addListener(DtaNodeListener* listener);
    /// False when the listener observes another node or is not registered.
    bool removeListener(DtaNodeListener* listener);

    // --- whole trees ---

    /// Drops the value, deletes every attribute and the array.
    void clearNode();
    /// The end of a frame of locals: `clearNode`, with a plain leaf given
    /// back to the pool without the general teardown.
    void clearLocals();
    /// A frame on the native stack lends the room of its first attributes.
    void useAttributeStorage(DtaAttributeList::Storage& storage) { attributes_.useStorage(storage); }
    /// Follows; deletes the child when it is an attribute or item of the final
    /// node (by identity); nothing otherwise.
    void removeNode(DtaScriptVariable* child);
    /// On this node: deletes the first attribute of that name.
    void removeAttribute(std::string_view name);
    /// Removes that attribute here and at every depth below.
    void removeRecursive(std::string_view name);
    /// Deep equality of values, attributes and items (first of a name).
    bool equalTrees(DtaScriptVariable* other);
    /// Copies the source subtree into this node; merge keeps what the source
    /// lacks. A source inside this node (or this node inside the source) is
    /// copied from a snapshot.
    void setAll(DtaScriptVariable* source, bool merge);
    /// Appends a deep copy of every item of the source's own array.
    void appendArray(DtaScriptVariable* source);
    /// Leaves what `setAll(source, false)` (asItems: `appendArray(source)`)
    /// would, by moving the source's subtree instead of copying it, for a
    /// source about to be destroyed. False, with nothing changed, when only a
    /// copy gives that: something refers into the subtree, pins or watches it,
    /// it holds a reference, iterator or external value, or an array that a
    /// copy would reshape (shared keys) or that an iterator walks.
    /// Afterwards `source` must not be used: moving items may leave the
    /// source node in this node's place and this node, holding the leftovers,
    /// in the source's, to die with it.
    bool moveFrom(DtaScriptVariable& source, bool asItems);
    /// Moves this node's whole content into the node that resolveDestination
    /// answers when called on this emptied node. When it throws or answers a
    /// node that is not a child of its parent, the content is put back.
    void slideNodeContent(const std::function<DtaScriptVariable*(DtaScriptVariable&)>& resolveDestination);

    // --- traces ---

    /// Dumps the subtree to the trace output.
    void traceObject(int depth);
    void traceObject(int depth, const std::string& indent);
    /// Prints one value line; false when there is no value.
    bool traceValue(int depth, const std::string& indent, const std::string& prefix);
    /// Prints the frames up to the node named "project", outermost first.
    void traceStack();

    // --- pins ---

    void pin() {
        ++pins_;
        forgetMovable();
    }
    /// Frees the node when it was removed while pinned and this was the last pin.
    void unpin();
    bool isPinned() const { return pins_ != 0; }
    /// Nothing outside the node holds it: no referrer, listener or pin, and
    /// it was not removed. Emptied, such a node is as good as a new one.
    bool isUnobserved() const {
        return referrers_ == nullptr && (bits_ & listenedBit) == 0 && pins_ == 0 && !isRemoved();
    }

private:
    friend class DtaArrayContainer;
    friend class DtaTreeCopy;

    enum Store : std::uint8_t {
        storeNone,
        storeInline,
        storeHeap,
        storeInt,
        storeRef,
        storeIterator,
        storeExternal
    };
    static constexpr std::uint8_t removedBit = 1;
    static constexpr std::uint8_t intTextBit = 2;
    static constexpr std::uint8_t ownIteratorBit = 4;
    /// The subtree was found movable by `moveFrom` and has not changed in a
    /// way that matters since: a later move need not look into it again. Any
    /// node that loses it takes it from its ancestors too, so a marked node
    /// has only marked nodes below it.
    static constexpr std::uint8_t movableBit = 8;
    /// Listeners watch the node; its bag lies in a table beside the tree.
    static constexpr std::uint8_t listenedBit = 16;
    /// A call frame whose first locals are still slots (`liveSlots`).
    static constexpr std::uint8_t slotsBit = 32;
    /// A node slot of a live frame may designate this node (`bindNodeSlot`);
    /// the frames that hold node slots are listed in `nodeSlotFrames_`.
    static constexpr std::uint8_t slotTargetBit = 64;
    static constexpr int inlineCapacity = 23;

    struct HeapText {
        char* data;
        std::uint32_t length;
        std::uint32_t capacity;
    };
    struct Reference {
        DtaScriptVariable* target;
        DtaScriptVariable* prev; ///< neighbours in the target's referrer list
        DtaScriptVariable* next;
    };
    struct IntText {
        std::int32_t value;
        char text[12];
    };
    union Value {
        char inlineText[inlineCapacity + 1];
        HeapText heap;
        IntText number;
        Reference ref;
        DtaIteratorSlot* slot;
        DtaExternalValueNode* external;
    };
    void init(DtaScriptVariable* parent, NameId name) {
        parent_ = parent;
        name_ = name;
        frameKind_ = static_cast<std::uint8_t>(NameTable::frameKind(name));
        value_.inlineText[0] = '\0';
    }
    /// An array or listeners, beyond the value and attributes.
    bool holdsMore() const { return array_ != nullptr || (bits_ & (listenedBit | slotTargetBit)) != 0; }
    DtaNodeListenerBag* listeners() const { return (bits_ & listenedBit) ? listenerBag() : nullptr; }
    DtaNodeListenerBag* listenerBag() const;
    /// Deletes the bag, which tells each listener `onDelete`.
    void dropListeners();
    template <class F>
    void notify(F&& f) {
        if (DtaNodeListenerBag* bag = listeners()) bag->notify(f);
    }
    void storeText(std::string_view text);
    void setIntSlowly(int value);
    /// The numeric readings of a value that is no stored integer here.
    double readDouble() const;
    int readInt() const;
    /// Most values own nothing: only a heap text, a reference, an iterator or
    /// an external value need the out-of-line release.
    void dropValue() {
        if (store_ >= storeHeap && store_ != storeInt) releaseValue();
        store_ = storeNone;
        bits_ &= static_cast<std::uint8_t>(~(intTextBit | ownIteratorBit));
        inlineLength_ = 0;
    }
    void releaseValue();
    void materialiseSlots();
    /// The frames whose live slots hold a node slot, in binding order.
    /// Never destroyed: nodes may die after it at exit.
    static inline std::vector<DtaScriptVariable*>& nodeSlotFrames_ = *new std::vector<DtaScriptVariable*>();
    /// This frame's node slots are gone (ended or made into nodes): the frame
    /// leaves `nodeSlotFrames_`. Their targets keep `slotTargetBit`, which
    /// `slotReferred` and `handOverSlotReferrals` clear once they look.
    void releaseNodeSlots();
    /// Whether a node slot of a live frame designates this node.
    bool slotReferred() const { return (bits_ & slotTargetBit) && checkSlotReferred(); }
    /// The same, clearing the bit when none does.
    bool checkSlotReferred() const;
    /// Makes every frame whose slots designate this node into nodes.
    void handOverSlotReferrals();
    void linkReference(DtaScriptVariable* target);
    void unlinkReference();
    void loseReferrers();
    /// The value leads on to another node: a reference or an iterator.
    bool isLink() const { return store_ == storeRef || store_ == storeIterator; }
    const DtaScriptVariable* finalOf() const { return isLink() ? finalOfChain() : this; }
    /// One step of a chain: the target of a reference, the current node of
    /// an iterator, else null.
    const DtaScriptVariable* nextInChain() const;
    const DtaScriptVariable* finalOfChain() const;
    const char* ownText() const;
    std::uint32_t ownLength() const;
    /// `getValueView` of a final node that holds no stored text.
    std::string_view otherValueView() const;
    DtaArrayContainer& ensureArray();
    DtaScriptVariable* newChild(NameId name, DtaNodeRole role) {
        auto* child = new DtaScriptVariable(this, name);
        child->role_ = static_cast<std::uint8_t>(role);
        return child;
    }
    void unlinkAttributeAt(int i);
    /// `findNode` for the ids that may designate special nodes (none to empty).
    DtaScriptVariable* findReservedName(NameId name, bool special, bool create, bool followReferences);
    DtaScriptVariable* scopeLookup(NameId name, bool create, bool followReferences);
    DtaScriptVariable* findInScopeSlowly(NameId name, bool create, bool followReferences,
                                         DtaLookupHint& hint);
    /// `findInScope` when the hint names a slot of `frame`, the frame at its
    /// hops whose nearer frames were seen to miss the name.
    DtaScriptVariable* findInHintedSlot(const DtaScriptVariable& frame, NameId name, bool create,
                                        bool followReferences, DtaLookupHint& hint);
    /// The lookup without hint, which records where the name was found.
    DtaScriptVariable* walkScope(NameId name, bool create, bool followReferences, DtaLookupHint& hint);
    /// The lookup once the frames missed: "this", then the globals. stoppedAt is
    /// the call frame where the walk of the frames stopped, if any.
    static DtaScriptVariable* beyondFrames(NameId name, const DtaScriptVariable* stoppedAt,
                                           bool followReferences);
    /// The attribute of that name, followed if asked; the name is no special one.
    DtaScriptVariable* ownAttribute(NameId name, bool followReferences) const {
        ensureNodeFor(name);
        DtaScriptVariable* found = attributes_.find(name);
        return found && followReferences ? found->getFinalNode() : found;
    }
    void appendAttributeNode(DtaScriptVariable* child) {
        attributes_.append(child->name_, child);
        forgetMovable();
        if (isFrame()) NameTable::addFrameUse(child->name_);
        if (bits_ & listenedBit) notifyAddAttribute(child);
    }
    void notifyAddAttribute(DtaScriptVariable* child);
    void removeAttributeById(NameId name);
    void copyFrom(DtaScriptVariable& source, bool merge);
    bool equalNodes(DtaScriptVariable& other,
                    std::vector<std::pair<DtaScriptVariable*, DtaScriptVariable*>>& work);
    /// Whether `moveFrom` may take the subtree (see there), with the arrays
    /// that a copy would have made and the nodes it had to look at; it does
    /// not look below marked nodes.
    bool isMovable(bool asItems, std::vector<DtaScriptVariable*>& copiedArrays,
                   std::vector<DtaScriptVariable*>& visited);
    /// Drops the movable mark of this node and of its marked ancestors: called
    /// by everything that could make a subtree unfit to move.
    void forgetMovable() {
        if (bits_ & movableBit) forgetMovableSlowly();
    }
    void forgetMovableSlowly();
    /// Moving items into this node by trading places with the source, so that
    /// the source's items keep their parent: only when nobody could tell the
    /// two nodes apart (see `moveFrom`).
    bool canTradePlaces(const DtaScriptVariable& source) const;
    void tradePlaces(DtaScriptVariable& source);
    /// Moves value, attributes and array of from into the empty node to.
    static void moveContent(DtaScriptVariable& from, DtaScriptVariable& to);
    /// Whether following from `from` (itself included) meets node; a chain
    /// that loops elsewhere raises the cyclic-reference error.
    static bool chainReaches(const DtaScriptVariable* from, const DtaScriptVariable* node);

    /// Deletes a node that has left its tree, with its whole subtree,
    /// iteratively; pinned nodes met on the way are only detached.
    static void destroyDetached(DtaScriptVariable* node);
    void destroySlowly();
    /// Releases what the node holds itself (listeners, value, referrers) and
    /// moves its children into the work list.
    struct WorkList;
    void dismantle(WorkList& work);

    static inline bool varExistWarning_ = false;
    /// Frames that still have slots: while there is none, no lookup asks.
    static inline std::uint32_t slotFrames_ = 0;

    DtaScriptVariable* parent_ = nullptr;
    DtaAttributeList attributes_;
    std::unique_ptr<DtaArrayContainer> array_;
    DtaScriptVariable* referrers_ = nullptr; ///< head of the intrusive list
    Value value_;
    NameId name_ = NameTable::none;
    std::uint32_t pins_ = 0;
    std::uint8_t store_ = storeNone;
    std::uint8_t role_ = 0;
    std::uint8_t frameKind_ = 0;
    std::uint8_t bits_ = 0;
    std::uint8_t inlineLength_ = 0;
};

/// Holds a node alive for a scope: when script code removes it meanwhile, it
/// leaves its tree at once and is freed when the pin goes.
class DtaNodePin {
public:
    DtaNodePin() = default;
    explicit DtaNodePin(DtaScriptVariable* node) : node_(node) {
        if (node_) node_->pin();
    }
    ~DtaNodePin() { reset(); }
    DtaNodePin(const DtaNodePin& other) : DtaNodePin(other.node_) {}
    DtaNodePin& operator=(const DtaNodePin& other) {
        if (this != &other) {
            DtaNodePin copy(other);
            std::swap(node_, copy.node_);
        }
        return *this;
    }
    DtaNodePin(DtaNodePin&& other) noexcept : node_(other.node_) { other.node_ = nullptr; }
    DtaNodePin& operator=(DtaNodePin&& other) noexcept {
        std::swap(node_, other.node_);
        return *this;
    }
    void reset() {
        if (node_) {
            DtaScriptVariable* n = node_;
            node_ = nullptr;
            n->unpin();
        }
    }
    DtaScriptVariable* get() const { return node_; }
    DtaScriptVariable* operator->() const { return node_; }
    explicit operator bool() const { return node_ != nullptr; }

private:
    DtaScriptVariable* node_ = nullptr;
};

} // namespace Quarnefold
