// The interpreter as a command-line program: the one place that catches every
// failure of a run and turns it into a printed message and an exit code.
#include <exception>

#include "KXRuntime.h"
#include "UtlException.h"
#include "commands/Language.h"
#include "core/context/ConsoleHandlers.h"
#include "core/context/Tracing.h"
#include "core/context/UtlScriptCallStack.h"
#include "core/context/UtlTraceLog.h"
#include "tools/DtaCommandScript.h"

namespace Quarnefold {

EXECUTE_FUNCTION::~EXECUTE_FUNCTION() = default;

int KXRuntime::entryPoint(int argc, char** argv, EXECUTE_FUNCTION* compiledScript) {
    // Frames left by a script that ran before at the top level (a compiled
    // script's holder, executeStringQuiet) must not describe this run's
    // failures, nor this run's main scope the next ones.
    UtlScriptCallStack::Run ownStack;
    // The floors above install their script kinds and hooks with the table,
    // before the first script is read.
    language();
    int code = 0;
    {
        UtlTraceSession session;
        DtaCommandScript command;
        try {
            if (command.checkArguments(argc, argv, compiledScript)) {
                if (!command.isQuiet() && !command.isNologo()) {
                    traceLine(compiledScript != nullptr ? "Quarnefold v4.5.3 -- compiled script"
                                                        : "Quarnefold v4.5.3 -- script interpreter");
                    traceLine("type '-help' for the switches of the command line");
                }
                code = command.executeCommandLine(compiledScript) ? 0 : command.writeCGIErrorPage();
            }
        } catch (const UtlException& error) {
            traceLine(error.getMessage());
            traceText(error.getTraceStack());
            code = command.writeCGIErrorPage();
        } catch (const UtlExitException& exit) {
            code = exit.getCode();
        } catch (const std::exception& error) {
            traceLine(std::string("Fatal error: ") + error.what());
            code = command.writeCGIErrorPage();
        } catch (...) {
            traceLine("Fatal error: ellipsis exception");
            code = command.writeCGIErrorPage();
        }
        command.writeCGIReply();
    }
    console::flush();
    return code;
}

} // namespace Quarnefold
