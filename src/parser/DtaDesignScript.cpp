/*
 * Runs a script over one input file and makes that file the execution context's current input for
 * as long as the run lasts. Both entry points, one taking the script's own file name and one an
 * explicit path, end in the same private run, which opens the stream, installs it and starts
 * either the parsed commands or a compiled body. An error leaving the run is rethrown with the
 * input position in front of its message.
 */
#include "parser/DtaDesignScript.h"

#include <memory>

#include "KXRuntime.h"
#include "UtlException.h"
#include "commands/GrfPredefinedProcedure.h"
#include "core/context/KXExecutionContext.h"
#include "core/context/Tracing.h"
#include "core/stream/UtlTextStream.h"
#include "parser/ParserSupport.h"

namespace Quarnefold {

UtlTextStream* DtaDesignScript::getCurrentInput() {
    return KXExecutionContext::getInputStream();
}

void DtaDesignScript::traceEngine() {
    if (getFilenamePtr() != nullptr)
        traceLine(std::string("free-parsing script \"") + getFilenamePtr() + "\":");
    else
        traceLine("free-parsing script (no filename):");
    traceInternalEngine();
}

int DtaDesignScript::parseFile(const char* inputFile, DtaScriptVariable& thisNode) {
    // The input's name is no script name: it names no target language, and a
    // nested run on the same script keeps the outer run's input.
    return run(inputFile ? inputFile : "", thisNode);
}

int DtaDesignScript::execute(DtaScriptVariable& thisNode) {
    const char* name = getFilenamePtr();
    return run(name ? name : "", thisNode);
}

int DtaDesignScript::run(const std::string& inputFile, DtaScriptVariable& thisNode) {
    auto input = std::make_unique<UtlTextStream>(inputFile, UtlTextStream::READ_FILE |
                                                                UtlTextStream::SEARCH_INCLUDE_PATHS);
    // The input is current for the run and closed on every way out.
    struct Closing {
        UtlTextStream& stream;
        ~Closing() { stream.close(); }
    } closing{*input};
    // Declared after the closing guard, so it is undone first: the outer input is current again
    // before this stream closes.
    KXInputStreamSwitch install(input.get());
    try {
        // The qualified call matters: a plain execute would dispatch back to this class and
        // recurse through run.
        if (compiledBody_ == nullptr) return DtaScript::execute(thisNode);
        return executeCompiled(*compiledBody_, thisNode);
    } catch (const UtlException& error) {
        throw UtlException(error.getTraceStack(),
                           (inputFile.empty() ? std::string("(unknown)") : inputFile) + "(" +
                               std::to_string(input->getLineNumber()) + "):" + UtlTextStream::endOfLine +
                               error.getMessage(),
                           false);
    }
}

void DtaDesignScript::parseInputProcedure(const std::string& name, GrfBlock& block, UtlTextStream& stream,
                                          MethodCaller& methodCaller) {
    const Builtin* row = GrfPredefinedProcedure::findProcedure(name);
    if (row == nullptr) parsing::fail(stream, "procedure '" + name + "' is not available in this build");
    parseProcedureCall(*row, block, stream, methodCaller);
}

} // namespace Quarnefold
