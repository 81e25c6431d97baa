// The array operations of a node. Each one that changes an array tells the
// listeners of the node whose array changed.
#include <algorithm>
#include <charconv>

#include "core/node/DtaScriptVariable.h"

namespace Quarnefold {

namespace {

// Changes only the ASCII letters A to Z, whatever the locale; other bytes, such as those of a
// UTF-8 umlaut, pass through unchanged.
std::string lowered(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

} // namespace

// Does not follow a reference and makes nothing: null means that this very node has no array yet.
DtaArrayContainer* DtaScriptVariable::getOwnArray() const {
    return array_.get();
}

DtaArrayContainer& DtaScriptVariable::ensureArray() {
    if (!array_) {
        forgetMovable(); // a moved subtree holds no empty arrays
        array_ = std::make_unique<DtaArrayContainer>(this);
    }
    return *array_;
}

// The readers below go through here, so on a reference they see the array of the referenced node.
DtaArrayContainer* DtaScriptVariable::getArray() {
    return getFinalNode()->getOwnArray();
}

int DtaScriptVariable::getArraySize() {
    DtaArrayContainer* array = getArray();
    return array ? array->size() : 0;
}

DtaScriptVariable* DtaScriptVariable::getArrayNodeFromPosition(int position) {
    DtaArrayContainer* array = getArray();
    return array ? array->atOrNull(position) : nullptr;
}

DtaScriptVariable* DtaScriptVariable::getArrayNodeFromKey(std::string_view key) {
    DtaArrayContainer* array = getArray();
    return array ? array->find(key) : nullptr;
}

DtaScriptVariable* DtaScriptVariable::getArrayNodeFromKey(NameId key) {
    DtaArrayContainer* array = getArray();
    return array ? array->find(key) : nullptr;
}

DtaSortedIndex* DtaScriptVariable::getSortedArray() {
    DtaArrayContainer* array = getArray();
    return array ? &array->sortedIndex() : nullptr;
}

DtaScriptVariable* DtaScriptVariable::createArrayItem(std::string_view key) {
    return createArrayItem(NameTable::intern(key));
}

// Works on this node itself, not on a referenced one, and does not look for the key first:
// `addItem` and `insertElementAt` resolve the reference and search before they make an item.
DtaScriptVariable* DtaScriptVariable::createArrayItem(NameId key) {
    DtaArrayContainer& array = ensureArray();
    DtaScriptVariable* item = newChild(key, DtaNodeRole::Item);
    array.append(item);
    notify([](DtaNodeListener& l) { l.onArrayHasChanged(); });
    return item;
}

// The key is the number of items before the append: the first push into an empty array gets key 0,
// the fourth gets 3.
DtaScriptVariable* DtaScriptVariable::pushItem(std::string_view value) {
    DtaArrayContainer& array = ensureArray();
    DtaScriptVariable* item =
        newChild(NameTable::fromIndex(static_cast<std::uint32_t>(array.size())), DtaNodeRole::Item);
    array.append(item);
    // The value is set before the listeners hear of the change, so they find the item filled. An
    // empty text sets no value at all.
    if (!value.empty()) item->setValue(value);
    notify([](DtaNodeListener& l) { l.onArrayHasChanged(); });
    return item;
}

DtaScriptVariable* DtaScriptVariable::addItem(std::string_view key) {
    bool created;
    return addItem(key, created);
}

DtaScriptVariable* DtaScriptVariable::addItem(std::string_view key, bool& created) {
    // On a reference, the item is looked up and made in the referenced node,
    // as a path step does. The search that misses tells the array where the
    // new key goes.
    DtaScriptVariable* final = getFinalNode();
    // Its stamp stays 0 when there is no array to search; the name is then interned by the plain
    // way, which needs no hash from the miss.
    DtaKeyIndex::Miss miss;
    DtaArrayContainer* array = final->getOwnArray();
    DtaScriptVariable* found = array ? array->find(key, miss) : nullptr;
    created = found == nullptr;
    if (found) return found;
    // The array is made only after the search has missed, so finding an existing item changes
    // nothing and notifies nobody.
    DtaArrayContainer& items = final->ensureArray();
    // A miss of the index hashed the key as the name table does.
    NameId name = miss.stamp != 0 ? NameTable::intern(key, miss.hash) : NameTable::intern(key);
    DtaScriptVariable* item = final->newChild(name, DtaNodeRole::Item);
    items.append(item, &miss);
    final->notify([](DtaNodeListener& l) { l.onArrayHasChanged(); });
    return item;
}

// The longest int, -2147483648, takes 11 characters, so the buffer suffices. `to_chars` writes no
// terminator, hence the explicit length.
DtaScriptVariable* DtaScriptVariable::addItem(int key) {
    char text[16];
    auto result = std::to_chars(text, text + sizeof text, key);
    return addItem(std::string_view(text, static_cast<std::size_t>(result.ptr - text)));
}

// Answers null, with the array unchanged, when the key is taken or the position lies outside 0 to
// size.
DtaScriptVariable* DtaScriptVariable::insertElementAt(std::string_view key, int position) {
    DtaScriptVariable* final = getFinalNode();
    DtaArrayContainer* array = final->getOwnArray();
    NameId id;
    if (!key.empty()) {
        id = NameTable::intern(key);
        if (final->getArrayNodeFromKey(id)) return nullptr;
    } else {
        // Without a key, the search for a free index starts at the item count: with the keys 0 and
        // 2, n starts at 2, finds it taken and ends at 3.
        std::uint32_t n = array ? static_cast<std::uint32_t>(array->size()) : 0;
        while (array && array->find(NameTable::fromIndex(n)))
            ++n;
        id = NameTable::fromIndex(n);
    }
    int size = array ? array->size() : 0;
    // Without an array the size is 0, so only position 0 passes, and the next line sends it to
    // `createArrayItem`, which makes the array. Past that line `array` is therefore not null.
    if (position < 0 || position > size) return nullptr;
    if (position == size) return final->createArrayItem(id);
    DtaScriptVariable* item = final->newChild(id, DtaNodeRole::Item);
    array->insert(position, item);
    final->notify([](DtaNodeListener& l) { l.onArrayHasChanged(); });
    return item;
}

void DtaScriptVariable::removeElement(std::string_view key) {
    DtaScriptVariable* final = getFinalNode();
    DtaArrayContainer* array = final->getOwnArray();
    if (!array) return;
    // Uses `find` rather than `intern`, as a removal has no need for a new name; an unknown key
    // ends the call without a notification.
    NameId id = NameTable::find(key);
    DtaScriptVariable* item = id == NameTable::none ? nullptr : array->findFirst(id);
    if (!item) return;
    // The item leaves the array before it is destroyed, and listeners are told last, when the
    // array no longer holds it.
    destroyDetached(array->unlink(array->positionOf(item)));
    final->notify([](DtaNodeListener& l) { l.onArrayHasChanged(); });
}

void DtaScriptVariable::removeFirstElement() {
    DtaScriptVariable* final = getFinalNode();
    DtaArrayContainer* array = final->getOwnArray();
    if (!array || array->empty()) return;
    destroyDetached(array->unlink(0));
    final->notify([](DtaNodeListener& l) { l.onArrayHasChanged(); });
}

void DtaScriptVariable::removeLastElement() {
    DtaScriptVariable* final = getFinalNode();
    DtaArrayContainer* array = final->getOwnArray();
    if (!array || array->empty()) return;
    destroyDetached(array->unlink(array->size() - 1));
    final->notify([](DtaNodeListener& l) { l.onArrayHasChanged(); });
}

void DtaScriptVariable::removeAllElements() {
    getFinalNode()->clearArray();
}

// Unlike the removals above, this notifies even when there was no array.
void DtaScriptVariable::clearArray() {
    if (array_) {
        // The node gives up its array first, so whatever looks at it while the items are destroyed
        // finds no array rather than a half-emptied one.
        std::unique_ptr<DtaArrayContainer> array = std::move(array_);
        std::vector<DtaScriptVariable*> items;
        array->unlinkAll(items);
        array.reset();
        for (DtaScriptVariable* item : items)
            destroyDetached(item);
    }
    notify([](DtaNodeListener& l) { l.onArrayHasChanged(); });
}

void DtaScriptVariable::invertArray() {
    DtaScriptVariable* final = getFinalNode();
    DtaArrayContainer* array = final->getOwnArray();
    if (!array) return;
    array->invert();
    final->notify([](DtaNodeListener& l) { l.onArrayHasChanged(); });
}

void DtaScriptVariable::sortArray() {
    DtaScriptVariable* final = getFinalNode();
    DtaArrayContainer* array = final->getOwnArray();
    if (!array) return;
    array->sortByKey();
    final->notify([](DtaNodeListener& l) { l.onArrayHasChanged(); });
}

// Listeners of this node hear of each step: three texts give one call for the clearing, three for
// the items and one at the end. The last one matters because each item is announced before its
// value is set.
void DtaScriptVariable::setArray(const std::vector<std::string>& texts) {
    clearArray();
    std::uint32_t n = 0;
    for (const std::string& text : texts)
        createArrayItem(NameTable::fromIndex(n++))->setValue(text);
    notify([](DtaNodeListener& l) { l.onArrayHasChanged(); });
}

namespace {

using SortedVector = std::unique_ptr<std::vector<DtaScriptVariable*>>;

/// The items ordered by a primary text, then by the exact key.
template <class Primary>
SortedVector sortedBy(DtaArrayContainer* array, Primary primary) {
    // No array gives null, while an array without items gives an empty vector.
    if (!array) return nullptr;
    struct Entry {
        // The primary text is computed once per item and owned by the entry, while the key is only
        // a view of the item's name; no item may be destroyed or renamed before the sort ends.
        std::string primary;
        std::string_view key;
        DtaScriptVariable* item;
    };
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(array->size()));
    for (DtaScriptVariable* item : *array)
        entries.push_back({primary(item), item->getNameView(), item});
    // Texts compare byte by byte, so the value "10" comes before "9". Items equal in both text and
    // key keep their array order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.primary != b.primary) return a.primary < b.primary;
        return a.key < b.key;
    });
    // The caller owns the vector but not the items, which stay in the array; its pointers last
    // only as long as they do.
    auto result = std::make_unique<std::vector<DtaScriptVariable*>>();
    result->reserve(entries.size());
    for (const Entry& e : entries)
        result->push_back(e.item);
    return result;
}

} // namespace

// The exact key settles ties: B, b and a come out as a, B, b.
SortedVector DtaScriptVariable::getSortedNoCaseArray() {
    return sortedBy(getArray(), [](DtaScriptVariable* item) { return lowered(item->getNameView()); });
}

SortedVector DtaScriptVariable::getSortedArrayByValue() {
    return sortedBy(getArray(), [](DtaScriptVariable* item) { return std::string(item->getValueView()); });
}

SortedVector DtaScriptVariable::getSortedNoCaseArrayByValue() {
    return sortedBy(getArray(), [](DtaScriptVariable* item) { return lowered(item->getValueView()); });
}

} // namespace Quarnefold
