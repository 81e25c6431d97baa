/*
 * Finds the script that a call has to run and keeps the parsed result for the next call. The
 * overload taking an expression returns an inline script directly; for a name it picks a site,
 * either the call's own or one from a static map. The overload taking a site then reuses the kept
 * script, asks the registry or parses the file.
 */
#include "parser/CalledScripts.h"

#include <map>
#include <utility>

#include "UtlException.h"
#include "commands/ExprScriptFunction.h"
#include "core/stream/UtlTextStream.h"
#include "parser/DtaScript.h"

namespace Quarnefold {

namespace {

/// The sites of translated code, which has no call to keep them.
DtaCalledScriptSite& siteWithoutCall(int kind, const std::string& name) {
    // No entry is erased and a std::map does not move its elements, so the returned reference
    // stays valid while other sites are added.
    static std::map<std::pair<int, std::string>, DtaCalledScriptSite> sites;
    return sites[{kind, name}];
}

} // namespace

std::shared_ptr<DtaScript> calledScript(DtaCalledScriptSite& site, const std::string& name,
                                        const CalledScriptLookup& lookup, EXECUTE_FUNCTION*& compiled) {
    compiled = nullptr;
    // This test comes before the registry, so a script kept here wins over one registered later
    // under the same name.
    if (site.script && site.name == name && !UtlTextStream::existVirtualFile(name)) return site.script;
    if (lookup.askRegistry) {
        compiled = DtaScript::getRegisteredScript(name.c_str());
        if (compiled != nullptr) return nullptr;
    }
    // Parsed apart from the site: if parsing throws, the site still holds its former name and
    // script as a matching pair.
    std::shared_ptr<DtaScript> script = DtaScript::createScript(lookup.kind, site.block);
    if (!script) throw UtlException("internal error: no script of kind " + std::to_string(lookup.kind));
    if (lookup.fromCallDirectory)
        script->parseFileInDirectory(name.c_str(), site.directory);
    else
        script->parseFile(name.c_str());
    // Whoever runs the former script holds a share of it.
    site.name = name;
    site.script = script;
    return script;
}

std::shared_ptr<DtaScript> calledScript(const ExprScriptExpression& argument, DtaScriptVariable& visibility,
                                        const CalledScriptLookup& lookup, EXECUTE_FUNCTION*& compiled) {
    compiled = nullptr;
    auto* scriptFile = dynamic_cast<const ExprScriptScriptFile*>(&argument);
    // The pointer returned here shares no ownership, so it is valid only as long as the argument
    // expression lives.
    if (scriptFile != nullptr && !scriptFile->isFileName()) {
        // Owned by the call; aliased so that callers hold every script alike.
        return std::shared_ptr<DtaScript>(std::shared_ptr<void>(), scriptFile->getScript());
    }
    std::string name = argument.getValue(visibility);
    if (scriptFile != nullptr) return calledScript(scriptFile->getSite(), name, lookup, compiled);
    return calledScript(siteWithoutCall(lookup.kind, name), name, lookup, compiled);
}

} // namespace Quarnefold
