/*
 * Executes joint points and the advices woven around them. A joint point finds its context, makes
 * itself the current one, and has its script's output file run the matching before, around and
 * after advices; its own body runs only if no around advice did. Each advice decides by evaluating
 * its pointcut against the joint point's name and context. A GrfJointPointCall inside an advice
 * finds its way back to the body through currentJointPoint. That pointer and the nesting count are
 * shared state, set and restored by scope objects so that exceptions leave them right.
 */
#include "template/Aspects.h"

#include "UtlException.h"
#include "commands/GrfFunction.h"
#include "commands/VariableLookup.h"
#include "core/context/KXExecutionContext.h"
#include "core/context/UtlScriptCallStack.h"
#include "core/context/UtlTraceLog.h"
#include "core/node/DtaArrayContainer.h"
#include "core/node/DtaArrayIterator.h"
#include "core/node/DtaScriptVariable.h"
#include "template/DtaOutputFile.h"
#include "template/DtaPatternScript.h"

namespace Quarnefold {

GrfJointPoint* GrfJointPoint::currentJointPoint = nullptr;

namespace {

/// Joint points run inside advices that may meet their own pointcut again;
/// their nesting is bounded by the "-stack" limit like function calls.
int jointPointNesting = 0;

class NestingGuard {
public:
    NestingGuard() {
        // Tested before counting: a constructor that throws gets no destructor call, so the count
        // stays balanced. With a limit of 3, three nested guards pass and the fourth raises.
        if (jointPointNesting >= GrfFunction::maxCallDepth)
            throw UtlException(
                "stack overflow! You may increase the stack reserved for function calls with option "
                "'-stack'.");
        ++jointPointNesting;
    }
    ~NestingGuard() { --jointPointNesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
};

DtaScriptVariable* contextOf(const std::unique_ptr<ExprScriptVariable>& expression,
                             DtaScriptVariable& visibility) {
    // Without an expression the context is the visible node itself. With one, null means that the
    // variable does not exist, and callers then do nothing.
    return expression ? getExistingVariable(visibility, *expression) : &visibility;
}

const char* fileOf(DtaPatternScript* script) {
    return script != nullptr && script->getFilenamePtr() != nullptr ? script->getFilenamePtr() : "";
}

} // namespace

int GrfJointPoint::executeInternal(DtaScriptVariable& visibility) {
    DtaScriptVariable* context = contextOf(context_, visibility);
    // A missing context skips the advices along with the body.
    if (context == nullptr) return INTERRUPTION_NONE;
    NestingGuard nesting;
    DtaNodePin pin(context);
    UtlScriptCallStack frame(fileOf(script_), name_.c_str(), getSourceLocation());
    KXJointPointStack current(this);
    DtaOutputFile& advices = script_->getOutputFile();
    advices.applyBeforeAdvices(*this, *context);
    int code = INTERRUPTION_NONE;
    // An around advice that ran replaces the body, and the code then stays INTERRUPTION_NONE.
    // Whatever the body returned, the after advices still run before it is passed on.
    if (!advices.applyAroundAdvices(*this, *context)) code = executeIterations(*context);
    advices.applyAfterAdvices(*this, *context);
    return code;
}

int GrfJointPoint::executeOnContext(DtaScriptVariable& node) {
    KXThisTreeSwitch thisScope(&node);
    // The qualified call bypasses this class's own executeInternal, which would apply the advices
    // again and recurse.
    return GrfBlock::executeInternal(node);
}

int GrfJointPoint::executeIterations(DtaScriptVariable& context) {
    if (!iterate_) return GrfBlock::executeInternal(context);
    DtaScriptVariable* node = context.getFinalNode();
    DtaArrayContainer* array = node->getArray();
    if (array == nullptr) return INTERRUPTION_NONE;
    DtaOutputFile& advices = script_->getOutputFile();
    // The body and the advices may change the array, or delete its node: the
    // iterator follows the changes and the walk ends with the node.
    DtaNodePin pin(node);
    DtaListIterator iterator(array);
    for (; !iterator.end() && !node->isRemoved(); iterator.next()) {
        DtaScriptVariable* item = iterator.item();
        if (item == nullptr) continue;
        // Keeps the item valid for the after-iteration advices even if the body or an earlier
        // advice deletes it.
        DtaNodePin itemPin(item);
        advices.applyBeforeIterationAdvices(*this, *item);
        if (!advices.applyAroundIterationAdvices(*this, *item)) {
            // A break leaves the walk at once, without this item's after-iteration advices. It is
            // consumed here, since the walk reports INTERRUPTION_NONE, so it does not stop a loop
            // outside the joint point.
            if (executeOnContext(*item) == INTERRUPTION_BREAK) break;
        }
        advices.applyAfterIterationAdvices(*this, *item);
    }
    return INTERRUPTION_NONE;
}

int GrfAspectAdvice::kindOf(const std::string& word) {
    // The position of a word is its ADVICE_TYPE value, so both lists must keep the same order:
    // "around_iteration" is found at 4, which is ADVICE_AROUND_ITERATION.
    static const char* const words[] = {"before",           "around",           "after",
                                        "before_iteration", "around_iteration", "after_iteration"};
    for (int i = 0; i < 6; ++i)
        if (word == words[i]) return i;
    return -1;
}

bool GrfAspectAdvice::matchPointcut(GrfJointPoint& jointPoint, DtaScriptVariable& context) {
    if (!pointcut_) return false;
    // The pointcut is evaluated in a temporary node without a parent, holding just "jointpoint"
    // and "context". Any non-empty result is a match, even "0"; an advice without a pointcut never
    // matches.
    DtaScriptVariable scope(nullptr, jointPointId_);
    scope.insertNode("jointpoint")->setValue(jointPoint.getName());
    scope.insertNode("context")->setValue(&context);
    return !pointcut_->getValue(scope).empty();
}

int GrfAspectAdvice::executeInternal(DtaScriptVariable& visibility) {
    KXThisTreeSwitch thisScope(&visibility);
    return GrfBlock::executeInternal(visibility);
}

int GrfJointPointCall::executeInternal(DtaScriptVariable& visibility) {
    DtaScriptVariable* node = contextOf(context_, visibility);
    if (node == nullptr) return INTERRUPTION_NONE;
    GrfJointPoint* jointPoint = GrfJointPoint::currentJointPoint;
    if (jointPoint == nullptr) {
        writeTraceLog("EXCEPTION: \"cannot execute a '#jointcut' directive out of an advice\"");
        throw UtlException("cannot execute a '#jointcut' directive out of an advice");
    }
    NestingGuard nesting;
    // Declared before the frame, so the text behind c_str() outlives it.
    std::string description = "#jointpoint '" + jointPoint->getName() + "'";
    UtlScriptCallStack frame("", description.c_str(), getSourceLocation());
    // Runs the bare body once on this node, without applying advices again; otherwise an around
    // advice calling it would meet itself endlessly. The body's interruption code is dropped.
    jointPoint->executeOnContext(*node);
    return INTERRUPTION_NONE;
}

// --- the advices of an output file -------------------------------------------------

void DtaOutputFile::registerAdvice(GrfAspectAdvice* advice) {
    int kind = advice->getKind();
    // Keeps the array index in range; the -1 that kindOf gives for an unknown word ends here.
    if (kind < 0 || kind > 5) return;
    if (!advices_) advices_ = std::make_unique<DtaAspectAdvicesBag>();
    advices_->byKind[kind].push_back(advice);
}

bool DtaOutputFile::applyAdvices(int kind, GrfJointPoint& jointPoint, DtaScriptVariable& context) {
    if (!advices_) return false;
    // Indexed: an advice may be registered while others run.
    const std::vector<GrfAspectAdvice*>& list = advices_->byKind[kind];
    bool ran = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        GrfAspectAdvice* advice = list[i];
        if (!advice->matchPointcut(jointPoint, context)) continue;
        advice->execute(context);
        ran = true;
        // Only the first matching around advice stands in for the body. For the other kinds,
        // around_iteration included, each matching advice runs in order of registration.
        if (kind == ADVICE_AROUND) break;
    }
    return ran;
}

bool DtaOutputFile::applyBeforeAdvices(GrfJointPoint& j, DtaScriptVariable& c) {
    return applyAdvices(ADVICE_BEFORE, j, c);
}
bool DtaOutputFile::applyAroundAdvices(GrfJointPoint& j, DtaScriptVariable& c) {
    return applyAdvices(ADVICE_AROUND, j, c);
}
bool DtaOutputFile::applyAfterAdvices(GrfJointPoint& j, DtaScriptVariable& c) {
    return applyAdvices(ADVICE_AFTER, j, c);
}
bool DtaOutputFile::applyBeforeIterationAdvices(GrfJointPoint& j, DtaScriptVariable& c) {
    return applyAdvices(ADVICE_BEFORE_ITERATION, j, c);
}
bool DtaOutputFile::applyAroundIterationAdvices(GrfJointPoint& j, DtaScriptVariable& c) {
    return applyAdvices(ADVICE_AROUND_ITERATION, j, c);
}
bool DtaOutputFile::applyAfterIterationAdvices(GrfJointPoint& j, DtaScriptVariable& c) {
    return applyAdvices(ADVICE_AFTER_ITERATION, j, c);
}

// --- parsing -----------------------------------------------------------------------

} // namespace Quarnefold
