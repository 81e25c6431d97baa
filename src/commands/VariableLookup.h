// The walk of a variable path over the parse tree: the first step from the
// visibility (frames, "this", the globals), then attributes, items by key or
// position and names computed at run time. Statements choose the wrapper
// that gives the creation and reference-following they need.
#pragma once

#include "commands/ExprScriptVariable.h"
#include "core/node/DtaScriptVariable.h"

namespace Quarnefold {

/// The node designated by `path` from `start`; index and name expressions are
/// evaluated in `context`. Null when a step finds nothing (and nothing may be
/// created) or the path starts with `null`.
DtaScriptVariable* getVariable(DtaScriptVariable& start, DtaScriptVariable& context,
                               const ExprScriptVariable& path, bool special, bool create,
                               bool followReferences);

/// Read access; warns under "-varexist" when the node is missing.
DtaScriptVariable* getExistingVariable(DtaScriptVariable& visibility, const ExprScriptVariable& path);

/// The common case of reading a plain name, without the walk.
inline DtaScriptVariable* readPlainVariable(DtaScriptVariable& visibility, const ExprScriptVariable& path) {
    if (path.isPlain()) {
        if (DtaScriptVariable* node =
                visibility.findInScope(path.getNameId(), false, true, path.lookupHint()))
            return node;
    }
    return getExistingVariable(visibility, path);
}
inline DtaScriptVariable* getExistingVariableNoWarning(DtaScriptVariable& visibility,
                                                       const ExprScriptVariable& path) {
    if (path.isPlain()) return visibility.findInScope(path.getNameId(), false, true, path.lookupHint());
    return getVariable(visibility, visibility, path, true, false, true);
}
/// Write access: missing nodes are created; null only for `null`.
inline DtaScriptVariable* insertVariable(DtaScriptVariable& visibility, const ExprScriptVariable& path) {
    if (path.isPlain()) return visibility.findInScope(path.getNameId(), true, true, path.lookupHint());
    return getVariable(visibility, visibility, path, true, true, true);
}
/// The destination of `ref`: a final reference is not followed.
inline DtaScriptVariable* insertVariableNoFollow(DtaScriptVariable& visibility,
                                                 const ExprScriptVariable& path) {
    return getVariable(visibility, visibility, path, true, true, false);
}
/// Created in this very frame (catch variables, `localref`).
inline DtaScriptVariable* insertLocalVariable(DtaScriptVariable& frame, DtaScriptVariable& context,
                                              const ExprScriptVariable& path) {
    return getVariable(frame, context, path, false, true, true);
}
/// Created in this very frame, a final reference not followed (`local`).
inline DtaScriptVariable* insertLocalVariableNoFollow(DtaScriptVariable& frame, DtaScriptVariable& context,
                                                      const ExprScriptVariable& path) {
    return getVariable(frame, context, path, false, true, false);
}

/// The target of a statement. A path that starts with `null` designates no
/// node and is a runtime error; a target that script code deleted while the
/// path was resolved gives a scratch node, so the write is dropped.
DtaScriptVariable& requireNode(DtaScriptVariable* node, const ExprScriptVariable& path,
                               const char* statement);

} // namespace Quarnefold
