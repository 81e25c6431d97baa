// Parse-tree files: a subtree saved as text or as XML, and the text form read
// back. The text form names the saved node, then gives the node: a reference,
// or an optional value and an optional block of attributes and array items.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace Quarnefold {

class DtaScriptVariable;
class UtlXMLStream;

/// Saves the subtree: XML when the name ends with ".xml", else text. Throws
/// "cannot save an empty node to a file" for a null node,
/// "unable to open file \"N\" for writing", and
/// "error [32] has occurred while saving bytes into file \"N\"" when the disk
/// refuses any byte or the close.
void saveProject(const std::string& fileName, const DtaScriptVariable* node);
/// Loads a text tree file into the node, the project root when null. The file
/// is looked up along the include paths for a relative name. Syntax errors are
/// "line N, ..." messages; what was read before stays.
void loadProject(const std::string& fileName, DtaScriptVariable* node);

/// Writes the node in the text form, ending with a line feed, without recursion.
void saveParseTreeToText(std::ostream& out, const DtaScriptVariable& node);
/// Writes the node as an XML element named `tag`, or the node's own name when
/// empty, without recursion.
void saveParseTreeToXML(UtlXMLStream& out, const DtaScriptVariable& node, std::string_view tag);
/// Reads a whole text tree file into the node, without recursion.
void loadParseTree(std::string_view text, DtaScriptVariable& node);

} // namespace Quarnefold
