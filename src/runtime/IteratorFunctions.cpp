// Explicit iterators over a node's array and the queries on index variables.
// An iterator node owns its iterator; the array keeps it informed, so it
// survives removals and stays at the end once it got there.
#include <string>

#include "CppParsingTree.h"
#include "KXRuntime.h"
#include "core/node/DtaArrayIterator.h"
#include "core/node/DtaScriptVariable.h"
#include "core/text/Numbers.h"
#include "runtime/IteratorQueries.h"

namespace Quarnefold {

namespace {

template <class Iterator>
bool makeIterator(DtaScriptVariable* iterator, DtaScriptVariable* list) {
    if (iterator == nullptr || list == nullptr) return false;
    DtaArrayContainer* array = list->getArray();
    if (array == nullptr) return false;
    iterator->setIterator(new Iterator(array));
    return true;
}

// first, last and key speak of an index; index, prec and next of an iterator.
[[noreturn]] void notAnIterator(IteratorQuery query, std::string_view name) {
    std::string call = std::string("'") + iteratorQueryName(query) + "(" + std::string(name) + ")'";
    bool index = query == IteratorQuery::first || query == IteratorQuery::last || query == IteratorQuery::key;
    throw UtlException(call + " has no sense: '" + std::string(name) + "' isn't declared as " +
                       (index ? "an index" : "an iterator"));
}

[[noreturn]] void noIterator(IteratorQuery query, std::string_view name) {
    std::string call = std::string("'") + iteratorQueryName(query) + "(" + std::string(name) + ")'";
    bool index = query == IteratorQuery::first || query == IteratorQuery::last || query == IteratorQuery::key;
    const char* type = query == IteratorQuery::prec   ? "Prec"
                       : query == IteratorQuery::next ? "Next"
                                                      : "index";
    throw UtlException(call + " can't work here: '" + std::string(name) + "' is a reference to " +
                       (index ? "an index" : "an iterator") + "\nif '" + std::string(name) +
                       "' is a function parameter, write '" + std::string(name) + " : " + type +
                       "' in the prototype");
}

} // namespace

bool KXRuntime::createIterator(DtaScriptVariable* iterator, DtaScriptVariable* list) {
    return makeIterator<DtaListIterator>(iterator, list);
}

bool KXRuntime::createReverseIterator(DtaScriptVariable* iterator, DtaScriptVariable* list) {
    return makeIterator<DtaReverseListIterator>(iterator, list);
}

bool KXRuntime::duplicateIterator(DtaScriptVariable* source, DtaScriptVariable* target) {
    if (source == nullptr || target == nullptr) return false;
    DtaArrayIterator* iterator = source->getIterator();
    if (iterator == nullptr) return false;
    // Cloned before the target lets go of its value: the target may be the source.
    target->setIterator(iterator->clone());
    return true;
}

namespace {

DtaScriptVariable* iteratorNode(const CppParsingTree_var& handle) {
    DtaScriptVariable* node = handle.getInternalNode();
    // As the interpreter finds an iterator variable: an iterator's own
    // reference is its current item, which is not followed.
    while (node != nullptr && node->getValueKind() == REFERENCE_VALUE)
        node = node->getReference();
    return node;
}

} // namespace

bool KXRuntime::createIterator(const CppParsingTree_var& iterator, const CppParsingTree_var& list) {
    return createIterator(iteratorNode(iterator), static_cast<DtaScriptVariable*>(list));
}

bool KXRuntime::createReverseIterator(const CppParsingTree_var& iterator, const CppParsingTree_var& list) {
    return createReverseIterator(iteratorNode(iterator), static_cast<DtaScriptVariable*>(list));
}

bool KXRuntime::duplicateIterator(const CppParsingTree_var& source, const CppParsingTree_var& target) {
    return duplicateIterator(iteratorNode(source), iteratorNode(target));
}

const char* iteratorQueryName(IteratorQuery query) {
    switch (query) {
    case IteratorQuery::first:
        return "first";
    case IteratorQuery::last:
        return "last";
    case IteratorQuery::key:
        return "key";
    case IteratorQuery::index:
        return "index";
    case IteratorQuery::prec:
        return "prec";
    case IteratorQuery::next:
        return "next";
    }
    return "";
}

void askIterator(IteratorQuery query, DtaScriptVariable& visibility, std::string_view name,
                 std::string& out) {
    askIterator(query, visibility, NameTable::find(name), name, out);
}

void askIterator(IteratorQuery query, DtaScriptVariable& visibility, NameId id, std::string_view name,
                 std::string& out) {
    DtaScriptVariable* variable = visibility.getIteratorVariable(id);
    if (variable == nullptr) notAnIterator(query, name);
    DtaArrayIterator* iterator = variable->getIterator();
    if (iterator == nullptr) noIterator(query, name);
    bool yes = false;
    switch (query) {
    case IteratorQuery::first:
        yes = iterator->getIndex() == 0;
        break;
    case IteratorQuery::last:
        yes = iterator->size() == iterator->getIndex() + 1;
        break;
    case IteratorQuery::key:
        out += iterator->key();
        return;
    case IteratorQuery::index:
        appendInt(out, iterator->getIndex());
        return;
    case IteratorQuery::prec:
        yes = iterator->prec();
        break;
    case IteratorQuery::next:
        yes = iterator->next();
        break;
    }
    if (yes) out += "true";
}

} // namespace Quarnefold
