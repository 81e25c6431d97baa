// The forfile statement: it lists the files that match a pattern and runs its
// body once per file. It is written as an expansion into ordinary script text
// (a scan of the directory, then a foreach over the result) parsed in its
// place; the pattern expression itself is bound into the expansion as
// parsed, never printed back to text.
#include "commands/Loops.h"
#include "commands/VariableStatements.h"
#include "core/stream/UtlTextStream.h"
#include "parser/DtaScript.h"
#include "parser/ParserSupport.h"

namespace Quarnefold {

using namespace parsing;

// Turns a forfile statement into script text for a directory scan and a foreach, parses that text
// into the same block, then attaches the real pattern and body to the commands it produced. The
// pattern is read first from the original stream; the text declares its variable with an empty
// string, which the parsed expression replaces afterwards. The body is read last, from the
// original stream, straight into the foreach that walks the files. These commands are found by
// their position in the block, so the text must begin with the pattern variable and end with the
// loop.
void DtaScript::parseForfile(GrfBlock& block, UtlTextStream& stream) {
    auto index = parseIndexName(block, stream);
    skip(stream);
    if (!stream.readIfEqualToIdentifier("in")) fail(stream, "syntax error, 'in' expected");
    const LoopModifiers modifiers = parseLoopModifiers(stream, false);
    const bool sorted = modifiers.sorted, noCase = modifiers.noCase;
    const bool cascading = modifiers.cascading != NO_CASCADING;
    ExprPtr pattern = parseExpression(block, stream);

    // The stream location behind the pattern ends these names, as in _compilerForfile_pattern120
    // at location 120, so a nested forfile in the same stream gets names of its own.
    const std::string n = std::to_string(stream.getInputLocation());
    const std::string P = "_compilerForfile_pattern" + n, POS = "_compilerForfile_position" + n,
                      TMP = "_compilerForfile_tmpPosition" + n, PATH = "_compilerForfile_path" + n,
                      FILES = "_compilerForfile_files" + n, IDX = "_compilerForfile_index" + n;
    const std::string V = index->getName();
    std::string SORT = sorted ? (noCase ? "sorted no_case " : "sorted ") : "";
    std::string text;
    text += "\tlocal " + P + " = \"\";\n";
    text += "\tlocal " + POS + " = findLastString(" + P + ", \"\\\\\");\n";
    text += "\tlocal " + TMP + " = findLastString(" + P + ", \"/\");\n";
    // The later of the two separators wins, so a pattern that mixes both kinds is split at its
    // last one into directory and file pattern.
    text += "\tif $" + TMP + " > " + POS + "$ set " + POS + " = " + TMP + ";\n";
    text += "\tlocal " + PATH + ";\n";
    text += "\tif isPositive(" + POS + ") {\n";
    text += "\t\tset " + PATH + " = leftString(" + P + ", " + POS + ");\n";
    text += "\t\tset " + P + " = subString(" + P + ", $" + POS + " + 1$);\n";
    text += "\t}\n";
    text += "\tlocal " + FILES + ";\n";
    if (cascading) {
        text += "\tpushItem " + FILES + ".directories;\n";
        text += "\tscanDirectories(" + FILES + ".directories#front, " + PATH + ", " + P + ");\n";
        text += "\tforeach " + IDX + " in cascading " + SORT + FILES + ".directories{\n";
        // The first inner loop collects directory plus file name into a list, the second walks
        // that list; its empty body is where the statement's own body goes.
        text += "\t\tforeach " + V + " in " + SORT + IDX + ".files {\n";
        text += "\t\t\tlocal _compilerForfile_file = " + IDX + " + " + V + ";\n";
        text += "\t\t\tinsert " + IDX + ".list[_compilerForfile_file] = _compilerForfile_file;\n";
        text += "\t\t}\n";
        text += "\t\tforeach " + V + " in " + IDX + ".list ;\n";
        text += "\t}\n";
    } else {
        text += "\tscanFiles(" + FILES + ", " + PATH + ", " + P + ", false);\n";
        text += "\tforeach " + V + " in " + SORT + FILES + " ;\n";
    }

    int first = block.getCommandCount();
    {
        UtlTextStream expansion{std::string_view(text)};
        bool saved = GrfCommand::recordSourceLocations;
        // Generated text has no useful source location, so recording is off while it is parsed and
        // restored on success and on a UtlException.
        GrfCommand::recordSourceLocations = false;
        try {
            parseScript(expansion, block);
        } catch (const UtlException& error) {
            GrfCommand::recordSourceLocations = saved;
            throw UtlException(
                error.getTraceStack(),
                "internal error while parsing the following expanded expression of 'forfile':" +
                    UtlTextStream::endOfLine + text + error.getMessage(),
                false);
        }
        GrfCommand::recordSourceLocations = saved;
    }
    auto* patternLocal = dynamic_cast<GrfLocalVariable*>(block.getCommand(first));
    if (patternLocal == nullptr) fail(stream, "internal error on parsing of 'forfile'");
    patternLocal->setValue(std::move(pattern));
    auto* loop = dynamic_cast<GrfForeach*>(block.getCommand(block.getCommandCount() - 1));
    if (loop == nullptr) fail(stream, "internal error on parsing of 'forfile'");
    if (cascading) {
        // With cascading, the last command of the block is the loop over directories; the body
        // belongs to the last foreach inside it, the one over the list.
        loop = loop->getCommandCount() > 0
                   ? dynamic_cast<GrfForeach*>(loop->getCommand(loop->getCommandCount() - 1))
                   : nullptr;
        if (loop == nullptr) fail(stream, "internal error on parsing of 'forfile'");
    }
    recordLocation(*loop, stream);
    parseBlock(stream, *loop);
}

} // namespace Quarnefold
