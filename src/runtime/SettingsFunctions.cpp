// The built-ins that read and change the settings of the current project:
// comment delimiters, generation header, version, working path, properties,
// text mode, the write mode of the current output, the include paths, the
// generation-tags handlers and the record of the files generated in this run.
#include <string>
#include <vector>

#include "KXRuntime.h"
#include "core/context/KXExecutionContext.h"
#include "core/files/IncludePaths.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "core/text/Ascii.h"

namespace Quarnefold {

namespace {

DtaGlobalProject& project() {
    return DtaGlobalProject::getInstance();
}

// The version scripts see before any was set: the one this system implements.
constexpr const char* defaultVersion = "4.5.3";

} // namespace

int KXRuntime::setCommentBegin(const std::string& text) {
    project().setCommentBegin(text);
    return 0;
}

std::string KXRuntime::getCommentBegin() {
    return project().getCommentBegin();
}

int KXRuntime::setCommentEnd(const std::string& text) {
    project().setCommentEnd(text);
    return 0;
}

std::string KXRuntime::getCommentEnd() {
    return project().getCommentEnd();
}

int KXRuntime::setGenerationHeader(const std::string& text) {
    project().setGenerationHeader(text);
    return 0;
}

std::string KXRuntime::getGenerationHeader() {
    return project().getGenerationHeader();
}

int KXRuntime::setVersion(const std::string& version) {
    project().setVersion(version);
    return 0;
}

std::string KXRuntime::getVersion() {
    const std::string& version = project().getVersion();
    return version.empty() ? std::string(defaultVersion) : version;
}

int KXRuntime::setWorkingPath(const std::string& path) {
    project().setWorkingPath(path);
    return 0;
}

std::string KXRuntime::getWorkingPath() {
    return project().getWorkingPath();
}

int KXRuntime::setProperty(const std::string& name, const std::string& value) {
    project().setProperty(name, value);
    return 0;
}

std::string KXRuntime::getProperty(const std::string& name) {
    return project().getProperty(name);
}

int KXRuntime::setTextMode(const std::string& mode) {
    int textMode;
    if (Ascii::equalsIgnoreCase(mode, "dos"))
        textMode = DtaGlobalProject::DOS_MODE;
    else if (Ascii::equalsIgnoreCase(mode, "unix"))
        textMode = DtaGlobalProject::UNIX_MODE;
    else if (Ascii::equalsIgnoreCase(mode, "binary"))
        textMode = DtaGlobalProject::BINARY_MODE;
    else
        throw UtlException("setTextMode(<text-mode>) doesn't recognize \"" + mode +
                           "\" (\"DOS\" or \"UNIX\" or \"BINARY\" expected)");
    project().setTextMode(textMode);
    return 0;
}

std::string KXRuntime::getTextMode() {
    switch (project().getTextMode()) {
    case DtaGlobalProject::BINARY_MODE:
        return "BINARY";
    case DtaGlobalProject::DOS_MODE:
        return "DOS";
    case DtaGlobalProject::UNIX_MODE:
        return "UNIX";
    default:
        throw UtlException("internal error into KXRuntime::getTextMode(): unhandled text mode enum");
    }
}

int KXRuntime::setWriteMode(const std::string& mode) {
    UtlTextStream* output = KXExecutionContext::getOutputStream();
    if (output == nullptr)
        throw UtlException("no output stream on which to apply the function 'setWriteMode(\"" + mode +
                           "\")'!");
    if (Ascii::equalsIgnoreCase(mode, "insert"))
        output->setInsertMode(true);
    else if (Ascii::equalsIgnoreCase(mode, "overwrite"))
        output->setInsertMode(false);
    else
        throw UtlException(
            "function 'setWriteMode()': \"insert\" or \"overwrite\" mode expected, instead of \"" + mode +
            "\"");
    return 0;
}

std::string KXRuntime::getWriteMode() {
    UtlTextStream* output = KXExecutionContext::getOutputStream();
    if (output == nullptr) return {};
    return output->getInsertMode() ? "insert" : "overwrite";
}

int KXRuntime::setIncludePath(const std::string& paths) {
    std::vector<std::string> directories;
    std::string::size_type start = 0;
    while (start <= paths.size()) {
        std::string::size_type end = paths.find(';', start);
        if (end == std::string::npos) end = paths.size();
        if (end > start) {
            std::string directory = paths.substr(start, end - start);
            if (directory.back() != '/' && directory.back() != '\\') directory += '/';
            directories.push_back(std::move(directory));
        }
        start = end + 1;
    }
    UtlIncludePaths::setIncludePaths(std::move(directories));
    return 0;
}

void KXRuntime::setIncludePathList(const std::list<std::string>& paths) {
    UtlIncludePaths::setIncludePaths(std::vector<std::string>(paths.begin(), paths.end()));
}

std::string KXRuntime::getIncludePath() {
    std::string text;
    bool first = true;
    for (const std::string& directory : UtlIncludePaths::getIncludePaths()) {
        if (!first) text += ';';
        text += directory;
        first = false;
    }
    return text;
}

bool KXRuntime::removeGenerationTagsHandler(const std::string& key) {
    return project().removeGenerationTagsHandler(key);
}

bool KXRuntime::selectGenerationTagsHandler(const std::string& key) {
    return project().selectGenerationTagsHandler(key);
}

int KXRuntime::listAllGeneratedFiles(DtaScriptVariable* list) {
    if (list == nullptr)
        throw UtlException(
            "the tree parameter passed to the procedure 'listAllGeneratedFiles' doesn't exist");
    list->clearNode();
    // The record is ordered by file name, and so is each file's set of scripts.
    for (const auto& [file, scripts] : project().getGeneratedFiles()) {
        DtaScriptVariable* item = list->addItem(file);
        item->setValue(file);
        DtaScriptVariable* written = item->insertNode("scripts");
        for (const std::string& script : scripts)
            written->addItem(script)->setValue(script);
    }
    return 0;
}

int KXRuntime::produceHTML(const std::string&, const std::string&) {
    return 0;
}

} // namespace Quarnefold
