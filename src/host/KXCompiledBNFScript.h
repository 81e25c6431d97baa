// A grammar parsed once and run on any number of trees and inputs.
#pragma once

#include <memory>
#include <string>

namespace Quarnefold {

class DtaBNFScript;
class DtaScriptVariable;

class KXCompiledBNFScript {
public:
    KXCompiledBNFScript();
    /// Builds from the file at once; a failed build fails the construction.
    explicit KXCompiledBNFScript(const std::string& file);
    virtual ~KXCompiledBNFScript();
    KXCompiledBNFScript(const KXCompiledBNFScript&) = delete;
    KXCompiledBNFScript& operator=(const KXCompiledBNFScript&) = delete;

    /// Replaces the script by the one of the file; on failure there is none.
    void buildFromFile(const std::string& file);
    /// Replaces the script by the one of the text; on failure there is none.
    void buildFromString(const std::string& text);

    /// The runs take the tree as the current "this" node. A null tree, or no
    /// script, raises. The script stays alive until the run ends.
    void parse(DtaScriptVariable* thisTree, const std::string& inputFile);
    void parseString(DtaScriptVariable* thisTree, const std::string& text);

private:
    std::shared_ptr<DtaBNFScript> script_;
};

} // namespace Quarnefold
