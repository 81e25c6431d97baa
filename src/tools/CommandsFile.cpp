// Command lines that an argument vector carries badly: a commands file that
// lists the arguments one a line, and one "-cut=" argument that carries
// several with their lengths. Both build a new vector for the option parser.
#include <exception>

#include "UtlException.h"
#include "core/files/InputFiles.h"
#include "core/stream/UtlTextStream.h"
#include "tools/DtaCommandScript.h"

namespace Quarnefold {

namespace {
// A chain of commands files that leads back to itself stops here.
constexpr int maxCommandsFileDepth = 16;
} // namespace

bool DtaCommandScript::checkBuiltArguments(std::vector<std::string>& arguments,
                                           EXECUTE_FUNCTION* compiledScript, bool split) {
    std::vector<char*> argv;
    argv.push_back(nullptr);
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(arguments.size()) + 1;
    return split ? parseCommandLine(argc, argv.data(), compiledScript)
                 : checkArguments(argc, argv.data(), compiledScript);
}

bool DtaCommandScript::loadCommandsFile(const std::string& file, EXECUTE_FUNCTION* compiledScript) {
    InputFile content;
    if (readInputFile(file, false, content) != InputFileStatus::read)
        throw UtlException("unable to open command file \"" + file + "\" for loading arguments");
    if (commandsDepth_ >= maxCommandsFileDepth)
        throw UtlException("command-line processing: commands files nest too deeply");
    UtlTextStream stream{std::string_view(content.content)};
    if (!stream.skipEmptyCpp()) return false;
    std::string head;
    if (!stream.readIdentifier(head))
        throw UtlException(stream, "file of command-line switches: identifier expected");
    if (head != "commandLine")
        throw UtlException(stream, "file of command-line switches: 'commandLine' keyword expected");
    std::vector<std::string> arguments;
    for (int i = 1;; ++i) {
        stream.skipEmptyCpp();
        int number = 0;
        if (!stream.readInt(number)) break;
        if (number != i)
            throw UtlException(stream, "bad argument index, '" + std::to_string(i) + ":' expected");
        stream.skipEmptyCpp();
        if (!stream.readIfEqualToChar(':')) throw UtlException(stream, "':' expected");
        std::string argument;
        if (!stream.readLine(argument)) throw UtlException(stream, "argument expected after ':'");
        arguments.push_back(argument);
    }
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(commandsDepth_);
    try {
        return checkBuiltArguments(arguments, compiledScript, false);
    } catch (const UtlException&) {
        throw;
    } catch (const UtlExitException&) {
        throw;
    } catch (...) {
        throw UtlException("ellipsis exception encountered while checking arguments of command line");
    }
}

bool DtaCommandScript::parseSplitArgument(const char* argument, EXECUTE_FUNCTION* compiledScript) {
    std::string_view text(argument);
    size_t at = 5;
    std::vector<size_t> lengths;
    for (;;) {
        if (at >= text.size() || text[at] < '0' || text[at] > '9')
            throw UtlException("command-line processing: integer expected somewhere on the command line");
        size_t length = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            length = length * 10 + (text[at++] - '0');
        lengths.push_back(length);
        if (at < text.size() && text[at] == '|') {
            ++at;
            continue;
        }
        if (at >= text.size() || text[at] != ' ')
            throw UtlException("command-line processing: '-cut' ends with a space character");
        ++at;
        break;
    }
    // Each piece stops at the end of the text, whatever its length says.
    std::vector<std::string> arguments;
    for (size_t length : lengths) {
        std::string_view piece = text.substr(std::min(at, text.size()), length);
        arguments.emplace_back(piece);
        at += piece.size() + 1;
    }
    arguments.emplace_back(text.substr(std::min(at, text.size())));
    return checkBuiltArguments(arguments, compiledScript, true);
}

} // namespace Quarnefold
