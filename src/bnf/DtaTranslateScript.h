// The translation script: a grammar whose parse writes an output, a
// generated file (header, protected areas) or a text, like a template. What
// the rules match may be copied to the output as it goes (`#implicitCopy`),
// through a function of one parameter when one is named.
#pragma once

#include "bnf/DtaBNFScript.h"

namespace Quarnefold {

class DtaTranslateScript : public DtaBNFScript {
public:
    explicit DtaTranslateScript(GrfBlock* parent = nullptr) : DtaBNFScript(parent) {}
    explicit DtaTranslateScript(EXECUTE_FUNCTION* compiledBody) : DtaBNFScript(compiledBody) {}

    SCRIPT_TYPE getType() const override { return TRANSLATE_SCRIPT; }
    bool isTemplateScript() const override { return true; }
    void traceEngine() override;
    int execute(DtaScriptVariable& thisNode) override;

    /// Translates a file into a generated file; answers the script's code.
    virtual int translate(const std::string& inputFile, const std::string& outputFile,
                          DtaScriptVariable& thisNode);
    /// Translates a text; on 0, `output` receives the translation.
    virtual int translateString(const std::string& input, std::string& output, DtaScriptVariable& thisNode);

    bool betweenCommands(UtlTextStream& stream, GrfBlock& block) override;
    void parseNonWordInstruction(UtlTextStream& stream, GrfBlock& block) override;
    void parseCallOrAssignment(const std::string& identifier, UtlTextStream& stream,
                               GrfBlock& block) override;
    void parseOutputProcedure(const std::string& name, GrfBlock& block, UtlTextStream& stream,
                              MethodCaller& methodCaller) override;
    DtaScript* getTargetLanguageParser() override;
    void parseBNFPreprocessorDirective(int startLocation, const std::string& directive, UtlTextStream& stream,
                                       GrfBlock& block) override;
    void parseOtherBNFDirective(UtlTextStream& stream, BNFClause& rule, GrfBlock& block,
                                const std::string& word, bool& continueMode, bool& noCase,
                                BNFStepper* stepper) override;

private:
    std::string output_;
    bool translateToFile_ = true;
    /// The copy functions of `#implicitCopy(f)` inside rules, owned here.
    std::vector<std::unique_ptr<ExprScriptExpression>> ruleCopyFunctions_;
};

} // namespace Quarnefold
