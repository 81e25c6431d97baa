// Motifs: patterns over the parse tree that designate a set of nodes, for the
// `select` statement. A path of steps (names, '*', item selections, '...')
// combined with '+' (union), '&&' (all must match) and '||' (first match).
#pragma once

#include <vector>

#include "commands/ExprScriptExpression.h"

namespace Quarnefold {

class ExprScriptMotif : public ExprScriptExpression {
public:
    /// Applies the element to `node`, appends the designated nodes to `result`
    /// and answers a node when the element found something.
    virtual DtaScriptVariable* filterNodes(DtaScriptVariable& visibility, DtaScriptVariable& node,
                                           std::vector<DtaScriptVariable*>& result) const = 0;
    /// Motifs have no value.
    void appendValue(DtaScriptVariable&, std::string&) const override;
};

/// One element of a path; the next element is owned, the previous one is not.
class ExprScriptMotifPath : public ExprScriptMotif {
public:
    /// Chains `next` after this element and answers it.
    ExprScriptMotifPath& setNext(std::unique_ptr<ExprScriptMotifPath> next);
    const ExprScriptMotifPath* getNext() const { return next_.get(); }
    ExprScriptMotifPath* getNext() { return next_.get(); }
    const ExprScriptMotifPath* getPrevious() const { return previous_; }
    /// The last element of the chain that starts here.
    ExprScriptMotifPath& last();

protected:
    /// Continues with `node`: the next element, or the result list at the end.
    DtaScriptVariable* proceed(DtaScriptVariable& visibility, DtaScriptVariable& node,
                               std::vector<DtaScriptVariable*>& result) const;

private:
    const ExprScriptMotifPath* previous_ = nullptr;
    std::unique_ptr<ExprScriptMotifPath> next_;
};

/// An attribute name, or "*" for every attribute.
class ExprScriptMotifStep : public ExprScriptMotifPath {
public:
    explicit ExprScriptMotifStep(std::string name) : name_(std::move(name)) {}
    const std::string& getName() const { return name_; }

    void accept(GrfVisitor& visitor) const override;
    DtaScriptVariable* filterNodes(DtaScriptVariable& visibility, DtaScriptVariable& node,
                                   std::vector<DtaScriptVariable*>& result) const override;
    std::string toString() const override;

private:
    std::string name_;
};

/// [key] selects the item of a key; [] every item.
class ExprScriptMotifArray : public ExprScriptMotifPath {
public:
    explicit ExprScriptMotifArray(ExprPtr key = nullptr) : key_(std::move(key)) {}
    const ExprScriptExpression* getKey() const { return key_.get(); }

    void accept(GrfVisitor& visitor) const override;
    DtaScriptVariable* filterNodes(DtaScriptVariable& visibility, DtaScriptVariable& node,
                                   std::vector<DtaScriptVariable*>& result) const override;
    std::string toString() const override;

private:
    ExprPtr key_;
};

/// '...': the next step at any depth below, through attributes and items.
/// A node already on the current descent path is not entered again.
class ExprScriptMotifEllipsis : public ExprScriptMotifPath {
public:
    void accept(GrfVisitor& visitor) const override;
    DtaScriptVariable* filterNodes(DtaScriptVariable& visibility, DtaScriptVariable& node,
                                   std::vector<DtaScriptVariable*>& result) const override;
    std::string toString() const override;

private:
    DtaScriptVariable* descend(DtaScriptVariable& visibility, DtaScriptVariable& node,
                               std::vector<DtaScriptVariable*>& result,
                               std::vector<const DtaScriptVariable*>& path) const;
};

/// '+' union, '&' all, '|' first that matches.
class ExprScriptMotifBoolean : public ExprScriptMotif {
public:
    ExprScriptMotifBoolean(char op, std::unique_ptr<ExprScriptMotif> first);
    void addOperand(std::unique_ptr<ExprScriptMotif> operand) { operands_.push_back(std::move(operand)); }
    char getOperator() const { return op_; }
    const std::vector<std::unique_ptr<ExprScriptMotif>>& getOperands() const { return operands_; }

    void accept(GrfVisitor& visitor) const override;
    DtaScriptVariable* filterNodes(DtaScriptVariable& visibility, DtaScriptVariable& node,
                                   std::vector<DtaScriptVariable*>& result) const override;
    std::string toString() const override;

private:
    char op_;
    std::vector<std::unique_ptr<ExprScriptMotif>> operands_;
};

} // namespace Quarnefold
