/*
 * Evaluates a motif against a start node and collects the matching nodes in a list that the caller
 * passes in. Each path element resolves the node it is given, finds its own matches and hands each
 * one to the rest of the chain; the last element appends to the list. Two results thus travel side
 * by side: the list, and a returned node that combinations test to decide whether an operand
 * matched. The visibility goes through unchanged, because keys are evaluated in the scope of the
 * statement and not in the node being searched.
 */
#include "commands/Motifs.h"

#include <algorithm>

#include "UtlException.h"
#include "commands/GrfFunction.h"
#include "commands/GrfVisitor.h"
#include "core/node/DtaScriptVariable.h"

namespace Quarnefold {

namespace {

DtaScriptVariable& finalOf(DtaScriptVariable& node) {
    return *node.getFinalNode();
}

// Copies the node pointers, so that callers don't iterate the node's own attribute table while
// later elements of the path run, whose keys are evaluated in between.
std::vector<DtaScriptVariable*> attributesOf(DtaScriptVariable& node) {
    std::vector<DtaScriptVariable*> nodes;
    for (const DtaAttributeEntry& entry : node.getAttributes())
        nodes.push_back(entry.node);
    return nodes;
}

// A node without an array of its own gives an empty list, which callers treat as no match.
std::vector<DtaScriptVariable*> itemsOf(DtaScriptVariable& node) {
    std::vector<DtaScriptVariable*> nodes;
    if (DtaArrayContainer* array = node.getOwnArray()) nodes.assign(array->begin(), array->end());
    return nodes;
}

} // namespace

void ExprScriptMotif::appendValue(DtaScriptVariable&, std::string&) const {
    throw UtlException("internal error: can't ask for the value of a motif");
}

// Takes ownership of `next`, which must not be null, and replaces a chain already attached here.
// To append to a longer path, call it on `last()`. The back link is a plain pointer, so this
// element has to stay at its address while the chain is in use.
ExprScriptMotifPath& ExprScriptMotifPath::setNext(std::unique_ptr<ExprScriptMotifPath> next) {
    next->previous_ = this;
    next_ = std::move(next);
    return *next_;
}

ExprScriptMotifPath& ExprScriptMotifPath::last() {
    ExprScriptMotifPath* element = this;
    while (element->next_)
        element = element->next_.get();
    return *element;
}

DtaScriptVariable* ExprScriptMotifPath::proceed(DtaScriptVariable& visibility, DtaScriptVariable& node,
                                                std::vector<DtaScriptVariable*>& result) const {
    // A match in the middle of a path is not recorded itself: for a.b only the node of b reaches
    // the list.
    if (next_) return next_->filterNodes(visibility, node, result);
    result.push_back(&node);
    return &node;
}

// --- steps ---

void ExprScriptMotifStep::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

DtaScriptVariable* ExprScriptMotifStep::filterNodes(DtaScriptVariable& visibility, DtaScriptVariable& node,
                                                    std::vector<DtaScriptVariable*>& result) const {
    DtaScriptVariable& start = finalOf(node);
    if (name_ == "*") {
        for (DtaScriptVariable* attribute : attributesOf(start))
            proceed(visibility, finalOf(*attribute), result);
        return nullptr;
    }
    // Frames, "this" and the globals count only for the first element.
    DtaScriptVariable* found =
        start.findNode(NameTable::intern(name_), getPrevious() == nullptr, false, true);
    if (found == nullptr) return nullptr;
    return proceed(visibility, finalOf(*found), result);
}

// The dot belongs to the step after it: a followed by b gives "a.b", while a, an ellipsis and b
// give "a...b", since the ellipsis has already written its dots.
std::string ExprScriptMotifStep::toString() const {
    bool dotted =
        getPrevious() != nullptr && dynamic_cast<const ExprScriptMotifEllipsis*>(getPrevious()) == nullptr;
    return (dotted ? "." + name_ : name_) + (getNext() ? getNext()->toString() : "");
}

// --- items ---

void ExprScriptMotifArray::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

DtaScriptVariable* ExprScriptMotifArray::filterNodes(DtaScriptVariable& visibility, DtaScriptVariable& node,
                                                     std::vector<DtaScriptVariable*>& result) const {
    DtaScriptVariable& start = finalOf(node);
    if (key_) {
        // Evaluating the key may remove the start node. The pin keeps it valid for the `isRemoved`
        // test that follows, so the pin has to come first.
        DtaNodePin pin(&start);
        std::string key = key_->getValue(visibility);
        if (start.isRemoved()) return nullptr;
        DtaScriptVariable* item = start.getArrayNodeFromKey(key);
        return item ? proceed(visibility, finalOf(*item), result) : nullptr;
    }
    // Every item is followed; the answer is the last one that led to a match, or null when none
    // did.
    DtaScriptVariable* answer = nullptr;
    for (DtaScriptVariable* item : itemsOf(start))
        if (DtaScriptVariable* a = proceed(visibility, finalOf(*item), result)) answer = a;
    return answer;
}

std::string ExprScriptMotifArray::toString() const {
    return (key_ ? "[" + key_->toString() + "]" : "[]") + (getNext() ? getNext()->toString() : "");
}

// --- any depth ---

void ExprScriptMotifEllipsis::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

DtaScriptVariable* ExprScriptMotifEllipsis::filterNodes(DtaScriptVariable& visibility,
                                                        DtaScriptVariable& node,
                                                        std::vector<DtaScriptVariable*>& result) const {
    // The path is local to one application of the element, so an exception that skips the
    // `pop_back` in `descend` leaves nothing stale behind.
    std::vector<const DtaScriptVariable*> path;
    return descend(visibility, finalOf(node), result, path);
}

DtaScriptVariable* ExprScriptMotifEllipsis::descend(DtaScriptVariable& visibility, DtaScriptVariable& node,
                                                    std::vector<DtaScriptVariable*>& result,
                                                    std::vector<const DtaScriptVariable*>& path) const {
    // A reference back up the path would make the descent endless.
    if (std::find(path.begin(), path.end(), &node) != path.end()) return nullptr;
    // The path test stops cycles only; a long chain of distinct nodes still recurses once per
    // level.
    checkNativeStack();
    path.push_back(&node);
    for (DtaScriptVariable* attribute : attributesOf(node)) {
        DtaScriptVariable& child = finalOf(*attribute);
        if (getNext()) getNext()->filterNodes(visibility, child, result);
        descend(visibility, child, result, path);
    }
    DtaScriptVariable* answer = nullptr;
    for (DtaScriptVariable* item : itemsOf(node)) {
        DtaScriptVariable& child = finalOf(*item);
        if (getNext())
            if (DtaScriptVariable* a = getNext()->filterNodes(visibility, child, result)) answer = a;
        if (DtaScriptVariable* a = descend(visibility, child, result, path)) answer = a;
    }
    // Only ancestors block a node, so it is walked again when a sibling also leads to it. If x and
    // y refer to the same node, its matches are appended twice.
    path.pop_back();
    return answer;
}

std::string ExprScriptMotifEllipsis::toString() const {
    return "..." + (getNext() ? getNext()->toString() : "");
}

// --- combinations ---

ExprScriptMotifBoolean::ExprScriptMotifBoolean(char op, std::unique_ptr<ExprScriptMotif> first) : op_(op) {
    operands_.push_back(std::move(first));
}

void ExprScriptMotifBoolean::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

DtaScriptVariable* ExprScriptMotifBoolean::filterNodes(DtaScriptVariable& visibility, DtaScriptVariable& node,
                                                       std::vector<DtaScriptVariable*>& result) const {
    DtaScriptVariable* answer = nullptr;
    switch (op_) {
    // Every operand runs and appends directly. Duplicates stay: a node that two operands designate
    // is listed twice.
    case '+':
        for (auto& o : operands_)
            if (DtaScriptVariable* a = o->filterNodes(visibility, node, result)) answer = a;
        return answer;
    case '|':
        for (auto& o : operands_)
            if ((answer = o->filterNodes(visibility, node, result)) != nullptr) return answer;
        return nullptr;
    default: {
        // Matches gather in a separate list first, so when the second of three operands answers
        // null, those of the first are dropped, the third is not run and `result` stays as it was.
        std::vector<DtaScriptVariable*> all;
        for (auto& o : operands_)
            if ((answer = o->filterNodes(visibility, node, all)) == nullptr) return nullptr;
        result.insert(result.end(), all.begin(), all.end());
        return answer;
    }
    }
}

// Each operand is parenthesized, which keeps nested combinations unambiguous: a and b under '+'
// give "(a) + (b)", and a single operand gives "(a)".
std::string ExprScriptMotifBoolean::toString() const {
    std::string text;
    for (size_t i = 0; i < operands_.size(); ++i) {
        if (i) text += std::string(" ") + op_ + " ";
        text += "(" + operands_[i]->toString() + ")";
    }
    return text;
}

} // namespace Quarnefold
