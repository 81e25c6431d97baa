/*
 * Connects a grammar to its two hook functions and calls them with arguments built from C++
 * values. Each hook enters itself in the grammar's slot when built and must be destroyed before
 * the grammar, whose slot its destructor reads.
 */
#include "bnf/StepHooks.h"

#include "bnf/BNFDirective.h"

namespace Quarnefold {

BNFStepintoHook::BNFStepintoHook(BNFGrammarState* grammar, GrfBlock* parent)
    : GrfFunction(parent, "stepintoHook", "", false), grammar_(grammar) {
    grammar->stepintoHook = this;
}

BNFStepintoHook::~BNFStepintoHook() {
    // A hook built later may have taken the slot; it stays registered when this one goes.
    if (grammar_->stepintoHook == this) grammar_->stepintoHook = nullptr;
}

void BNFStepintoHook::callHook(DtaScriptVariable& thisNode, const std::string& displayName,
                               DtaScriptVariable& frame) {
    std::vector<ExprPtr> arguments;
    arguments.push_back(std::make_unique<ExprScriptConstant>(displayName));
    // Refers to the caller's frame by address, so the frame has to live until the call returns.
    arguments.push_back(std::make_unique<ExprScriptResolvedVariable>(&frame));
    call(thisNode, arguments, "");
}

BNFStepoutHook::BNFStepoutHook(BNFGrammarState* grammar, GrfBlock* parent)
    : GrfFunction(parent, "stepoutHook", "", false), grammar_(grammar) {
    grammar->stepoutHook = this;
}

BNFStepoutHook::~BNFStepoutHook() {
    if (grammar_->stepoutHook == this) grammar_->stepoutHook = nullptr;
}

void BNFStepoutHook::callHook(DtaScriptVariable& thisNode, const std::string& displayName,
                              DtaScriptVariable& frame, bool success) {
    std::vector<ExprPtr> arguments;
    arguments.push_back(std::make_unique<ExprScriptConstant>(displayName));
    arguments.push_back(std::make_unique<ExprScriptResolvedVariable>(&frame));
    // The outcome comes last, after the two arguments that both hooks share.
    arguments.push_back(std::make_unique<ExprScriptConstant>(success));
    call(thisNode, arguments, "");
}

} // namespace Quarnefold
