// The two hook functions of a grammar, called around every clause call: the
// step-into hook just before the rule's body runs, the step-out hook just
// after, with whether it matched. Both see the call frame through their node
// parameter.
#pragma once

#include "bnf/BNFVisitor.h"
#include "commands/GrfFunction.h"

namespace Quarnefold {

class BNFGrammarState;

/// stepintoHook(clause signature, parameters)
class BNFStepintoHook : public GrfFunction {
public:
    QF_BNF_ACCEPT
    /// Takes the grammar's step-into slot; destroying the hook empties it.
    BNFStepintoHook(BNFGrammarState* grammar, GrfBlock* parent);
    ~BNFStepintoHook() override;
    void callHook(DtaScriptVariable& thisNode, const std::string& displayName, DtaScriptVariable& frame);

private:
    BNFGrammarState* grammar_;
};

/// stepoutHook(clause signature, parameters, success)
class BNFStepoutHook : public GrfFunction {
public:
    QF_BNF_ACCEPT
    BNFStepoutHook(BNFGrammarState* grammar, GrfBlock* parent);
    ~BNFStepoutHook() override;
    void callHook(DtaScriptVariable& thisNode, const std::string& displayName, DtaScriptVariable& frame,
                  bool success);

private:
    BNFGrammarState* grammar_;
};

} // namespace Quarnefold
