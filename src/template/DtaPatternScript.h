// The template script: literal text written to the output as it stands, with
// script parts between '@' (or "<%") and '@' (or "%>"). It owns the output
// file that its generations run through, and the parsing that every script
// kind with an output shares: literal text, written expressions, the output
// procedures, the redirection blocks, joint points and advices.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "parser/DtaScript.h"

namespace Quarnefold {

class DtaOutputFile;
class GrfAspectAdvice;

/// What the project's current script was before a template was built: a
/// template becomes the current script only while it runs.
struct DtaCurrentScriptBeforeTemplate {
    DtaCurrentScriptBeforeTemplate();
    DtaScript* saved;
};

class DtaPatternScript : private DtaCurrentScriptBeforeTemplate, public DtaScript {
public:
    explicit DtaPatternScript(bool scriptMode = false);
    DtaPatternScript(GrfBlock* parent, bool scriptMode);
    DtaPatternScript(EXECUTE_FUNCTION* compiledBody, bool scriptMode);
    ~DtaPatternScript() override;

    SCRIPT_TYPE getType() const override { return PATTERN_SCRIPT; }
    bool isTemplateScript() const override { return true; }
    void traceEngine() override;
    int execute(DtaScriptVariable& thisNode) override;
    int executeCompiledBody(DtaScriptVariable& thisNode);

    // --- running a generation ------------------------------------------------------
    /// Generates `outputFile` by running the template on `thisNode`.
    virtual int generate(const char* outputFile, DtaScriptVariable& thisNode);
    /// `output` holds the former text on entry, the generated one on success;
    /// no protected areas are read from the former text.
    virtual int generateString(std::string& output, DtaScriptVariable& thisNode);
    /// The same, keeping the protected areas of the former text as a
    /// regenerated file keeps those of its former content.
    int regenerateString(std::string& text, DtaScriptVariable& thisNode);
    /// Regenerates the text after each markup of `file`.
    virtual int expand(const char* file, DtaScriptVariable& thisNode);
    /// One markup of an expansion at output `position`: the script block it
    /// carries, run in script mode, else this template.
    int expandMarkup(const std::string& scriptText, int position, DtaScriptVariable& thisNode);

    DtaOutputFile& getOutputFile() { return *outputFile_; }
    /// A redirection block installs its own output file for its duration;
    /// answers the one it replaces.
    DtaOutputFile* swapOutputFile(DtaOutputFile* outputFile);
    void getProtectedAreaKeys(std::list<std::string>& names);
    void remainingProtectedAreas(std::list<std::string>& names);

    // --- parsing ---------------------------------------------------------------------
    bool betweenCommands(UtlTextStream& stream, GrfBlock& block) override;
    void parseNonWordInstruction(UtlTextStream& stream, GrfBlock& block) override;
    void parsePreprocessorDirective(const std::string& directive, UtlTextStream& stream,
                                    GrfBlock& block) override;
    void parseCallOrAssignment(const std::string& identifier, UtlTextStream& stream,
                               GrfBlock& block) override;
    void parseOutputProcedure(const std::string& name, GrfBlock& block, UtlTextStream& stream,
                              MethodCaller& methodCaller) override;
    void parseStatementModifier(const std::string& name, GrfBlock& block, UtlTextStream& stream) override;
    /// The project's template script of the target language.
    DtaScript* getTargetLanguageParser() override;
    virtual void parseJointPoint(GrfBlock& block, UtlTextStream& stream);
    virtual void parseAdvice(GrfBlock& block, UtlTextStream& stream);

    /// The variable that "#coverage" names below the node a generation runs
    /// on; generations may put one in for the execution report.
    ExprScriptVariable* getCoverageTarget() const { return coverageTarget_.get(); }
    void setCoverageTarget(std::unique_ptr<ExprScriptVariable> target) {
        coverageTarget_ = std::move(target);
    }

    /// Made to read the generated body of a template function: statements,
    /// in script mode.
    virtual void readGeneratedFunctionBody() { scriptMode_ = true; }

    bool isScriptMode() const { return scriptMode_; }
    void setScriptMode(bool scriptMode) { scriptMode_ = scriptMode; }

    /// The advices parsed by this script, which owns them.
    void adoptAdvice(std::unique_ptr<GrfAspectAdvice> advice);

private:
    /// The script part that opens at the input location is an expression to
    /// write when it is closed by a mark or by the end of the input.
    /// Points the output's coverage node at the target below `thisNode`, with
    /// the value `position`.
    void startCoverage(DtaScriptVariable& thisNode, int position);
    bool closeExpression(UtlTextStream& stream, GrfBlock& block, ExprPtr& expression);
    bool parseScriptPartExpression(const std::string& identifier, UtlTextStream& stream, GrfBlock& block);
    void readLiteralText(UtlTextStream& stream, GrfBlock& block);
    void parseGeneratedFile(GrfBlock& block, UtlTextStream& stream);
    void parseGeneratedString(GrfBlock& block, UtlTextStream& stream);
    void parseAppendedFile(GrfBlock& block, UtlTextStream& stream);

    bool scriptMode_ = false;
    int scriptModeStart_ = -1;
    /// The stream that scriptModeStart_ belongs to: an included file has its own.
    const UtlTextStream* scriptModeStream_ = nullptr;
    EXECUTE_FUNCTION* compiledBody_ = nullptr;
    std::unique_ptr<DtaOutputFile> ownOutputFile_;
    DtaOutputFile* outputFile_ = nullptr;
    std::vector<std::unique_ptr<GrfAspectAdvice>> advices_;
    /// The node that "#coverage" names below the node a generation runs on.
    std::unique_ptr<ExprScriptVariable> coverageTarget_;
};

/// Installs what template generation offers to the floors below: the script
/// factory of template scripts, the current-output slot and the hooks.
void installTemplateGeneration();

} // namespace Quarnefold
