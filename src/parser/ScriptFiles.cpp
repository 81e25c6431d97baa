// Reading a script from a file, the script's file name, and writing the
// checksums of #attach lines back into the file that was read.
#include <map>

#include "UtlException.h"
#include "core/CanonicalPath.h"
#include "core/InputFiles.h"
#include "core/UtlTextStream.h"
#include "core/VirtualFiles.h"
#include "parser/DtaScript.h"
#include "platform/WorkingDirectory.h"

namespace Quarnefold {

namespace {

// Changes the process's current directory for the scope and puts it back on
// every way out: a host JVM shares it.
class DirectoryScope {
public:
    explicit DirectoryScope(const std::string& directory) {
        int error = 0;
        if (directory.empty() || !platform::getCurrentDirectory(saved_, error)) return;
        changed_ = platform::changeDirectory(directory, error);
    }
    ~DirectoryScope() {
        int error = 0;
        if (changed_) platform::changeDirectory(saved_, error);
    }
    DirectoryScope(const DirectoryScope&) = delete;
    DirectoryScope& operator=(const DirectoryScope&) = delete;

private:
    std::string saved_;
    bool changed_ = false;
};

std::string currentDirectory() {
    std::string directory;
    int error = 0;
    platform::getCurrentDirectory(directory, error);
    return directory;
}

} // namespace

void DtaScript::setScriptFileName(const char* fileName) {
    if (fileName == nullptr || *fileName == '\0') {
        fileName_ = nullptr;
        return;
    }
    fileName_ = internFileName(fileName);
}

void DtaScript::parseFile(const char* fileName, GrfBlock* parent, bool debug,
                          const std::string& quantifyFile) {
    std::string name = fileName ? fileName : "";
    InputFile file;
    InputFileStatus status = readInputFile(name, true, file);
    if (status != InputFileStatus::read) {
        if (UtlVirtualFiles::existVirtualFile(name))
            throw UtlException("unable to load the virtual script file \"" + name + "\"");
        throw UtlException("unable to open script file \"" + name + "\"");
    }
    std::string fullName;
    if (!file.isVirtual) fullName = computeCanonicalPath(file.fileName, currentDirectory());

    UtlTextStream stream{std::string_view(file.content)};
    stream.setFileName(file.isVirtual ? name : fullName);
    const char* savedName = fileName_;
    setScriptFileName(fullName.c_str());
    attachPositions_.emplace_back();
    struct PopAttach {
        std::vector<std::map<int, int>>& list;
        ~PopAttach() { list.pop_back(); }
    } popAttach{attachPositions_};
    try {
        std::string directory;
        if (!file.isVirtual) directory = fullName.substr(0, fullName.find_last_of('/') + 1);
        DirectoryScope scope(directory);
        if (parent != nullptr)
            parseScript(stream, *parent);
        else
            parseStream(stream, debug, quantifyFile);
    } catch (const UtlException& error) {
        fileName_ = savedName;
        throw UtlException(error.getTraceStack(),
                           name + "(" + std::to_string(stream.getLineNumber()) +
                               "):" + UtlTextStream::endOfLine + error.getMessage(),
                           false);
    }
    if (savedName != nullptr) fileName_ = savedName;
    stream.close();
    if (!attachPositions_.back().empty()) {
        // The file that opened receives the checksums, not the name as passed.
        writeAttachedChecksums(file.isVirtual ? name : fullName, attachPositions_.back());
    }
}

void DtaScript::parseFileInDirectory(const char* fileName, const std::string& directory) {
    DirectoryScope scope(directory);
    parseFile(fileName, nullptr, false, std::string());
}

void DtaScript::writeAttachedChecksums(const std::string& fileName, const std::map<int, int>& positions) {
    UtlTextStream text(fileName, UtlTextStream::READ_FILE | UtlTextStream::SEARCH_INCLUDE_PATHS);
    for (const auto& [position, checksum] : positions) {
        if (position <= text.getSize()) text.setOutputLocation(position);
        text.newFloatingLocation(std::to_string(position));
    }
    for (const auto& [position, checksum] : positions) {
        UtlTextStream* holder = nullptr;
        int at = text.getFloatingLocation(std::to_string(position), holder);
        if (at >= 0) text.insertText(", " + std::to_string(checksum), at, 0);
    }
    text.saveIntoFile(fileName, false);
}

} // namespace Quarnefold
