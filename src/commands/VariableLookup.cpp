#include "commands/VariableLookup.h"

#include <unordered_map>

#include "UtlException.h"
#include "commands/GrfFunction.h"
#include "commands/Language.h"
#include "core/context/UtlScriptCallStack.h"
#include "core/node/DtaNodeContext.h"
#include "core/node/DtaScriptVariable.h"
#include "core/text/Numbers.h"

namespace Quarnefold {

namespace {

// Parsed `#evaluateVariable` texts, so that a loop does not parse again.
const ExprScriptVariable* parsedEvaluatedPath(const std::string& text) {
    static std::unordered_map<std::string, std::unique_ptr<ExprScriptVariable>> cache;
    auto it = cache.find(text);
    if (it != cache.end()) return it->second.get();
    auto parse = language().parseVariableExpression;
    if (parse == nullptr)
        throw UtlException("#evaluateVariable is not available: no script parser is built in");
    std::unique_ptr<ExprScriptVariable> path = parse(text);
    if (!path) return nullptr;
    if (cache.size() >= 4096) cache.clear();
    return cache.emplace(text, std::move(path)).first->second.get();
}

/// An item reached by key or position is followed one step, not to the end of
/// its chain: `ref x = l["k"]` refers to what the item refers to.
DtaScriptVariable* followedOnce(DtaScriptVariable* item) {
    DtaScriptVariable* target = item->getReference();
    return target ? target : item;
}

DtaScriptVariable* indexStep(DtaScriptVariable* node, DtaScriptVariable& context,
                             const ExprScriptVariable& step, const ExprScriptVariable& path, bool create,
                             bool follow) {
    const ExprScriptExpression& index = *step.getIndexExpression();
    bool hasNext = step.hasFlag(EXPRVAR_HAS_NEXT);
    if (index.valueShape() == ExprScriptExpression::ValueShape::Numeric && !index.runsCode()) {
        // A number needs no text: a position directly, a key as its decimal id.
        double value = index.getDoubleValue(context);
        if (value >= 0 && value <= 2147483647.0 && value == static_cast<int>(value)) {
            int n = static_cast<int>(value);
            DtaScriptVariable* item;
            if (step.hasFlag(EXPRVAR_BY_POSITION)) {
                item = node->getArrayNodeFromPosition(n);
                if (item == nullptr)
                    throw UtlException("Array index is out of bounds on variable '" + path.toString() +
                                       "': \"" + std::to_string(n) + "\"");
            } else {
                NameId key = NameTable::fromIndex(static_cast<std::uint32_t>(n));
                item = node->getArrayNodeFromKey(key);
                if (item == nullptr) return create ? node->getFinalNode()->createArrayItem(key) : nullptr;
            }
            return (follow || hasNext) ? followedOnce(item) : item;
        }
    }
    std::string scratch;
    std::string_view text;
    if (index.runsCode()) {
        // The index may run script code that removes the node: keep it alive
        // and give up on it when it left the tree.
        DtaNodePin pin(node);
        scratch = index.getValue(context);
        text = scratch;
        if (node->isRemoved()) return nullptr;
    } else {
        text = index.getView(context, scratch);
    }
    if (step.hasFlag(EXPRVAR_BY_POSITION)) {
        if (text == "parent") {
            DtaScriptVariable* parent = node->getParent();
            return (parent == nullptr || parent->isFrame()) ? node : parent;
        }
        if (text == "root") {
            while (node->getParent() != nullptr && !node->getParent()->isFrame())
                node = node->getParent();
            return node;
        }
        int position = text == "back" ? node->getArraySize() - 1 : parseInt(text);
        DtaScriptVariable* item = node->getArrayNodeFromPosition(position);
        if (item == nullptr)
            throw UtlException("Array index is out of bounds on variable '" + path.toString() + "': \"" +
                               std::string(text) + "\"");
        return (follow || hasNext) ? followedOnce(item) : item;
    }
    bool created = false;
    DtaScriptVariable* item = create ? node->addItem(text, created) : node->getArrayNodeFromKey(text);
    if (item == nullptr || created) return item;
    return (follow || hasNext) ? followedOnce(item) : item;
}

/// A step that names an attribute of the node before it: no index, module or
/// evaluated name.
bool isAttributeStep(const ExprScriptVariable& step) {
    return (step.getFlags() & ~EXPRVAR_HAS_NEXT) == EXPRVAR_PLAIN && step.getModule() == nullptr;
}

/// `node->findNode(name, false, create, follow)` for an attribute step, spelt
/// out: a name above the reserved ones is only ever an attribute of the node.
DtaScriptVariable* attributeStep(DtaScriptVariable* node, NameId name, bool create, bool follow) {
    if (name <= NameTable::empty) return node->findNode(name, false, create, follow);
    if (DtaScriptVariable* found = node->getAttribute(name)) return follow ? found->getFinalNode() : found;
    return create ? node->addAttribute(name) : nullptr;
}

/// Every step from this one on names an attribute.
bool onlyAttributeSteps(const ExprScriptVariable* step) {
    for (; step != nullptr; step = step->getNext())
        if (!isAttributeStep(*step)) return false;
    return true;
}

/// A step that computes its name or reads a module variable.
[[gnu::noinline]] DtaScriptVariable* unusualStep(DtaScriptVariable& current, DtaScriptVariable& context,
                                                 const ExprScriptVariable& step, bool special, bool create,
                                                 bool follow) {
    if (step.hasFlag(EXPRVAR_EVALUATED)) {
        checkNativeStack();
        const ExprScriptVariable* parsed = parsedEvaluatedPath(step.getIndexExpression()->getValue(context));
        if (parsed == nullptr) return nullptr;
        return getVariable(current, context, *parsed, special, create, follow);
    }
    auto lookup = language().moduleVariable;
    DtaScriptVariable* node = lookup ? lookup(*step.getModule(), step.getName()) : nullptr;
    if (node != nullptr && follow)
        if (DtaScriptVariable* target = node->getReference()) node = target;
    return node;
}

// Paths of several steps, evaluated names and module variables. The first
// step is looked up from the visibility (special) or in the start node; the
// others are looked up in the final node of the step before.
[[gnu::noinline]] DtaScriptVariable* walkPath(DtaScriptVariable& start, DtaScriptVariable& context,
                                              const ExprScriptVariable& path, bool special, bool create,
                                              bool followReferences) {
    DtaScriptVariable* node;
    const ExprScriptVariable* step = &path;
    if (step->getModule() != nullptr || step->hasFlag(EXPRVAR_EVALUATED)) {
        node = unusualStep(start, context, *step, special, create,
                           followReferences || step->hasFlag(EXPRVAR_HAS_NEXT));
    } else {
        bool follow = followReferences || step->getFlags() != EXPRVAR_PLAIN;
        node = special ? start.findInScope(step->getNameId(), create, follow, step->lookupHint())
                       : start.findNode(step->getNameId(), false, create, follow);
    }
    for (;;) {
        if (node == nullptr) return nullptr;
        unsigned char flags = step->getFlags();
        if ((flags & EXPRVAR_ARRAY) && !(flags & EXPRVAR_EVALUATED)) {
            node = indexStep(node, context, *step, path, create, followReferences);
            if (node == nullptr) return nullptr;
        }
        if (!(flags & EXPRVAR_HAS_NEXT)) return node;
        step = step->getNext();
        DtaScriptVariable* current = node->getFinalNode();
        if (isAttributeStep(*step)) {
            node = attributeStep(current, step->getNameId(), create,
                                 followReferences || step->getFlags() != EXPRVAR_PLAIN);
        } else if (step->getModule() != nullptr || step->hasFlag(EXPRVAR_EVALUATED)) {
            node = unusualStep(*current, context, *step, false, create,
                               followReferences || step->hasFlag(EXPRVAR_HAS_NEXT));
        } else {
            node = current->findNode(step->getNameId(), false, create, true);
        }
    }
}

/// `getVariable`, inline for the callers in this file.
inline DtaScriptVariable* lookupPath(DtaScriptVariable& start, DtaScriptVariable& context,
                                     const ExprScriptVariable& path, bool special, bool create,
                                     bool followReferences) {
    if (path.isPlain()) {
        if (special) return start.findInScope(path.getNameId(), create, followReferences, path.lookupHint());
        return start.findNode(path.getNameId(), special, create, followReferences);
    }
    unsigned char flags = path.getFlags();
    if (flags == (EXPRVAR_PLAIN | EXPRVAR_HAS_NEXT) && path.getModule() == nullptr &&
        onlyAttributeSteps(path.getNext())) {
        // A name and its attributes (entity.name, a.b.c): the walk's steps,
        // without the walk's tests of each step.
        DtaScriptVariable* node = special
                                      ? start.findInScope(path.getNameId(), create, true, path.lookupHint())
                                      : start.findNode(path.getNameId(), false, create, true);
        for (const ExprScriptVariable* step = path.getNext(); node != nullptr; step = step->getNext()) {
            bool last = !step->hasFlag(EXPRVAR_HAS_NEXT);
            node = attributeStep(node->getFinalNode(), step->getNameId(), create, followReferences || !last);
            if (last) break;
        }
        return node;
    }
    // One indexed step (a[k], a#[i]), the commonest path after a plain name:
    // as the walk takes it, without the walk.
    if ((flags & (EXPRVAR_HAS_NEXT | EXPRVAR_EVALUATED)) || !(flags & EXPRVAR_ARRAY) || path.getModule())
        return walkPath(start, context, path, special, create, followReferences);
    DtaScriptVariable* node = special ? start.findInScope(path.getNameId(), create, true, path.lookupHint())
                                      : start.findNode(path.getNameId(), special, create, true);
    return node ? indexStep(node, context, path, path, create, followReferences) : nullptr;
}

} // namespace

DtaScriptVariable* getVariable(DtaScriptVariable& start, DtaScriptVariable& context,
                               const ExprScriptVariable& path, bool special, bool create,
                               bool followReferences) {
    return lookupPath(start, context, path, special, create, followReferences);
}

DtaScriptVariable* getExistingVariable(DtaScriptVariable& visibility, const ExprScriptVariable& path) {
    DtaScriptVariable* node = lookupPath(visibility, visibility, path, true, false, true);
    if (node == nullptr && DtaScriptVariable::getVarExistWarning())
        DtaNodeContext::warnOnce("warning: variable '" + path.toString() + "' doesn't exist yet" +
                                 UtlScriptCallStack::getTrace());
    return node;
}

DtaScriptVariable& requireNode(DtaScriptVariable* node, const ExprScriptVariable& path,
                               const char* statement) {
    if (node != nullptr) return *node;
    if (path.getNameId() == NameTable::null && !path.hasFlag(EXPRVAR_EVALUATED))
        throw UtlException(std::string("runtime error: 'null' designates no node, so '") + statement + " " +
                           path.toString() + "' cannot write into it");
    // Script code deleted the target meanwhile: the write goes nowhere.
    // Never destroyed: it must outlive the node pool at exit.
    static DtaScriptVariable& scratch = *new DtaScriptVariable(nullptr, "##scratch##");
    scratch.clearNode();
    return scratch;
}

} // namespace Quarnefold
