#include "commands/Loops.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "commands/GrfFunction.h"
#include "commands/GrfVisitor.h"
#include "commands/LocalFrame.h"
#include "commands/VariableLookup.h"
#include "core/context/ShortCuts.h"
#include "core/node/DtaArrayContainer.h"
#include "core/node/DtaScriptVariable.h"

namespace Quarnefold {

namespace {

const NameId foreachFrameName = NameTable::intern("##stack## foreach");
const NameId selectFrameName = NameTable::intern("##stack## select");
const NameId blockFrameName = NameTable::intern("##stack## block");

/// Points the slot to an iterator for the scope; nested walks put theirs back.
class SlotSwitch {
public:
    SlotSwitch(DtaIteratorSlot& slot, DtaArrayIterator* iterator) : slot_(slot), previous_(slot.iterator) {
        slot.iterator = iterator;
    }
    ~SlotSwitch() { slot_.iterator = previous_; }
    SlotSwitch(const SlotSwitch&) = delete;
    SlotSwitch& operator=(const SlotSwitch&) = delete;

private:
    DtaIteratorSlot& slot_;
    DtaArrayIterator* previous_;
};

bool goesOn(int code) {
    return code == INTERRUPTION_NONE || code == INTERRUPTION_CONTINUE;
}

} // namespace

/// The block frame in which a loop runs the passes of a body that declares
/// locals. Short cut: one frame serves every pass and is emptied at the end of
/// each, which equals a frame made and ended per pass as long as nothing
/// outside the frame holds it (a referrer, a listener, a pin); a frame that is
/// held is ended and the next pass gets a new one.
class LoopBodyFrame {
public:
    explicit LoopBodyFrame(DtaScriptVariable& around) : around_(around) {}

    int run(GrfBlock& body) {
        if (!body.hasLocalVariables() || !shortCutsEnabled()) return body.GrfBlock::executeInternal(around_);
        if (!frame_) frame_.emplace(&around_, blockFrameName);
        PassEnd end{*this};
        return body.executeRange(frame_->node(), 0, INT_MAX);
    }

private:
    struct PassEnd {
        LoopBodyFrame& body;
        ~PassEnd() { body.endPass(); }
    };
    void endPass() {
        DtaScriptVariable& node = frame_->node();
        node.clearLocals();
        if (!node.isUnobserved()) frame_.reset();
    }

    DtaScriptVariable& around_;
    std::optional<LocalFrame> frame_;
};

/// The state of one execution: the frame, the slot of the index variable,
/// the attribute that cascading descends through and the descent path.
struct GrfForeach::Walk {
    DtaScriptVariable& frame;
    DtaIteratorSlot& slot;
    NameId cascadingName;
    std::vector<const DtaScriptVariable*> path;
    LoopBodyFrame body;
};

void GrfForeach::setIndexVariable(std::unique_ptr<ExprScriptVariable> variable) {
    index_ = std::move(variable);
    addLocalVariable(index_->getName(), PARAMETER_ITERATOR);
}

void GrfForeach::setNoCase(bool noCase) {
    noCase_ = noCase;
    if (noCase) sorted_ = true;
}

void GrfForeach::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

int GrfForeach::executeInternal(DtaScriptVariable& visibility) {
    DtaScriptVariable* container = getExistingVariable(visibility, *container_);
    if (container == nullptr || container->getArraySize() == 0) return INTERRUPTION_NONE;
    DtaNodePin pin(container);
    DtaIteratorSlot slot;
    LocalFrame frame(&visibility, foreachFrameName);
    frame.node().insertIteratorAttribute(index_->getNameId(), &slot);
    Walk walk{frame, slot, container->getNameId(), {}, LoopBodyFrame(frame)};
    int code = iterate(walk, *container);
    return code == INTERRUPTION_BREAK ? INTERRUPTION_NONE : code;
}

// Out of line: the sorted views' temporaries would widen the native frame of
// every level of a recursion through the body.
[[gnu::noinline]] std::unique_ptr<DtaArrayIterator> GrfForeach::makeIterator(DtaScriptVariable& node,
                                                                             DtaArrayContainer* array) const {
    if (!sorted_) {
        if (reverse_) return std::make_unique<DtaReverseListIterator>(array);
        return std::make_unique<DtaListIterator>(array);
    }
    if (!noCase_ && !byValue_) {
        if (reverse_) return std::make_unique<DtaReverseMapIterator>(array);
        return std::make_unique<DtaMapIterator>(array);
    }
    auto sorted = noCase_ ? (byValue_ ? node.getSortedNoCaseArrayByValue() : node.getSortedNoCaseArray())
                          : node.getSortedArrayByValue();
    std::vector<DtaScriptVariable*> nodes = sorted ? std::move(*sorted) : std::vector<DtaScriptVariable*>();
    if (reverse_) return std::make_unique<DtaReverseVectorIterator>(std::move(nodes));
    return std::make_unique<DtaVectorIterator>(std::move(nodes));
}

int GrfForeach::iterate(Walk& walk, DtaScriptVariable& container) {
    DtaScriptVariable* node = container.getFinalNode();
    if (std::find(walk.path.begin(), walk.path.end(), node) != walk.path.end()) return INTERRUPTION_NONE;
    DtaArrayContainer* array = node->getArray();
    if (array == nullptr || array->empty()) return INTERRUPTION_NONE;
    checkNativeStack();

    std::unique_ptr<DtaArrayIterator> iterator = makeIterator(*node, array);

    // The body may delete the container: the walk then ends.
    DtaNodePin nodePin(node);
    SlotSwitch slotSwitch(walk.slot, iterator.get());
    walk.path.push_back(node);
    struct PathGuard {
        std::vector<const DtaScriptVariable*>& path;
        ~PathGuard() { path.pop_back(); }
    } pathGuard{walk.path};

    auto descend = [&](DtaScriptVariable* item) {
        if (item == nullptr) return static_cast<int>(INTERRUPTION_NONE);
        DtaScriptVariable* next = item->getNode(walk.cascadingName);
        return next ? iterate(walk, *next) : static_cast<int>(INTERRUPTION_NONE);
    };
    for (; !iterator->end() && !node->isRemoved(); iterator->next()) {
        if (cascading_ == CASCADING_FIRST) {
            int code = descend(iterator->item());
            if (!goesOn(code)) return code;
            walk.slot.iterator = iterator.get();
        }
        int code = walk.body.run(*this);
        if (!goesOn(code)) return code;
        if (cascading_ == CASCADING_LAST) {
            code = descend(iterator->item());
            if (!goesOn(code)) return code;
            walk.slot.iterator = iterator.get();
        }
    }
    return INTERRUPTION_NONE;
}

// --- select ---

void GrfSelect::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

int GrfSelect::executeInternal(DtaScriptVariable& visibility) {
    std::vector<DtaScriptVariable*> selection;
    motif_->filterNodes(visibility, visibility, selection);
    if (selection.empty()) return INTERRUPTION_NONE;
    DtaIteratorSlot slot;
    LocalFrame frame(&visibility, selectFrameName);
    frame.node().insertIteratorAttribute(index_->getNameId(), &slot);
    // A snapshot: nodes removed meanwhile are skipped.
    DtaVectorIterator iterator(std::move(selection));
    SlotSwitch slotSwitch(slot, &iterator);
    LoopBodyFrame body(frame);
    for (; !iterator.end(); iterator.next()) {
        int code = body.run(*this);
        if (!goesOn(code)) return code == INTERRUPTION_BREAK ? INTERRUPTION_NONE : code;
    }
    return INTERRUPTION_NONE;
}

// --- do and while ---

void GrfDo::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

int GrfDo::executeInternal(DtaScriptVariable& visibility) {
    LoopBodyFrame body(visibility);
    for (;;) {
        int code = body.run(*this);
        if (code == INTERRUPTION_BREAK) return INTERRUPTION_NONE;
        if (!goesOn(code)) return code;
        if (!condition_->getBooleanValue(visibility)) return INTERRUPTION_NONE;
    }
}

void GrfWhile::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

int GrfWhile::executeInternal(DtaScriptVariable& visibility) {
    LoopBodyFrame body(visibility);
    while (condition_->getBooleanValue(visibility)) {
        int code = body.run(*this);
        if (code == INTERRUPTION_BREAK) return INTERRUPTION_NONE;
        if (!goesOn(code)) return code;
    }
    return INTERRUPTION_NONE;
}

} // namespace Quarnefold
