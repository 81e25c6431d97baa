/*
 * Moves a parse tree between memory and a disk file. The ending of the given name alone picks the
 * format: ".xml" goes to the XML writer on saving and is refused on loading, and any other name
 * means the text form. Every refusal here is a thrown UtlException.
 */
#include "core/project/ParseTreeFiles.h"

#include "UtlException.h"
#include "core/files/CheckedFileOutput.h"
#include "core/files/IncludePaths.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlXMLStream.h"

namespace Quarnefold {

namespace {

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

} // namespace

void saveProject(const std::string& fileName, const DtaScriptVariable* node) {
    if (node == nullptr) throw UtlException("cannot save an empty node to a file");
    CheckedFileOutput out(fileName);
    if (!out.isOpen()) throw UtlException("unable to open file \"" + fileName + "\" for writing");
    // The match is case sensitive: "tree.XML" is saved as text.
    if (endsWith(fileName, ".xml")) {
        UtlXMLStream xml(out);
        saveParseTreeToXML(xml, *node, {});
    } else {
        saveParseTreeToText(out, *node);
    }
    // The text writer empties its buffer into the stream before it returns, so this close checks
    // those bytes too.
    out.closeOrThrow();
}

void loadProject(const std::string& fileName, DtaScriptVariable* node) {
    // Tree files are read from the disk only, never from a virtual file.
    std::string found;
    platform::File file = UtlIncludePaths::openInputFileStreamFromIncludePath(fileName, found);
    if (!file.isOpen()) throw UtlException("unable to open file \"" + fileName + "\" for reading");
    // Tested after the opening, so a missing ".xml" file is reported as one that cannot be opened.
    if (endsWith(fileName, ".xml"))
        throw UtlException("loadProject() isn't able to load yet a parse tree previously saved to XML");
    std::string text;
    int error = 0;
    if (!file.readAll(text, error))
        throw UtlException("an error has occurred while reading file \"" + fileName + "\"");
    file.close(error);
    // The node is touched only once the whole file is in memory; a read error leaves it as it was.
    loadParseTree(text, node != nullptr ? *node : DtaGlobalProject::getInstance().getRoot());
}

} // namespace Quarnefold
