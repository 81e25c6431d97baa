// A common script parsed once and run on any number of trees.
#pragma once

#include <memory>
#include <string>

namespace Quarnefold {

class DtaScript;
class DtaScriptVariable;

class KXCompiledCommonScript {
public:
    KXCompiledCommonScript();
    virtual ~KXCompiledCommonScript();
    KXCompiledCommonScript(const KXCompiledCommonScript&) = delete;
    KXCompiledCommonScript& operator=(const KXCompiledCommonScript&) = delete;

    /// Replaces the script by the one of the file; on failure there is none.
    void buildFromFile(const std::string& file);
    /// Replaces the script by the one of the text; on failure there is none.
    void buildFromString(const std::string& text);
    /// Runs the script with the tree as the current "this" node. A null tree,
    /// or no script, raises. The script stays alive until the run ends, even
    /// when the holder is rebuilt or destroyed meanwhile.
    void execute(DtaScriptVariable* thisTree);

private:
    std::shared_ptr<DtaScript> script_;
};

} // namespace Quarnefold
