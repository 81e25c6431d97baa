// The loops: foreach over a node's items (insertion order, reversed, sorted,
// cascading), select over the nodes of a motif, do and while. A foreach binds
// its index variable in a frame of its own; the walk survives a body that
// removes items or deletes the container.
#pragma once

#include "commands/ExprScriptVariable.h"
#include "commands/GrfBlock.h"
#include "commands/Motifs.h"

namespace Quarnefold {

enum CASCADING_TYPE : int { NO_CASCADING = 0, CASCADING_FIRST = 1, CASCADING_LAST = 2 };

/// The body is the block itself.
class GrfForeach : public GrfBlock {
public:
    using GrfBlock::GrfBlock;
    /// Keeps the index variable and declares it as an iterator local of the body.
    void setIndexVariable(std::unique_ptr<ExprScriptVariable> variable);
    void setContainerVariable(std::unique_ptr<ExprScriptVariable> variable) {
        container_ = std::move(variable);
    }
    void setSorted(bool sorted) { sorted_ = sorted; }
    /// Also sets sorted.
    void setNoCase(bool noCase);
    void setByValue(bool byValue) { byValue_ = byValue; }
    void setReverse(bool reverse) { reverse_ = reverse; }
    void setCascading(int mode) { cascading_ = mode; }

    const ExprScriptVariable* getIndexVariable() const { return index_.get(); }
    const ExprScriptVariable* getContainerVariable() const { return container_.get(); }
    bool isSorted() const { return sorted_; }
    bool isNoCase() const { return noCase_; }
    bool isByValue() const { return byValue_; }
    bool isReverse() const { return reverse_; }
    int getCascading() const { return cascading_; }

    void accept(GrfVisitor& visitor) const override;
    int executeInternal(DtaScriptVariable& visibility) override;

protected:
    std::unique_ptr<ExprScriptVariable> index_;

private:
    struct Walk;
    int iterate(Walk& walk, DtaScriptVariable& container);
    std::unique_ptr<DtaArrayIterator> makeIterator(DtaScriptVariable& node, DtaArrayContainer* array) const;

    std::unique_ptr<ExprScriptVariable> container_;
    bool sorted_ = false;
    bool noCase_ = false;
    bool byValue_ = false;
    bool reverse_ = false;
    int cascading_ = NO_CASCADING;
};

/// select index in motif { ... }: a snapshot of the motif's nodes.
class GrfSelect : public GrfForeach {
public:
    using GrfForeach::GrfForeach;
    void setMotif(std::unique_ptr<ExprScriptMotif> motif) { motif_ = std::move(motif); }
    const ExprScriptMotif* getMotif() const { return motif_.get(); }

    void accept(GrfVisitor& visitor) const override;
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    std::unique_ptr<ExprScriptMotif> motif_;
};

class GrfDo : public GrfBlock {
public:
    using GrfBlock::GrfBlock;
    void setCondition(ExprPtr condition) { condition_ = std::move(condition); }
    const ExprScriptExpression* getCondition() const { return condition_.get(); }

    void accept(GrfVisitor& visitor) const override;
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    ExprPtr condition_;
};

class GrfWhile : public GrfBlock {
public:
    using GrfBlock::GrfBlock;
    void setCondition(ExprPtr condition) { condition_ = std::move(condition); }
    const ExprScriptExpression* getCondition() const { return condition_.get(); }

    void accept(GrfVisitor& visitor) const override;
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    ExprPtr condition_;
};

} // namespace Quarnefold
