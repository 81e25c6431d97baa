// The free-parsing script: a common script that reads an input file by hand
// with the input-scanning built-ins. It accepts the four input procedures and
// the built-ins reserved for parse scripts, and an error it raises names the
// position reached in the input file.
#pragma once

#include "parser/DtaScript.h"

namespace Quarnefold {

class UtlTextStream;

class DtaDesignScript : public DtaScript {
public:
    /// With a script compiled ahead of time, its body runs in the place of
    /// the root block; whoever made it keeps it alive.
    explicit DtaDesignScript(GrfBlock* parent, EXECUTE_FUNCTION* compiledBody = nullptr)
        : DtaScript(parent, nullptr), compiledBody_(compiledBody) {}

    SCRIPT_TYPE getType() const override { return DESIGN_SCRIPT; }
    bool isParseScript() const override { return true; }
    void traceEngine() override;
    /// Runs on the file named by the script's file name, which is the
    /// current input meanwhile.
    int execute(DtaScriptVariable& thisNode) override;
    /// Runs the script on `thisNode` with `inputFile` as its input; the name
    /// belongs to this run, so a nested run leaves the outer one's alone.
    int parseFile(const char* inputFile, DtaScriptVariable& thisNode);
    using DtaScript::parseFile;

    void parseInputProcedure(const std::string& name, GrfBlock& block, UtlTextStream& stream,
                             MethodCaller& methodCaller) override;

    /// The current input of the execution context (the innermost run's input).
    static UtlTextStream* getCurrentInput();

private:
    int run(const std::string& inputFile, DtaScriptVariable& thisNode);

    EXECUTE_FUNCTION* compiledBody_ = nullptr;
};

} // namespace Quarnefold
