// The interpreter's main program: it reads a command line into its fields,
// then runs the script mode it names. It is itself a script: the leader
// script, or the one-line script written for a file mode, is parsed into its
// root block and run from there.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "parser/DtaScript.h"

namespace Quarnefold {

class EXECUTE_FUNCTION;
class KXQuietOutput;

enum COMMAND_MODE : int {
    MODE_NONE = 0,
    MODE_COMPILE = 1,
    MODE_SCRIPT = 2,
    MODE_PARSE = 3,
    MODE_GENERATE = 4,
    MODE_EXPAND = 5,
    MODE_AUTOEXPAND = 6,
    MODE_TRANSLATE = 7,
    MODE_CPP_TO_TARGET = 8,
};

class DtaCommandScript : public DtaScript {
public:
    DtaCommandScript();
    ~DtaCommandScript() override;

    void traceEngine() override;
    /// Every warning text shows once again in this run.
    int execute(DtaScriptVariable& thisNode) override;

    /// False when the command line asks for nothing to run. A wrong command
    /// line throws an error whose message begins with "command-line processing: ".
    bool checkArguments(int argc, char** argv, EXECUTE_FUNCTION* compiledScript);
    bool parseCommandLine(int argc, char** argv, EXECUTE_FUNCTION* compiledScript);
    bool loadCommandsFile(const std::string& file, EXECUTE_FUNCTION* compiledScript);
    static void displayHelp();
    /// False when the run failed; the failure has been printed.
    bool executeCommandLine(EXECUTE_FUNCTION* compiledScript);
    /// The exit code of a failed run; behind a web server it also answers
    /// the request with a page that shows the traces.
    int writeCGIErrorPage();
    /// Behind a web server, the answer of a finished run: the header that the
    /// HTTP_ properties ask for, then the generated text. Nothing otherwise.
    void writeCGIReply();

    bool isQuiet() const { return quiet_; }
    bool isNologo() const { return nologo_; }
    int getMode() const { return mode_; }
    const std::string& getScriptFile() const { return scriptFile_; }
    const std::string& getOutputFile() const { return outputFile_; }

private:
    /// Behind a web server the request, not the arguments, says what to run.
    bool readCGIRequest(const std::string& method);
    /// "-cut=" + lengths separated by '|' + a blank + the arguments' text.
    bool parseSplitArgument(const char* argument, EXECUTE_FUNCTION* compiledScript);
    /// Runs the options of a built argument vector (element 0 unused).
    bool checkBuiltArguments(std::vector<std::string>& arguments, EXECUTE_FUNCTION* compiledScript,
                             bool split);
    void setMode(int mode, const char* option);
    /// The text of the one-line script of a file mode, empty for a leader script.
    std::string oneLineScript() const;
    /// The kind of script that the one-line script of the mode runs.
    int leaderKind() const;
    bool runMode(EXECUTE_FUNCTION* compiledScript);
    /// A script compiled ahead of time, run as the kind that the mode asks for.
    void runCompiledScript(EXECUTE_FUNCTION& compiledScript);
    void writeExecutionReport();

    std::string scriptFile_;
    std::string outputFile_;
    std::string inputFile_;
    int mode_ = MODE_NONE;
    bool console_ = true;
    bool debug_ = false;
    bool time_ = false;
    std::string cppProjectDirectory_;
    std::string cppExternalFile_;
    std::string quantifyFile_;
    std::string stdinFile_;
    std::string stdoutFile_;
    bool quiet_ = false;
    std::unique_ptr<KXQuietOutput> quietOutput_;
    bool nologo_ = false;
    int commandsDepth_ = 0;
};

} // namespace Quarnefold
