// A production rule and its calls. A rule owns its body, its parameters and
// return type, its template instantiations and the newer definitions added
// with `#overload`; a call builds the frame, binds the arguments, runs the
// rule with backtracking and binds what it matched.
#pragma once

#include <map>

#include "bnf/ASTBuilder.h"
#include "bnf/BNFDirective.h"
#include "bnf/BNFVisitor.h"
#include "bnf/CharSets.h"
#include "commands/ExprScriptExpression.h"
#include "commands/GrfBlock.h"
#include "core/node/Name.h"

namespace Quarnefold {

class BNFClause : public GrfBlock {
public:
    QF_BNF_ACCEPT
    BNFClause(BNFGrammarState* grammar, GrfBlock* parent, std::string name, std::string templateKey,
              bool generic, std::vector<std::string> parameterNames, std::vector<int> parameterTypes);
    /// A rule called before it is declared.
    BNFClause(BNFGrammarState* grammar, GrfBlock* parent, std::string name, int parameterCount);
    ~BNFClause() override;

    bool isBNFCommand() const override { return true; }
    /// The profiler and the debugger see a rule as a user function of its name.
    const char* getFunctionName() const override { return name_.c_str(); }
    bool isPredefinedProcedure() const override { return false; }
    /// The body's walk, then the newer definitions of its `#overload` chain.
    void applyRecursively(void (*callback)(GrfCommand*)) override;
    /// Bindings and `#continue`/`#catch` variables are locals of the rule.
    bool addBNFLocalVariable(const std::string& name, int typeWord) override {
        addLocalVariable(name, typeWord);
        return true;
    }
    /// Parameters are seen by the rule's actions like locals.
    int getLocalVariableType(const std::string& name) const override {
        for (std::size_t i = 0; i < parameterNames_.size(); ++i) {
            if (parameterNames_[i] == name) return parameterTypes_[i];
        }
        return GrfBlock::getLocalVariableType(name);
    }
    const std::string& getName() const { return name_; }
    const std::string& getTemplateKey() const { return templateKey_; }
    bool isGeneric() const { return generic_; }
    int getReturnType() const { return returnType_; }
    void setReturnType(int type) { returnType_ = type; }
    int getParameterCount() const { return static_cast<int>(parameterNames_.size()); }
    const std::string& getParameterName(int i) const { return parameterNames_[static_cast<std::size_t>(i)]; }
    /// The interned name, kept so that a call binds without hashing names.
    NameId getParameterNameId(int i) const { return parameterIds_[static_cast<std::size_t>(i)]; }
    int getParameterType(int i) const { return parameterTypes_[static_cast<std::size_t>(i)]; }
    void setParameter(int index, std::string name, int typeWord);
    bool hasPropagatedParameters() const { return propagated_; }
    /// Whether a parameter is passed by reference, whose target a call
    /// writes back to the caller's variable.
    bool hasReferenceParameters() const { return referenceParameters_; }
    /// Whether a call may keep the frame's result and parameters in slots:
    /// node parameters only, with distinct names other than the rule's, as
    /// many as the slots hold.
    bool hasSlotParameters() const { return slotParameters_; }
    int getIgnoreMode() const { return ignoreMode_; }
    GrfCommand* getIgnoreClause() const { return ignoreClause_; }
    /// Also on the main clause of an instantiation.
    void setIgnoreMode(int mode, GrfCommand* ignoreClause);
    NameId getNameId() const { return nameId_; }
    /// "##stack## clause 'name'", the frame of a call without template key.
    NameId getFrameName() const { return frameName_; }

    /// Appends a definition at the newest end of the `#overload` chain.
    void addOverload(std::unique_ptr<BNFClause> definition);
    const BNFClause* getNewerDefinition() const { return newer_.get(); }
    void registerTemplateInstantiation(BNFClause* mainClause);
    /// Asked of the main clause: the instantiation of that key, this clause
    /// for the empty key when it has a body, else the generic one (or null).
    BNFClause* getInstantiatedClause(const std::string& key);

    std::string getSignature() const;
    std::string toString() const override;

    /// The bytes that the rule's body may begin with, when it can match only
    /// by reading one of them before any script code runs; null when that
    /// cannot be told. Decided on first use.
    const BNFFirstBytes* getFirstBytes() const;

    /// `#parameters`: when the condition, evaluated with `variableName` set to
    /// the signature, selects this rule (or one of its instantiations or newer
    /// definitions), the parameters beyond the rule's own are appended.
    bool propagateParameters(const ExprScriptExpression& condition, const std::string& variableName,
                             const std::vector<std::string>& names, const std::vector<int>& types);

    /// Runs the newest definition, or the one `superDepth` levels older,
    /// recording the rule's area; 0 matched, 3 not.
    int executeClause(DtaScriptVariable& frame, int superDepth);
    /// The body, as `executeClause` runs it. Its locals (the names that its
    /// bindings create, mostly) start in slots of the block frame that the
    /// long way makes for them, wherever the rule's frame may keep its own.
    int executeInternal(DtaScriptVariable& frame) override;
    /// Whether the body declares a local other than the rule's parameters
    /// and result, which alone a slot of its frame could serve; decided on
    /// first run, when the grammar is whole.
    bool hasLocalsOfItsOwn() const {
        return ownLocals_ == Fold::Unknown ? decideOwnLocals() : ownLocals_ == Fold::Yes;
    }
    /// The body of the newest definition, which is what running a rule
    /// means wherever it is named (an ignore clause among them); no area.
    int executeNewest(DtaScriptVariable& scope) { return runBody(scope, 0); }

private:
    BNFParseState& state() const { return *grammar_->run(); }
    int runBody(DtaScriptVariable& frame, int superDepth);

    BNFGrammarState* grammar_;
    std::string name_;
    NameId nameId_;
    NameId frameName_;
    std::string templateKey_;
    bool generic_;
    BNFClause* mainClause_ = nullptr;
    std::map<std::string, BNFClause*> instantiations_;
    BNFClause* genericInstantiation_ = nullptr;
    int returnType_ = NO_CLAUSE_RETURN_TYPE;
    std::vector<int> parameterTypes_;
    std::vector<std::string> parameterNames_;
    std::vector<NameId> parameterIds_;
    bool propagated_ = false;
    bool referenceParameters_ = false;
    bool slotParameters_ = false;
    void noteParameterTypes();
    int ignoreMode_ = IGNORE_UNDEFINED;
    GrfCommand* ignoreClause_ = nullptr;
    std::unique_ptr<BNFClause> newer_;
    enum class Fold : unsigned char { Unknown, Computing, No, Yes };
    mutable Fold firstFold_ = Fold::Unknown;
    mutable Fold ownLocals_ = Fold::Unknown;
    bool decideOwnLocals() const;
    mutable BNFFirstBytes firstBytes_;
};

class BNFClauseCall : public BNFDirective {
public:
    QF_BNF_ACCEPT
    BNFClauseCall(BNFGrammarState* grammar, GrfBlock* parent, bool continueMode, bool noCase)
        : BNFDirective(grammar, parent, continueMode), noCase_(noCase) {}
    ~BNFClauseCall() override;

    void setClause(BNFClause* clause) { clause_ = clause; }
    BNFClause* getClause() const { return clause_; }
    void addArgument(ExprPtr argument) { arguments_.push_back(std::move(argument)); }
    void setTemplateKey(ExprPtr key) { key_ = std::move(key); }
    void setSuperDepth(int depth) { superDepth_ = depth; }
    void setVariableToAssign(std::unique_ptr<ExprScriptVariable> variable, bool concatenate,
                             const std::string& ruleName, int ruleReturnType) {
        binding_.set(std::move(variable), concatenate, ruleName, ruleReturnType);
    }
    void setConstants(std::vector<std::string> constants) { constants_.set(std::move(constants)); }
    /// An AST directive written before the call; kept, never run.
    void addASTCommand(std::unique_ptr<ASTCommand> command);
    const std::vector<std::unique_ptr<ASTCommand>>& getASTCommands() const { return astCommands_; }
    const BNFBinding& getBinding() const { return binding_; }
    const BNFConstants& getConstants() const { return constants_; }
    int getArgumentCount() const { return static_cast<int>(arguments_.size()); }
    const ExprScriptExpression* getArgument(int i) const {
        return arguments_[static_cast<std::size_t>(i)].get();
    }
    const ExprScriptExpression* getTemplateKey() const { return key_.get(); }
    int getSuperDepth() const { return superDepth_; }
    bool isNoCase() const { return noCase_; }

    /// The rule to run; throws when a template key selects nothing.
    BNFClause* resolveClause(DtaScriptVariable& visibility, std::string& key) const {
        return key_ == nullptr ? clause_ : resolveTemplate(visibility, key);
    }
    /// No arguments, no key and no `#continue`: a call that fails on its
    /// first byte has nothing else to do.
    bool isPlain() const { return key_ == nullptr && arguments_.empty() && !continue_ && superDepth_ == 0; }
    /// What the call can begin with, as the caller sees it; decided on first run.
    const BNFFirstBytes* getFirstBytes() const;
    std::string toString() const override;
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    BNFClause* resolveTemplate(DtaScriptVariable& visibility, std::string& key) const;
    void bindArguments(DtaScriptVariable& frame, DtaScriptVariable& visibility,
                       const BNFClause& clause) const;
    /// The node that argument `i` designates for a node, iterator or
    /// reference parameter; throws when it is no variable.
    DtaScriptVariable* nodeArgument(DtaScriptVariable& visibility, const BNFClause& clause, int i) const;
    /// The node parameters bound into the frame's slots, each while the
    /// frame still keeps them (see `BNFClause::hasSlotParameters`).
    void bindIntoSlots(DtaScriptVariable& frame, DtaScriptVariable& visibility,
                       const BNFClause& clause) const;
    void bindPropagated(DtaScriptVariable& frame, DtaScriptVariable& visibility,
                        const BNFClause& clause) const;
    void writeBackReferences(DtaScriptVariable& frame, DtaScriptVariable& visibility,
                             const BNFClause& clause) const;
    void bindResult(DtaScriptVariable& visibility, DtaScriptVariable& result, const BNFClause& clause,
                    std::string_view matched) const;
    int restore(const BNFCheckpoint& cursor) const;

    BNFClause* clause_ = nullptr;
    std::vector<ExprPtr> arguments_;
    ExprPtr key_;
    BNFBinding binding_;
    BNFConstants constants_;
    bool noCase_;
    int superDepth_ = 0;
    std::vector<std::unique_ptr<ASTCommand>> astCommands_;
    mutable bool firstDecided_ = false;
    mutable bool firstKnown_ = false;
    mutable BNFFirstBytes first_;
};

/// The call of the entry rule that the grammar's block runs; it differs from
/// other calls only in its generated form.
class BNFRootClauseCall : public BNFClauseCall {
public:
    QF_BNF_ACCEPT
    BNFRootClauseCall(BNFGrammarState* grammar, GrfBlock* parent, bool noCase)
        : BNFClauseCall(grammar, parent, false, noCase) {}
};

/// What `element` may begin with, when it can match only by reading one of
/// those bytes before any script code runs; false otherwise.
bool firstBytesOf(const GrfCommand& element, BNFFirstBytes& first);
/// Adds those bytes, wherever the element reads them; false when unknown.
bool addFirstBytes(const GrfCommand& element, BNFCharSet& set);

/// Stores the areas of a run under target ("rules" lists the signatures of
/// `rules` in that order); signatures are computed once per rule.
void storeMatchingAreas(DtaScriptVariable& target, const std::vector<const BNFClause*>& rules,
                        const BNFParseState& run);

} // namespace Quarnefold
