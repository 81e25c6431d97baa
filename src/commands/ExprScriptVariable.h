// A variable path: a first name looked up from the visibility (frames, then
// "this", then the globals), then attribute steps, key or position accesses
// and names computed at run time. One object per step; the whole path is both
// an expression (the text of the node it designates) and the argument of every
// statement that reads or writes a node.
#pragma once

#include "commands/ExprScriptExpression.h"
#include "commands/LocalFrame.h"
#include "core/node/DtaScriptVariable.h"

namespace Quarnefold {

class DynPackage;

enum EXPRVAR_FLAGS : unsigned char {
    EXPRVAR_PLAIN = 0x01,
    EXPRVAR_ARRAY = 0x02,
    EXPRVAR_BY_KEY = 0x06,
    EXPRVAR_BY_POSITION = 0x0a,
    EXPRVAR_HAS_NEXT = 0x10,
    EXPRVAR_EVALUATED = 0x20,
};

/// The slot of its function's call that a plain name of a function body
/// stands for, as the parser found it: the call frame's slot `index` (the
/// result, then the parameters) or the body frame's (its locals in order of
/// declaration). Only a guess that a read checks (`slotFrameFor`).
struct SlotBinding {
    const void* function = nullptr; ///< the function, or null for no binding
    bool body = false;
    std::uint8_t index = 0;
};

class ExprScriptVariable : public ExprScriptExpression {
public:
    /// A plain first step; `module` is set for "module::name".
    explicit ExprScriptVariable(std::string name, DynPackage* module = nullptr);
    ~ExprScriptVariable() override;

    /// Appends a plain attribute step after this one and answers it.
    ExprScriptVariable& addStep(std::string name);
    /// Turns the step into an item access by key (name[expr]).
    void setKey(ExprPtr key);
    /// Turns the step into an item access by position (name#[expr]); the
    /// constant positions are "0", "back", "parent" and "root".
    void setPosition(ExprPtr position);
    /// Makes the name computed at run time (#evaluateVariable(expr)).
    void setEvaluatedExpression(ExprPtr nameExpression);

    const std::string& getName() const { return name_; }
    /// The name, interned when the path was built.
    NameId getNameId() const { return nameId_; }
    const ExprScriptVariable* getNext() const { return next_.get(); }
    ExprScriptVariable* getNext() { return next_.get(); }
    unsigned char getFlags() const { return flags_; }
    bool hasFlag(unsigned char flag) const { return (flags_ & flag) == flag; }
    const ExprScriptExpression* getIndexExpression() const { return index_.get(); }
    DynPackage* getModule() const { return module_; }
    /// True for a one-step path without index, module or evaluated name.
    bool isPlain() const { return flags_ == EXPRVAR_PLAIN && module_ == nullptr; }
    /// Where this step's name was found from a frame the last time; a cache
    /// that the lookup checks, so it is no part of the parsed script.
    DtaLookupHint& lookupHint() const { return hint_; }
    /// Set by the parser for a name of a function body; a clone has none.
    const SlotBinding& slotBinding() const { return binding_; }
    void bindToSlot(const void* function, bool body, int index) {
        binding_ = {function, body, static_cast<std::uint8_t>(index)};
    }

    void accept(GrfVisitor& visitor) const override;
    const ExprScriptVariable* asVariable() const override { return this; }
    bool mayRunCode() const override;
    void appendValue(DtaScriptVariable& visibility, std::string& out) const override;
    std::string getValue(DtaScriptVariable& visibility) const override;
    std::string_view getView(DtaScriptVariable& visibility, std::string& scratch) const override;
    bool getBooleanValue(DtaScriptVariable& visibility) const override;
    int getIntValue(DtaScriptVariable& visibility) const override;
    double getDoubleValue(DtaScriptVariable& visibility) const override;
    std::unique_ptr<ExprScriptExpression> clone() const override;
    std::string toString() const override;

private:
    std::string name_;
    NameId nameId_;
    std::unique_ptr<ExprScriptVariable> next_;
    unsigned char flags_ = EXPRVAR_PLAIN;
    ExprPtr index_;
    DynPackage* module_;
    mutable DtaLookupHint hint_;
    SlotBinding binding_;
};

/// The frame whose live slot holds the plain variable `path` (the bound one
/// first, else `DtaScriptVariable::slotFrameOf`), setting `index`; null when
/// no slot does. Inline: every read and write of a name asks it.
[[gnu::always_inline]] inline DtaScriptVariable* slotFrameFor(DtaScriptVariable& visibility,
                                                              const ExprScriptVariable& path, int& index) {
    // Outside calls, as in a script's own code, no frame has slots.
    if (!DtaScriptVariable::anyLiveSlots() || !path.isPlain()) return nullptr;
    const SlotBinding& binding = path.slotBinding();
    if (binding.function != nullptr) {
        // A frame with live slots holds nothing else: its own slot of the
        // name is the one the walk would find.
        if (const DtaFrameSlots* own = visibility.liveSlots()) {
            if (binding.index < own->count && own->names[binding.index] == path.getNameId()) {
                index = binding.index;
                return &visibility;
            }
            // From the body's own block, the call frame is next.
            if (!binding.body)
                if (DtaScriptVariable* frame =
                        visibility.callSlotFrameAbove(path.getNameId(), binding.index)) {
                    index = binding.index;
                    return frame;
                }
        } else if (activeCall != nullptr && activeCall->function == binding.function) {
            DtaScriptVariable* frame = binding.body ? activeCall->body : activeCall->call;
            const DtaFrameSlots* slots = frame != nullptr ? frame->liveSlots() : nullptr;
            if (slots != nullptr && slots->stamp == NameTable::slotNameNodes() &&
                binding.index < slots->count && slots->names[binding.index] == path.getNameId()) {
                index = binding.index;
                return frame;
            }
        }
    }
    return visibility.slotFrameOf(path.getNameId(), index);
}

/// The slot that holds the plain variable `path` (see `slotFrameFor`),
/// setting `index`; null when no slot does.
[[gnu::always_inline]] inline const DtaFrameSlots* findSlot(DtaScriptVariable& visibility,
                                                            const ExprScriptVariable& path, int& index) {
    DtaScriptVariable* frame = slotFrameFor(visibility, path, index);
    return frame ? frame->liveSlots() : nullptr;
}

/// The slot that holds a value for the plain variable `path`, setting
/// `index`: null when no slot does, or when it is a node slot (whose target
/// the lookup answers). Inline: every read of a name asks it.
[[gnu::always_inline]] inline const DtaFrameSlots* readSlot(DtaScriptVariable& visibility,
                                                            const ExprScriptVariable& path, int& index) {
    const DtaFrameSlots* slots = findSlot(visibility, path, index);
    return slots != nullptr && slots->kinds[index] != DtaFrameSlots::node ? slots : nullptr;
}

/// A variable written in the target language of a translation.
class ExprScriptAlienVariable : public ExprScriptAlienCode<ExprScriptVariable> {
public:
    ExprScriptAlienVariable(std::string code, std::string language);

    void accept(GrfVisitor& visitor) const override;
    std::unique_ptr<ExprScriptExpression> clone() const override;
    std::string toString() const override { return getName(); }
};

} // namespace Quarnefold
