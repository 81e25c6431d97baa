// Directives that steer a match: `#pushItem` and `#insert` make a node for a
// sub-match and take it back when it fails; `#try`/`#catch` turns an error
// into a failed match; `#continue(var, expr)` turns it into a final error of
// the script's choosing; `#check`, `#moveAhead` and `#foreach`.
#pragma once

#include "bnf/BNFVisitor.h"
#include "bnf/Composites.h"
#include "commands/Loops.h"

namespace Quarnefold {

/// Deletes a node made for a failed sub-match, unless the elements already
/// took it out of the tree.
void removeMadeNode(DtaScriptVariable* node);

/// The base of #pushItem and #insert: the node of the variable is made for
/// the elements and taken back when they fail.
class BNFNodeScope : public BNFBlockDirective {
public:
    BNFNodeScope(BNFGrammarState* grammar, GrfBlock* parent) : BNFBlockDirective(grammar, parent, false) {}
    void setVariable(std::unique_ptr<ExprScriptVariable> variable) { variable_ = std::move(variable); }
    const ExprScriptVariable* getVariable() const { return variable_.get(); }

protected:
    /// The existing node, or a new one (`created`); a new local is refused.
    DtaScriptVariable* resolve(DtaScriptVariable& visibility, const char* directive, bool& created) const;
    std::string headText(const char* keyword) const;

    std::unique_ptr<ExprScriptVariable> variable_;
};

/// #pushItem(array): a new empty item for the elements.
class BNFPushItem : public BNFNodeScope {
public:
    QF_BNF_ACCEPT
    using BNFNodeScope::BNFNodeScope;
    std::string toString() const override;
    int executeInternal(DtaScriptVariable& visibility) override;
};

/// #insert(variable): the node exists for the elements.
class BNFInsert : public BNFNodeScope {
public:
    QF_BNF_ACCEPT
    using BNFNodeScope::BNFNodeScope;
    std::string toString() const override;
    int executeInternal(DtaScriptVariable& visibility) override;
};

/// #try ... #catch(var): an error is a failed match, its text in var.
class BNFTryCatch : public BNFDirective {
public:
    QF_BNF_ACCEPT
    BNFTryCatch(BNFGrammarState* grammar, GrfBlock* parent);
    ~BNFTryCatch() override;

    void setCatchVariable(std::unique_ptr<ExprScriptVariable> variable) { variable_ = std::move(variable); }
    const ExprScriptVariable* getCatchVariable() const { return variable_.get(); }
    /// The elements between #try and #catch, or after #continue(var, expr).
    GrfBlock& getTryBlock() { return *try_; }
    const GrfBlock& getTryBlock() const { return *try_; }

    std::string toString() const override;
    int executeInternal(DtaScriptVariable& visibility) override;

protected:
    virtual int catchUtlException(DtaScriptVariable& visibility, const BNFCheckpoint& entry,
                                  const UtlException& error);
    int catchError(DtaScriptVariable& visibility, const BNFCheckpoint& entry, const std::string& message,
                   const std::string& trace);
    /// What the catch answers: no match for #try, a match for #continue.
    virtual int caughtCode() const { return BNF_NO_MATCH; }

    std::unique_ptr<ExprScriptVariable> variable_;
    std::unique_ptr<GrfBlock> try_;
};

/// #continue(var, expr): an error of the rest of the sequence becomes a final
/// error whose text is expr, evaluated with var holding the caught message.
class BNFContinue : public BNFTryCatch {
public:
    QF_BNF_ACCEPT
    BNFContinue(BNFGrammarState* grammar, GrfBlock* parent, std::unique_ptr<ExprScriptVariable> variable,
                std::unique_ptr<ExprScriptExpression> error);
    ~BNFContinue() override;
    std::string toString() const override;
    const ExprScriptExpression* getErrorExpression() const { return error_.get(); }

protected:
    int catchUtlException(DtaScriptVariable& visibility, const BNFCheckpoint& entry,
                          const UtlException& error) override;
    int caughtCode() const override { return BNF_MATCH; }

private:
    std::unique_ptr<ExprScriptExpression> error_;
};

/// #check(condition): no input read.
class BNFCheck : public BNFDirective {
public:
    QF_BNF_ACCEPT
    BNFCheck(BNFGrammarState* grammar, GrfBlock* parent, bool continueMode);
    ~BNFCheck() override;
    void setCondition(std::unique_ptr<ExprScriptExpression> condition);
    const ExprScriptExpression* getCondition() const { return condition_.get(); }
    std::string toString() const override;
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    std::unique_ptr<ExprScriptExpression> condition_;
};

/// #moveAhead: the elements must consume input.
class BNFMoveAhead : public BNFBlockDirective {
public:
    QF_BNF_ACCEPT
    BNFMoveAhead(BNFGrammarState* grammar, GrfBlock* parent, bool continueMode)
        : BNFBlockDirective(grammar, parent, continueMode) {}
    std::string toString() const override;
    int executeInternal(DtaScriptVariable& visibility) override;
};

/// #foreach: the elements once per item; an item that fails ends the loop.
class BNFForeach : public GrfForeach {
public:
    QF_BNF_ACCEPT
    BNFForeach(BNFGrammarState* grammar, GrfBlock* parent, bool continueMode)
        : GrfForeach(parent), grammar_(grammar), continue_(continueMode) {}
    bool isBNFCommand() const override { return true; }
    std::string toString() const override { return continue_ ? "#continue #foreach()" : "#foreach()"; }
    bool isContinue() const { return continue_; }
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    BNFGrammarState* grammar_;
    bool continue_;
};

} // namespace Quarnefold
