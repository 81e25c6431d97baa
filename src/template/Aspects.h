// Aspects: a joint point names a place of a template; advices attached to it
// run before, around or after it (or each item it walks) whenever their
// pointcut holds, so a template can be adapted without editing it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "commands/ExprScriptExpression.h"
#include "commands/ExprScriptVariable.h"
#include "commands/GrfBlock.h"

namespace Quarnefold {

class DtaPatternScript;

enum ADVICE_TYPE : int {
    ADVICE_BEFORE = 0,
    ADVICE_AROUND = 1,
    ADVICE_AFTER = 2,
    ADVICE_BEFORE_ITERATION = 3,
    ADVICE_AROUND_ITERATION = 4,
    ADVICE_AFTER_ITERATION = 5,
};

class GrfJointPoint : public GrfBlock {
public:
    GrfJointPoint(DtaPatternScript* script, GrfBlock* parent, const std::string& name)
        : GrfBlock(parent), name_(name), script_(script) {}
    const std::string& getName() const { return name_; }
    void setContext(std::unique_ptr<ExprScriptVariable> context) { context_ = std::move(context); }
    void setIterate(bool iterate) { iterate_ = iterate; }

    int executeInternal(DtaScriptVariable& visibility) override;
    /// The body on `node`, which is also the current "this" node meanwhile.
    int executeOnContext(DtaScriptVariable& node);
    /// The body for a whole context: once, or once per item when iterating.
    int executeIterations(DtaScriptVariable& context);

    /// The joint point being executed; null outside any.
    static GrfJointPoint* currentJointPoint;

private:
    std::string name_;
    DtaPatternScript* script_;
    std::unique_ptr<ExprScriptVariable> context_;
    bool iterate_ = false;
};

/// Installs a joint point as the current one for its lifetime.
class KXJointPointStack {
public:
    explicit KXJointPointStack(GrfJointPoint* jointPoint) : previous_(GrfJointPoint::currentJointPoint) {
        GrfJointPoint::currentJointPoint = jointPoint;
    }
    virtual ~KXJointPointStack() { GrfJointPoint::currentJointPoint = previous_; }
    KXJointPointStack(const KXJointPointStack&) = delete;
    KXJointPointStack& operator=(const KXJointPointStack&) = delete;

private:
    GrfJointPoint* previous_;
};

/// An advice belongs to no block: the output file of its script lists it,
/// and the script owns it.
class GrfAspectAdvice : public GrfBlock {
public:
    GrfAspectAdvice(DtaPatternScript* script, GrfBlock* parent, int kind, const std::string& jointPointId)
        : GrfBlock(parent), kind_(kind), script_(script), jointPointId_(jointPointId) {}
    int getKind() const { return kind_; }
    void setPointcut(ExprPtr pointcut) { pointcut_ = std::move(pointcut); }
    bool matchPointcut(GrfJointPoint& jointPoint, DtaScriptVariable& context);
    /// The body with `visibility` as the current "this" node.
    int executeInternal(DtaScriptVariable& visibility) override;

    /// The kind of an advice word; -1 for another word.
    static int kindOf(const std::string& word);

private:
    int kind_;
    DtaPatternScript* script_;
    std::string jointPointId_;
    ExprPtr pointcut_;
};

/// The advices of an output file, by kind, in the order they were parsed.
struct DtaAspectAdvicesBag {
    std::vector<GrfAspectAdvice*> byKind[6];
};

/// "#jointpoint" in an advice: runs the body of the current joint point.
class GrfJointPointCall : public GrfCommand {
public:
    void setContext(std::unique_ptr<ExprScriptVariable> context) { context_ = std::move(context); }
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    std::unique_ptr<ExprScriptVariable> context_;
};

} // namespace Quarnefold
