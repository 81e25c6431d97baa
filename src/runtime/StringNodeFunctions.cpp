// The text built-ins that read or change a node: trimming in place, cutting a
// value in two, joining an array and cutting a text into one. Values are
// copied out of the node before it is written, since a write may reuse the
// buffer that a view of the old value points into.
#include <string_view>

#include "KXRuntime.h"
#include "core/node/DtaScriptVariable.h"
#include "runtime/StringFunctions.h"

namespace Quarnefold {

namespace {

// Trims the node's value with one of the text forms and stores the result back
// every time, so that listeners hear of it even when nothing was removed.
int trimNode(DtaScriptVariable* node, int (*trimText)(std::string&)) {
    if (node == nullptr) return 0;
    std::string text(node->getValueView());
    int removed = trimText(text);
    node->setValue(text);
    return removed;
}

} // namespace

int KXRuntime::trimLeft(DtaScriptVariable* node) {
    return trimNode(node, [](std::string& text) { return trimLeft(text); });
}

int KXRuntime::trimRight(DtaScriptVariable* node) {
    return trimNode(node, [](std::string& text) { return trimRight(text); });
}

int KXRuntime::trim(DtaScriptVariable* node) {
    return trimNode(node, [](std::string& text) { return trim(text); });
}

std::string KXRuntime::truncateAfterString(DtaScriptVariable* node, const std::string& text) {
    if (node == nullptr) return {};
    std::string value(node->getValueView());
    std::size_t at = value.find(text);
    if (at == std::string::npos) return {};
    std::size_t end = at + text.size();
    node->setValue(std::string_view(value).substr(end));
    value.resize(end);
    return value;
}

std::string KXRuntime::truncateBeforeString(DtaScriptVariable* node, const std::string& text) {
    if (node == nullptr) return {};
    std::string value(node->getValueView());
    std::size_t at = value.find(text);
    if (at == std::string::npos) return {};
    node->setValue(std::string_view(value).substr(0, at));
    return value.substr(at);
}

std::string KXRuntime::joinStrings(DtaScriptVariable* node, const std::string& separator) {
    if (node == nullptr) return {};
    DtaArrayContainer* array = node->getArray();
    if (array == nullptr || array->empty()) return {};
    std::size_t total = separator.size() * static_cast<std::size_t>(array->size() - 1);
    for (DtaScriptVariable* item : *array)
        total += item->getValueView().size();
    std::string out;
    out.reserve(total);
    bool first = true;
    for (DtaScriptVariable* item : *array) {
        if (!first) out += separator;
        first = false;
        out += item->getValueView();
    }
    return out;
}

int KXRuntime::cutString(const std::string& text, const std::string& separator, DtaScriptVariable* list) {
    if (list == nullptr) throw UtlException("cutString(): no variable to receive the pieces");
    list->clearArray();
    // Pieces are pushed: their keys are their positions, so no key is looked up.
    forEachPiece(text, separator, [list](std::string_view piece) { list->pushItem(piece); });
    return 0;
}

} // namespace Quarnefold
