// Directives that walk through the input step by step: the jump `->` looks
// for the first place where its target matches and consumes everything up to
// and including it; the complement `~` consumes one step where its operand
// does not match. A step is one byte, or, when the operand ran `#nextStep`,
// everything up to the furthest place `#nextStep` recorded.
#pragma once

#include "bnf/BNFVisitor.h"
#include "bnf/Composites.h"

namespace Quarnefold {

class BNFStepper : public BNFBlockDirective {
public:
    BNFStepper(BNFGrammarState* grammar, GrfBlock* parent, bool continueMode)
        : BNFBlockDirective(grammar, parent, continueMode) {}

    void setVariableToAssign(std::unique_ptr<ExprScriptVariable> variable, bool concatenate,
                             const std::string& ruleName, int ruleReturnType) {
        binding_.set(std::move(variable), concatenate, ruleName, ruleReturnType);
    }
    void setConstants(std::vector<std::string> constants) { constants_.set(std::move(constants)); }
    const BNFBinding& getBinding() const { return binding_; }
    const BNFConstants& getConstants() const { return constants_; }

protected:
    /// The first element's text.
    std::string operandText() const {
        return getCommandCount() > 0 ? getCommand(0)->toString() : std::string();
    }

    BNFBinding binding_;
    BNFConstants constants_;
};

/// ~A
class BNFComplementary : public BNFStepper {
public:
    QF_BNF_ACCEPT
    using BNFStepper::BNFStepper;
    std::string toString() const override;
    int executeInternal(DtaScriptVariable& visibility) override;
};

/// ->A, ->m..n A, ->(:before - :token #options) A
class BNFFindToken : public BNFStepper {
public:
    QF_BNF_ACCEPT
    BNFFindToken(BNFGrammarState* grammar, GrfBlock* parent, bool continueMode);
    ~BNFFindToken() override;

    void setBeforeVariableToAssign(std::unique_ptr<ExprScriptVariable> variable, bool concatenate,
                                   const std::string& ruleName, int ruleReturnType) {
        before_.set(std::move(variable), concatenate, ruleName, ruleReturnType);
    }
    void setBeforeConstants(std::vector<std::string> constants) {
        beforeConstants_.set(std::move(constants));
    }
    void setTokenVariableToAssign(std::unique_ptr<ExprScriptVariable> variable, bool concatenate,
                                  const std::string& ruleName, int ruleReturnType) {
        token_.set(std::move(variable), concatenate, ruleName, ruleReturnType);
    }
    void setTokenConstants(std::vector<std::string> constants) { tokenConstants_.set(std::move(constants)); }
    void setBoundaries(BNFMultiplicityBoundaries bounds);
    /// The elements run at the start of the found target.
    GrfBlock& createOptionsBlock();
    bool hasOptions() const;
    const GrfBlock* getOptionsBlock() const { return options_.get(); }
    const BNFBinding& getBeforeBinding() const { return before_; }
    const BNFConstants& getBeforeConstants() const { return beforeConstants_; }
    const BNFBinding& getTokenBinding() const { return token_; }
    const BNFConstants& getTokenConstants() const { return tokenConstants_; }
    /// Null when the jump has no bounds.
    const BNFMultiplicityBoundaries* getBoundaries() const { return bounds_.get(); }

    std::string toString() const override;
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    int failed(const BNFCheckpoint& entry) const;
    /// For a plain literal target searched without skipping: moves the input
    /// straight to the first place where it may match, copying what it passes.
    void leapToTarget(BNFParseState& run, const BNFCheckpoint& entry, int& cursor) const;
    int bindParts(DtaScriptVariable& visibility, int start, int cursor, int end) const;

    BNFBinding before_;
    BNFConstants beforeConstants_;
    BNFBinding token_;
    BNFConstants tokenConstants_;
    std::unique_ptr<GrfBlock> options_;
    std::unique_ptr<BNFMultiplicityBoundaries> bounds_;
};

/// #nextStep: where the enclosing stepper's next attempt may start.
class BNFNextStep : public BNFDirective {
public:
    QF_BNF_ACCEPT
    BNFNextStep(BNFGrammarState* grammar, GrfBlock* parent, const BNFStepper* stepper)
        : BNFDirective(grammar, parent, false), stepper_(stepper) {}
    std::string toString() const override { return "#nextStep"; }
    int executeInternal(DtaScriptVariable& visibility) override;
    /// The jump or complement whose next attempt it moves.
    const BNFStepper* getStepper() const { return stepper_; }

private:
    const BNFStepper* stepper_;
};

} // namespace Quarnefold
