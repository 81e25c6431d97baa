// `#parsedFile(file)` and `#parsedString(text)` inside a rule: the elements
// that follow read another input. That input starts a ratchet of its own,
// and the outer one comes back with the outer input.
#pragma once

#include "bnf/BNFDirective.h"
#include "bnf/BNFVisitor.h"
#include "commands/BlockModifiers.h"

namespace Quarnefold {

/// Gives the run a fresh ratchet for the scope; the outer one comes back.
class BNFRatchetScope {
public:
    explicit BNFRatchetScope(BNFGrammarState& grammar)
        : run_(grammar.run()), saved_(run_ != nullptr ? run_->ratchetPosition : -1) {
        if (run_ != nullptr) run_->ratchetPosition = -1;
    }
    ~BNFRatchetScope() {
        if (run_ != nullptr) run_->ratchetPosition = saved_;
    }
    BNFRatchetScope(const BNFRatchetScope&) = delete;
    BNFRatchetScope& operator=(const BNFRatchetScope&) = delete;

private:
    BNFParseState* run_;
    int saved_;
};

class BNFParsedFile : public GrfParsedFile {
public:
    QF_BNF_ACCEPT
    BNFParsedFile(BNFGrammarState* grammar, GrfBlock* parent) : GrfParsedFile(parent), grammar_(grammar) {}
    int executeInternal(DtaScriptVariable& visibility) override {
        BNFRatchetScope ratchet(*grammar_);
        return GrfParsedFile::executeInternal(visibility);
    }

private:
    BNFGrammarState* grammar_;
};

class BNFParsedString : public GrfParsedString {
public:
    QF_BNF_ACCEPT
    BNFParsedString(BNFGrammarState* grammar, GrfBlock* parent)
        : GrfParsedString(parent), grammar_(grammar) {}
    int executeInternal(DtaScriptVariable& visibility) override {
        BNFRatchetScope ratchet(*grammar_);
        return GrfParsedString::executeInternal(visibility);
    }

private:
    BNFGrammarState* grammar_;
};

} // namespace Quarnefold
