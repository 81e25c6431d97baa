// Fixed input: a character, a range of characters, a text. Case folding is
// decided once, when the literal is built, and only for ASCII letters.
#pragma once

#include "bnf/BNFDirective.h"
#include "bnf/BNFVisitor.h"

namespace Quarnefold {

/// 'c'
class BNFCharLitteral : public BNFDirective {
public:
    QF_BNF_ACCEPT
    BNFCharLitteral(BNFGrammarState* grammar, GrfBlock* parent, int character, bool continueMode,
                    bool noCase);

    // Takes ownership of the variable; a literal with a binding is no longer plain and has to be
    // executed to match.
    void setVariableToAssign(std::unique_ptr<ExprScriptVariable> variable, bool concatenate,
                             const std::string& ruleName, int ruleReturnType) {
        binding_.set(std::move(variable), concatenate, ruleName, ruleReturnType);
    }
    // Gives the byte after folding: a literal built from 'A' with no-case returns 97, so read it
    // together with isNoCase.
    int getCharacter() const { return character_; }
    const BNFBinding& getBinding() const { return binding_; }
    // Can be false although no-case was asked for, since a character such as '5' has no other
    // case.
    bool isNoCase() const { return noCase_; }
    /// No binding and no `#continue`: only the byte matters.
    bool isPlain() const { return !binding_.isSet() && !continue_; }
    std::string toString() const override;
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    // In 0 to 255, and a lower-case ASCII letter whenever noCase_ is true; the comparison in
    // executeInternal relies on both.
    int character_;
    BNFBinding binding_;
    bool noCase_;
};

/// 'a'..'z'
class BNFCharBoundaries : public BNFDirective {
public:
    QF_BNF_ACCEPT
    BNFCharBoundaries(BNFGrammarState* grammar, GrfBlock* parent, int low, int high, bool continueMode,
                      bool noCase);

    void setVariableToAssign(std::unique_ptr<ExprScriptVariable> variable, bool concatenate,
                             const std::string& ruleName, int ruleReturnType) {
        binding_.set(std::move(variable), concatenate, ruleName, ruleReturnType);
    }
    // Narrows the range further: a byte must lie within the bounds and also be accepted by the
    // constants. An empty list adds no test.
    void setConstants(std::vector<std::string> constants) { constants_.set(std::move(constants)); }
    int getLow() const { return low_; }
    const BNFBinding& getBinding() const { return binding_; }
    const BNFConstants& getConstants() const { return constants_; }
    int getHigh() const { return high_; }
    bool isNoCase() const { return noCase_; }
    // Constants count here as well, because bounds alone no longer decide the match.
    bool isPlain() const { return !binding_.isSet() && constants_.empty() && !continue_; }
    std::string toString() const override;
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    // Both bounds are inclusive and in 0 to 255; with noCase_ both are lower-case letters, as the
    // byte read is lowered before the test.
    int low_;
    int high_;
    BNFBinding binding_;
    BNFConstants constants_;
    bool noCase_;
};

/// "text"
class BNFString : public BNFDirective {
public:
    QF_BNF_ACCEPT
    BNFString(BNFGrammarState* grammar, GrfBlock* parent, const std::string& text, bool continueMode,
              bool noCase);

    void setVariableToAssign(std::unique_ptr<ExprScriptVariable> variable, bool concatenate,
                             const std::string& ruleName, int ruleReturnType) {
        binding_.set(std::move(variable), concatenate, ruleName, ruleReturnType);
    }
    // The text as it is compared, so already lower-case when isNoCase is true.
    const std::string& getText() const { return text_; }
    const BNFBinding& getBinding() const { return binding_; }
    bool isNoCase() const { return noCase_; }
    bool isPlain() const { return !binding_.isSet() && !continue_; }
    std::string toString() const override;
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    // Also the value that is bound and copied on a match, whatever the case of the input.
    std::string text_;
    BNFBinding binding_;
    // True only if text_ holds at least one ASCII letter.
    bool noCase_;
};

/// A literal character as written between quotes in a grammar.
std::string charLiteralText(int character);

} // namespace Quarnefold
