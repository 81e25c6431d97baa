// Dumps of a node's subtree and of the frames of locals, for the `traceObject`
// and `traceStack` procedures and the debugger.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "UtlException.h"
#include "core/context/Tracing.h"
#include "core/node/DtaScriptVariable.h"
#include "platform/NativeStack.h"

namespace Quarnefold {

namespace {

std::string quoted(std::string_view text) {
    std::string result;
    result.reserve(text.size() + 2);
    result += '"';
    result += text;
    result += '"';
    return result;
}

/// "k1", "k2", ... with " -> "value"" after each key that has a value when asked.
std::string keyList(DtaArrayContainer& array, bool withValues) {
    // With withValues, keys a (value 1) and b (no value) come out as "a" -> "1", "b"; without it,
    // as "a", "b". The separator goes before every key but the first, so an empty array gives an
    // empty string.
    std::string result;
    bool first = true;
    for (DtaScriptVariable* item : array) {
        if (!first) result += ", ";
        first = false;
        result += quoted(item->getNameView());
        if (withValues) {
            std::string_view value = item->getValueView();
            if (!value.empty()) result += " -> " + quoted(value);
        }
    }
    return result;
}

// A node without an array gives null from getOwnArray, so the callers below test this before they
// dereference that pointer.
bool hasItems(DtaScriptVariable* node) {
    DtaArrayContainer* array = node->getOwnArray();
    return array && !array->empty();
}

/// The nodes whose trace is under way, outermost first. A reference back to
/// one of them is shown but not followed: a cyclic tree would otherwise be
/// traced again at every turn, twice as often for two such references.
std::vector<const DtaScriptVariable*>* descent = nullptr;

/// One trace's descent; a trace started while another runs (from a console
/// handler) has its own.
class TraceDescent {
public:
    // The previous list is kept in outer_ and put back at destruction, so nested traces must end
    // in the reverse order of their start. Copying is disabled because descent points into this
    // very object.
    TraceDescent() : outer_(descent) { descent = &nodes_; }
    ~TraceDescent() { descent = outer_; }
    TraceDescent(const TraceDescent&) = delete;
    TraceDescent& operator=(const TraceDescent&) = delete;

private:
    std::vector<const DtaScriptVariable*> nodes_;
    std::vector<const DtaScriptVariable*>* outer_;
};

class DescentStep {
public:
    explicit DescentStep(const DtaScriptVariable* node) {
        // When no trace is under way, this step opens one of its own and keeps it for as long as
        // it lives. The destructor body runs before own_ is destroyed, so pop_back still finds the
        // list that the node was pushed on.
        if (descent == nullptr) own_.emplace();
        descent->push_back(node);
    }
    ~DescentStep() { descent->pop_back(); }
    DescentStep(const DescentStep&) = delete;
    DescentStep& operator=(const DescentStep&) = delete;

private:
    std::optional<TraceDescent> own_;
};

bool isBeingTraced(const DtaScriptVariable* node) {
    return descent != nullptr && std::find(descent->begin(), descent->end(), node) != descent->end();
}

} // namespace

void DtaScriptVariable::traceObject(int depth) {
    TraceDescent own;
    traceObject(depth, std::string());
}

// Each level down passes a smaller depth and a longer indent; a depth below zero ends the descent
// silently. The overload without an indent passes an empty one, which marks the outermost call,
// the one that prints the opening and closing lines.
void DtaScriptVariable::traceObject(int depth, const std::string& indent) {
    if (depth < 0) return;
    ensureNodes();
    // The depth comes from the script, and a tree can be far deeper than
    // the native stack allows.
    if (platform::remainingStack() < 64 * 1024)
        throw UtlException("traceObject: the tree is too deep to be traced");
    // The node is entered in the descent before any value or child is traced, so that a reference
    // below it that leads back here is recognised by traceValue.
    DescentStep step(this);
    std::string child = indent + "    ";
    bool top = indent.empty();
    if (top) {
        std::string name = getCompleteName();
        if (depth < 1)
            traceLine("Tracing variable '" + name + "':");
        else
            traceLine("Tracing variable '" + name + "' to depth " + std::to_string(depth) + ":");
        // A reference spends one level of depth on reaching its target, an iterator none. With
        // depth 1, the target of a reference is traced at depth 0 and the current node of an
        // iterator at depth 1.
        traceValue(store_ == storeIterator ? depth : depth - 1, child, "\t");
    } else if (!attributes_.empty()) {
        traceLine(child + "|--+");
        child += "    ";
    }
    for (int i = 0; i < attributes_.size(); ++i) {
        DtaScriptVariable* attribute = attributes_[i].node;
        std::string name(attribute->getNameView());
        // traceValue returns false without printing when the attribute has no value, and the bare
        // name is printed instead. At depth 0 it receives -1, so the target of a reference is
        // named but not descended into.
        if (!attribute->traceValue(depth - 1, child, child + name + " = ")) traceLine(child + name);
        // At the last level an attribute is not entered; if it has items, just their keys are
        // shown, as in list["a", "b"].
        if (depth < 1) {
            if (hasItems(attribute)) {
                traceText(indent + "    " + name + "[");
                traceLine(keyList(*attribute->getOwnArray(), false) + "]");
            }
        } else {
            attribute->traceObject(depth - 1, child);
        }
    }
    if (hasItems(this)) {
        DtaArrayContainer& array = *getOwnArray();
        // With depth left, each item gets its own line and its own subtree; at depth 0 all the
        // items share one line of keys and values.
        if (depth > 0) {
            for (int i = 0; i < array.size(); ++i) {
                DtaScriptVariable* item = array.at(i);
                traceText(indent + "    [" + quoted(item->getNameView()) + "]");
                if (!item->traceValue(depth - 1, child, " = ")) traceLine("");
                item->traceObject(depth - 1, child);
            }
        } else {
            traceText(indent + "    [");
            traceLine(keyList(array, true) + "]");
        }
    }
    if (top) traceLine("End of variable's trace '" + getCompleteName() + "'.");
}

// Prints the node's own value after prefix and returns true, or returns false when there is none,
// so that the caller can print the name alone. The depth and indent matter just for a reference or
// an iterator, whose target is traced in turn.
bool DtaScriptVariable::traceValue(int depth, const std::string& indent, const std::string& prefix) {
    switch (store_) {
    case storeInline:
    case storeHeap:
    case storeInt:
        traceLine(prefix + quoted(std::string_view(ownText(), ownLength())));
        return true;
    case storeIterator:
    case storeRef: {
        DtaScriptVariable* target = store_ == storeRef ? value_.ref.target : nullptr;
        if (store_ == storeIterator) {
            DtaArrayIterator* iterator = getIterator();
            target = iterator ? iterator->node() : nullptr;
        }
        // A reference x to project.a holding 5 is shown as x = -> 'project.a' = "5". An iterator
        // without a current node keeps its marker but has an empty name between the quotes.
        std::string line = prefix + (store_ == storeRef ? "-> '" : "<index> '");
        if (!target) {
            traceLine(line + "'");
            return true;
        }
        line += target->getCompleteName();
        std::string_view value = target->getValueView();
        traceLine(value.empty() ? line + "'" : line + "' = " + quoted(value));
        // If a refers to b and an attribute of b refers back to a, the second sight of a prints
        // the line above and goes no further.
        if (!isBeingTraced(target)) target->traceObject(depth, indent);
        return true;
    }
    case storeExternal: {
        const char* value = value_.external->getValue();
        traceLine(value ? prefix + ">> external value node = " + quoted(value)
                        : prefix + ">> external value node");
        return true;
    }
    default:
        return false;
    }
}

void DtaScriptVariable::traceStack() {
    std::vector<DtaScriptVariable*> chain;
    // The walk goes outwards from this node and stops before a node named project, or at the root
    // if none bears that name. The chain is then read backwards, so the outermost frame is printed
    // first and this node last.
    for (DtaScriptVariable* node = this; node && node->getNameView() != "project"; node = node->parent_)
        chain.push_back(node);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        DtaScriptVariable* node = *it;
        node->ensureNodes();
        traceLine(std::string(node->getNameView()) + ":");
        for (int i = 0; i < node->attributes_.size(); ++i) {
            DtaScriptVariable* attribute = node->attributes_[i].node;
            std::string name(attribute->getNameView());
            // References and iterators are shown by the complete name of what they designate, one
            // step away, and their targets are not traced. Without a target the line ends after
            // the equals sign.
            DtaScriptVariable* target = nullptr;
            if (attribute->store_ == storeRef) target = attribute->value_.ref.target;
            if (attribute->store_ == storeIterator && attribute->getIterator())
                target = attribute->getIterator()->node();
            if (attribute->store_ == storeRef || attribute->store_ == storeIterator)
                traceLine(name + " = " + (target ? target->getCompleteName() : std::string()));
            else if (std::string_view value = attribute->getValueView(); !value.empty())
                traceLine(name + " = " + quoted(value));
            else
                traceLine(name);
            if (hasItems(attribute))
                traceLine("\t" + name + "[" + keyList(*attribute->getOwnArray(), false) + "]");
        }
        if (hasItems(node))
            traceLine("\t" + std::string(node->getNameView()) + "[" + keyList(*node->getOwnArray(), false) +
                      "]");
    }
}

} // namespace Quarnefold
