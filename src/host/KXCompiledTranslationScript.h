// A translation script parsed once and run on any number of trees and inputs.
#pragma once

#include <memory>
#include <string>

namespace Quarnefold {

class DtaTranslateScript;
class DtaScriptVariable;

class KXCompiledTranslationScript {
public:
    KXCompiledTranslationScript();
    /// Builds from the file at once; a failed build fails the construction.
    explicit KXCompiledTranslationScript(const std::string& file);
    virtual ~KXCompiledTranslationScript();
    KXCompiledTranslationScript(const KXCompiledTranslationScript&) = delete;
    KXCompiledTranslationScript& operator=(const KXCompiledTranslationScript&) = delete;

    /// Replaces the script by the one of the file; on failure there is none.
    void buildFromFile(const std::string& file);
    /// Replaces the script by the one of the text; on failure there is none.
    void buildFromString(const std::string& text);

    /// The runs take the tree as the current "this" node. A null tree, or no
    /// script, raises. The script stays alive until the run ends.
    void translate(DtaScriptVariable* thisTree, const std::string& inputFile, const std::string& outputFile);
    /// `output` receives the translation of `input`.
    void translateString(DtaScriptVariable* thisTree, const std::string& input, std::string& output);

private:
    std::shared_ptr<DtaTranslateScript> script_;
};

} // namespace Quarnefold
