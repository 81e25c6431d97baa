/*
 * Turns a command line into fields and project settings, then carries out the run they describe.
 * Argument checking chooses between a CGI request, a split argument and the ordinary switches,
 * which leave behind a mode, file names and flags. Execution reads those fields, so parsing has to
 * come first. It installs the redirected files and the remote debugger, runs the mode, then opens
 * the console and writes the report if asked. An interpreted mode such as generation becomes a
 * one-line script that this object parses and executes itself, while a compiled leader is run by
 * the script class of its mode.
 */
#include "tools/DtaCommandScript.h"

#include <chrono>
#include <map>
#include <vector>

#include "KXRuntime.h"
#include "UtlException.h"
#include "bnf/DtaBNFScript.h"
#include "bnf/DtaTranslateScript.h"
#include "commands/GrfFunction.h"
#include "commands/VariableLookup.h"
#include "core/context/ConsoleHandlers.h"
#include "core/context/Tracing.h"
#include "core/files/IncludePaths.h"
#include "core/node/DtaNodeContext.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "core/text/Numbers.h"
#include "cpp/CppCompileContext.h"
#include "cpp/CppExternalStub.h"
#include "platform/Environment.h"
#include "template/DtaPatternScript.h"
#include "tools/DtaConsoleScript.h"

namespace Quarnefold {

namespace {

// Changes ASCII letters only, whatever the locale; other bytes pass through. Switches and warning
// types are compared in this form, while their values keep the case typed.
std::string lower(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return result;
}

bool endsWith(std::string_view text, std::string_view end) {
    // The size test must come first: with a text shorter than the ending, the subtraction would
    // wrap round and substr would throw.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Never returns, so callers can test a value and go on using it without an else branch.
[[noreturn]] void commandLineError(const std::string& message) {
    throw UtlException("command-line processing: " + message);
}

std::string withSlash(const std::string& directory) {
    // An empty directory stays empty, since adding the slash would turn it into the file system's
    // root. "lib" becomes "lib/", and "lib/" or "lib\" is left as it is.
    if (directory.empty() || directory.back() == '/' || directory.back() == '\\') return directory;
    return directory + "/";
}

// A string literal of the one-line scripts, with C escapes.
std::string literal(const std::string& text) {
    // File names are pasted into script text that is parsed again, so quotes and backslashes in
    // them have to be escaped here.
    UtlTextStream stream;
    stream.writeStringLiteral(text);
    return stream.getText();
}

// A failure of the run, in one piece to the console handler when one is
// installed. A remote debugger that is lost meanwhile hands over to the
// local console, which then shows both.
void printFailure(const UtlException& error) {
    if (KXExternalHandling* handler = KXExternalHandling::getCurrent()) {
        try {
            handler->traceLine(error.getMessage() + "\n" + error.getTraceStack());
            return;
        } catch (const UtlException& lost) {
            // Only the loss is traced here; control then falls through to the two calls below,
            // which trace the original failure.
            traceLine(lost.getMessage());
        }
    }
    traceLine(error.getMessage());
    traceText(error.getTraceStack());
}

} // namespace

DtaCommandScript::DtaCommandScript() : DtaScript(nullptr, nullptr) {}

DtaCommandScript::~DtaCommandScript() = default;

void DtaCommandScript::traceEngine() {
    traceLine("Command script:");
    traceInternalEngine();
}

int DtaCommandScript::execute(DtaScriptVariable& thisNode) {
    DtaGlobalProject::getInstance().clearWarnings();
    return DtaScript::execute(thisNode);
}

// A CGI request is recognised by both environment variables together and takes precedence, so the
// arguments are then ignored. The split argument counts only when it stands alone and is spelled
// in lower case. Everything else is an ordinary command line.
bool DtaCommandScript::checkArguments(int argc, char** argv, EXECUTE_FUNCTION* compiledScript) {
    std::string gateway, method;
    if (platform::getEnvironment("GATEWAY_INTERFACE", gateway) &&
        platform::getEnvironment("REQUEST_METHOD", method))
        return readCGIRequest(method);
    if (argc == 2 && argv[1] != nullptr && std::string_view(argv[1]).substr(0, 5) == "-cut=")
        return parseSplitArgument(argv[1], compiledScript);
    return parseCommandLine(argc, argv, compiledScript);
}

void DtaCommandScript::setMode(int mode, const char* option) {
    if (mode_ != MODE_NONE)
        commandLineError(std::string("'") + option +
                         "' isn't allowed: another script mode has already been specified");
    mode_ = mode;
}

// Reads the arguments from left to right and throws at the first one it can't accept. Many
// switches act on the project or on static flags as soon as they are read. Definitions, include
// paths, the working path, -fast and -console are collected in locals and applied after the loop,
// so their position on the line doesn't matter.
bool DtaCommandScript::parseCommandLine(int argc, char** argv, EXECUTE_FUNCTION* compiledScript) {
    // The interactive console is the default when there is nothing to run. Each switch that names
    // a script to run turns it off again, and a compiled program starts with it off.
    console_ = compiledScript == nullptr;
    scriptFile_.clear();
    inputFile_.clear();
    outputFile_.clear();
    cppProjectDirectory_.clear();
    mode_ = MODE_NONE;
    quiet_ = false;
    std::string workingPath;
    std::vector<std::string> includePaths;
    // Keyed by name, so when a property is defined twice the later value wins.
    std::map<std::string, std::string> definitions;
    bool fast = false;
    bool consoleOption = false;
    DtaGlobalProject& project = DtaGlobalProject::getInstance();

    int i = 1;
    // Shortcut form: a script file may come first without a switch. A compiled program skips this,
    // since it is its own leader and its first word is an ordinary argument.
    if (argc >= 2 && compiledScript == nullptr && argv[1][0] != '-') {
        std::string_view leader(argv[1]);
        // Five characters mean at least one before the four of the extension, so ".gen" alone
        // isn't taken as a script. The comparison is case-sensitive. A name that doesn't match
        // reaches the loop below, which rejects it for lacking a dash.
        if (leader.size() >= 5 && (endsWith(leader, ".qft") || endsWith(leader, ".qfp") ||
                                   endsWith(leader, ".qfs") || endsWith(leader, ".gen"))) {
            scriptFile_ = leader;
            if (endsWith(leader, ".qfp")) {
                if (argc < 3 || argv[2][0] == '-')
                    commandLineError("input filename expected after the BNF parsing script");
                inputFile_ = argv[2];
                mode_ = MODE_PARSE;
                // The index moves past both file names. With "g.qfp data.txt x -quiet", the input
                // is data.txt, "x" goes into _ARGS, and the loop of switches starts at "-quiet".
                i = 3;
            } else {
                mode_ = MODE_SCRIPT;
                i = 2;
            }
        }
    }
    // Tested before the general loop because it replaces the whole command line: the count of
    // three is the program, the switch and the file. Found anywhere later, the switch is an error.
    if (argc >= 2 && lower(argv[1]) == "-commands") {
        if (argc != 3) commandLineError("'-commands' expects a file name and nothing else behind");
        return loadCommandsFile(argv[2], compiledScript);
    }
    if (!scriptFile_.empty() || compiledScript != nullptr) {
        console_ = false;
        // Plain words that follow the leader become script arguments up to the first switch. The
        // global array is created here only if there is at least one such word.
        if (i < argc && argv[i][0] != '-') {
            DtaScriptVariable& args = project.setGlobalVariable("_ARGS", PARAMETER_NODE);
            for (; i < argc && argv[i][0] != '-'; ++i)
                args.pushItem(argv[i]);
        }
    }

    // Tells whether word k exists and can serve as a value. A leading dash marks the next switch
    // unless the caller allows it. An empty word has no dash and so counts as present.
    auto has = [&](int k, bool dashAllowed = false) {
        return k < argc && (dashAllowed || argv[k][0] != '-');
    };
    for (; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument[0] != '-') {
            if (argument == "?") {
                displayHelp();
                console_ = false;
                quiet_ = true;
                continue;
            }
            throw UtlException("a command always begins with a '-', so invalid parameter '" + argument + "'");
        }
        // One or two leading dashes are accepted, so "--quiet" equals "-quiet". A lone "-" or "--"
        // leaves an empty name and ends as an unknown option. The name as typed is kept for that
        // error message.
        std::string name = argument.substr(argument.size() > 1 && argument[1] == '-' ? 2 : 1);
        std::string option = lower(name);
        // A missing value is the option's "expected" error; an empty argument
        // is a value.
        auto value = [&](const std::string& message, bool dashAllowed = false) -> std::string {
            if (!has(i + 1, dashAllowed)) commandLineError(message);
            // The index advances only once the value is known to be there; the loop's own
            // increment then steps past it to the next switch.
            return argv[++i];
        };
        // A file, a directory or a property to define: an empty name names
        // nothing, and taking it would silently drop the work or change the mode.
        auto nameValue = [&](const std::string& message) -> std::string {
            std::string name = value(message);
            if (name.empty()) commandLineError(message);
            return name;
        };
        if (option == "args") {
            // The array is set even when no words follow. Reading stops at the first word with a
            // dash, so a script argument that begins with one can't be passed this way.
            DtaScriptVariable& args = project.setGlobalVariable("_ARGS", PARAMETER_NODE);
            while (has(i + 1))
                args.pushItem(argv[++i]);
        } else if (option == "autoexpand") {
            // The name is read before the mode is set, so a missing file is reported ahead of a
            // clash of modes. The other mode switches keep the same order for their script name.
            std::string file = nameValue("filename expected after '-autoexpand'");
            setMode(MODE_AUTOEXPAND, "-autoexpand");
            scriptFile_ = file;
            console_ = false;
        } else if (option == "c++") {
            std::string directory = nameValue("directory expected after '-c++'");
            // This switch sets no mode, so it can be combined with one: the script is run first
            // and translated afterwards. The directory field is shared with '-c++2target', so the
            // two can't both appear.
            if (!cppProjectDirectory_.empty())
                commandLineError("C++ project directory is given twice (switch '-c++')");
            cppProjectDirectory_ = directory;
            if (has(i + 1)) project.setHomeDirectory(argv[++i]);
            console_ = false;
        } else if (option == "c++2target") {
            std::string script = nameValue("script filename expected after '-c++2target'");
            setMode(MODE_CPP_TO_TARGET, "-c++2target");
            scriptFile_ = script;
            std::string directory = nameValue("directory expected after '-c++2target'");
            if (!cppProjectDirectory_.empty())
                commandLineError("C++ project directory is given twice (switch '-c++2target')");
            cppProjectDirectory_ = directory;
            if (has(i + 1)) {
                std::string language = argv[++i];
                // The language may carry an option after '='. "lang=opt" sets the language to
                // "lang" and stores "opt" as a property among the definitions, which reach the
                // project after the loop.
                auto equal = language.find('=');
                if (equal != std::string::npos) {
                    definitions["c++2target-property"] = language.substr(equal + 1);
                    language = language.substr(0, equal);
                }
                // The language is kept by the project, so one that is already set there counts as
                // well. Repeating the same name is accepted; a different one is refused.
                if (!project.getTargetLanguage().empty() && project.getTargetLanguage() != language)
                    commandLineError("do not specify more than one target language (switch '-c++2target')");
                project.setTargetLanguage(language);
            }
            console_ = false;
        } else if (option == "c++external") {
            std::string file = nameValue("C++ filename expected after '-c++external'");
            if (!cppExternalFile_.empty()) commandLineError("C++ filename is given twice for server pages");
            cppExternalFile_ = file;
        } else if (option == "commands") {
            commandLineError("'-commands' must be the first argument");
        } else if (option == "commentbegin") {
            // A dash is allowed at the start of these two values because a comment marker may
            // itself begin with one, as "--" does.
            project.setCommentBegin(
                value("format of a beginning of comment expected after '-commentBegin'", true));
        } else if (option == "commentend") {
            project.setCommentEnd(value("end of comment format expected after '-commentEnd'", true));
        } else if (option == "compile") {
            std::string script = nameValue("script filename expected after '-compile'");
            setMode(MODE_COMPILE, "-compile");
            scriptFile_ = script;
            console_ = false;
        } else if (option == "console") {
            consoleOption = true;
        } else if (option == "debug") {
            debug_ = true;
            // Turned on while switches are read, hence before runMode parses the script, so that
            // its commands can carry their locations. '-quantify' and '-time' do the same.
            GrfCommand::recordSourceLocations = true;
            if (has(i + 1)) {
                std::string remote = argv[++i];
                // The remote address is optional. "box:4000" gives host "box" and port 4000, and
                // ":4000" gives an empty host. Port 0 is refused, as execution connects only when
                // the port is positive.
                auto colon = remote.find(':');
                if (colon == std::string::npos)
                    commandLineError("':' expected to separate host and port after '-debug'");
                std::string portText = remote.substr(colon + 1);
                int port = parseInt(portText);
                if (port < 1 || port > 65535) commandLineError("valid socket port expected after '-debug'");
                project.setRemoteDebug(remote.substr(0, colon), port);
            }
        } else if (option == "define" || option == "d") {
            std::string definition = nameValue("define target expected after '-define'");
            // Only the first '=' separates. "A=1=2" defines A as "1=2", "A=" defines it as empty,
            // "A" alone defines it as "A", and "=1" is an error for want of a name.
            auto equal = definition.find('=');
            if (equal == 0)
                throw UtlException("target name expected on the left side of '=' for define directive");
            if (equal == std::string::npos)
                definitions[definition] = definition;
            else
                definitions[definition.substr(0, equal)] = definition.substr(equal + 1);
        } else if (option == "expand" || option == "generate") {
            const char* display = option == "expand" ? "-expand" : "-generate";
            std::string script = nameValue(std::string("script filename expected after '") + display + "'");
            // Both switches take the same two file names and differ only in mode, from which
            // oneLineScript later chooses the procedure to call.
            setMode(option == "expand" ? MODE_EXPAND : MODE_GENERATE, display);
            scriptFile_ = script;
            outputFile_ =
                nameValue(std::string("generated filename expected after '") + display + " <patternFile>'");
            console_ = false;
        } else if (option == "fast") {
            fast = true;
        } else if (option == "genheader") {
            project.setGenerationHeader(value("comment expected after '-genheader'"));
        } else if (option == "help") {
            displayHelp();
            console_ = false;
            quiet_ = true;
        } else if (option == "home") {
            project.setHomeDirectory(value("Quarnefold path expected after '-home'"));
        } else if (option == "i") {
            includePaths.push_back(withSlash(value("include path expected after '-I'")));
        } else if (option == "insert") {
            std::string variable = value("variable expected after '-insert'");
            std::string text = value("value expected after '-insert'");
            // The variable is named from the project root: no declaration to warn about.
            std::unique_ptr<ExprScriptVariable> path;
            UtlTextStream stream{std::string_view(variable)};
            {
                // Silences output only while the path is parsed; the inner braces end it before
                // the errors below can be thrown.
                KXQuietOutput quiet;
                DtaScript parser(nullptr, nullptr);
                path = parser.parseVariableExpression(parser.getBlock(), stream);
            }
            // The parser stops where the path ends, so unread text means the argument was more
            // than a variable.
            if (stream.getInputLocation() != stream.getSize())
                throw UtlException("option '-insert': syntax error on the variable expression");
            DtaScriptVariable& root = project.getRoot();
            // The value is set at once, so the node is in the tree before any script runs. If no
            // node comes back, nothing is set.
            if (DtaScriptVariable* node = insertVariable(root, *path)) node->setValue(text);
        } else if (option == "nologo") {
            nologo_ = true;
        } else if (option == "nowarn") {
            std::string types = value("warning types expected after '-nowarn'");
            size_t start = 0;
            // Goes through the types separated by '|'. Each piece has to be a known type, so a
            // trailing bar, as in "undeclvar|", is an error because of the empty piece behind it.
            for (;;) {
                size_t bar = types.find('|', start);
                std::string piece =
                    types.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
                if (lower(piece) != "undeclvar") commandLineError("invalid warning type passed to '-nowarn'");
                project.disableWarning(piece);
                DtaScript::warnUndeclaredVariables = false;
                if (bar == std::string::npos) break;
                start = bar + 1;
            }
        } else if (option == "parsebnf") {
            std::string script = nameValue("script filename expected after '-parseBNF'");
            setMode(MODE_PARSE, "-parseBNF");
            scriptFile_ = script;
            inputFile_ = nameValue("input filename expected after '-parseBNF <BNF-parsing-script>'");
            console_ = false;
        } else if (option == "path") {
            workingPath = withSlash(value("working path expected after '-path'"));
        } else if (option == "quantify") {
            // The file name is optional; without one the field holds the word "true". It is passed
            // on to the parse calls of runMode.
            quantifyFile_ = has(i + 1) ? argv[++i] : "true";
            GrfCommand::recordSourceLocations = true;
        } else if (option == "quiet") {
            quiet_ = true;
        } else if (option == "report") {
            std::string file = nameValue("output file name expected after '-report'");
            int flags = parseInt(value("flag expected as the second argument of '-report'"));
            // The flags are a sum of bits, so 3 asks for both generated files (1) and parsed files
            // (2). Zero would ask for nothing and is refused along with negative numbers.
            if (flags < 1) commandLineError("invalid flag passed to '-report'");
            project.setReport(file, flags);
        } else if (option == "script") {
            std::string script = nameValue("script filename expected after '-script'");
            setMode(MODE_SCRIPT, "-script");
            scriptFile_ = script;
            console_ = false;
        } else if (option == "stack") {
            int depth = parseInt(value("depth expected after '-stack'"));
            if (depth < 1) commandLineError("invalid depth given after '-stack'");
            // The limit is a static of GrfFunction, so it applies to every script of the process,
            // not just this one.
            GrfFunction::maxCallDepth = depth;
        } else if (option == "stdin") {
            stdinFile_ = nameValue("filename expected after '-stdin'");
        } else if (option == "stdout") {
            stdoutFile_ = nameValue("filename expected after '-stdout'");
        } else if (option == "time") {
            time_ = true;
            GrfCommand::recordSourceLocations = true;
        } else if (option == "translate") {
            std::string script = nameValue("filename of a BNF parsing script expected after '-translate'");
            setMode(MODE_TRANSLATE, "-translate");
            scriptFile_ = script;
            // Translation is the one mode that fills both the input and the output field, which
            // oneLineScript has to take into account.
            inputFile_ = nameValue("source file expected after '-translate <BNF-script>'");
            outputFile_ = nameValue("generated file expected after '-translate <BNF-script> <source-file>'");
            console_ = false;
        } else if (option == "varexist") {
            DtaScriptVariable::setVarExistWarning(true);
        } else if (option == "verbose") {
            project.setVerbose(true);
        } else if (option == "version") {
            project.setVersion(value("version name expected after '-version'"));
        } else {
            commandLineError("unknown option '-" + name + "'");
        }
    }

    // Reached only when every argument was accepted. The include paths are handed over as a whole
    // list, in the order given, even when it is empty.
    project.setWorkingPath(workingPath.empty() ? "./" : workingPath);
    UtlIncludePaths::setIncludePaths(includePaths);
    // Each command line brings its own properties: none of an earlier one stays.
    project.clearProperties();
    for (const auto& [key, text] : definitions)
        project.setProperty(key, text);
    project.setFast(fast);
    // Applied last because the mode switches turn the console off. "-console -script a.qfs" and
    // "-script a.qfs -console" therefore both open it after the run.
    if (consoleOption) console_ = true;
    return true;
}

void DtaCommandScript::displayHelp() {
    // Nothing ties this table to the chain of options in parseCommandLine, so a switch that is
    // added or changed there has to be edited here as well.
    static const char* const lines[] = {
        "Common usages:",
        "\t<scriptFile> <arg1> ... <argN> [<switch>]*",
        "\t-script <scriptFile> -I ... -D ...",
        "\t-generate <patternFile> <generatedFile>",
        "\t-expand <patternFile> <generatedFile>",
        "\t-parseBNF <BNF-File> <parsedFile>",
        "Alphabetical detailed list of all switches:",
        "  -args '['<arg>']*': the arguments that the script reads in the global",
        "    array '_ARGS', up to the next switch.",
        "  -autoexpand <file-to-expand>: expands the file from the templates it",
        "    names itself, as the script procedure 'autoexpand()' does.",
        "  -c++ <generated-project-path> <Quarnefold-path>?: translates the leader",
        "    script into a C++ project in the given directory.",
        "  -c++2target <script-file> <generated-project-path> <target-language>?:",
        "    translates the script to C++, then into the target language with the",
        "    scripts of that language under the home directory; the script is not",
        "    run.",
        "  -c++external <filename>: writes the C++ header and body of a stub for",
        "    the functions that scripts declare 'external'.",
        "  -commentBegin <format>: the text that begins a comment in generated files.",
        "  -commentEnd <format>: the text that ends a comment in generated files.",
        "  -compile <scriptFile>: parses the script and reports its errors, without",
        "    running it.",
        "  -commands <commandFile>: reads the command line from a file; must be the",
        "    only switch.",
        "  -console: opens the interactive console after the run.",
        "  -debug [<remote>]?: runs the script under the debugger; '<hostname>:<port>'",
        "    connects to a debugger listening there, and ':<port>' waits on every",
        "    address for one debugger to connect. There is no authentication:",
        "    whoever connects can run any command with the rights of this process.",
        "  -define VAR=<value> or -D ...: defines a property that the script reads",
        "    with 'getProperty()'; without '=' the value is the name itself.",
        "  -expand <pattern-script> <file-to-expand>: expands the file, as the script",
        "    procedure 'expand()' does.",
        "  -fast: rewrites generated files without saving a private copy of their",
        "    former content first.",
        "  -generate <pattern-script> <file-to-generate>: generates the file, as the",
        "    script procedure 'generate()' does.",
        "  -genheader <text>: writes a generation header carrying the text at the",
        "    top of every generated file.",
        "  -help or ?: prints this help.",
        "  -home <Quarnefold-path>: the installation directory, where target-language",
        "    scripts are found.",
        "  -I <path>: adds a directory in which relative file names are looked up.",
        "  -insert <variable_expression> <value>: sets a node of the tree before the",
        "    run.",
        "  -nologo: prints no banner.",
        "  -nowarn <warnings>: silences warnings; 'undeclvar' silences the warning",
        "    about undeclared variables.",
        "  -parseBNF <BNF-parsing-script> <source-file>: parses the file, as the",
        "    script procedure 'parseAsBNF()' does.",
        "  -path <path>: the working path, which scripts read with 'getWorkingPath()'",
        "    ('./' by default).",
        "  -quantify [<outputFile>]?: profiles the run; the report goes to the",
        "    console or to an HTML file.",
        "  -quiet: prints no banner.",
        "  -report <report-file> <request-flag>: writes an execution report; the",
        "    flags add up: 1 generated files, 2 parsed files, 4 and 8 the coverage",
        "    of '#coverage' and '#matching', 16 and 32 the coverage of every output",
        "    and input file.",
        "  -script <script-file>: runs the script.",
        "  -stack <depth>: the depth of nested calls allowed (1000 by default).",
        "  -stdin <filename>: the console input is read from the file.",
        "  -stdout <filename>: the console output is written into the file.",
        "  -time: prints the execution time.",
        "  -translate <translation-script> <source-file> <file-to-generate>:",
        "    translates the file, as the script procedure 'translate()' does.",
        "  -varexist: warns when a variable is read before it exists.",
        "  -verbose: traces more of what happens.",
        "  -version <version-name>: the version that scripts read with 'getVersion()'.",
        "",
    };
    for (const char* line : lines)
        traceLine(line);
}

// Builds the call that stands for the mode, or returns no text when the script file itself is to
// be parsed, as for -script, -compile and -c++2target. For "-translate t.qfp a.txt b.txt" the
// result is translate("t.qfp", project, "a.txt", "b.txt");
std::string DtaCommandScript::oneLineScript() const {
    // The output name is tested before the input name because translation has both; tested the
    // other way round, it would come out as parseAsBNF.
    if (!outputFile_.empty()) {
        std::string text = mode_ == MODE_EXPAND      ? "expand("
                           : mode_ == MODE_TRANSLATE ? "translate("
                                                     : "generate(";
        text += literal(scriptFile_) + ", project, ";
        if (mode_ == MODE_TRANSLATE) text += literal(inputFile_) + ", ";
        return text + literal(outputFile_) + ");";
    }
    if (!inputFile_.empty())
        return "parseAsBNF(" + literal(scriptFile_) + ", project, " + literal(inputFile_) + ");";
    if (mode_ == MODE_AUTOEXPAND) return "autoexpand(" + literal(scriptFile_) + ", project);";
    return std::string();
}

// Gives the kind of script to create for the leader of a mode. The answer holds only for modes
// with an input or output file; runMode calls it after ruling out the others, since anything
// without an output file counts as a grammar here.
int DtaCommandScript::leaderKind() const {
    if (!outputFile_.empty()) return mode_ == MODE_TRANSLATE ? TRANSLATE_SCRIPT : PATTERN_SCRIPT;
    return BNF_SCRIPT;
}

// Runs a compiled leader through the script class that fits the mode, so no one-line script is
// needed. Input and output names come from the command line just as for an interpreted leader.
void DtaCommandScript::runCompiledScript(EXECUTE_FUNCTION& compiledScript) {
    DtaScriptVariable* current = DtaNodeContext::getThisNode();
    // The current node is used if there is one, otherwise the root of the project. The interpreted
    // run and the console choose theirs in the same way.
    DtaScriptVariable& root = current ? *current : DtaGlobalProject::getInstance().getRoot();
    // The leader runs under the name of the file it was translated from, as
    // the interpreted one does (generation header, lists of files).
    switch (mode_) {
    case MODE_PARSE: {
        DtaBNFScript script(&compiledScript);
        nameTranslatedScript(script, compiledScript);
        script.generate(inputFile_.c_str(), root);
        break;
    }
    case MODE_GENERATE:
    case MODE_EXPAND: {
        DtaPatternScript script(&compiledScript, false);
        nameTranslatedScript(script, compiledScript);
        // One class serves both modes; only the final call tells generating from expanding.
        if (mode_ == MODE_GENERATE)
            script.generate(outputFile_.c_str(), root);
        else
            script.expand(outputFile_.c_str(), root);
        break;
    }
    case MODE_TRANSLATE: {
        DtaTranslateScript script(&compiledScript);
        nameTranslatedScript(script, compiledScript);
        script.translate(inputFile_, outputFile_, root);
        break;
    }
    // No mode, or one not listed above, runs the compiled function directly. Autoexpansion never
    // gets here, as runMode filters it out.
    default:
        executeCompiled(compiledScript, root);
    }
}

// Performs the run, then the translation to C++, then the external stub. A UtlException from any
// of them is printed and turned into false, and the steps after it are skipped. Other exceptions
// pass through to executeCommandLine, which cleans up and throws them on.
bool DtaCommandScript::runMode(EXECUTE_FUNCTION* compiledScript) {
    try {
        // A compiled script handed over with -autoexpand has no markups to
        // run: nothing runs, and the command line goes on with its stub.
        if (compiledScript != nullptr) {
            if (mode_ != MODE_AUTOEXPAND) runCompiledScript(*compiledScript);
        } else if (!scriptFile_.empty()) {
            // For a mode with a one-line script, only that line is parsed here; the script file it
            // names is opened when the line executes. Otherwise the file itself is parsed.
            std::string text = oneLineScript();
            if (!text.empty()) {
                UtlTextStream stream{std::string_view(text)};
                parseStream(stream, debug_, quantifyFile_);
            } else {
                parseFile(scriptFile_.c_str(), nullptr, debug_, quantifyFile_);
            }
            // -compile stops after the parse, which has already raised any error, and -c++2target
            // only wants the parsed script for translation.
            if (mode_ != MODE_COMPILE && mode_ != MODE_CPP_TO_TARGET) {
                DtaScriptVariable* current = DtaNodeContext::getThisNode();
                execute(current ? *current : DtaGlobalProject::getInstance().getRoot());
            }
        }
        // Translation needs the leader script as parsed here: a compiled one,
        // or none at all, leaves nothing to translate, and the step is skipped.
        if (!cppProjectDirectory_.empty() && compiledScript == nullptr && !scriptFile_.empty()) {
            const std::string& language = DtaGlobalProject::getInstance().getTargetLanguage();
            // Checked only for the mode that needs a language, and before the context is created
            // for the directory.
            if (mode_ == MODE_CPP_TO_TARGET && language.empty())
                throw UtlException(
                    "unknown target language: should have been specified on switch -c++2target");
            CppCompileContext context(cppProjectDirectory_);
            // In both cases this object already holds the right program: either the parsed script
            // file, or the one-line call to autoexpand.
            if (oneLineScript().empty() || mode_ == MODE_AUTOEXPAND) {
                // The leader of -autoexpand is the file to expand, whose
                // markups carry the scripts: the program is the driver, which
                // expands that file, named after it.
                context.compileMainScript(*this, scriptFile_);
            } else {
                // The leader of a mode is the program's main unit, which the
                // program runs in the same mode.
                std::shared_ptr<DtaScript> leader = createScript(leaderKind(), nullptr);
                if (leader == nullptr) throw UtlException("internal error: no script of the leader's kind");
                // This object holds only the one-line call, so the leader has to be parsed again,
                // this time as a script of its own kind.
                leader->parseFile(scriptFile_.c_str());
                context.compileMainScript(*leader, scriptFile_);
            }
            // The passes read the sources written; a failed one leaves no project file.
            context.writeUnits();
            context.optimizeSources();
            if (mode_ == MODE_CPP_TO_TARGET) context.translateToTargetLanguage(language);
            context.finish();
        }
        // Reached in every mode, even with no script at all, provided nothing above failed. The
        // warning doesn't change the result.
        if (!cppExternalFile_.empty())
            writeExternalStub(cppExternalFile_);
        else if (!GrfFunction::externalFunctions().empty())
            traceLine("warning: some functions have been declared external, but option '-c++external' wasn't "
                      "required on the command line!");
        return true;
    } catch (const UtlException& error) {
        printFailure(error);
        return false;
    }
}

// Surrounds the run with its input and output handlers and removes them however it ends. Returns
// false when runMode has already printed a failure; an exception of another kind leaves only after
// the cleanup.
bool DtaCommandScript::executeCommandLine(EXECUTE_FUNCTION* compiledScript) {
    std::unique_ptr<KXFileStandardInputOutput> files;
    // Without either switch no file handler is installed. One alone is enough, the other name then
    // being passed as it is.
    if (!stdinFile_.empty() || !stdoutFile_.empty())
        files = std::make_unique<KXFileStandardInputOutput>(stdinFile_, stdoutFile_);
    // The redirected output reaches its file on every way out, `exit` included.
    auto finish = [&]() {
        if (!files) return;
        // The pointer is moved out before saving, so a second call finds nothing to do, and the
        // handler is destroyed at the end of this call even if save() throws.
        std::unique_ptr<KXFileStandardInputOutput> handler = std::move(files);
        handler->save();
    };
    // The remote debugger comes after the files and goes before them.
    std::unique_ptr<KXRemoteDebugInputOutput> remote;
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    // Plain -debug without an address sets no port, so it opens no connection here.
    if (project.getDebugPort() > 0) {
        try {
            remote =
                std::make_unique<KXRemoteDebugInputOutput>(project.getDebugHost(), project.getDebugPort());
        } catch (...) {
            // If the connection can't be made, the run never starts, but the redirected files are
            // still saved and released before the error goes on.
            finish();
            throw;
        }
    }
    auto finishAll = [&]() {
        remote.reset();
        finish();
    };
    // The clock starts once the remote handler is built, so setting up the connection isn't
    // counted. Time spent in the console and on the report is. A steady clock isn't affected by
    // changes to the system time.
    auto start = std::chrono::steady_clock::now();
    bool result;
    try {
        result = runMode(compiledScript);
        // A failed run returns false rather than throwing, so the console still opens and the
        // report is still written. The console works on this script's own block.
        if (console_) {
            DtaConsoleScript console(&getBlock());
            DtaScriptVariable* current = DtaNodeContext::getThisNode();
            console.execute(current ? *current : DtaGlobalProject::getInstance().getRoot());
        }
        if (!DtaGlobalProject::getInstance().getReportFile().empty()) writeExecutionReport();
    } catch (...) {
        finishAll();
        throw;
    }
    // Printed before the handlers are removed, so the line goes to the same output as the rest of
    // the run.
    if (time_) {
        auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count();
        std::string line = "time execution = " + std::to_string(elapsed) + "ms";
        traceLine(line);
    }
    finishAll();
    return result;
}

} // namespace Quarnefold
