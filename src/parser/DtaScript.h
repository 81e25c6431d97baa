// The common script, and the base of every script kind: it reads script text
// into the commands of its root block and runs that block on a node.
//
// The parse is a recursive descent over a UtlTextStream. Script kinds change
// the parse only through the virtual operations below; every instruction of
// every kind goes through the one keyword table.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <tsl/robin_map.h>

#include "UtlException.h"
#include "commands/ExprScriptExpression.h"
#include "commands/ExprScriptVariable.h"
#include "commands/GrfBlock.h"

namespace Quarnefold {

class DtaScript;
class DtaScriptVariable;
class ExprScriptFunction;
class ExprScriptMotif;
class ExprScriptMotifPath;
class ExprScriptScriptFile;
class EXECUTE_FUNCTION;
class GrfForeach;
class GrfFunction;
class GrfPredefinedProcedure;
class UtlTextStream;
struct Builtin;

enum SCRIPT_TYPE : int {
    BNF_SCRIPT = 0,
    DESIGN_SCRIPT = 1,
    COMMON_SCRIPT = 2,
    PATTERN_SCRIPT = 3,
    TRANSLATE_SCRIPT = 4,
};

/// The root block of a script: it adds the "main scope" line to the trace of
/// an error that leaves it.
class GrfScriptBlock : public GrfBlock {
public:
    using GrfBlock::GrfBlock;
    int executeInternal(DtaScriptVariable& visibility) override;
    /// Runs the commands of `block` as those of a main scope; also the
    /// runner of the contexts that wrap a whole script.
    static int runMainScope(GrfBlock& block, DtaScriptVariable& visibility);

private:
    static UtlException withMainScopeLine(const GrfCommand& command, const UtlException& error);
};

/// The receiver of a procedure called in method style ("x.clearVariable();");
/// a procedure parser takes it over as its first argument.
using MethodCaller = ExprPtr;

class DtaScript {
public:
    /// A script whose root block sees the functions, classes and variables of
    /// `parent` (null for a top-level script); it becomes the project's
    /// current script until it dies.
    DtaScript(GrfBlock* parent, const char* fileName);
    virtual ~DtaScript();
    DtaScript(const DtaScript&) = delete;
    DtaScript& operator=(const DtaScript&) = delete;

    // --- kind ---------------------------------------------------------------
    virtual SCRIPT_TYPE getType() const { return COMMON_SCRIPT; }
    virtual bool isParseScript() const { return false; }
    virtual bool isTemplateScript() const { return false; }

    // --- running --------------------------------------------------------------
    virtual void traceEngine();
    virtual void traceInternalEngine();
    /// Runs the root block in a "##stack## script" frame over `thisNode`,
    /// which is the current "this" node meanwhile; answers its interruption code.
    virtual int execute(DtaScriptVariable& thisNode);
    /// Runs a translated body in the place of the root block, this script
    /// being the executing one meanwhile: what `extendExecutedScript` adds to
    /// the block then runs after the body, as it would after the commands.
    int executeCompiled(EXECUTE_FUNCTION& body, DtaScriptVariable& thisNode);

    // --- reading ----------------------------------------------------------------
    /// Reads a script file (a virtual file first, then the disk and the include
    /// paths) into `parent`, or into the root block when it is null.
    void parseFile(const char* fileName, GrfBlock* parent = nullptr, bool debug = false,
                   const std::string& quantifyFile = std::string());
    /// The same with `directory` as the current directory meanwhile.
    void parseFileInDirectory(const char* fileName, const std::string& directory);
    /// Reads a whole text into the root block.
    void parseStream(UtlTextStream& stream, bool debug = false,
                     const std::string& quantifyFile = std::string());
    /// Instructions until the end of the text, into `block`.
    void parseScript(UtlTextStream& stream, GrfBlock& block);
    /// "{" instructions "}" into the root block.
    void parseEmbeddedScript(UtlTextStream& stream);
    /// The body of a compound statement: a braced block, ';' or one instruction.
    void parseBlock(UtlTextStream& stream, GrfBlock& block);
    virtual void parseInstruction(UtlTextStream& stream, GrfBlock& block);

    // --- hooks of the script kinds ------------------------------------------------
    /// Statement keywords (numbered from 1 in their order) and the procedures
    /// that have a parse of their own (by a hash of their name); the names
    /// are the library's own constants.
    using KeywordTable = tsl::robin_map<std::string_view, int>;
    virtual KeywordTable& getParsingFunctionRegister();
    virtual void beforeParsingABlock(UtlTextStream&, GrfBlock&) {}
    virtual void afterParsingABlock(UtlTextStream&, GrfBlock&) {}
    /// Reads what a kind keeps between two instructions (template text).
    virtual bool betweenCommands(UtlTextStream&, GrfBlock&) { return false; }
    virtual void parseNonWordInstruction(UtlTextStream& stream, GrfBlock& block);
    virtual void parsePreprocessorDirective(const std::string& directive, UtlTextStream& stream,
                                            GrfBlock& block);
    virtual void parseCallOrAssignment(const std::string& identifier, UtlTextStream& stream, GrfBlock& block);

    /// The procedures that only some kinds accept; `name` is the procedure's.
    /// The common script refuses them.
    virtual void parseInputProcedure(const std::string& name, GrfBlock& block, UtlTextStream& stream,
                                     MethodCaller& methodCaller);
    virtual void parseOutputProcedure(const std::string& name, GrfBlock& block, UtlTextStream& stream,
                                      MethodCaller& methodCaller);
    /// generated_file, appended_file, generated_string.
    virtual void parseStatementModifier(const std::string& name, GrfBlock& block, UtlTextStream& stream);
    /// The BNF script that reads this script's target language.
    virtual DtaScript* getTargetLanguageParser();

    /// True when `name` was a keyword and its instruction has been parsed.
    bool parseKeyword(const std::string& name, UtlTextStream& stream, GrfBlock& block,
                      MethodCaller& methodCaller);
    /// Refuses a predefined function of another script kind.
    bool checkFunctionScriptKind(UtlTextStream& stream, const ExprScriptFunction& function);

    // --- expressions ----------------------------------------------------------------
    ExprPtr parseExpression(GrfBlock& block, UtlTextStream& stream);
    ExprPtr parseBooleanExpression(GrfBlock& block, UtlTextStream& stream);
    ExprPtr parseTernaryExpression(GrfBlock& block, UtlTextStream& stream);
    ExprPtr parseComparisonExpression(GrfBlock& block, UtlTextStream& stream);
    ExprPtr parseConcatenationExpression(GrfBlock& block, UtlTextStream& stream);
    ExprPtr parseArithmeticExpression(GrfBlock& block, UtlTextStream& stream);
    ExprPtr parseShiftExpression(GrfBlock& block, UtlTextStream& stream);
    ExprPtr parseFactorExpression(GrfBlock& block, UtlTextStream& stream);
    ExprPtr parseUnaryExpression(GrfBlock& block, UtlTextStream& stream);
    ExprPtr parseLiteralExpression(GrfBlock& block, UtlTextStream& stream);
    /// The concatenation level in string mode (template keys).
    ExprPtr parseStringConcatenation(GrfBlock& block, UtlTextStream& stream);
    /// After '#': LINE, FILE or evaluateVariable.
    ExprPtr parsePreprocessorLikeVariable(GrfBlock& block, UtlTextStream& stream);
    /// Null when no '{' follows.
    ExprPtr parseConstantTree(GrfBlock& block, UtlTextStream& stream);
    /// An assigned value: an expression, a constant tree, or both, the
    /// expression giving the tree's own value.
    ExprPtr parseConstantTreeItem(GrfBlock& block, UtlTextStream& stream);
    std::unique_ptr<ExprScriptMotif> parseMotifExpression(GrfBlock& block, UtlTextStream& stream);

    // --- variables and calls ----------------------------------------------------------
    /// A variable path; a method call after it goes to `methodCall` (a
    /// function) or `procedureCall` (a procedure command already appended).
    std::unique_ptr<ExprScriptVariable>
    parseVariableOrMethodCall(GrfBlock& block, UtlTextStream& stream,
                              std::unique_ptr<ExprScriptVariable> start,
                              std::unique_ptr<ExprScriptFunction>& methodCall, GrfCommand*& procedureCall);
    /// A variable path; a method call is refused.
    std::unique_ptr<ExprScriptVariable>
    parseVariableExpression(GrfBlock& block, UtlTextStream& stream,
                            std::unique_ptr<ExprScriptVariable> start = nullptr);
    /// The arguments of `call` after its '(' (or one unary argument without
    /// parentheses); `object` is the receiver of a method call.
    std::unique_ptr<ExprScriptFunction> parseCallParameters(GrfBlock& block, UtlTextStream& stream,
                                                            ExprPtr object,
                                                            std::unique_ptr<ExprScriptFunction> call,
                                                            ExprPtr templateKey, bool parenthesized);
    std::unique_ptr<ExprScriptScriptFile> parseScriptFileParameter(GrfBlock& block, UtlTextStream& stream,
                                                                   int scriptKind);
    std::unique_ptr<ExprScriptVariable> parseIndexName(GrfBlock& block, UtlTextStream& stream);

    // --- statements and declarations -----------------------------------------------------
    /// The index, options and container of a foreach, without its body.
    void parseForeachHeader(GrfBlock& block, UtlTextStream& stream, GrfForeach& foreach);
    GrfFunction* parseFunction(GrfBlock& block, UtlTextStream& stream, bool prototypeOnly);
    int parseParameterType(GrfBlock& block, UtlTextStream& stream);
    int parseClassReference(GrfBlock& block, UtlTextStream& stream, int typeWord);
    // --- target-language mode --------------------------------------------------
    void parseAlienScript(UtlTextStream& stream, GrfBlock& block);
    void parseAlienBlock(UtlTextStream& stream, GrfBlock& block);
    void parseAlienInstruction(UtlTextStream& stream, GrfBlock& block);
    /// Null when the target-language parser found no expression.
    ExprPtr parseAlienExpression(GrfBlock& block, UtlTextStream& stream);
    std::unique_ptr<ExprScriptVariable> parseAlienVariableExpression(GrfBlock& block, UtlTextStream& stream);
    /// Runs a target-language parser (a BNF script) on the stream from its
    /// input location into `tree`; installed by the BNF engine.
    static inline void (*targetLanguageRunner)(DtaScript& parser, UtlTextStream& stream,
                                               DtaScriptVariable& tree) = nullptr;

    // --- script kinds of higher floors -------------------------------------------
    /// Makes a script of a kind that a higher floor defines (template, BNF,
    /// translation) under `parent`; installed by those floors.
    static inline std::shared_ptr<DtaScript> (*scriptFactory)(int scriptKind, GrfBlock* parent) = nullptr;
    /// A script of any kind under `parent`; null when its floor is not built in.
    static std::shared_ptr<DtaScript> createScript(int scriptKind, GrfBlock* parent);
    /// Makes the readonly (`writefile` false) or writefile hook, which
    /// registers itself in the project; installed by template generation.
    static inline std::unique_ptr<GrfFunction> (*hookFactory)(bool writefile, GrfBlock* parent) = nullptr;

    /// The debugger and profiler contexts (`debug`, `quantify`, and the
    /// command line's -debug and -quantify); installed by the tools floor. A
    /// null report file sends the profiler's report to the console.
    static inline std::unique_ptr<GrfBlock> (*debuggerFactory)(GrfBlock* parent) = nullptr;
    static inline std::unique_ptr<GrfBlock> (*profilerFactory)(GrfBlock* parent,
                                                               ExprPtr reportFile) = nullptr;

    /// A procedure call after its name, by the kinds of its row's parameters;
    /// into `made` when a kind builds its own command for the row.
    void parseProcedureCall(const Builtin& row, GrfBlock& block, UtlTextStream& stream,
                            MethodCaller& methodCaller,
                            std::unique_ptr<GrfPredefinedProcedure> made = nullptr);

    // --- state ---------------------------------------------------------------------------
    const char* getFilenamePtr() const { return fileName_; }
    void setScriptFileName(const char* fileName);
    const std::string& getTargetLanguage() const { return targetLanguage_; }
    GrfScriptBlock& getBlock() { return block_; }
    const GrfScriptBlock& getBlock() const { return block_; }
    DtaScript* getPreviousScript() const { return previous_; }
    /// The newest living script, null when none.
    static DtaScript* getCurrentScript();
    /// The innermost script being executed, null when none runs.
    static DtaScript* getExecutingScript() { return executingScript_; }
    /// Where the source position is recorded on new commands.
    void recordLocation(GrfCommand& command, const UtlTextStream& stream) const;
    /// Appends `command` with its source position and answers it.
    template <class C>
    C& append(GrfBlock& block, std::unique_ptr<C> command, const UtlTextStream& stream) {
        C& made = *command;
        recordLocation(made, stream);
        block.add(std::move(command));
        return made;
    }

    /// Sets the function whose body is parsed; the previous one comes back
    /// when the scope ends.
    class FunctionScope {
    public:
        FunctionScope(DtaScript& script, const std::string& name, const std::string& key, bool generic);
        ~FunctionScope();
        FunctionScope(const FunctionScope&) = delete;
        FunctionScope& operator=(const FunctionScope&) = delete;

    private:
        DtaScript& script_;
        std::string name_, key_;
        bool generic_;
    };

    // --- registries ------------------------------------------------------------------------
    static void registerCompiledScript(const char* name, EXECUTE_FUNCTION* script);
    /// Looked up under the name cut at its first '.'.
    static EXECUTE_FUNCTION* getRegisteredScript(const char* fileName);
    /// The interned copy of a script file name; stable for the process.
    static const char* internFileName(const std::string& fileName);
    /// Cleared by "-nowarn undeclvar": no warning for an undeclared variable.
    static inline bool warnUndeclaredVariables = true;

protected:
    /// The identifier dispatch of one instruction, without `betweenCommands`.
    void parseWordInstruction(const std::string& identifier, UtlTextStream& stream, GrfBlock& block);
    /// Prints a parser warning once per text.
    void warnOnce(const std::string& text) const;

    // The parsers that script kinds reuse.
    friend class FunctionScope;
    void parseStatement(int code, const std::string& name, GrfBlock& block, UtlTextStream& stream);
    void parseDeprecatedInclude(UtlTextStream& stream, GrfBlock& block);

    // statement parsers
    void parseForeach(GrfBlock& block, UtlTextStream& stream);
    void parseSelect(GrfBlock& block, UtlTextStream& stream);
    void parseIf(GrfBlock& block, UtlTextStream& stream);
    void parseWhile(GrfBlock& block, UtlTextStream& stream);
    void parseDo(GrfBlock& block, UtlTextStream& stream);
    void parseSwitch(GrfBlock& block, UtlTextStream& stream);
    void parseTry(GrfBlock& block, UtlTextStream& stream);
    void parseFinally(GrfBlock& block, UtlTextStream& stream);
    void parseReturn(GrfBlock& block, UtlTextStream& stream);
    void parseExit(GrfBlock& block, UtlTextStream& stream);
    void parseNop(GrfBlock& block, UtlTextStream& stream);
    void parseLocalOrGlobal(GrfBlock& block, UtlTextStream& stream, bool global);
    void parseLocalReference(GrfBlock& block, UtlTextStream& stream);
    void parseSet(GrfBlock& block, UtlTextStream& stream);
    void parseInsert(GrfBlock& block, UtlTextStream& stream);
    void parseSetAllOrMerge(GrfBlock& block, UtlTextStream& stream, bool merge);
    void parseReference(GrfBlock& block, UtlTextStream& stream);
    void parsePushItem(GrfBlock& block, UtlTextStream& stream);
    void parseBlockModifier(int code, const std::string& name, GrfBlock& block, UtlTextStream& stream);
    void parseForfile(GrfBlock& block, UtlTextStream& stream);
    void parseDeclare(GrfBlock& block, UtlTextStream& stream);
    void parseHook(GrfBlock& block, UtlTextStream& stream, bool writefile);
    /// After "{{": the template script that writes the body of each instantiation.
    void parseTemplateBody(GrfBlock& block, UtlTextStream& stream, GrfFunction& function);
    void parseExternal(GrfBlock& block, UtlTextStream& stream);
    void parseClass(GrfBlock& block, UtlTextStream& stream);
    ExprPtr parseConstantLiteral(GrfBlock& block, UtlTextStream& stream);

    // expression helpers
    bool tryTemplateKey(GrfBlock& block, UtlTextStream& stream, ExprPtr& key);
    /// The depth of an operator tree built by this parse (1 for a leaf).
    int depthOf(const ExprPtr& expression) const;
    /// Records the depth of a new operator node; refuses a tree so deep that
    /// evaluating or freeing it would run the native stack out.
    ExprPtr tracked(UtlTextStream& stream, ExprPtr node, int depth);
    ExprPtr parseFunctionCallLiteral(const std::string& name, ExprPtr key, GrfBlock& block,
                                     UtlTextStream& stream);
    std::unique_ptr<ExprScriptMotif> parseMotifAnd(GrfBlock& block, UtlTextStream& stream);
    std::unique_ptr<ExprScriptMotif> parseMotifConcatenation(GrfBlock& block, UtlTextStream& stream);
    std::unique_ptr<ExprScriptMotif> parseMotifPath(GrfBlock& block, UtlTextStream& stream);
    std::unique_ptr<ExprScriptMotifPath> parseMotifStep(GrfBlock& block, UtlTextStream& stream);

    // target language
    void requestTargetLanguage(UtlTextStream& stream, const char* type, DtaScriptVariable& tree);
    void convertTargetLanguageItems(UtlTextStream& stream, DtaScriptVariable& tree, GrfBlock& block);
    std::string parseAlienTypeName(UtlTextStream& stream);

    // preprocessor
    void parseInclude(UtlTextStream& stream, GrfBlock& block);
    void parseLineDirective(UtlTextStream& stream);
    void parseSyntaxDirective(UtlTextStream& stream, GrfBlock& block);
    void parseReferenceDirective(UtlTextStream& stream);
    void parseAttachDirective(UtlTextStream& stream);
    void writeAttachedChecksums(const std::string& fileName, const std::map<int, int>& positions);

private:
    static inline DtaScript* executingScript_ = nullptr;
    DtaScript* previous_ = nullptr;
    std::string savedVersion_;
    std::string savedMarkupKey_;
    std::string savedMarkupValue_;
    const char* fileName_ = nullptr;
    std::vector<GrfBlock*> blocksBeingParsed_;
    /// Set while a numeric expression ('$' ... '$') is read.
    bool numericMode_ = false;
    std::set<std::string> includedFiles_;
    std::string functionName_;
    std::string functionKey_;
    bool functionGeneric_ = false;
    /// The function whose body is being read from its declaration: its
    /// plain names are bound to their slots (`GrfFunction::bindSlot`). Null
    /// elsewhere, as in code read while a script runs.
    GrfFunction* slotFunction_ = nullptr;
    std::string targetLanguage_;
    /// One list per file being read: an include keeps its own.
    std::vector<std::map<int, int>> attachPositions_;
    /// Offsets where a template-key trial failed, so a trial runs once.
    std::set<int> failedKeyTrials_;
    std::map<const ExprScriptExpression*, int> expressionDepths_;
    int expressionNesting_ = 0;
    int trialDepth_ = 0;
    GrfScriptBlock block_;
};

} // namespace Quarnefold
