// Reading a script from a file, the script's file name, and writing the
// checksums of #attach lines back into the file that was read.
#include <map>

#include "UtlException.h"
#include "commands/GrfFunction.h"
#include "core/files/CanonicalPath.h"
#include "core/files/InputFiles.h"
#include "core/files/VirtualFiles.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "parser/DtaScript.h"
#include "platform/FileSystem.h"
#include "platform/WorkingDirectory.h"

namespace Quarnefold {

namespace {

// Changes the process's current directory for the scope and puts it back on
// every way out: a host JVM shares it.
class DirectoryScope {
public:
    // An empty directory, or a current directory that can't be read, makes the scope do nothing.
    // changed_ is set only when the change succeeded, so the destructor never goes back to a
    // directory that was not left.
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

// A null or empty name clears fileName_ and leaves the target language alone; parseFile relies on
// this for virtual files, whose full name stays empty.
void DtaScript::setScriptFileName(const char* fileName) {
    if (fileName == nullptr || *fileName == '\0') {
        fileName_ = nullptr;
        return;
    }
    // With a home directory, "name.<language>.<extension>" names the target
    // language the script is written in, when the home has a folder for it.
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    const std::string& home = project.getHomeDirectory();
    if (!home.empty()) {
        // For "dir/api.java.cwt" the folder is cut off first, giving "api.java.cwt", then the last
        // extension, giving "api.java", and what follows the remaining dot, "java", is the
        // candidate. "api.cwt" shrinks to "api", has no dot left and names no language. Cutting
        // the folder first keeps dots in directory names out of the search.
        std::string_view base(fileName);
        base = base.substr(base.find_last_of("/\\") == std::string_view::npos ? 0
                                                                              : base.find_last_of("/\\") + 1);
        base = base.substr(0, base.rfind('.'));
        auto dot = base.rfind('.');
        if (dot != std::string_view::npos) {
            std::string language(base.substr(dot + 1));
            // The two strings are joined as they are, so the home directory must already end with
            // a separator. A suffix without a folder of its own is treated as an ordinary part of
            // the name.
            if (!language.empty() && platform::isDirectory(home + language)) {
                // The first script that names a language sets it for the whole project, and later
                // ones must agree with it. The throw comes before fileName_ is assigned, so the
                // former name stays in force.
                if (project.getTargetLanguage().empty())
                    project.setTargetLanguage(language);
                else if (project.getTargetLanguage() != language)
                    throw UtlException("you can't specify two different target languages");
                targetLanguage_ = language;
            }
        }
    }
    // The member is a bare pointer, and parseFile passes the buffer of a local string that ends
    // with the call, so the argument itself must not be kept.
    fileName_ = internFileName(fileName);
}

// With a parent the script is parsed into that block, and debug and quantifyFile are not used;
// without one it is parsed as a script of its own through parseStream. Errors raised while parsing
// are rethrown with the file name and line in front, so nested files build up a chain of
// locations.
void DtaScript::parseFile(const char* fileName, GrfBlock* parent, bool debug,
                          const std::string& quantifyFile) {
    std::string name = fileName ? fileName : "";
    InputFile file;
    InputFileStatus status = readInputFile(name, true, file);
    if (status != InputFileStatus::read) {
        // Both branches throw; the lookup only decides which message describes the failure.
        if (UtlVirtualFiles::existVirtualFile(name))
            throw UtlException("unable to load the virtual script file \"" + name + "\"");
        throw UtlException("unable to open script file \"" + name + "\"");
    }
    // The full name must be worked out before DirectoryScope moves the process elsewhere, or a
    // relative name would be resolved against the script's own folder. It stays empty for a
    // virtual file, which has no folder to enter.
    std::string fullName;
    if (!file.isVirtual) fullName = computeCanonicalPath(file.fileName, currentDirectory());

    UtlTextStream stream{std::string_view(file.content)};
    stream.setFileName(file.isVirtual ? name : fullName);
    const char* savedName = fileName_;
    setScriptFileName(fullName.c_str());
    // Each file being parsed has its own map of checksum positions, so those of an included file
    // don't mix with those of the file including it. The guard removes the map on every way out,
    // but only after the write at the end has used it.
    attachPositions_.emplace_back();
    struct PopAttach {
        std::vector<std::map<int, int>>& list;
        ~PopAttach() { list.pop_back(); }
    } popAttach{attachPositions_};
    try {
        std::string directory;
        // The slash is kept: "/work/a/b.cwt" gives "/work/a/". The scope ends with the try block,
        // so the old directory is back before an error is handled or checksums are written.
        if (!file.isVirtual) directory = fullName.substr(0, fullName.find_last_of('/') + 1);
        DirectoryScope scope(directory);
        if (parent != nullptr)
            parseScript(stream, *parent);
        else
            parseStream(stream, debug, quantifyFile);
    } catch (const UtlException& error) {
        // After a failure the former name is restored even if it was null. After success a null
        // one is not put back, so the outermost script keeps its file name once parsing is over.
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

// The directory is entered before parseFile looks for the file, so a relative name is resolved
// from there; the caller's directory comes back when this returns or throws.
void DtaScript::parseFileInDirectory(const char* fileName, const std::string& directory) {
    DirectoryScope scope(directory);
    parseFile(fileName, nullptr, false, std::string());
}

// The positions are offsets in the text as it was read, and each insertion shifts what follows.
// The first pass therefore marks them all, naming each mark after its original offset, and the
// second asks where the mark now is. After ", 12345" goes in at 100, the mark named "200" is to be
// found 7 characters further on.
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
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    DtaScriptVariable& root = project.getRoot();
    // The hook is asked before anything reaches the disk. An empty answer cancels the save
    // silently, and an error raised in the hook stops it with a message naming the script.
    if (GrfFunction* hook = project.getWritefileHook()) {
        std::vector<ExprPtr> arguments;
        arguments.push_back(std::make_unique<ExprScriptConstant>(fileName));
        arguments.push_back(std::make_unique<ExprScriptConstant>("-1"));
        arguments.push_back(std::make_unique<ExprScriptConstant>(false));
        std::string answer;
        try {
            answer = hook->call(root, arguments, std::string());
        } catch (const UtlException& error) {
            throw UtlException("FATAL ERROR! Before writing the script file \"" + fileName +
                               "\", a call to 'writefileHook' has raised the following error:" +
                               UtlTextStream::endOfLine + "\"" + error.getMessage() + "\"");
        }
        if (answer.empty()) return;
    }
    try {
        text.saveIntoFile(fileName, false);
    } catch (const UtlException&) {
        // A failed save gives the read-only hook one chance to make the file writable, after which
        // the save is tried once more. Without a hook the first error goes on unchanged; an error
        // from the hook or from the second save is reported through the same message.
        GrfFunction* hook = project.getReadonlyHook();
        if (hook == nullptr) throw;
        try {
            std::vector<ExprPtr> arguments;
            arguments.push_back(std::make_unique<ExprScriptConstant>(fileName));
            hook->call(root, arguments, std::string());
            text.saveIntoFile(fileName, false);
        } catch (const UtlException& error) {
            throw UtlException("FATAL ERROR! Script file \"" + fileName +
                               "\" is read-only and call to the hook has launched the following error:\n" +
                               error.getMessage() + "\"");
        }
    }
}

} // namespace Quarnefold
