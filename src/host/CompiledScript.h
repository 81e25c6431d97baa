// What the compiled-script holders share: a build replaces the script and
// leaves none when it fails, and a run keeps its script alive even when the
// holder is rebuilt or destroyed from inside the run.
#pragma once

#include <memory>
#include <string>

#include "UtlException.h"
#include "core/node/DtaScriptVariable.h"
#include "core/stream/UtlTextStream.h"

namespace Quarnefold::host {

template <class Script, class Make>
void buildFromFile(std::shared_ptr<Script>& script, Make make, const std::string& file) {
    script.reset();
    std::shared_ptr<Script> built = make();
    built->parseFile(file.c_str());
    script = std::move(built);
}

template <class Script, class Make>
void buildFromString(std::shared_ptr<Script>& script, Make make, const std::string& text) {
    script.reset();
    std::shared_ptr<Script> built = make();
    UtlTextStream stream(text);
    built->parseStream(stream);
    script = std::move(built);
}

/// Runs `body(script, tree)` with the tree pinned; `kind` names the holder's
/// script in its messages ("the common script", ...).
template <class Script, class Body>
void run(const std::shared_ptr<Script>& held, const char* kind, DtaScriptVariable* thisTree, Body body) {
    std::shared_ptr<Script> script = held;
    if (!script) throw UtlException(std::string(kind) + " is missing; specify it before an execution");
    if (thisTree == nullptr) throw UtlException(std::string("the tree given to ") + kind + " is null");
    DtaNodePin pin(thisTree);
    body(*script, *thisTree);
}

} // namespace Quarnefold::host
