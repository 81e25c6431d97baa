// A template script parsed once and run on any number of trees.
#pragma once

#include <memory>
#include <string>

namespace Quarnefold {

class DtaPatternScript;
class DtaScriptVariable;

class KXCompiledTemplateScript {
public:
    KXCompiledTemplateScript();
    virtual ~KXCompiledTemplateScript();
    KXCompiledTemplateScript(const KXCompiledTemplateScript&) = delete;
    KXCompiledTemplateScript& operator=(const KXCompiledTemplateScript&) = delete;

    /// Replaces the script by the one of the file; on failure there is none.
    void buildFromFile(const std::string& file);
    /// Replaces the script by the one of the text; on failure there is none.
    void buildFromString(const std::string& text);

    /// The runs take the tree as the current "this" node. A null tree, or no
    /// script, raises. The script stays alive until the run ends, even when
    /// the holder is rebuilt or destroyed meanwhile.
    void generate(DtaScriptVariable* thisTree, const std::string& outputFile);
    /// `text` holds the former text on entry (its protected areas are kept)
    /// and the generated one on return.
    void generateString(DtaScriptVariable* thisTree, std::string& text);
    void expand(DtaScriptVariable* thisTree, const std::string& file);

private:
    std::shared_ptr<DtaPatternScript> script_;
};

} // namespace Quarnefold
