// The translator of grammar scripts: each rule becomes a static function of
// the unit's class that answers whether it matched, and the unit's executor
// runs the entry rule in a fresh `KXBNFRuntimeEnvironment`. The directives
// with no C++ form yet stop the translation with an error naming them.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "bnf/BNFVisitor.h"
#include "bnf/Clauses.h"
#include "cpp/CppScriptTranslator.h"

namespace Quarnefold {

class BNFBinding;
class BNFCharSet;
class BNFClause;
class BNFClauseCall;
class GrfInputModifier;
class BNFConstants;
class BNFNodeScope;
class BNFStepper;
class BNFTokenDirective;
struct BNFCopyFunction;
class DtaBNFScript;

/// Fills the unit of a grammar: its class, its rules and its executor, and
/// `main` when the grammar is the leader of -parseBNF or -translate.
void translateGrammarUnit(CppCompileContext& context, const DtaBNFScript& grammar,
                          CppCompileContext::Unit& unit, std::set<std::string>& globals);

class CppBNFTranslator : public CppScriptTranslator, public BNFVisitor {
public:
    CppBNFTranslator(CppCompileContext& context, const DtaBNFScript& grammar, CppCompileContext::Unit& unit,
                     std::set<std::string>& globals);

    void translate() override;

    using BNFVisitor::visit;
    using CppScriptTranslator::visit;
    void visitDirective(const GrfCommand& directive) override { refuse(directive.toString()); }
    void visit(const GrfReturn& statement) override;
    std::string leave() const override;
    std::string jump(bool isBreak) const override;
    /// In a rule that has locals, its body runs in a frame of its own, from
    /// which the lookup of a name goes to the rule's frame and then to the
    /// globals; so it does in a block of locals inside a rule.
    bool missesThis() const override {
        return clause_ != nullptr && function_ == nullptr &&
               (clause_->hasLocalVariables() || localBlocks_ > 0);
    }
    void visit(const GrfBlock& block) override;
    void redirectedBody(const GrfBlock& block) override;
    void visit(const ExprScriptConstant& constant) override;
    void visit(const GrfPredefinedProcedure& statement) override;

    void visit(const BNFRootClauseCall& call) override;
    void visit(const BNFClauseCall& call) override;
    void visit(const BNFConjunction& sequence) override;
    void visit(const BNFDisjunction& alternative) override;
    void visit(const BNFMultiplicity& repetition) override;
    void visit(const BNFEndOfFile& directive) override;
    void visit(const BNFIgnore& scope) override;
    void visit(const BNFTransformationMode& scope) override;
    void visit(const BNFCharLitteral& literal) override;
    void visit(const BNFCharBoundaries& range) override;
    void visit(const BNFString& literal) override;
    void visit(const BNFReadIdentifier& reader) override;
    void visit(const BNFReadCompleteIdentifier& reader) override;
    void visit(const BNFReadInteger& reader) override;
    void visit(const BNFReadNumeric& reader) override;
    void visit(const BNFEndOfLine& reader) override;
    void visit(const BNFReadChar& reader) override;
    void visit(const BNFReadChars& reader) override;
    void visit(const BNFReadText& reader) override;
    void visit(const BNFReadCString& reader) override;
    void visit(const BNFReadPythonString& reader) override;
    void visit(const BNFReadAdaString& reader) override;
    void visit(const BNFNot& negation) override;
    void visit(const BNFAndOrJunction& junction) override;
    void visit(const BNFCheck& check) override;
    void visit(const BNFMoveAhead& move) override;
    void visit(const BNFBreak& directive) override;
    void visit(const BNFReadByte& reader) override;
    void visit(const BNFReadBytes& reader) override;
    void visit(const BNFReadCChar& reader) override;
    void visit(const BNFSkipIgnore& reader) override;
    void visit(const BNFReadUptoIgnore& reader) override;
    void visit(const BNFParsedFile& directive) override;
    void visit(const BNFParsedString& directive) override;
    // Steppers, node scopes and windows (CppBNFSteppers.cpp).
    void visit(const BNFFindToken& jump) override;
    void visit(const BNFComplementary& complement) override;
    void visit(const BNFNextStep& step) override;
    void visit(const BNFScanWindow& window) override;
    void visit(const BNFPushItem& directive) override;
    void visit(const BNFInsert& directive) override;
    void visit(const BNFForeach& loop) override;
    void visit(const BNFTryCatch& attempt) override;
    void visit(const BNFContinue& attempt) override;

private:
    /// The function of one definition; `head`, the first definition of its
    /// `#overload` chain, gives the parameters, as the interpreter's call binds them.
    void clauseFunction(const BNFClause& clause, const BNFClause& head);
    /// The elements of a block, each run only while the ones before matched.
    void sequence(const GrfBlock& block);
    /// A directive's comment line: its text, which never ends the comment.
    void comment(const GrfCommand& directive);
    /// The start of a reader: where the input stands, then the skip.
    std::string start(int n);
    /// Where input and output stand before the elements of a composite, to
    /// put back when it fails.
    void mark(int n);
    /// A directive of its own number: its comment, then the number drawn and
    /// what `body` writes for it in braces.
    template <class Body>
    void numbered(const GrfCommand& directive, Body&& body) {
        comment(directive);
        int n = context_.newVariableNumber();
        braced("{", [&] { body(n); });
    }
    /// What `body` writes, run only while the elements so far matched.
    template <class Body>
    void whenMatched(Body&& body) {
        braced("if (_compilerClauseSuccess) {", body);
    }
    /// The binding of a matched text, when the directive has one.
    void bindWhenMatched(const BNFBinding& binding, const std::string& value);
    /// The lines that take input and output back to the C++ locations given.
    void putBack(const std::string& location, const std::string& copy);
    /// The copy of what a reader matched, after its failure block: `data` is
    /// the argument list of `writeBinaryData`.
    void copyWhenMatched(int n, const std::string& data);
    /// " && (c == b1 || ...)" for the first bytes of the constants, tested on `c`.
    static std::string byteChoices(const BNFConstants& constants, const std::string& c);
    /// The failure path of a reader: the parse error under `#continue`, else
    /// input and output go back.
    void failure(const GrfCommand& directive, bool continueMode, int n);
    /// Input, output and the areas recorded since back to the marks of `n`.
    void rewind(int n);
    /// `#try` ... `#catch(v)`, and `#continue(v, e)` as `continuation`.
    void tryCatch(const BNFTryCatch& attempt, const BNFContinue* continuation);
    /// The function of `#implicitCopy(f)` as a C++ function pointer, "NULL" for none.
    std::string copyFunction(const BNFCopyFunction& function);
    /// The static clause object of an ignore clause, declared here.
    std::string ignoreClauseObject(const GrfCommand& clause);
    void bind(const BNFBinding& binding, const std::string& value);
    std::string constantTest(const BNFConstants& constants, const std::string& text, bool noCase);
    void token(const BNFReadToken& reader, const char* function);
    /// `#readChar`, and `#readByte`, which binds the byte's two digits.
    void charReader(const BNFReadChar& reader, bool hexadecimal);
    /// `#readChars(n)`, and `#readBytes(n)`, which reads the bytes as digits.
    void counted(const BNFReadChars& reader, bool hexadecimal);
    /// The guard of an ignore mode for the rest of the C++ block; mode 0
    /// keeps the mode in force; `n` numbers the guard unless negative.
    void ignoreGuard(const GrfCommand& directive, int mode, const GrfCommand* clause, int n);
    /// The end of a reader: the constants, the binding, the copy.
    void conclude(const GrfCommand& reader, bool continueMode, int n, const BNFConstants& constants,
                  bool noCase, const BNFBinding& binding, const std::string& bound,
                  const std::string& copied);
    /// A string literal: the decoded text is bound, the literal as written copied.
    void stringLiteral(const BNFTokenDirective& reader, const char* function);
    std::string clauseName(const BNFClause& clause) const;
    /// The parameter list of a rule's function, in its declaration or its definition.
    std::string parameters(const BNFClause& clause, bool declaration);
    static bool isParameter(const BNFClause& clause, const std::string& name);
    /// The elements after `#parsedFile` or `#parsedString`, reading that input.
    void parsedInput(const GrfInputModifier& directive, bool isFile);
    /// The caller's node of a parameter that `#parameters` added, found by its
    /// name; `argument` names the C++ locals that the lookup may need.
    std::string propagatedNode(const ExprScriptVariable& variable, const std::string& argument);
    /// The functions and other script declarations written in the grammar.
    void grammarFunctions(std::string& functions, std::string& declarations);

    // --- rule forms: templates, overloads, parameter kinds (CppBNFRules.cpp) ---
    /// The C++ names of every rule, of its template family and its `#overload` chain.
    void nameClauses();
    /// The definition that a call with `superDepth` runs: the newest of the
    /// chain counted back; null when the chain is shorter.
    static const BNFClause* definitionAt(const BNFClause& head, int superDepth);
    /// Whether a call with a key computed at run time can take one C++ form:
    /// every rule it may select binds and returns as the family's own rule.
    bool isDispatchable(const BNFClause& main) const;
    std::string dispatcherName(const BNFClause& main, int superDepth) const;
    /// The function that picks a template rule by its key at run time, and
    /// runs its newest definition or, for `#super`, an older one.
    void dispatcher(const BNFClause& main, int superDepth, std::string& declarations);
    /// The rule whose parameters, result and skip a call takes, after the line
    /// that computes a key known only at run time; `function` opens the call
    /// of what runs (empty when `#super` reaches past the oldest definition),
    /// `keyArgument` is the key that a generic rule receives. Null when a
    /// constant key selects no rule, or the rule has no definition: the throw
    /// is written.
    const BNFClause* calledRule(const BNFClauseCall& call, const std::string& number, std::string& function,
                                std::string& keyArgument);
    /// The arguments of a call, written into locals; `writeBack` gets the
    /// lines that hand a re-pointed reference parameter back to the caller.
    std::string callArguments(const BNFClauseCall& call, const BNFClause& head, const std::string& number,
                              std::vector<std::string>& writeBack);

    const DtaBNFScript& grammar_;
    std::map<const BNFClause*, std::string> clauseNames_;
    const BNFClause* clause_ = nullptr;
    /// The blocks of locals being written inside the rule.
    int localBlocks_ = 0;
    /// The block whose elements are being written one after the other.
    const GrfBlock* elements_ = nullptr;
    /// The template families whose rules all share one calling form.
    std::set<const BNFClause*> dispatchable_;
    /// The dispatchers that `#super` with a computed key asks for.
    std::set<std::pair<const BNFClause*, int>> superDispatchers_;
    /// The grammar records matching areas: every rule opens one, and every
    /// way back drops what was recorded since.
    bool matching_ = false;
    /// The argument of the copy function being written, which stands for the copied piece.
    const ExprScriptConstant* copiedArgument_ = nullptr;
    /// Where a `#break` goes: the innermost repetition, the next item of a
    /// `#foreach` (-3), or a directive that would put the input back on the
    /// way (-1, no target); a directive that it crosses is -2.
    struct BreakTarget {
        int number;
        int min;
        bool used;
        /// For a directive that a `#break` crosses (number -2): the lines,
        /// each ended by '\n', that put back what it would on its way out.
        std::string cleanup = {};
    };
    std::vector<BreakTarget> breakTargets_;
    /// Elements that a `#break` may not leave.
    void barrier(const GrfBlock& block);
    /// Elements that a `#break` leaves for the repetition around after the
    /// `cleanup` lines, each ended by '\n'.
    void crossed(const GrfBlock& block, const std::string& cleanup);

    /// The C++ variable where `#nextStep` records the furthest location for
    /// the jump or complement being translated around it.
    std::map<const BNFStepper*, std::string> nextSteps_;
    /// The part of a jump's match from `from` to `to` (C++ locations): its
    /// constants, then its binding.
    void jumpPart(const BNFBinding& binding, const BNFConstants& constants, const std::string& from,
                  const std::string& to, const std::string& name);
    /// Whether a jump may leap to its target: a plain literal, searched for.
    static bool leapsToTarget(const BNFFindToken& jump, std::string& target);
    void nodeScope(const BNFNodeScope& directive, bool pushItem);
    /// The test that leaves out a call whose rule cannot begin with the next
    /// byte, before anything of the call runs, and the opening of the call's
    /// block; false (nothing written) when the rule's first bytes are unknown.
    bool firstBytesTest(const BNFClauseCall& call, int n);
    /// A static 256-bit set of bytes, for the runtime's byte tests.
    std::string byteSet(const BNFCharSet& bytes, const std::string& name);
    /// In an unbounded `[a | b | #readChar]*`, past the required iterations:
    /// the run of bytes that only the final `#readChar` can take is read at once.
    void fallbackRun(const BNFMultiplicity& repetition, int n, const std::string& iteration, int min);
};

} // namespace Quarnefold
