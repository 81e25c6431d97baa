// A user function: a block with a name, parameters by kind (value, node,
// iterator, reference), an optional finally block, and the template machinery
// (instantiations by key, a generic instantiation, a template body that
// generates missing instantiations). A call binds the arguments in a frame on
// the native stack, runs the body and answers the return value.
#pragma once

#include <map>
#include <vector>

#include "commands/ExprScriptExpression.h"
#include "commands/GrfBlock.h"
#include "commands/LocalFrame.h"
#include "core/context/ShortCuts.h"
#include "core/context/UtlScriptCallStack.h"
#include "core/node/DtaScriptVariable.h"
#include "core/text/Numbers.h"
#include "platform/NativeStack.h"

namespace Quarnefold {

class DtaScript;

/// What a call answers: its result node (null when it has none), or the
/// result slot of a frame that never needed nodes. Read it as the node's
/// value would be read.
class GrfCallResult {
public:
    explicit GrfCallResult(const DtaScriptVariable* node) : node_(node) {}
    /// The result slot is read while its frame lives.
    explicit GrfCallResult(const DtaFrameSlots& slots) : slot_(true), kind_(slots.kinds[0]) {
        if (kind_ == DtaFrameSlots::integer) value_ = slots.values[0].number;
        if (kind_ == DtaFrameSlots::text) text_ = slots.textAt(0);
    }

    void appendTo(std::string& out) const;
    std::string getValue() const {
        std::string text;
        appendTo(text);
        return text;
    }
    bool getBooleanValue() const {
        if (slot_) return kind_ != DtaFrameSlots::empty;
        return node_ != nullptr && node_->getBooleanValue();
    }
    int getIntValue() const {
        if (slot_) return kind_ == DtaFrameSlots::text ? parseInt(text_) : value_;
        return node_ != nullptr ? node_->getIntValue() : 0;
    }
    double getDoubleValue() const {
        if (slot_) return kind_ == DtaFrameSlots::text ? parseDouble(text_) : value_;
        return node_ != nullptr ? node_->getDoubleValue() : 0.0;
    }

private:
    const DtaScriptVariable* node_ = nullptr;
    bool slot_ = false;
    DtaFrameSlots::Kind kind_ = DtaFrameSlots::empty;
    int value_ = 0;
    std::string_view text_;
};

class GrfFunction : public GrfBlock {
public:
    struct Parameter {
        std::string name;
        int typeWord;
        ExprPtr defaultValue; ///< null when the parameter is required
    };

    /// With a non-empty key the function registers itself as an instantiation
    /// of the template function of that name (created in `parent` when none is
    /// visible); a generic one becomes the template's generic instantiation.
    GrfFunction(GrfBlock* parent, std::string name, std::string templateKey, bool generic);
    ~GrfFunction() override;

    /// False when a parameter of that name exists.
    bool addParameter(const std::string& name, int typeWord, ExprPtr defaultValue = nullptr);
    /// -1 past the last parameter.
    int getParameterType(unsigned index) const;
    const std::vector<Parameter>& getParameters() const { return parameters_; }
    int getArity() const { return static_cast<int>(parameters_.size()); }
    int getMinArity() const;
    const ExprScriptExpression* getDefaultParameter(unsigned index) const;

    const std::string& getName() const { return name_; }
    const std::string& getTemplateKey() const { return templateKey_; }
    bool isGeneric() const { return generic_; }
    GrfFunction* getTemplateFunction() const { return templateFunction_; }
    const std::map<std::string, GrfFunction*>& getInstantiations() const { return instantiations_; }
    GrfFunction* getGenericInstantiation() const { return genericInstantiation_; }
    /// A template, an instantiation, or a function with instantiations.
    bool isATemplateInstantiation() const;

    bool isImplemented() const { return implemented_; }
    void setImplemented(bool implemented = true) { implemented_ = implemented; }
    bool isExternal() const { return external_; }
    /// An external function is listed among `externalFunctions` until it
    /// dies or stops being external.
    void setExternal(bool external = true);
    /// Every living function declared `external`, in the order of declaration.
    static const std::vector<const GrfFunction*>& externalFunctions();
    GrfBlock* getFinallyBlock() const { return finally_.get(); }
    void setFinallyBlock(std::unique_ptr<GrfBlock> block) { finally_ = std::move(block); }

    /// The template body (a template script) lives on the root template
    /// function; `scriptKind` is the kind in which generated bodies are parsed.
    void setPatternTemplateBody(int scriptKind, std::shared_ptr<DtaScript> body);
    DtaScript* getPatternTemplateBody() const { return templateBody_.get(); }
    int getPatternTemplateBodyKind() const { return templateBodyKind_; }
    /// The script that parsed a generated body: its commands point into it,
    /// so it lives as long as the function.
    void keepParsingScript(std::shared_ptr<DtaScript> script) { parsingScript_ = std::move(script); }

    /// "f(a : value, b : node<C>)", with "<T>" or "<\"k\">" after the name.
    std::string getSignature() const;
    /// The instantiation for a key; null when none can be found or made.
    GrfFunction* getInstantiatedFunction(DtaScriptVariable& visibility, const std::string& templateKey);
    /// An instantiation failed to parse: forget it.
    void removeInstantiation(const std::string& templateKey);

    /// Binds `arguments` (in parameter order, defaults already filled in),
    /// runs the body and answers the return value.
    virtual std::string call(DtaScriptVariable& visibility, const std::vector<ExprPtr>& arguments,
                             const std::string& templateKey);

    void accept(GrfVisitor& visitor) const override;
    const char* getFunctionName() const override { return name_.c_str(); }
    bool isPredefinedProcedure() const override { return false; }
    void applyRecursively(void (*callback)(GrfCommand*)) override;
    void notifyBeforeExecutionFrom(GrfExecutionContext* context, DtaScriptVariable& visibility) override;
    void notifyAfterExecution(DtaScriptVariable& visibility) override;
    /// The body, then the finally block (also when the body throws).
    int executeInternal(DtaScriptVariable& visibility) override;
    bool addBNFLocalVariable(const std::string&, int) override { return false; }
    int getLocalVariableType(const std::string& name) const override;
    int getVariableType(const std::string& name) const override;

    // --- names bound to slots while the function is parsed ---
    /// Binds the plain name `variable`, met in `block` of this function's
    /// body or finally block, to the slot that a read of it would find (see
    /// `SlotBinding`): a local of the body declared before it, else the
    /// result or a parameter. No binding where a block on the way, or the
    /// body otherwise than by `local`, declares the name.
    void bindSlot(const GrfBlock& block, ExprScriptVariable& variable) const;
    /// A `local` of the body's own block, in the order of the text: the slot
    /// it takes while the body's locals are slots.
    int declareBodyLocal(NameId name);

    /// Nested user-function and clause calls in progress, and their limit.
    static inline int callDepth = 0;
    static inline int maxCallDepth = 1000;

    /// The call, handing the return value (a `GrfCallResult`) to `read`
    /// before the frame dies; what `call` and the typed readings of a call
    /// expression use.
    template <class Read>
    void callAndRead(DtaScriptVariable& visibility, const std::vector<ExprPtr>& arguments,
                     const std::string& templateKey, Read&& read);

private:
    void bindArguments(FunctionFrame& frame, DtaScriptVariable& visibility,
                       const std::vector<ExprPtr>& arguments, const std::string& templateKey);
    /// The short cut of `bindArguments` for `slotted_` functions: each value
    /// argument that reads as a 32-bit integer (or as nothing) goes to its
    /// slot, and each node argument's target to a node slot; the first value
    /// that does not makes the slots so far into nodes, and it and the rest
    /// are bound as the long way does.
    void bindIntoSlots(FunctionFrame& frame, DtaScriptVariable& visibility,
                       const std::vector<ExprPtr>& arguments);
    /// The node that a node, iterator or reference parameter designates.
    DtaScriptVariable* nodeArgument(DtaScriptVariable& visibility, size_t i,
                                    const ExprScriptExpression& argument);
    void writeBackReferences(DtaScriptVariable& frame, DtaScriptVariable& visibility,
                             const std::vector<ExprPtr>& arguments);
    void updateSlotted();
    void runInFrame(DtaScriptVariable& frame);
    void detachFromTemplate();
    int runBody(DtaScriptVariable& frame) {
        if (!needsBodyFrame()) return runCommands(frame, 0, SIZE_MAX);
        return shortCutsEnabled() ? runInSlottedBodyFrame(frame) : GrfBlock::executeInternal(frame);
    }
    /// The body in the block frame that the long way makes for it, whose
    /// locals start in slots (see `GrfLocalVariable`).
    int runInSlottedBodyFrame(DtaScriptVariable& frame);
    bool needsBodyFrame() { return bodyFrameCount_ == getCommandCount() ? bodyFrame_ : computeBodyFrame(); }
    bool computeBodyFrame();

    std::string name_;
    std::string templateKey_;
    bool generic_;
    GrfFunction* templateFunction_ = nullptr;
    std::map<std::string, GrfFunction*> instantiations_;
    GrfFunction* genericInstantiation_ = nullptr;
    int templateBodyKind_ = -1;
    std::shared_ptr<DtaScript> templateBody_;
    std::shared_ptr<DtaScript> parsingScript_;
    bool implemented_ = false;
    std::unique_ptr<GrfBlock> finally_;
    bool external_ = false;
    std::vector<Parameter> parameters_;
    std::vector<NameId> parameterIds_;
    NameId nameId_;
    NameId frameName_;
    bool hasReferenceParameter_ = false;
    bool valueParametersOnly_ = true;
    /// No parameter is named like the function or its key variable.
    bool distinctNames_ = true;
    /// The result and every parameter may live in the slots of the frame:
    /// value and node parameters only, distinct ordinary names, few enough
    /// of them, no generic key.
    bool slotted_ = false;
    /// The names of the body's own `local` statements, in the order of the text.
    std::vector<NameId> bodyLocals_;
    /// Whether the body needs a frame of its own; computed for a command count.
    bool bodyFrame_ = true;
    int bodyFrameCount_ = -1;
};

/// Enough native stack for the deepest path between two checks, and for the host.
inline constexpr std::size_t nativeStackReserve = 64 * 1024;
/// Throws the "stack overflow!" error.
[[noreturn]] void raiseStackOverflow();

/// Raises the "stack overflow!" error when the native stack runs out; every
/// recursion that input drives calls it. Inline: it runs at every call.
inline void checkNativeStack() {
    if (platform::remainingStack() < nativeStackReserve) raiseStackOverflow();
}

/// Accounts for one nested call for the lifetime of the scope; the call depth
/// and the native stack are checked first.
class GrfCallDepthScope {
public:
    GrfCallDepthScope() {
        if (GrfFunction::callDepth >= GrfFunction::maxCallDepth) raiseStackOverflow();
        checkNativeStack();
        ++GrfFunction::callDepth;
    }
    ~GrfCallDepthScope() { --GrfFunction::callDepth; }
    GrfCallDepthScope(const GrfCallDepthScope&) = delete;
    GrfCallDepthScope& operator=(const GrfCallDepthScope&) = delete;
};

template <class Read>
void GrfFunction::callAndRead(DtaScriptVariable& visibility, const std::vector<ExprPtr>& arguments,
                              const std::string& templateKey, Read&& read) {
    UtlScriptCallStack stackFrame(getSourceFile(), name_.c_str(), getSourceLocation());
    GrfCallDepthScope depth;
    FunctionFrame frame(&visibility, frameName_);
    bindArguments(frame, visibility, arguments, templateKey);
    // After the arguments, which are read in the caller's call.
    ActiveCallScope active(this, frame.node());
    runInFrame(frame);
    if (hasReferenceParameter_) writeBackReferences(frame, visibility, arguments);
    if (frame.node().hasLiveSlots())
        read(GrfCallResult(frame.slots()));
    else
        read(GrfCallResult(frame.node().getAttribute(nameId_)));
}

} // namespace Quarnefold
