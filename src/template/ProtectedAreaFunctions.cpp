// The protected-area built-ins: they forward to the output file of the
// innermost generation. Scripts reach them only while a template writes, but
// generated code and the natives can call them at any time, so the absence
// of a generation is an error rather than an assumption.
#include "template/ProtectedAreaFunctions.h"

#include <list>
#include <string>

#include "KXRuntime.h"
#include "UtlException.h"
#include "commands/Builtin.h"
#include "core/node/DtaScriptVariable.h"
#include "template/DtaOutputFile.h"

namespace Quarnefold {

namespace {

DtaOutputFile& currentOutputFile(const char* function) {
    const std::vector<DtaOutputFile*>& files = DtaOutputFile::activeOutputFiles();
    if (files.empty() || !files.back()->isOpen())
        throw UtlException(std::string("'") + function + "()' needs a template output being generated");
    return *files.back();
}

/// The list is emptied, then holds one item per name, keyed and valued by it.
int listNames(DtaScriptVariable* list, const std::list<std::string>& names) {
    list->clearNode();
    for (const std::string& name : names)
        list->addItem(name)->setValue(name);
    return static_cast<int>(names.size());
}

int listAreaKeys(DtaScriptVariable& list) {
    return KXRuntime::getProtectedAreaKeys(&list);
}
int listRemainingAreas(DtaScriptVariable& list) {
    return KXRuntime::remainingProtectedAreas(&list);
}

using K = KXRuntime;

const Builtin protectedAreaFunctions[] = {
    function<&K::getProtectedArea>("getProtectedArea").templateScriptsOnly(),
    function<&listAreaKeys>("getProtectedAreaKeys").templateScriptsOnly(),
    function<&listRemainingAreas>("remainingProtectedAreas").templateScriptsOnly(),
    function<&K::removeProtectedArea>("removeProtectedArea").templateScriptsOnly(),
};

const Builtin protectedAreaProcedures[] = {
    procedure<&K::setProtectedArea>("setProtectedArea").templateScriptsOnly(),
    procedure<&K::populateProtectedArea>("populateProtectedArea").templateScriptsOnly(),
};

} // namespace

int KXRuntime::setProtectedArea(const std::string& name) {
    currentOutputFile("setProtectedArea").writeProtectedArea(name);
    return 0;
}

int KXRuntime::populateProtectedArea(const std::string& name, const std::string& content) {
    currentOutputFile("populateProtectedArea").populateProtectedArea(name, content);
    return 0;
}

std::string KXRuntime::getProtectedArea(const std::string& name) {
    return currentOutputFile("getProtectedArea").getProtectedArea(name);
}

bool KXRuntime::removeProtectedArea(const std::string& name) {
    return currentOutputFile("removeProtectedArea").removeProtectedArea(name);
}

int KXRuntime::getProtectedAreaKeys(DtaScriptVariable* list) {
    DtaOutputFile& file = currentOutputFile("getProtectedAreaKeys");
    if (list == nullptr) return -1;
    std::list<std::string> names;
    file.getProtectedAreaKeys(names);
    return listNames(list, names);
}

int KXRuntime::remainingProtectedAreas(DtaScriptVariable* list) {
    DtaOutputFile& file = currentOutputFile("remainingProtectedAreas");
    if (list == nullptr) return -1;
    std::list<std::string> names;
    file.remainingProtectedAreas(names);
    return listNames(list, names);
}

std::span<const Builtin> protectedAreaFunctionTable() {
    return protectedAreaFunctions;
}
std::span<const Builtin> protectedAreaProcedureTable() {
    return protectedAreaProcedures;
}

} // namespace Quarnefold
