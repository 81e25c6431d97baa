// A variable path: a first name looked up from the visibility (frames, then
// "this", then the globals), then attribute steps, key or position accesses
// and names computed at run time. One object per step; the whole path is both
// an expression (the text of the node it designates) and the argument of every
// statement that reads or writes a node.
#pragma once

#include "commands/ExprScriptExpression.h"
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
};

/// The slot that holds the plain variable `path` (see
/// `DtaScriptVariable::slotFrameOf`), setting `index`; null when no slot
/// does. Inline: every read of a name asks it.
inline const DtaFrameSlots* findSlot(DtaScriptVariable& visibility, const ExprScriptVariable& path,
                                     int& index) {
    DtaScriptVariable* frame = path.isPlain() ? visibility.slotFrameOf(path.getNameId(), index) : nullptr;
    return frame ? frame->liveSlots() : nullptr;
}

/// The value of the plain variable `path` when a slot holds a value for it:
/// false when no slot does, or when it is a node slot (whose target the
/// lookup answers); else `kind` and `value` are the slot's.
inline bool readSlot(DtaScriptVariable& visibility, const ExprScriptVariable& path, DtaFrameSlots::Kind& kind,
                     int& value) {
    int index;
    const DtaFrameSlots* slots = findSlot(visibility, path, index);
    if (slots == nullptr || slots->kinds[index] == DtaFrameSlots::node) return false;
    kind = slots->kinds[index];
    value = slots->values[index].number;
    return true;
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
