/*
 * Holds the values of a tree of named nodes, each stored in the form that store_ tells: short text
 * in the node, text on the heap, an integer, a reference, an iterator slot or an external value.
 * Readers such as getValue follow references and iterators to the final node and read its own
 * value, while setters change the node they are called on. A reference is also linked into a list
 * that starts at its target, so a dying node can clear whatever refers to it. Frames may keep
 * locals in slots, which materialiseSlots turns into ordinary attribute nodes. Listener bags and
 * the list of frames with node slots are shared by all nodes and must be kept in step with the
 * bits that each node carries.
 */
#include "core/node/DtaScriptVariable.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "UtlException.h"
#include "core/node/DtaNodePool.h"
#include "core/text/Numbers.h"

#include <tsl/robin_map.h>

namespace Quarnefold {

static_assert(sizeof(DtaScriptVariable) <= 80, "a node with a short value must fit in 80 bytes");
// DtaNodePool hands any size above blockSize to the general allocator, so a node that outgrew the
// block would lose the pool's benefit without any other sign.
static_assert(sizeof(DtaScriptVariable) <= DtaNodePool::blockSize);

namespace {

// The same text is thrown when a setter refuses a loop and when a reader runs into one that came
// about later, through an iterator that moved on.
const char* const cyclicReference = "DtaScriptVariable::setValue() cyclic reference";

} // namespace

// --- construction and destruction ---

/// The nodes still to be destroyed. Frames die at every call, so the first
/// few children need no allocation.
struct DtaScriptVariable::WorkList {
    DtaScriptVariable* first[32];
    int count = 0;
    std::vector<DtaScriptVariable*> more;

    // A free place in first is taken even while more holds nodes, and pop empties more before it.
    // The order of destruction therefore follows no rule, and nothing may depend on it.
    void push(DtaScriptVariable* node) {
        if (count < 32)
            first[count++] = node;
        else
            more.push_back(node);
    }
    DtaScriptVariable* pop() {
        if (!more.empty()) {
            DtaScriptVariable* node = more.back();
            more.pop_back();
            return node;
        }
        return count > 0 ? first[--count] : nullptr;
    }
    /// Takes the nodes whole when nothing waits beyond the first ones, so
    /// that a wide tree is destroyed without allocating.
    void pushAll(std::vector<DtaScriptVariable*>& nodes) {
        if (more.empty())
            more.swap(nodes);
        else
            more.insert(more.end(), nodes.begin(), nodes.end());
    }
};

DtaScriptVariable::DtaScriptVariable(DtaScriptVariable* parent, const std::string& name) {
    init(parent, NameTable::intern(name));
}

DtaScriptVariable::DtaScriptVariable(DtaScriptVariable* parent, const char* name) {
    init(parent, name ? NameTable::intern(name) : NameTable::none);
}

// Works in three stages: leave the parent's list, drop the value at once if the node is a leaf,
// else take the subtree apart through a work list. Using a list instead of nested destructors
// keeps the native stack flat however deep the tree is.
void DtaScriptVariable::destroySlowly() {
    // A node deleted while still listed by its parent leaves the list first,
    // so that the parent never holds a dangling child.
    if (parent_ && role_ != static_cast<std::uint8_t>(DtaNodeRole::Detached)) {
        DtaScriptVariable* parent = parent_;
        if (isAttribute()) {
            int i = parent->attributes_.indexOf(this);
            if (i >= 0) parent->unlinkAttributeAt(i);
        } else if (DtaArrayContainer* array = parent->getOwnArray()) {
            int position = array->positionOf(this);
            if (position >= 0) array->unlink(position);
        }
    }
    // A leaf, the common case, has nothing to hand down.
    if (attributes_.empty() && !holdsMore() && !referrers_) {
        dropValue();
        return;
    }
    WorkList work;
    dismantle(work);
    while (DtaScriptVariable* node = work.pop()) {
        // The link to the parent is cut before the delete, since the child's destructor would
        // otherwise look for itself in a list already emptied. A pinned child is marked and left
        // whole with its own subtree; the unpin that brings its count to zero deletes it.
        node->parent_ = nullptr;
        node->role_ = static_cast<std::uint8_t>(DtaNodeRole::Detached);
        if (node->pins_ != 0) {
            node->bits_ |= removedBit;
            continue;
        }
        node->dismantle(work);
        delete node; // empty by now: its own destructor finds nothing to do
    }
}

// Empties the node and puts its children into work without destroying them. The slot referrals go
// first because handing them over creates reference nodes that join referrers_, and the
// loseReferrers at the end must find those too.
void DtaScriptVariable::dismantle(WorkList& work) {
    if (bits_ & slotTargetBit) handOverSlotReferrals();
    if (bits_ & listenedBit) dropListeners();
    dropValue();
    if (!attributes_.empty()) {
        bool frame = isFrame();
        for (const DtaAttributeEntry& entry : attributes_) {
            // Names held by frames are counted in NameTable, and lookups skip the frames when the
            // count is zero. Each entry leaving a frame must therefore be uncounted, here as in
            // unlinkAttributeAt.
            if (frame) NameTable::removeFrameUse(entry.name);
            work.push(entry.node);
        }
        attributes_.clear();
    }
    if (array_) {
        std::vector<DtaScriptVariable*> items;
        array_->unlinkAll(items);
        array_.reset();
        work.pushAll(items);
    }
    loseReferrers();
}

// Expects a node that its parent no longer lists: it clears the link without searching any list.
// With pins left, the deletion is put off until the last unpin.
void DtaScriptVariable::destroyDetached(DtaScriptVariable* node) {
    node->parent_ = nullptr;
    node->role_ = static_cast<std::uint8_t>(DtaNodeRole::Detached);
    if (node->pins_ != 0) {
        node->bits_ |= removedBit;
        return;
    }
    delete node;
}

void DtaScriptVariable::unpin() {
    // The node may be gone when this returns, so the caller must not touch it afterwards. With two
    // pins on a removed node, the first call leaves one and the second deletes it.
    if (--pins_ == 0 && (bits_ & removedBit)) delete this;
}

namespace {

/// The listener bags of the nodes that have one. Only the debugger's watches
/// and the Java binding's observers make them, so a node keeps no room for
/// one; like the node pool, the table serves one script thread.
tsl::robin_map<const DtaScriptVariable*, std::unique_ptr<DtaNodeListenerBag>>& listenerBags() {
    // Never destroyed: nodes of static objects may die after it.
    static auto* bags = new tsl::robin_map<const DtaScriptVariable*, std::unique_ptr<DtaNodeListenerBag>>;
    return *bags;
}

} // namespace

DtaNodeListenerBag* DtaScriptVariable::listenerBag() const {
    auto found = listenerBags().find(this);
    return found == listenerBags().end() ? nullptr : found->second.get();
}

void DtaScriptVariable::dropListeners() {
    auto found = listenerBags().find(this);
    // The bit and the table entry both go before the bag is destroyed, so anything its destruction
    // sets off sees a node without listeners.
    bits_ &= static_cast<std::uint8_t>(~listenedBit);
    if (found == listenerBags().end()) return;
    // Out of the table first: a listener told of the deletion finds none.
    std::unique_ptr<DtaNodeListenerBag> bag = std::move(found.value());
    listenerBags().erase(found);
    bag.reset();
}

// --- identity ---

const char* DtaScriptVariable::getName() const {
    return name_ == NameTable::none ? nullptr : NameTable::cText(name_);
}

// Collects the steps up to the root, then writes them from the root down. For the root project,
// its attribute list and the item k in it, the result is project.list["k"].
std::string DtaScriptVariable::getCompleteName() const {
    std::vector<const DtaScriptVariable*> chain;
    const DtaScriptVariable* node = this;
    for (; node->parent_; node = node->parent_)
        chain.push_back(node);
    std::string result =
        node->name_ == NameTable::none ? std::string("<unnamed>") : std::string(node->getNameView());
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const DtaScriptVariable* step = *it;
        if (step->isAttribute()) {
            if (!result.empty()) result += '.';
            result += step->getNameView();
        } else if (step->isItem()) {
            result += "[\"";
            result += step->getNameView();
            result += "\"]";
        } else {
            // A step that is neither attribute nor item starts the path afresh. An attribute x
            // directly below it is then named x, without a leading dot.
            result.clear();
        }
    }
    return result;
}

bool DtaScriptVariable::isLocal() const {
    const DtaScriptVariable* final = getFinalNode();
    return final->parent_ && NameTable::isInternal(final->parent_->name_);
}

// --- following ---

// Inline here: every read through a reference or a foreach variable takes it.
[[gnu::always_inline]] inline const DtaScriptVariable* DtaScriptVariable::nextInChain() const {
    // Gives the next node of a chain, or null where it ends. An iterator with no slot, no iterator
    // in its slot or no current node is thus an end itself, and readers that stop there find no
    // text.
    if (store_ == storeRef) return value_.ref.target;
    if (store_ != storeIterator || value_.slot == nullptr) return nullptr;
    DtaArrayIterator* iterator = value_.slot->iterator;
    return iterator ? iterator->node() : nullptr;
}

bool DtaScriptVariable::chainReaches(const DtaScriptVariable* from, const DtaScriptVariable* node) {
    // Most targets hold no reference of their own.
    if (from == node) return true;
    if (from == nullptr || !from->isLink()) return false;
    // The mark jumps to the current node after 1, 2, 4 and so on steps, so a loop that does not
    // contain node is noticed as well. For A -> B -> C -> B the mark moves to B after the first
    // step, and the third step meets it there and throws.
    const DtaScriptVariable* current = from;
    const DtaScriptVariable* mark = from;
    unsigned power = 1, length = 0;
    while (current) {
        if (current == node) return true;
        current = current->nextInChain();
        if (current == mark) throw UtlException(cyclicReference);
        if (++length == power) {
            mark = current;
            power <<= 1;
            length = 0;
        }
    }
    return false;
}

// Returns the last node of the chain, which is this node when it links to nothing. It throws on a
// loop, so every reader that goes through it can throw too.
const DtaScriptVariable* DtaScriptVariable::finalOfChain() const {
    // Brent's cycle detection: a chain through references and iterators can
    // loop (an iterator whose current item refers back to it).
    // The usual chain is one step to a node that holds no link itself.
    const DtaScriptVariable* first = nextInChain();
    if (first == nullptr) return this;
    if (!first->isLink()) return first;
    const DtaScriptVariable* current = this;
    const DtaScriptVariable* mark = this;
    unsigned power = 1, length = 0;
    for (;;) {
        const DtaScriptVariable* next = current->nextInChain();
        if (!next) return current;
        current = next;
        if (current == mark) throw UtlException(cyclicReference);
        if (++length == power) {
            mark = current;
            power <<= 1;
            length = 0;
        }
    }
}

// Takes a single step, where the getters of values go to the end of the chain. For an iterator it
// returns item(), while nextInChain goes on through node().
DtaScriptVariable* DtaScriptVariable::getReference() const {
    if (store_ == storeRef) return value_.ref.target;
    if (store_ == storeIterator) {
        DtaArrayIterator* iterator = getIterator();
        return iterator ? iterator->item() : nullptr;
    }
    return nullptr;
}

DtaArrayIterator* DtaScriptVariable::getIterator() const {
    return store_ == storeIterator && value_.slot ? value_.slot->iterator : nullptr;
}

DtaIteratorSlot* DtaScriptVariable::getIteratorSlot() const {
    return store_ == storeIterator ? value_.slot : nullptr;
}

DtaExternalValueNode* DtaScriptVariable::getExternalValue() const {
    return store_ == storeExternal ? value_.external : nullptr;
}

DtaScriptVariable* DtaScriptVariable::getIteratorVariable(std::string_view name) {
    return getIteratorVariable(NameTable::find(name));
}

// The nearest node bearing the name decides: if it is not an iterator in the end, the result is
// null and the outer nodes are not tried. References are followed but the iterator is not, because
// the caller wants the variable that iterates and not its current item.
DtaScriptVariable* DtaScriptVariable::getIteratorVariable(NameId id) {
    if (id == NameTable::none) return nullptr;
    for (DtaScriptVariable* node = this; node; node = node->parent_) {
        node->ensureNodeFor(id);
        DtaScriptVariable* found = node->attributes_.find(id);
        if (!found) continue;
        while (found->store_ == storeRef)
            found = found->value_.ref.target;
        return found->store_ == storeIterator ? found : nullptr;
    }
    return nullptr;
}

// --- getters ---

DtaValueKind DtaScriptVariable::getValueKind() const {
    switch (store_) {
    case storeInline:
    case storeHeap:
    case storeInt:
        return STRING_VALUE;
    case storeRef:
        return REFERENCE_VALUE;
    case storeIterator:
        return ITERATOR_VALUE;
    case storeExternal:
        return EXTERNAL_VALUE;
    default:
        return NO_VALUE;
    }
}

// The text of an integer is made at the first request and kept beside the number, with intTextBit
// telling that it is there. Whoever changes the number must clear that bit, or the old digits
// would still be returned.
const char* DtaScriptVariable::ownText() const {
    switch (store_) {
    case storeInline:
        return value_.inlineText;
    case storeHeap:
        return value_.heap.data;
    case storeInt:
        if (!(bits_ & intTextBit)) {
            auto* self = const_cast<DtaScriptVariable*>(this);
            char* text = self->value_.number.text;
            auto result =
                std::to_chars(text, text + sizeof self->value_.number.text - 1, value_.number.value);
            *result.ptr = '\0';
            self->bits_ |= intTextBit;
        }
        return value_.number.text;
    case storeExternal:
        return value_.external->getValue();
    default:
        return nullptr;
    }
}

std::uint32_t DtaScriptVariable::ownLength() const {
    switch (store_) {
    case storeInline:
        return inlineLength_;
    case storeHeap:
        return value_.heap.length;
    case storeInt:
        // Goes through ownText so that the digits exist before they are counted.
        return static_cast<std::uint32_t>(std::strlen(ownText()));
    case storeExternal: {
        int length = value_.external->getValueLength();
        return length > 0 ? static_cast<std::uint32_t>(length) : 0;
    }
    default:
        return 0;
    }
}

const char* DtaScriptVariable::getValue() const {
    return finalOf()->ownText();
}

std::string_view DtaScriptVariable::otherValueView() const {
    const char* text = ownText();
    if (!text) return {};
    // An external text is measured up to its terminator; the length that the external node reports
    // is not used here.
    if (store_ == storeExternal) return text;
    return {text, ownLength()};
}

int DtaScriptVariable::getValueLength() const {
    const DtaScriptVariable* final = finalOf();
    return final->ownText() ? static_cast<int>(final->ownLength()) : 0;
}

double DtaScriptVariable::readDouble() const {
    const DtaScriptVariable* final = finalOf();
    // An integer is returned directly, without a detour through its text. A final node without a
    // value, or an iterator with no current node, reads as 0, and readInt does the same.
    switch (final->store_) {
    case storeInt:
        return final->value_.number.value;
    case storeExternal:
        return final->value_.external->getDoubleValue();
    case storeInline:
    case storeHeap:
        return parseDouble({final->ownText(), final->ownLength()});
    default:
        return 0.0;
    }
}

bool DtaScriptVariable::getBooleanValue() const {
    const DtaScriptVariable* final = finalOf();
    switch (final->store_) {
    case storeExternal:
        return final->value_.external->getBooleanValue();
    case storeInline:
    case storeHeap:
    case storeInt:
        // Even the texts "false" and "0" are true, as is a stored integer 0. Falsehood is the
        // absence of a value, which is why setValue(false) clears the node.
        return true; // a stored text is never empty
    default:
        return false;
    }
}

int DtaScriptVariable::readInt() const {
    const DtaScriptVariable* final = finalOf();
    switch (final->store_) {
    case storeInt:
        return final->value_.number.value;
    case storeExternal:
        return final->value_.external->getIntValue();
    case storeInline:
    case storeHeap:
        return parseInt({final->ownText(), final->ownLength()});
    default:
        return 0;
    }
}

// --- setters ---

void DtaScriptVariable::releaseValue() {
    switch (store_) {
    case storeHeap:
        delete[] value_.heap.data;
        break;
    case storeRef:
        unlinkReference();
        break;
    case storeIterator:
        // A slot is deleted with its iterator just when setIterator made it. One passed to
        // setIteratorSlot directly stays with its provider.
        if (bits_ & ownIteratorBit) {
            DtaIteratorSlot* slot = value_.slot;
            delete slot->iterator;
            delete slot;
        }
        break;
    case storeExternal: {
        DtaExternalValueNode* external = value_.external;
        // The node is marked as empty before the release function runs, so that code called from
        // there does not find the value being released.
        store_ = storeNone;
        if (auto release = external->getReleaseFunction()) release(external);
        break;
    }
    default:
        break;
    }
}

// Expects a text that is not empty and holds no NUL; the setters see to both. It tries the present
// heap buffer first, then the space in the node, then a new buffer of the exact size, and it sends
// no notification.
void DtaScriptVariable::storeText(std::string_view text) {
    // The text may live in this node's own buffer or in a value that dropping
    // releases: build the new storage before the old one goes.
    std::uint32_t length = static_cast<std::uint32_t>(text.size());
    // A big buffer is reused for a text of similar size only, so that a node
    // once holding a whole file does not keep it for a short value.
    if (store_ == storeHeap && value_.heap.capacity > length && value_.heap.capacity / 4 <= length + 64) {
        // A buffer of 1000 bytes is reused for texts of 186 characters or more, since 1000 / 4 =
        // 250 <= 186 + 64; a shorter text gives it up. The copy is a memmove because the text may
        // be a part of this buffer.
        std::memmove(value_.heap.data, text.data(), length);
        value_.heap.data[length] = '\0';
        value_.heap.length = length;
        return;
    }
    if (length <= inlineCapacity && (store_ == storeNone || store_ == storeInline || store_ == storeInt)) {
        // Such a value releases nothing, and the text can overlap only the
        // inline buffer that receives it.
        std::memmove(value_.inlineText, text.data(), length);
        value_.inlineText[length] = '\0';
        bits_ &= static_cast<std::uint8_t>(~(intTextBit | ownIteratorBit));
        inlineLength_ = static_cast<std::uint8_t>(length);
        store_ = storeInline;
        return;
    }
    if (length <= inlineCapacity) {
        // Here the old value has something to release, perhaps the very buffer that the text lies
        // in, so the text waits on the stack while the value is dropped.
        char copy[inlineCapacity + 1];
        std::memcpy(copy, text.data(), length);
        dropValue();
        std::memcpy(value_.inlineText, copy, length);
        value_.inlineText[length] = '\0';
        inlineLength_ = static_cast<std::uint8_t>(length);
        store_ = storeInline;
        return;
    }
    // The old value is dropped after the copy, so a text taken from it is still readable, and a
    // failed allocation leaves the node as it was.
    char* buffer = new char[length + 1];
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    dropValue();
    value_.heap = {buffer, length, length + 1};
    store_ = storeHeap;
}

void DtaScriptVariable::setValue(const char* text) {
    notify([&](DtaNodeListener& l) { l.onSetValue(text); });
    if (!text || !*text) {
        clearValue();
        return;
    }
    storeText(text);
}

void DtaScriptVariable::setValue(std::string_view text) {
    // Values are also read as C strings, so the text is cut at its first NUL: of "ab", a NUL and
    // "cd", just "ab" is stored.
    std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    if (listeners()) {
        // Listeners expect a terminated string, which a view does not promise, so a copy is made,
        // but not for a node without listeners.
        std::string copy(text);
        notify([&](DtaNodeListener& l) { l.onSetValue(copy.empty() ? nullptr : copy.c_str()); });
    }
    if (text.empty()) {
        clearValue();
        return;
    }
    storeText(text);
}

void DtaScriptVariable::setValue(bool value) {
    setValue(value ? "true" : static_cast<const char*>(nullptr));
}

void DtaScriptVariable::setValue(double value) {
    // A whole number in the range of int is stored as one: 3.0 becomes 3, while 2.5 and
    // 3000000000.0 are stored as formatted text. The range test comes before the cast, which would
    // be undefined for a value outside it.
    if (std::isfinite(value) && value == std::trunc(value) && value >= -2147483648.0 &&
        value <= 2147483647.0) {
        setValue(static_cast<int>(value));
        return;
    }
    setValue(std::string_view(formatDouble(value)));
}

void DtaScriptVariable::setIntSlowly(int value) {
    if (listeners()) {
        char text[16];
        auto result = std::to_chars(text, text + 15, value);
        *result.ptr = '\0';
        notify([&](DtaNodeListener& l) { l.onSetValue(text); });
    }
    // A node that already holds an integer has nothing to release and is overwritten in place.
    if (store_ != storeInt) dropValue();
    value_.number.value = value;
    store_ = storeInt;
    bits_ &= static_cast<std::uint8_t>(~intTextBit);
}

void DtaScriptVariable::setValue(DtaExternalValueNode* value) {
    // Setting the same external value again must do nothing, because clearValue would release the
    // value that is about to be stored.
    if (store_ == storeExternal && value_.external == value) return;
    clearValue();
    if (!value) return;
    value_.external = value;
    store_ = storeExternal;
    forgetMovable();
    notify([&](DtaNodeListener& l) { l.onSetExternalValue(value); });
}

void DtaScriptVariable::setValue(DtaScriptVariable* target) {
    // The loop is looked for before the old value is cleared, so a refused reference leaves the
    // node unchanged. A node set to refer to itself is refused as well, as chainReaches starts
    // with the target.
    if (target && chainReaches(target, this)) throw UtlException(cyclicReference);
    clearValue();
    if (!target) return;
    linkReference(target);
    notify([&](DtaNodeListener& l) { l.onSetReference(target); });
}

void DtaScriptVariable::linkReference(DtaScriptVariable* target) {
    forgetMovable();
    target->forgetMovable();
    value_.ref = {target, nullptr, target->referrers_};
    if (target->referrers_) target->referrers_->value_.ref.prev = this;
    target->referrers_ = this;
    store_ = storeRef;
}

void DtaScriptVariable::unlinkReference() {
    Reference& ref = value_.ref;
    // Without a previous referrer this node is the head of the list, so the target's own pointer
    // has to move on.
    if (ref.prev)
        ref.prev->value_.ref.next = ref.next;
    else
        ref.target->referrers_ = ref.next;
    if (ref.next) ref.next->value_.ref.prev = ref.prev;
    store_ = storeNone;
}

void DtaScriptVariable::loseReferrers() {
    // The head is read anew at each turn, because unlinkReference removes it and a notified
    // listener may change the list further.
    while (DtaScriptVariable* referrer = referrers_) {
        referrer->unlinkReference();
        referrer->notify([](DtaNodeListener& l) { l.onSetValue(nullptr); });
    }
}

std::vector<DtaScriptVariable*> DtaScriptVariable::getReferencedBy() const {
    std::vector<DtaScriptVariable*> result;
    // The newest reference comes first, as linkReference inserts at the head. The result is a
    // copy, so the caller may change references while going through it.
    for (DtaScriptVariable* r = referrers_; r; r = r->value_.ref.next)
        result.push_back(r);
    return result;
}

void DtaScriptVariable::setIterator(DtaArrayIterator* iterator) {
    auto* slot = new DtaIteratorSlot{iterator};
    setIteratorSlot(slot);
    // The bit is set after the call because setIteratorSlot first drops the old value, and
    // releaseValue would take the bit as ownership of that old slot.
    bits_ |= ownIteratorBit;
}

void DtaScriptVariable::setIteratorSlot(DtaIteratorSlot* slot) {
    clearValue();
    value_.slot = slot;
    store_ = storeIterator;
    forgetMovable();
    notify([&](DtaNodeListener& l) { l.onSetIterator(slot); });
}

void DtaScriptVariable::concatenateValue(const char* text) {
    concatenateValue(text ? std::string_view(text) : std::string_view());
}

// Appends to the node's own text; a reference, iterator or external value is not followed but
// replaced by the text. Appending nothing leaves any kind of value untouched.
void DtaScriptVariable::concatenateValue(std::string_view text) {
    std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    if (listeners()) {
        std::string copy(text);
        notify([&](DtaNodeListener& l) { l.onConcatenateValue(copy.empty() ? nullptr : copy.c_str()); });
    }
    if (text.empty()) return;
    if (store_ != storeInline && store_ != storeHeap && store_ != storeInt) {
        std::string copy(text); // the text may belong to the value being dropped
        clearValue();
        storeText(copy);
        return;
    }
    if (store_ == storeInt) {
        // An integer becomes text first, so 12 followed by "3" gives the text 123. The digits are
        // copied out because storeText writes over the storage they lie in.
        std::string number(ownText());
        storeText(number);
    }
    std::uint32_t length = ownLength();
    std::uint32_t total = length + static_cast<std::uint32_t>(text.size());
    if (store_ == storeInline && total <= inlineCapacity) {
        std::memmove(value_.inlineText + length, text.data(), text.size());
        value_.inlineText[total] = '\0';
        inlineLength_ = static_cast<std::uint8_t>(total);
        return;
    }
    if (store_ == storeHeap && value_.heap.capacity > total) {
        std::memmove(value_.heap.data + length, text.data(), text.size());
        value_.heap.data[total] = '\0';
        value_.heap.length = total;
        return;
    }
    // Amortised growth: repeated appends to one node stay linear.
    std::uint32_t capacity = std::max<std::uint32_t>(total + 1, std::max<std::uint32_t>(2 * length, 48));
    // For 100 characters plus 10 more, the capacity is the largest of 111, 200 and 48, so 200
    // bytes, and later short appends fit in place. The old buffer is freed after both copies, as
    // the appended text may point into it.
    char* buffer = new char[capacity];
    std::memcpy(buffer, ownText(), length);
    std::memcpy(buffer + length, text.data(), text.size());
    buffer[total] = '\0';
    if (store_ == storeHeap) delete[] value_.heap.data;
    value_.heap = {buffer, total, capacity};
    store_ = storeHeap;
    inlineLength_ = 0;
}

// Listeners hear of a cleared reference but not of other values dropped here; the text setters
// tell them before they call this.
void DtaScriptVariable::clearValue() {
    if (store_ == storeRef) {
        clearReference();
        return;
    }
    dropValue();
}

void DtaScriptVariable::clearReference() {
    if (store_ != storeRef) return;
    unlinkReference();
    notify([](DtaNodeListener& l) { l.onSetValue(nullptr); });
}

void DtaScriptVariable::setNodeValue(std::string_view name, const char* text, bool special, bool create) {
    // References are followed, so the value goes to the final node and not to the attribute that
    // refers to it. If the name is not found and create is false, nothing happens.
    if (DtaScriptVariable* node = findNode(name, special, create, true)) node->setValue(text);
}

// An attribute of that name is reused and its value replaced, even if it was a reference: the slot
// goes into the attribute itself and not into its target.
DtaScriptVariable* DtaScriptVariable::insertIteratorAttribute(NameId name, DtaIteratorSlot* slot) {
    ensureNodes();
    DtaScriptVariable* attribute = attributes_.find(name);
    if (!attribute) attribute = addAttribute(name);
    attribute->setIteratorSlot(slot);
    return attribute;
}

DtaScriptVariable* DtaScriptVariable::insertReferenceAttribute(NameId name, DtaScriptVariable* target) {
    ensureNodes();
    DtaScriptVariable* attribute = attributes_.find(name);
    if (!attribute) attribute = addAttribute(name);
    attribute->setValue(target);
    return attribute;
}

void DtaScriptVariable::materialiseSlots() {
    // The slots are fetched while the frame still counts as having live ones; the bit is cleared
    // before the nodes are made, so the frame is already an ordinary one when its children appear.
    DtaFrameSlots* slots = liveSlots();
    bits_ &= static_cast<std::uint8_t>(~slotsBit);
    --slotFrames_;
    // Nodes of marked names: a frame's nodes may now stand between a bound
    // name and the slot it was bound to.
    NameTable::noteSlotNameNode();
    // The slots' names are counted as frame uses already.
    for (int i = 0; i < slots->count; ++i) {
        DtaScriptVariable* child = newChild(slots->names[i], DtaNodeRole::Attribute);
        if (slots->kinds[i] == DtaFrameSlots::integer)
            child->setValue(static_cast<int>(slots->values[i].number));
        else if (slots->kinds[i] == DtaFrameSlots::text)
            child->setValue(slots->textAt(i));
        else if (slots->kinds[i] == DtaFrameSlots::node)
            child->linkReference(slots->values[i].target);
        // Added straight to the list, as going through a path that counts the name would count it
        // twice. A slot of none of the three kinds above becomes a node without a value.
        attributes_.append(child->name_, child);
    }
    forgetMovable();
    if (slots->nodes) releaseNodeSlots();
}

// The frame must have live slots. The target gets slotTargetBit, which makes dismantle look for
// such slots before the target dies.
void DtaScriptVariable::bindNodeSlot(int index, DtaScriptVariable* target) {
    DtaFrameSlots& slots = *liveSlots();
    slots.kinds[index] = DtaFrameSlots::node;
    slots.nodes = true;
    slots.values[index].target = target;
    // As `linkReference` does for a reference node.
    target->forgetMovable();
    target->bits_ |= slotTargetBit;
    std::vector<DtaScriptVariable*>& frames = nodeSlotFrames_;
    // Several bindings in a row for one frame enter it once, since just the last entry is
    // compared.
    if (frames.empty() || frames.back() != this) frames.push_back(this);
}

namespace {
bool designates(const DtaFrameSlots& slots, const DtaScriptVariable* target) {
    for (int i = 0; i < slots.count; ++i)
        if (slots.kinds[i] == DtaFrameSlots::node && slots.values[i].target == target) return true;
    return false;
}
} // namespace

void DtaScriptVariable::releaseNodeSlots() {
    std::vector<DtaScriptVariable*>& frames = nodeSlotFrames_;
    // Frames end in the reverse order of their binding, mostly.
    for (std::size_t i = frames.size(); i-- > 0;) {
        if (frames[i] == this) {
            frames.erase(frames.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

// The bit may outlive the slot that set it, for instance when the slot is bound to another node.
// It is therefore checked against the frames, and cleared once no slot designates this node.
bool DtaScriptVariable::checkSlotReferred() const {
    for (DtaScriptVariable* frame : nodeSlotFrames_)
        if (designates(*frame->liveSlots(), this)) return true;
    const_cast<DtaScriptVariable*>(this)->bits_ &= static_cast<std::uint8_t>(~slotTargetBit);
    return false;
}

void DtaScriptVariable::handOverSlotReferrals() {
    std::vector<DtaScriptVariable*>& frames = nodeSlotFrames_;
    // materialiseSlots takes frames out of this list while it is walked, hence the walk from the
    // end and the second test of the index. The reference nodes it makes are cleared afterwards by
    // loseReferrers.
    for (std::size_t i = frames.size(); i-- > 0;) {
        if (i >= frames.size()) continue;
        DtaScriptVariable* frame = frames[i];
        if (designates(*frame->liveSlots(), this)) frame->materialiseSlots();
    }
    bits_ &= static_cast<std::uint8_t>(~slotTargetBit);
}

// --- listeners ---

void DtaScriptVariable::addListener(DtaNodeListener* listener) {
    forgetMovable();
    // The index operator creates an empty entry for a node seen for the first time, which the next
    // line fills. The bit must be set along with it, since dismantle drops the bag just when it
    // finds the bit.
    std::unique_ptr<DtaNodeListenerBag>& bag = listenerBags()[this];
    if (!bag) bag = std::make_unique<DtaNodeListenerBag>(this);
    bits_ |= listenedBit;
    bag->add(listener);
}

bool DtaScriptVariable::removeListener(DtaNodeListener* listener) {
    DtaNodeListenerBag* bag = listeners();
    return bag && bag->remove(listener);
}

} // namespace Quarnefold
