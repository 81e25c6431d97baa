// The interactive console: each input typed at the prompt is parsed and run
// at once on the project, and the functions and classes it declares stay for
// the inputs that follow. While a block is open the parse reads further lines
// and the prompt grows by one '>' per open block.
#pragma once

#include <string>

#include "parser/DtaScript.h"

namespace Quarnefold {

class DtaConsoleScript : public DtaScript {
public:
    /// `parent` is the driver's root block, so that what the leader script
    /// declared stays visible.
    explicit DtaConsoleScript(GrfBlock* parent);

    void traceEngine() override;
    /// Runs the console until "quit" or the end of the input.
    int execute(DtaScriptVariable& thisNode) override;

    void beforeParsingABlock(UtlTextStream& stream, GrfBlock& block) override;
    void afterParsingABlock(UtlTextStream& stream, GrfBlock& block) override;
    bool betweenCommands(UtlTextStream& stream, GrfBlock& block) override;
    void parseNonWordInstruction(UtlTextStream& stream, GrfBlock& block) override;
    void parseCallOrAssignment(const std::string& identifier, UtlTextStream& stream,
                               GrfBlock& block) override;

    /// Reads one complete input from the console into the stream, followed
    /// by the end mark '@'.
    void readInstructionLines(UtlTextStream& stream);

private:
    std::string prompt_;
};

} // namespace Quarnefold
