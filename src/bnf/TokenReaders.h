// Directives that read one lexical token: identifiers, numbers, counted
// characters and bytes, line ends, string and character literals, a text
// computed by an expression, single bytes, and the readers tied to the ignore
// modes. All follow one protocol: skip, read, check the constants, bind, copy,
// or put everything back.
#pragma once

#include "bnf/BNFDirective.h"
#include "bnf/BNFVisitor.h"

namespace Quarnefold {

class ExprScriptExpression;

/// The readers that differ only in what they read.
class BNFReadToken : public BNFDirective {
public:
    QF_BNF_ACCEPT
    BNFReadToken(BNFGrammarState* grammar, GrfBlock* parent, bool continueMode, bool noCase)
        : BNFDirective(grammar, parent, continueMode), noCase_(noCase) {}

    void setVariableToAssign(std::unique_ptr<ExprScriptVariable> variable, bool concatenate,
                             const std::string& ruleName, int ruleReturnType) {
        binding_.set(std::move(variable), concatenate, ruleName, ruleReturnType);
    }
    void setConstants(std::vector<std::string> constants) { constants_.set(std::move(constants)); }

    /// The token at the input location, consumed; empty when there is none.
    /// The view lives until the next write to the input or to `scratch`.
    virtual std::string_view readToken(DtaScriptVariable& visibility, std::string& scratch) = 0;
    const BNFBinding& getBinding() const { return binding_; }
    const BNFConstants& getConstants() const { return constants_; }
    bool isNoCase() const { return noCase_; }

    std::string toString() const override;
    int executeInternal(DtaScriptVariable& visibility) override;

protected:
    BNFBinding binding_;
    BNFConstants constants_;
    bool noCase_;
};

class BNFReadIdentifier : public BNFReadToken {
public:
    QF_BNF_ACCEPT
    using BNFReadToken::BNFReadToken;
    const char* getFunctionName() const override { return "#readIdentifier"; }
    std::string_view readToken(DtaScriptVariable& visibility, std::string& scratch) override;
};

class BNFReadCompleteIdentifier : public BNFReadToken {
public:
    QF_BNF_ACCEPT
    using BNFReadToken::BNFReadToken;
    const char* getFunctionName() const override { return "#readCompleteIdentifier"; }
    std::string_view readToken(DtaScriptVariable& visibility, std::string& scratch) override;
};

class BNFReadInteger : public BNFReadToken {
public:
    QF_BNF_ACCEPT
    using BNFReadToken::BNFReadToken;
    const char* getFunctionName() const override { return "#readInteger"; }
    std::string_view readToken(DtaScriptVariable& visibility, std::string& scratch) override;
};

class BNFReadNumeric : public BNFReadToken {
public:
    QF_BNF_ACCEPT
    using BNFReadToken::BNFReadToken;
    const char* getFunctionName() const override { return "#readNumeric"; }
    std::string_view readToken(DtaScriptVariable& visibility, std::string& scratch) override;
};

class BNFEndOfLine : public BNFReadToken {
public:
    QF_BNF_ACCEPT
    BNFEndOfLine(BNFGrammarState* grammar, GrfBlock* parent, bool continueMode)
        : BNFReadToken(grammar, parent, continueMode, true) {}
    const char* getFunctionName() const override { return "#EOL"; }
    std::string_view readToken(DtaScriptVariable& visibility, std::string& scratch) override;
};

/// #readChars(n) and #readBytes(n): the count is evaluated at every run.
class BNFReadChars : public BNFReadToken {
public:
    QF_BNF_ACCEPT
    using BNFReadToken::BNFReadToken;
    ~BNFReadChars() override;
    void setCount(std::unique_ptr<ExprScriptExpression> count);
    const ExprScriptExpression* getCount() const { return count_.get(); }
    const char* getFunctionName() const override { return "#readChars"; }
    std::string_view readToken(DtaScriptVariable& visibility, std::string& scratch) override;

protected:
    std::unique_ptr<ExprScriptExpression> count_;
};

/// The bytes as upper-case hexadecimal digits, which are also what is copied.
class BNFReadBytes : public BNFReadChars {
public:
    QF_BNF_ACCEPT
    using BNFReadChars::BNFReadChars;
    const char* getFunctionName() const override { return "#readBytes"; }
    std::string_view readToken(DtaScriptVariable& visibility, std::string& scratch) override;
};

/// The base of the readers with a protocol of their own.
class BNFTokenDirective : public BNFDirective {
public:
    BNFTokenDirective(BNFGrammarState* grammar, GrfBlock* parent, bool continueMode, bool noCase)
        : BNFDirective(grammar, parent, continueMode), noCase_(noCase) {}
    void setVariableToAssign(std::unique_ptr<ExprScriptVariable> variable, bool concatenate,
                             const std::string& ruleName, int ruleReturnType) {
        binding_.set(std::move(variable), concatenate, ruleName, ruleReturnType);
    }
    void setConstants(std::vector<std::string> constants) { constants_.set(std::move(constants)); }
    std::string toString() const override;
    const BNFBinding& getBinding() const { return binding_; }
    const BNFConstants& getConstants() const { return constants_; }
    bool isNoCase() const { return noCase_; }

protected:
    /// Reads a literal: the decoded text is bound, the literal as written copied.
    template <bool (UtlTextStream::*read)(std::string&)>
    int readLiteral(DtaScriptVariable& visibility);

    BNFBinding binding_;
    BNFConstants constants_;
    bool noCase_;
};

/// #readText(expr): the input must continue with the value; the value, not
/// the input, is bound and copied.
class BNFReadText : public BNFTokenDirective {
public:
    QF_BNF_ACCEPT
    BNFReadText(BNFGrammarState* grammar, GrfBlock* parent, bool continueMode, bool noCase);
    ~BNFReadText() override;
    void setText(std::unique_ptr<ExprScriptExpression> text);
    const ExprScriptExpression* getText() const { return text_.get(); }
    const char* getFunctionName() const override { return "#readText"; }
    std::string toString() const override;
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    std::unique_ptr<ExprScriptExpression> text_;
};

/// String literals: the decoded text is bound, the literal as written copied.
class BNFReadPythonString : public BNFTokenDirective {
public:
    QF_BNF_ACCEPT
    using BNFTokenDirective::BNFTokenDirective;
    const char* getFunctionName() const override { return "#readPythonString"; }
    int executeInternal(DtaScriptVariable& visibility) override;
};

class BNFReadCString : public BNFTokenDirective {
public:
    QF_BNF_ACCEPT
    using BNFTokenDirective::BNFTokenDirective;
    const char* getFunctionName() const override { return "#readCString"; }
    int executeInternal(DtaScriptVariable& visibility) override;
};

class BNFReadAdaString : public BNFTokenDirective {
public:
    QF_BNF_ACCEPT
    using BNFTokenDirective::BNFTokenDirective;
    const char* getFunctionName() const override { return "#readAdaString"; }
    int executeInternal(DtaScriptVariable& visibility) override;
};

class BNFReadCChar : public BNFTokenDirective {
public:
    QF_BNF_ACCEPT
    using BNFTokenDirective::BNFTokenDirective;
    const char* getFunctionName() const override { return "#readCChar"; }
    int executeInternal(DtaScriptVariable& visibility) override;
};

/// #readChar: any byte; constants compare their first byte.
class BNFReadChar : public BNFDirective {
public:
    QF_BNF_ACCEPT
    BNFReadChar(BNFGrammarState* grammar, GrfBlock* parent, bool continueMode)
        : BNFDirective(grammar, parent, continueMode) {}
    void setVariableToAssign(std::unique_ptr<ExprScriptVariable> variable, bool concatenate,
                             const std::string& ruleName, int ruleReturnType) {
        binding_.set(std::move(variable), concatenate, ruleName, ruleReturnType);
    }
    virtual void setConstants(const std::vector<std::string>& constants) { constants_.set(constants); }
    const BNFBinding& getBinding() const { return binding_; }
    const BNFConstants& getConstants() const { return constants_; }
    std::string toString() const override;
    int executeInternal(DtaScriptVariable& visibility) override;
    /// Takes any byte, with no binding, constants or `#continue`.
    bool isPlain() const { return !isContinue() && !binding_.isSet() && constants_.empty(); }

protected:
    virtual const char* keyword() const { return "#readChar"; }
    virtual std::string constantsText() const { return constants_.toString(); }
    virtual void assignChar(DtaScriptVariable& visibility, int byte) const;

    BNFBinding binding_;
    BNFConstants constants_;
};

/// #readByte: binds two hexadecimal digits; constants are written as digits
/// and stored as bytes, so 00 matches a NUL.
class BNFReadByte : public BNFReadChar {
public:
    QF_BNF_ACCEPT
    using BNFReadChar::BNFReadChar;
    /// Throws on a constant that is not two hexadecimal digits.
    void setConstants(const std::vector<std::string>& constants) override;

protected:
    const char* keyword() const override { return "#readByte"; }
    std::string constantsText() const override;
    void assignChar(DtaScriptVariable& visibility, int byte) const override;
};

/// #skipIgnore(mode): the ignorable text, possibly empty, is the token.
class BNFSkipIgnore : public BNFTokenDirective {
public:
    QF_BNF_ACCEPT
    BNFSkipIgnore(BNFGrammarState* grammar, GrfBlock* parent, int mode, GrfCommand* clause, bool continueMode)
        : BNFTokenDirective(grammar, parent, continueMode, false), mode_(mode), clause_(clause) {}
    std::string toString() const override;
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    int mode_;
    GrfCommand* clause_;
};

/// #readUptoIgnore(mode): the text up to the next ignorable text.
class BNFReadUptoIgnore : public BNFTokenDirective {
public:
    QF_BNF_ACCEPT
    BNFReadUptoIgnore(BNFGrammarState* grammar, GrfBlock* parent, int mode, GrfCommand* clause,
                      bool continueMode)
        : BNFTokenDirective(grammar, parent, continueMode, false), mode_(mode), clause_(clause) {}
    std::string toString() const override;
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    int mode_;
    GrfCommand* clause_;
};

} // namespace Quarnefold
