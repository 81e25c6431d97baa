// The shape of the whole parse tree, inferred from the tree under the project
// root: which attributes the nodes carry, which attributes the items of their
// arrays carry, and how often. Types are named after attribute names, so all
// attributes of one name, at any depth, share one type.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

namespace Quarnefold {

class DtaScriptVariable;
class UtlXMLStream;

class DtaProjectType {
public:
    /// How often an attribute of some type was met on the nodes (or items) of another.
    struct Occurrence {
        DtaProjectType* type = nullptr;
        int occurrences = 0;
    };

    /// Forgets every record, then describes the tree under the project root;
    /// answers the type "project".
    static DtaProjectType& extractProjectTypes();
    /// Describes the subtree of `root` as the type "project" (the extraction
    /// on any node).
    static DtaProjectType& extractTypes(DtaScriptVariable& root);
    /// The record of that name, null when none.
    static DtaProjectType* getType(const std::string& name);
    static void clearAll();

    /// Writes the type as an element: leaf attributes as XML attributes
    /// ("compulsory" or "optional[n%]"), the others as nested elements, the
    /// attributes of array items under "__ARRAY_TYPE". A type already in
    /// `beingWritten` is not written again inside itself.
    static void saveToXML(UtlXMLStream& out, DtaProjectType& type, std::set<std::string>& beingWritten);

    const std::string& getName() const { return name_; }
    int getNodeCount() const { return nodes_; }
    int getArrayItemCount() const { return arrayItems_; }
    const std::map<std::string, Occurrence>& getAttributes() const { return attributes_; }
    /// A type with nothing of its own to describe.
    bool isLeaf() const { return attributes_.empty() && arrayItemAttributes_.empty(); }

    /// Counts the node and describes its array items and attributes below it.
    /// The array is reached through references, but one already being walked
    /// is not entered again, so a back reference cannot loop.
    void addNode(DtaScriptVariable& node);

    explicit DtaProjectType(std::string name) : name_(std::move(name)) {}

private:
    static DtaProjectType& findOrCreate(const std::string& name);

    std::string name_;
    int nodes_ = 0;
    int arrayItems_ = 0;
    std::map<std::string, Occurrence> attributes_;
    std::map<std::string, Occurrence> arrayItemAttributes_;
};

/// Writes the type description of the project to the file. Throws
/// "unable to open file \"N\" for writing", and
/// "error [32] has occurred while saving bytes into file \"N\"" when the disk
/// refuses any byte or the close.
void saveProjectTypes(const std::string& fileName);

} // namespace Quarnefold
