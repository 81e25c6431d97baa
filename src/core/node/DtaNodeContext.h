// What node lookup needs from the language above it: the current "this" node,
// the project's root and its global variables, and the warning counter. The
// core holds the current "this" node; the project fills the rest when it
// starts (one plain table of function pointers, no registration at load).
#pragma once

#include <string>

#include "core/node/Name.h"

namespace Quarnefold {

class DtaScriptVariable;

/// The project's side of node lookup.
struct DtaNodeHooks {
    /// The root node "project"; null before a project exists.
    DtaScriptVariable* (*projectRoot)() = nullptr;
    /// A global variable of the current project, or null.
    DtaScriptVariable* (*globalVariable)(NameId name) = nullptr;
    /// Counts a warning text and answers how often it has now occurred; the
    /// caller prints it only the first time.
    int (*addWarning)(const std::string& text) = nullptr;
};

class DtaNodeContext {
public:
    DtaNodeContext() = delete;
    using Hooks = DtaNodeHooks;

    /// Installs the hooks of the project; called once when it starts.
    static void connect(const Hooks& hooks);
    static const Hooks& hooks() { return hooks_; }

    /// The current "this" node; null when none is installed.
    static DtaScriptVariable* getThisNode() { return this_; }
    /// Prefer `DtaThisNodeScope`; a bare switch neither pins nor restores.
    static void setThisNode(DtaScriptVariable* node) { this_ = node; }

    static DtaScriptVariable* projectRoot() { return hooks_.projectRoot ? hooks_.projectRoot() : nullptr; }
    static DtaScriptVariable* globalVariable(NameId name) {
        return hooks_.globalVariable ? hooks_.globalVariable(name) : nullptr;
    }
    /// Counts the warning and prints it through `traceLine` the first time.
    static void warnOnce(const std::string& text);

private:
    static inline Hooks hooks_{};
    static inline DtaScriptVariable* this_ = nullptr;
};

/// Installs a "this" node for the scope and puts the previous one back on
/// every path. The node is pinned meanwhile, so a script that removes it
/// from its tree cannot free it under the running code.
class DtaThisNodeScope {
public:
    explicit DtaThisNodeScope(DtaScriptVariable* node);
    ~DtaThisNodeScope();
    DtaThisNodeScope(const DtaThisNodeScope&) = delete;
    DtaThisNodeScope& operator=(const DtaThisNodeScope&) = delete;

private:
    DtaScriptVariable* previous_;
    DtaScriptVariable* node_;
};

} // namespace Quarnefold
