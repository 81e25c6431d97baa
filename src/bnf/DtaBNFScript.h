// The grammar script: a list of production rules, script-level directives
// and the few declarations of common scripts, read into the directive tree
// of the matcher, and the runs of that tree over a file, a text or a stream.
//
// Reading builds the tree once: rules, their bodies, the ignore clauses and
// the settings that every run starts from (`BNFGrammarState`). A run never
// changes the tree; everything it changes lives in the `BNFParseState` that
// `execute` creates for it.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bnf/BNFDirective.h"
#include "template/DtaPatternScript.h"

namespace Quarnefold {

class ASTCommand;
class BNFClause;
class BNFClauseCall;
class BNFMultiplicityBoundaries;
class BNFStepper;
class BNFTransformRules;
class DtaTranslateScript;

class DtaBNFScript : public DtaPatternScript {
public:
    explicit DtaBNFScript(GrfBlock* parent = nullptr);
    explicit DtaBNFScript(EXECUTE_FUNCTION* compiledBody);
    ~DtaBNFScript() override;

    SCRIPT_TYPE getType() const override { return BNF_SCRIPT; }
    bool isParseScript() const override { return true; }
    bool isTemplateScript() const override { return false; }
    void traceEngine() override;
    void traceInternalEngine() override;

    // --- running ---------------------------------------------------------------------
    /// Parses the input that the entry points set; answers the script's code.
    int execute(DtaScriptVariable& thisNode) override;
    /// Parses a file (found along the include paths) on `thisNode`.
    int generate(const char* inputFile, DtaScriptVariable& thisNode) override;
    /// Parses the text `text` on `thisNode`; `text` is left as it is.
    int generateString(std::string& text, DtaScriptVariable& thisNode) override;
    /// Parses an open stream from its input location, which stays after what matched.
    using DtaScript::parseStream;
    virtual int parseStream(UtlTextStream& input, DtaScriptVariable& thisNode);

    // --- reading -----------------------------------------------------------------------
    void parseInstruction(UtlTextStream& stream, GrfBlock& block) override;
    bool betweenCommands(UtlTextStream&, GrfBlock&) override { return false; }
    void parseNonWordInstruction(UtlTextStream& stream, GrfBlock& block) override;
    void parseCallOrAssignment(const std::string& identifier, UtlTextStream& stream,
                               GrfBlock& block) override;
    void parsePreprocessorDirective(const std::string& directive, UtlTextStream& stream,
                                    GrfBlock& block) override;
    void parseInputProcedure(const std::string& name, GrfBlock& block, UtlTextStream& stream,
                             MethodCaller& methodCaller) override;
    DtaScript* getTargetLanguageParser() override;

    /// A directive at the top level: "#" + its word, and where its '#' stood.
    virtual void parseBNFPreprocessorDirective(int startLocation, const std::string& directive,
                                               UtlTextStream& stream, GrfBlock& block);
    /// A '#' word inside a rule that the element grammar does not know; the
    /// base refuses it.
    virtual void parseOtherBNFDirective(UtlTextStream& stream, BNFClause& rule, GrfBlock& block,
                                        const std::string& word, bool& continueMode, bool& noCase,
                                        BNFStepper* stepper);

    /// Whether instructions are read as rules (the top level) or as
    /// statements; the debugger reads what is typed at its prompt as statements.
    bool isParsingRules() const { return parsingRules_; }
    void setParsingRules(bool rules) { parsingRules_ = rules; }
    /// A generated function body holds statements, not rules.
    void readGeneratedFunctionBody() override {
        DtaPatternScript::readGeneratedFunctionBody();
        parsingRules_ = false;
    }

    // --- the model, for the tools and the translation to C++ ---------------------------
    BNFGrammarState& getGrammar() { return grammar_; }
    /// Every clause by name: plain, template instantiations, and those made
    /// by calls before their definition, in order of creation.
    const std::map<std::string, std::list<BNFClause*>>& getProductionRules() const {
        return productionRules_;
    }
    const std::map<std::string, BNFClause*>& getIgnoreClauses() const { return ignoreClauses_; }
    const ExprScriptVariable* getMatchingVariable() const { return matchingVariable_.get(); }
    const ExprScriptVariable* getBuildASTVariable() const { return buildASTVariable_.get(); }
    bool isNoCase() const { return noCase_; }
    /// Whether the entry rule matched in the last run.
    bool lastRunMatched() const { return lastRunMatched_; }
    /// The rules in the order in which "rules" lists them.
    std::vector<const BNFClause*> getAllClauses() const;

protected:
    // Rule definitions and calls.
    BNFClause* parseClauseDefinition(UtlTextStream& stream, GrfBlock& block, int startLocation,
                                     const std::string& name, bool overload);
    BNFClause* declareClause(UtlTextStream& stream, GrfBlock& block, const std::string& name,
                             const std::string& templateKey, bool genericKey, int returnType,
                             const std::vector<std::string>& parameterNames,
                             const std::vector<int>& parameterTypes, bool overload);
    BNFClause* getClauseForCall(UtlTextStream& stream, GrfBlock& block, const std::string& name,
                                int argumentCount);
    BNFClauseCall* parseClauseCall(UtlTextStream& stream, GrfBlock& block, const std::string& name,
                                   bool continueMode, bool noCase);
    std::unique_ptr<ExprScriptVariable> parseBNFVariable(GrfBlock& block, UtlTextStream& stream);

    // The element grammar.
    void parseBNFAlternatives(UtlTextStream& stream, BNFClause& rule, GrfBlock& block, bool noCase,
                              BNFStepper* stepper);
    void parseBNFSequence(UtlTextStream& stream, BNFClause& rule, GrfBlock& block, bool continueMode,
                          bool noCase, BNFStepper* stepper);
    bool parseBNFElements(UtlTextStream& stream, BNFClause& rule, GrfBlock& block, bool continueMode,
                          bool noCase, BNFStepper* stepper, bool atLeastOne = true);
    bool parseBNFElement(UtlTextStream& stream, BNFClause& rule, GrfBlock& block, bool& continueMode,
                         bool& noCase, bool single, BNFStepper* stepper);
    /// The bounds written at the input location; false when none are.
    bool parseBNFMultiplicity(UtlTextStream& stream, GrfBlock& block, BNFMultiplicityBoundaries& bounds);
    std::unique_ptr<ExprScriptVariable> parseBNFSuffix(UtlTextStream& stream, GrfBlock& block,
                                                       std::vector<std::string>& constants, bool& concatenate,
                                                       bool bindingAllowed);
    /// The ignore clause of a key, for the mode reader.
    GrfCommand* findIgnoreClause(const std::string& key) const;

    /// True at the top level, where rules are read; false while a function,
    /// a hook or an embedded instruction is read as common script.
    bool parsingRules_ = true;
    /// Turns `parsingRules_` off for the life of the object.
    class CommonScriptScope {
    public:
        explicit CommonScriptScope(bool& flag) : flag_(flag), saved_(flag) { flag = false; }
        ~CommonScriptScope() { flag_ = saved_; }
        CommonScriptScope(const CommonScriptScope&) = delete;
        CommonScriptScope& operator=(const CommonScriptScope&) = delete;

    private:
        bool& flag_;
        bool saved_;
    };
    /// The copy function of `#implicitCopy(f)` that every run starts with.
    std::unique_ptr<ExprScriptExpression> implicitCopyFunction_;
    /// `#implicitCopy(f)`: the function call with its one argument, or null
    /// when no '(' follows directly.
    std::unique_ptr<ExprScriptExpression> parseImplicitCopyFunction(GrfBlock& block, UtlTextStream& stream);
    void setCopyFunction(std::unique_ptr<ExprScriptExpression> function);

private:
    std::unique_ptr<ASTCommand> parseASTDirective(UtlTextStream& stream, GrfBlock& block,
                                                  const std::string& word);
    void parseDirectiveElement(UtlTextStream& stream, BNFClause& rule, GrfBlock& block, bool& continueMode,
                               bool& noCase, bool single, BNFStepper* stepper);
    void parseHook(UtlTextStream& stream, GrfBlock& block, bool stepout);
    void parseApplyBNFRule(UtlTextStream& stream, GrfBlock& block);
    void parseParametersDirective(UtlTextStream& stream, GrfBlock& block);
    void parseTransformRules(UtlTextStream& stream, GrfBlock& block);
    void applyTransformRules(UtlTextStream& stream, GrfBlock& block, int startLocation,
                             const std::string& name);
    BNFClause* ownClause(std::unique_ptr<BNFClause> clause);
    /// Binds what `suffix` read to a directive with a binding setter.
    template <class D>
    void readSuffix(UtlTextStream& stream, GrfBlock& block, BNFClause& rule, D& directive, bool single,
                    bool constantsAllowed, const char* refusal);

    BNFGrammarState grammar_;
    std::string inputName_;
    bool inputIsFile_ = false;
    UtlTextStream* inputStream_ = nullptr;
    std::map<std::string, std::list<BNFClause*>> productionRules_;
    std::vector<std::unique_ptr<BNFClause>> clauses_;
    std::map<std::string, BNFClause*> ignoreClauses_;
    std::vector<std::unique_ptr<BNFTransformRules>> transformRules_;
    bool noCase_ = false;
    bool lastRunMatched_ = false;
    /// Set by the compiled grammar being run when its entry rule did not match.
    static inline bool compiledEntryFailed_ = false;
    friend class KXRuntime;
    std::unique_ptr<ExprScriptVariable> matchingVariable_;
    std::unique_ptr<ExprScriptVariable> buildASTVariable_;
    /// Sequences and alternatives of one element, left out of the tree but
    /// kept alive: what was built inside them still names them as parent.
    std::vector<std::unique_ptr<GrfBlock>> scopeLinks_;
};

} // namespace Quarnefold
