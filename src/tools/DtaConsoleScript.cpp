/*
 * Runs a read, parse and execute loop in which the parser itself asks for more input. `execute`
 * fills a fresh stream through `readInstructionLines` and parses it into a work block; when the
 * parse meets the end mark with a block still open, `betweenCommands` appends further lines to
 * that same stream. The length of `prompt_` is the shared record of the nesting depth. Ending the
 * console travels as a `ConsoleEnd` exception, from the reader or the parser up to the loop.
 */
#include "tools/DtaConsoleScript.h"

#include "KXRuntime.h"
#include "UtlException.h"
#include "core/context/ConsoleHandlers.h"
#include "core/node/DtaNodeContext.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "tools/DtaCommandScript.h"

namespace Quarnefold {

namespace {

/// Raised by "quit" and by the end of the console input; only the console
/// loop catches it.
struct ConsoleEnd {};

/// The end mark of an input: where the parse may ask for more lines.
constexpr char endMark = '@';

/// True when the text at the stream's read position, blanks and comments
/// skipped, begins with a word that needs no ';' to end the input. A '?'
/// is no such word: it waits for the line that ends the input like any
/// other statement.
bool startsStandaloneCommand(UtlTextStream& stream) {
    stream.skipEmptyCpp();
    std::string identifier;
    if (!stream.readIdentifier(identifier)) return false;
    return identifier == "help" || identifier == "quit" || identifier == "exit";
}

} // namespace

DtaConsoleScript::DtaConsoleScript(GrfBlock* parent) : DtaScript(parent, nullptr) {}

void DtaConsoleScript::traceEngine() {
    KXRuntime::traceLine("Console script:");
    traceInternalEngine();
}

int DtaConsoleScript::execute(DtaScriptVariable& thisNode) {
    KXRuntime::traceLine("Console mode. Type 'help' for more information.");
    GrfBlock work(&getBlock());
    DtaGlobalProject::getInstance().clearWarnings();
    for (bool running = true; running;) {
        // An error inside an open block can leave extra '>' behind, so each input starts again at
        // depth one.
        prompt_.assign(1, '>');
        try {
            UtlTextStream stream;
            readInstructionLines(stream);
            parseScript(stream, work);
            DtaScriptVariable* current = DtaNodeContext::getThisNode();
            work.execute(current != nullptr ? *current : thisNode);
            // Reached only when the run succeeded: declarations of an input that throws are
            // dropped with the work block.
            work.moveFunctionsTo(getBlock());
            work.moveClassesTo(getBlock());
        } catch (const UtlException& error) {
            KXRuntime::traceLine(error.getMessage());
            KXRuntime::traceText(error.getTraceStack());
        } catch (const ConsoleEnd&) {
            running = false;
        } catch (...) {
            // Other exceptions leave the console, but the work block is emptied first.
            work.clear();
            throw;
        }
        work.clear();
    }
    return 0;
}

void DtaConsoleScript::beforeParsingABlock(UtlTextStream&, GrfBlock&) {
    prompt_ += '>';
}

void DtaConsoleScript::afterParsingABlock(UtlTextStream&, GrfBlock&) {
    if (!prompt_.empty()) prompt_.erase(0, 1);
}

bool DtaConsoleScript::betweenCommands(UtlTextStream& stream, GrfBlock&) {
    stream.skipEmptyCpp();
    // The mark is consumed at any depth, but more lines are read only inside a block: after "if
    // (a) {" the prompt is ">>", size 2.
    if (stream.readIfEqualToChar(endMark) && prompt_.size() > 1) readInstructionLines(stream);
    return false;
}

void DtaConsoleScript::parseNonWordInstruction(UtlTextStream& stream, GrfBlock& block) {
    if (stream.readIfEqualToChar('?')) {
        DtaCommandScript::displayHelp();
        return;
    }
    DtaScript::parseNonWordInstruction(stream, block);
}

void DtaConsoleScript::parseCallOrAssignment(const std::string& identifier, UtlTextStream& stream,
                                             GrfBlock& block) {
    // Thrown while parsing, so statements before "quit" in the same input do not run either.
    if (identifier == "quit") throw ConsoleEnd{};
    if (identifier == "help") {
        DtaCommandScript::displayHelp();
        if (stream.skipEmptyCpp() && !stream.readIfEqualToChar(endMark) && !stream.readIfEqualToChar(';'))
            throw UtlException(stream, "';' expected");
        return;
    }
    DtaScript::parseCallOrAssignment(identifier, stream, block);
}

void DtaConsoleScript::readInstructionLines(UtlTextStream& stream) {
    std::string shown(prompt_);
    shown.push_back(' ');
    KXRuntime::traceText(shown);
    const int start = stream.getInputLocation();
    // Lines go to the end of the stream while the read position stays put, since a parse may be
    // under way.
    stream.setOutputLocation(stream.getSize());
    for (;;) {
        std::string line = KXRuntime::inputLine(true);
        // An empty line alone is no end; it just reads on. Unfinished text is discarded when the
        // input ends.
        if (line.empty() && console::inputEnded()) throw ConsoleEnd{};
        stream.writeString(line);
        stream.writeString(KXRuntime::endl());
        std::size_t last = line.size();
        while (last > 0 && static_cast<unsigned char>(line[last - 1]) <= ' ')
            --last;
        // Trailing blanks are ignored: "x = 1" waits for more, "x = 1; " completes the input.
        if (last > 0 && (line[last - 1] == ';' || line[last - 1] == '{' || line[last - 1] == '}')) break;
        bool standalone = startsStandaloneCommand(stream);
        // The check consumed text that the parser still has to see.
        stream.setInputLocation(start);
        if (standalone) break;
    }
    stream.writeString(std::string(1, endMark));
}

} // namespace Quarnefold
