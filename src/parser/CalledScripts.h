// The script that a run-a-script built-in (generate, parseFree, parseAsBNF,
// translate and their kin) is given: written inline, or named by a file and
// kept by the call site that read it.
#pragma once

#include <memory>
#include <string>

namespace Quarnefold {

class DtaScript;
class DtaScriptVariable;
class EXECUTE_FUNCTION;
class ExprScriptExpression;
struct DtaCalledScriptSite;

struct CalledScriptLookup {
    int kind = 0; ///< the `SCRIPT_TYPE` to read a file as
    /// True: a relative name starts from the directory current when the call
    /// was parsed; false: from the current directory of the moment.
    bool fromCallDirectory = true;
    /// True: a compiled script registered under the name takes over.
    bool askRegistry = false;
};

/// The script of `argument`, the script argument of a call evaluated on
/// `visibility`. A file is read again only when the call keeps no script,
/// kept one of another name, or a virtual file of that name exists (it may
/// have changed); it is read under the call's block and kept once its parse
/// succeeded. When the registry answers, `compiled` is set and the result is
/// null. Calls from translated code carry no call site: theirs are kept per
/// kind and name, and read from the current directory.
std::shared_ptr<DtaScript> calledScript(const ExprScriptExpression& argument, DtaScriptVariable& visibility,
                                        const CalledScriptLookup& lookup, EXECUTE_FUNCTION*& compiled);
/// The same for a call that keeps its site itself and names its script `name`.
std::shared_ptr<DtaScript> calledScript(DtaCalledScriptSite& site, const std::string& name,
                                        const CalledScriptLookup& lookup, EXECUTE_FUNCTION*& compiled);

} // namespace Quarnefold
