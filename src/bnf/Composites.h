// The structure of a rule: sequences, alternatives, repetitions, the and-or
// junction, the scan window, the negation, and the ignore and ratchet
// scopes. Each answers 0 (matched), 3 (no match) or 1 (the `#break` signal)
// and puts input, output and areas back through a checkpoint when it fails.
#pragma once

#include <cstdint>

#include "bnf/BNFDirective.h"
#include "bnf/BNFVisitor.h"
#include "bnf/CharSets.h"
#include "commands/GrfBlock.h"

namespace Quarnefold {

class ExprScriptExpression;

/// The base of the directives that hold elements.
class BNFBlockDirective : public GrfBlock {
public:
    BNFBlockDirective(BNFGrammarState* grammar, GrfBlock* parent, bool continueMode)
        : GrfBlock(parent), grammar_(grammar), continue_(continueMode) {}
    bool isBNFCommand() const override { return true; }
    bool isContinue() const { return continue_; }
    void dropContinueMode() { continue_ = false; }

protected:
    BNFParseState& state() const { return *grammar_->run(); }
    const char* continuePrefix() const { return continue_ ? "#continue " : ""; }
    /// The texts of the BNF elements from `from` on, separated by `separator`.
    std::string elementsText(const char* separator, int from = 0) const;

    BNFGrammarState* grammar_;
    bool continue_;
};

/// A B C
class BNFConjunction : public BNFBlockDirective {
public:
    QF_BNF_ACCEPT
    BNFConjunction(BNFGrammarState* grammar, GrfBlock* parent) : BNFBlockDirective(grammar, parent, false) {}
    std::string toString() const override { return elementsText(" "); }
    int executeInternal(DtaScriptVariable& visibility) override;
};

/// A | B | C: one command per branch.
class BNFDisjunction : public BNFBlockDirective {
public:
    QF_BNF_ACCEPT
    BNFDisjunction(BNFGrammarState* grammar, GrfBlock* parent) : BNFBlockDirective(grammar, parent, false) {}
    std::string toString() const override { return elementsText(" | "); }
    int executeInternal(DtaScriptVariable& visibility) override;
    /// The class that the alternative compiles to when every branch is a
    /// character-level element; null otherwise. Decided on first use.
    const BNFCharClass* getCharClass() const {
        return fold_ == Fold::No ? nullptr : fold_ == Fold::Yes ? &charClass_ : compileClass();
    }

private:
    const BNFCharClass* compileClass() const;
    int tryBranches(DtaScriptVariable& scope, BNFParseState& run, const BNFCheckpoint& start);
    enum class Fold : unsigned char { Unknown, No, Yes };
    mutable Fold fold_ = Fold::Unknown;
    mutable BNFCharClass charClass_;
    /// With such a class: the command that the long way runs last on each
    /// byte, the end of the input first.
    mutable std::vector<const GrfCommand*> lastRuns_;
    /// The first bytes of each branch, where they can be told; decided on
    /// first use, empty when no branch can be left out by its first byte.
    struct BranchStart {
        bool known;
        BNFFirstBytes first;
    };
    mutable bool branchesDecided_ = false;
    mutable std::vector<BranchStart> branchStarts_;
};

/// The bounds of a repetition: two integers (-1: no upper bound) or two
/// expressions evaluated at each run (no end expression: end = begin).
class BNFMultiplicityBoundaries {
public:
    BNFMultiplicityBoundaries(int begin, int end) : constant_(true), begin_(begin), end_(end) {}
    BNFMultiplicityBoundaries(std::unique_ptr<ExprScriptExpression> begin,
                              std::unique_ptr<ExprScriptExpression> end);
    ~BNFMultiplicityBoundaries();
    BNFMultiplicityBoundaries(BNFMultiplicityBoundaries&&) noexcept;
    BNFMultiplicityBoundaries& operator=(BNFMultiplicityBoundaries&&) noexcept;

    bool isConstant() const { return constant_; }
    /// The integers of constant bounds; -1 and -1 for computed ones.
    void constantBounds(int& min, int& max) const {
        min = constant_ ? begin_ : -1;
        max = constant_ ? end_ : -1;
    }
    void evaluate(DtaScriptVariable& visibility, int& min, int& max) const;
    /// The expressions of computed bounds; without an end the end is the begin.
    const ExprScriptExpression* getBeginExpression() const { return beginExpression_.get(); }
    const ExprScriptExpression* getEndExpression() const { return endExpression_.get(); }
    std::string toString() const;

private:
    bool constant_;
    int begin_ = 0;
    int end_ = 0;
    std::unique_ptr<ExprScriptExpression> beginExpression_;
    std::unique_ptr<ExprScriptExpression> endExpression_;
};

/// [A B]m..n, [A]*, [A]+, [A]?
class BNFMultiplicity : public BNFBlockDirective {
public:
    QF_BNF_ACCEPT
    BNFMultiplicity(BNFGrammarState* grammar, GrfBlock* parent, bool continueMode)
        : BNFBlockDirective(grammar, parent, continueMode) {}

    void setBoundaries(BNFMultiplicityBoundaries bounds) { bounds_ = std::move(bounds); }
    void setVariableToAssign(std::unique_ptr<ExprScriptVariable> variable, bool concatenate,
                             const std::string& ruleName, int ruleReturnType) {
        binding_.set(std::move(variable), concatenate, ruleName, ruleReturnType);
    }
    void setConstants(std::vector<std::string> constants) { constants_.set(std::move(constants)); }
    const BNFMultiplicityBoundaries& getBoundaries() const { return bounds_; }
    const BNFBinding& getBinding() const { return binding_; }
    const BNFConstants& getConstants() const { return constants_; }
    /// For `[a | b | c]*` whose last branch is a character-level element:
    /// the bytes that it takes and that no other branch can begin with;
    /// null for other repetitions.
    const BNFCharSet* getFallbackBytes() const;
    /// How deep the calls of those other branches nest, once that is known.
    int getFallbackCalls() const { return fallbackCalls_; }

    std::string toString() const override;
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    int complete(DtaScriptVariable& visibility, const BNFCheckpoint& entry, const BNFCheckpoint& last,
                 int start);
    int failed(const BNFCheckpoint& last);
    /// Records the location that the long way's last attempt at the element
    /// would have recorded, after a scan whose last attempt tried the byte
    /// `tried` (-1: the end of the input).
    void recordLastAttempt(int tried) const;
    /// The repetition of a byte set, scanned without running the element:
    /// at least `min` bytes, at most `max` (-1: no limit).
    int scan(DtaScriptVariable& visibility, const BNFCharSet& set, const BNFCheckpoint& entry, int start,
             int min, std::int64_t max);
    const BNFCharSet* getCharSet() const;
    /// Reads and copies at once the run of such bytes that the iterations
    /// would have read one by one; answers whether there was one.
    bool readFallbackRun(const BNFCharSet& bytes);
    /// For an element that tests texts before it reads a byte; null for any other.
    const BNFGuardedClass* getGuardedClass() const;
    /// Reads and copies at once the bytes that iterations of such an element
    /// would have read one by one; answers whether there were any.
    bool readGuardedRun(const BNFGuardedClass& guarded);

    enum class Fold : unsigned char { Unknown, No, Yes };
    mutable Fold fold_ = Fold::Unknown;
    mutable BNFCharSet charSet_;
    mutable std::vector<const GrfCommand*> lastRuns_;
    mutable Fold fallbackFold_ = Fold::Unknown;
    mutable BNFCharSet fallbackBytes_;
    mutable int fallbackCalls_ = 0;
    mutable Fold guardedFold_ = Fold::Unknown;
    mutable BNFGuardedClass guarded_;
    BNFBinding binding_;
    BNFConstants constants_;
    BNFMultiplicityBoundaries bounds_{1, 1};
};

/// Turns `#continue` off on a directive built under it.
void dropContinueMode(GrfCommand& element);

/// A &| B: the block holds B.
class BNFAndOrJunction : public BNFBlockDirective {
public:
    QF_BNF_ACCEPT
    BNFAndOrJunction(BNFGrammarState* grammar, GrfBlock* parent, bool continueMode)
        : BNFBlockDirective(grammar, parent, continueMode) {}
    void setLeftMember(std::unique_ptr<GrfCommand> left);
    const GrfCommand* getLeftMember() const { return left_.get(); }
    std::string toString() const override;
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    std::unique_ptr<GrfCommand> left_;
};

/// [A] |> [B]: B is matched inside the window that A found.
class BNFScanWindow : public BNFBlockDirective {
public:
    QF_BNF_ACCEPT
    BNFScanWindow(BNFGrammarState* grammar, GrfBlock* parent, bool continueMode)
        : BNFBlockDirective(grammar, parent, continueMode) {}
    void setLeftMember(std::unique_ptr<GrfCommand> left);
    const GrfCommand* getLeftMember() const { return left_.get(); }
    std::string toString() const override;
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    std::unique_ptr<GrfCommand> left_;
};

/// !A: matches where A does not; never consumes.
class BNFNot : public BNFBlockDirective {
public:
    QF_BNF_ACCEPT
    BNFNot(BNFGrammarState* grammar, GrfBlock* parent, bool continueMode)
        : BNFBlockDirective(grammar, parent, continueMode) {}
    std::string toString() const override;
    int executeInternal(DtaScriptVariable& visibility) override;
};

/// #ignore(mode), #!ignore, and the body of a rule with its own mode.
class BNFIgnore : public BNFBlockDirective {
public:
    QF_BNF_ACCEPT
    BNFIgnore(BNFGrammarState* grammar, GrfBlock* parent, int mode, GrfCommand* clause)
        : BNFBlockDirective(grammar, parent, false), mode_(mode), clause_(clause) {}
    int getIgnoreMode() const { return mode_; }
    const GrfCommand* getIgnoreClause() const { return clause_; }
    std::string toString() const override;
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    int mode_;
    GrfCommand* clause_;
};

/// Switches the run's ignore mode for a scope; mode 0 keeps the current one.
class BNFIgnoreScope {
public:
    BNFIgnoreScope(BNFParseState& run, int mode, GrfCommand* clause)
        : run_(run), mode_(run.ignoreMode), clause_(run.ignoreClause) {
        if (mode != IGNORE_UNDEFINED) {
            run.ignoreMode = mode;
            run.ignoreClause = clause;
        }
    }
    ~BNFIgnoreScope() {
        run_.ignoreMode = mode_;
        run_.ignoreClause = clause_;
    }
    BNFIgnoreScope(const BNFIgnoreScope&) = delete;
    BNFIgnoreScope& operator=(const BNFIgnoreScope&) = delete;

private:
    BNFParseState& run_;
    int mode_;
    GrfCommand* clause_;
};

/// #implicitCopy, #explicitCopy: copying switched for the elements.
class BNFTransformationMode : public BNFBlockDirective {
public:
    QF_BNF_ACCEPT
    BNFTransformationMode(BNFGrammarState* grammar, GrfBlock* parent, bool implicitCopy,
                          BNFCopyFunction copyFunction = {})
        : BNFBlockDirective(grammar, parent, false), implicitCopy_(implicitCopy),
          copyFunction_(copyFunction) {}
    bool isImplicitCopy() const { return implicitCopy_; }
    bool hasCopyFunction() const { return copyFunction_.call != nullptr; }
    const BNFCopyFunction& getCopyFunction() const { return copyFunction_; }
    std::string toString() const override;
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    bool implicitCopy_;
    BNFCopyFunction copyFunction_;
};

/// #ratchet: the parse may no longer go back behind this point.
class BNFRatchet : public BNFBlockDirective {
public:
    QF_BNF_ACCEPT
    BNFRatchet(BNFGrammarState* grammar, GrfBlock* parent) : BNFBlockDirective(grammar, parent, false) {}
    std::string toString() const override { return "#ratchet"; }
    int executeInternal(DtaScriptVariable& visibility) override;
};

/// #empty: only at the real end of the input.
class BNFEndOfFile : public BNFDirective {
public:
    QF_BNF_ACCEPT
    BNFEndOfFile(BNFGrammarState* grammar, GrfBlock* parent, bool continueMode)
        : BNFDirective(grammar, parent, continueMode) {}
    std::string toString() const override { return std::string(continuePrefix()) + "#empty"; }
    int executeInternal(DtaScriptVariable& visibility) override;
};

/// #break, #break(condition): ends the innermost repetition.
class BNFBreak : public BNFDirective {
public:
    QF_BNF_ACCEPT
    BNFBreak(BNFGrammarState* grammar, GrfBlock* parent, std::unique_ptr<ExprScriptExpression> condition);
    ~BNFBreak() override;
    const ExprScriptExpression* getCondition() const { return condition_.get(); }
    std::string toString() const override;
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    std::unique_ptr<ExprScriptExpression> condition_;
};

} // namespace Quarnefold
