// One step of a variable path: attributes first, then the scope rules that
// walk the frames of locals, the "this" node and the project's globals.
#include "UtlException.h"
#include "core/context/ShortCuts.h"
#include "core/context/UtlScriptCallStack.h"
#include "core/node/DtaNodeContext.h"
#include "core/node/DtaScriptVariable.h"

namespace Quarnefold {

namespace {

DtaScriptVariable* requireThis() {
    DtaScriptVariable* node = DtaNodeContext::getThisNode();
    if (!node) throw UtlException("INTERNAL ERROR: NULL 'this'!");
    return node;
}

bool isCallFrame(const DtaScriptVariable* node) {
    DtaFrameKind kind = node->getFrameKind();
    return kind == DtaFrameKind::Function || kind == DtaFrameKind::Clause;
}

} // namespace

void DtaScriptVariable::notifyAddAttribute(DtaScriptVariable* child) {
    notify([&](DtaNodeListener& l) { l.onAddAttribute(child); });
}

void DtaScriptVariable::unlinkAttributeAt(int i) {
    DtaScriptVariable* child = attributes_[i].node;
    if (isFrame()) NameTable::removeFrameUse(attributes_[i].name);
    attributes_.erase(i);
    child->parent_ = nullptr;
    child->role_ = static_cast<std::uint8_t>(DtaNodeRole::Detached);
}

DtaScriptVariable* DtaScriptVariable::getAttribute(std::string_view name) const {
    NameId id = NameTable::find(name);
    if (id == NameTable::none) return nullptr;
    ensureNodeFor(id);
    return attributes_.find(id);
}

DtaScriptVariable* DtaScriptVariable::findNode(std::string_view name, bool special, bool create,
                                               bool followReferences) {
    if (name.empty()) return this;
    NameId id = create ? NameTable::intern(name) : NameTable::find(name);
    // A name never interned names no attribute and no global.
    if (id == NameTable::none) return nullptr;
    return findNode(id, special, create, followReferences);
}

DtaScriptVariable* DtaScriptVariable::findNode(NameId name, bool special, bool create,
                                               bool followReferences) {
    if (name <= NameTable::empty) return findReservedName(name, special, create, followReferences);
    if (DtaScriptVariable* found = ownAttribute(name, followReferences)) return found;
    if (special) {
        if (DtaScriptVariable* found = scopeLookup(name, create, followReferences)) return found;
    }
    return create ? addAttribute(name) : nullptr;
}

DtaScriptVariable* DtaScriptVariable::findReservedName(NameId name, bool special, bool create,
                                                       bool followReferences) {
    if (name == NameTable::none || name == NameTable::empty) return this;
    if (special) {
        if (name == NameTable::project) return DtaNodeContext::projectRoot();
        if (name == NameTable::thisName) return requireThis();
        if (name == NameTable::null) return nullptr;
    }
    if (DtaScriptVariable* found = ownAttribute(name, followReferences)) return found;
    return create ? addAttribute(name) : nullptr;
}

DtaScriptVariable* DtaScriptVariable::scopeLookup(NameId name, bool create, bool followReferences) {
    // Block-like frames see the frames around them up to their function or
    // clause frame.
    const DtaScriptVariable* stoppedAt = nullptr;
    if (isFrame() && !isCallFrame(this)) {
        for (DtaScriptVariable* p = parent_; p && p->isFrame(); p = p->parent_) {
            if (DtaScriptVariable* found = p->ownAttribute(name, followReferences)) return found;
            if (isCallFrame(p)) {
                stoppedAt = p;
                break;
            }
        }
    }
    (void)create;
    return beyondFrames(name, stoppedAt, followReferences);
}

DtaScriptVariable* DtaScriptVariable::beyondFrames(NameId name, const DtaScriptVariable* stoppedAt,
                                                   bool followReferences) {
    if (!stoppedAt || stoppedAt->getFrameKind() != DtaFrameKind::Clause) {
        if (DtaScriptVariable* found = requireThis()->ownAttribute(name, followReferences)) return found;
        if (stoppedAt && NameTable::liveFrameUses(name) != 0) {
            // Locals of the calling functions are invisible; say so once,
            // since scripts written for older versions relied on them.
            for (DtaScriptVariable* p = stoppedAt->parent_; p && p->isFrame(); p = p->parent_) {
                if (p->ownAttribute(name, followReferences)) {
                    DtaNodeContext::warnOnce(
                        "since version 1.13, the scope of a local variable is restricted to the function it "
                        "is "
                        "declared into, so a change of behaviour may occur when looking at local variable '" +
                        std::string(NameTable::text(name)) + "'" + UtlScriptCallStack::getTrace());
                    break;
                }
            }
        }
    }
    return DtaNodeContext::globalVariable(name);
}

DtaScriptVariable* DtaScriptVariable::findInScopeSlowly(NameId name, bool create, bool followReferences,
                                                        DtaLookupHint& hint) {
    // The reserved names mean the same from every frame; no hint is kept for them.
    if (name <= NameTable::empty) return findReservedName(name, true, create, followReferences);
    // The hint gives what the walk of the frames would: the frames nearer than
    // its hops miss the name (looked at, or sure while a single frame holds
    // it) and each sees the frame around it, and the entry at its index bears
    // the name; as a frame holds each name once, that entry is the walk's.
    // A nearer frame misses the name in its nodes and in its live slots (a
    // function body's frame has slots too).
    if (hint.index != DtaLookupHint::noIndex && isFrame() && shortCutsEnabled()) {
        // While a single frame holds the name, the nearer ones miss it surely.
        bool single = NameTable::singleFrameUse(name);
        DtaScriptVariable* frame = this;
        int hops = 0;
        while (hops < hint.hops && (single || frame->missesOwn(name)) && frame->seesParentFrame()) {
            frame = frame->parent_;
            ++hops;
        }
        if (hops == hint.hops) {
            if (hint.atSlot()) {
                // A live slot of that name is the one the walk meets first (a
                // frame with live slots holds no attribute node, and its
                // slots bear distinct names); only a node slot read through
                // its reference is answered without nodes.
                int slot = hint.index & ~DtaLookupHint::slotBit;
                const DtaFrameSlots* slots = frame->liveSlots();
                if (followReferences && slots != nullptr && slot < slots->count &&
                    slots->names[slot] == name && slots->kinds[slot] == DtaFrameSlots::node)
                    return slots->values[slot].target->getFinalNode();
            } else if (hops != 0 && hint.index < frame->attributes_.size()) {
                // Frames hold each name once, so the entry of that name is its first.
                const DtaAttributeEntry& entry = frame->attributes_[hint.index];
                if (entry.name == name) return followReferences ? entry.node->getFinalNode() : entry.node;
            }
        }
    }
    return walkScope(name, create, followReferences, hint);
}

DtaScriptVariable* DtaScriptVariable::findInHintedSlot(const DtaScriptVariable& frame, NameId name,
                                                       bool create, bool followReferences,
                                                       DtaLookupHint& hint) {
    // As in findInScopeSlowly: a live node slot of that name is the walk's answer.
    if (followReferences && frame.hasLiveSlots()) {
        const DtaFrameSlots* slots = frame.liveSlots();
        int slot = hint.index & ~DtaLookupHint::slotBit;
        if (slot < slots->count && slots->names[slot] == name && slots->kinds[slot] == DtaFrameSlots::node)
            return slots->values[slot].target->getFinalNode();
    }
    return findInScopeSlowly(name, create, followReferences, hint);
}

DtaScriptVariable* DtaScriptVariable::walkScope(NameId name, bool create, bool followReferences,
                                                DtaLookupHint& hint) {
    if (name <= NameTable::empty || !isFrame()) return findNode(name, true, create, followReferences);
    DtaScriptVariable* frame = this;
    const DtaScriptVariable* stoppedAt = nullptr;
    // A name that no frame holds (a global, mostly) is looked for only
    // beyond the frames, which still decide whether "this" is seen.
    bool inFrames = NameTable::liveFrameUses(name) != 0;
    // Under QUARNEFOLD_SHORTCUTS=off no hint is kept, so none is tried.
    bool keepHint = shortCutsEnabled();
    for (int hops = 0;; ++hops) {
        if (inFrames && frame->hasLiveSlots()) {
            if (int slot = frame->liveSlots()->indexOf(name); slot >= 0) {
                if (DtaScriptVariable* target = followReferences ? frame->slotTarget(slot) : nullptr) {
                    if (hops <= 0xffff && keepHint)
                        hint = {static_cast<std::uint16_t>(hops),
                                static_cast<std::uint16_t>(slot | DtaLookupHint::slotBit)};
                    return target;
                }
                // Any other look at a slot makes the frame's nodes.
                frame->materialiseSlots();
            }
        }
        int i = inFrames ? frame->attributes_.indexOf(name) : -1;
        if (i >= 0) {
            if (hops <= 0xffff && i < DtaLookupHint::slotBit && keepHint)
                hint = {static_cast<std::uint16_t>(hops), static_cast<std::uint16_t>(i)};
            DtaScriptVariable* found = frame->attributes_[i].node;
            return followReferences ? found->getFinalNode() : found;
        }
        if (!frame->seesParentFrame()) {
            if (hops > 0 && isCallFrame(frame)) stoppedAt = frame;
            break;
        }
        frame = frame->parent_;
    }
    if (DtaScriptVariable* found = beyondFrames(name, stoppedAt, followReferences)) return found;
    return create ? addAttribute(name) : nullptr;
}

DtaScriptVariable* DtaScriptVariable::getNode(std::string_view name) {
    return getFinalNode()->findNode(name, false, false, true);
}

DtaScriptVariable* DtaScriptVariable::getNode(NameId name) {
    return getFinalNode()->findNode(name, false, false, true);
}

DtaScriptVariable* DtaScriptVariable::insertNode(std::string_view name) {
    return getFinalNode()->findNode(name, false, true, true);
}

DtaScriptVariable* DtaScriptVariable::insertNode(NameId name) {
    return getFinalNode()->findNode(name, false, true, true);
}

DtaScriptVariable* DtaScriptVariable::insertAttribute(std::string_view name) {
    return findNode(name, false, true, true);
}

DtaScriptVariable* DtaScriptVariable::insertAttribute(NameId name) {
    return findNode(name, false, true, true);
}

DtaScriptVariable* DtaScriptVariable::getArgument(std::string_view name) {
    NameId id = NameTable::find(name);
    if (id != NameTable::none) {
        for (DtaScriptVariable* node = this; node; node = node->parent_) {
            node->ensureNodeFor(id);
            if (DtaScriptVariable* found = node->attributes_.find(id)) return found;
        }
    }
    throw UtlException("unable to find argument called '" + std::string(name) + "'");
}

} // namespace Quarnefold
