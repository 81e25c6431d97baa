// The project: the root of the parse tree, the node named "project", with the
// settings of the current run. One project is current at a time; a
// `new_project` block builds a fresh one for its duration, stacking the outer
// one, which comes back (with the settings changed inside) when the block ends.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tsl/robin_map.h>
#include <unordered_map>
#include <vector>

#include "core/node/DtaScriptVariable.h"
#include "core/node/Name.h"

namespace Quarnefold {

class DtaScript;
class DtaBNFScript;
class DtaPatternScript;
class GrfFunction;
class UtlTextStream;
class UtlTimer;

/// A global variable: its node (parentless, named after the variable; null
/// while the variable is only declared) and its declared parameter type.
struct DtaGlobalVariable {
    std::unique_ptr<DtaScriptVariable> node;
    int type = 0;
};

/// The reader and the writer of protected-area markers registered under a key.
/// The owner, when given, keeps both scripts alive while they are registered,
/// whatever becomes of the script that registered them.
struct DtaGenerationTagsHandler {
    DtaBNFScript* reader = nullptr;
    DtaPatternScript* writer = nullptr;
    std::shared_ptr<void> owner;
};

/// What the project needs of scripts, which live on higher floors. Filled
/// once at start-up; an entry left null means the feature is not built in.
struct DtaProjectScriptServices {
    /// Parses a target-language grammar file into a new BNF script; throws on failure.
    DtaScript* (*parseBNFScript)(const std::string& fileName) = nullptr;
    void (*releaseScript)(DtaScript* script) = nullptr;
    /// The file a script was parsed from.
    std::string (*scriptFileName)(const DtaScript& script) = nullptr;
    void (*traceEngine)(DtaScript& script) = nullptr;
};

class DtaGlobalProject {
public:
    static constexpr int BINARY_MODE = 0;
    static constexpr int DOS_MODE = 1;
    static constexpr int UNIX_MODE = 2;

    /// The current project. The first call builds the first one, which stays
    /// for the life of the library, makes its root the current "this" node and
    /// connects node lookup ("project", globals, warnings) to the projects.
    static DtaGlobalProject& getInstance();
    /// Whether a project is current (false before the first `getInstance`).
    static bool hasInstance() { return instance_ != nullptr; }
    /// Hooks into the script floors.
    static DtaProjectScriptServices& scriptServices();

    /// A nested project: stacks the current one and takes its settings.
    DtaGlobalProject();
    /// Gives the settings back to the stacked project, which becomes current
    /// again; the tree, the global variables and the target-language scripts
    /// this project parsed die with it.
    ~DtaGlobalProject();
    DtaGlobalProject(const DtaGlobalProject&) = delete;
    DtaGlobalProject& operator=(const DtaGlobalProject&) = delete;

    /// The node named "project".
    DtaScriptVariable& getRoot() { return root_; }
    /// Copies the settings that a nested project shares with its outer one.
    void copySettings(const DtaGlobalProject& other);

    // --- settings ------------------------------------------------------------

    DtaScript* getCurrentScript() const { return currentScript_; }
    void setCurrentScript(DtaScript* script) { currentScript_ = script; }
    const std::string& getVersion() const { return version_; }
    void setVersion(const std::string& version) { version_ = version; }
    void setVerbose(bool verbose) { verbose_ = verbose; }
    const std::string& getTargetLanguage() const { return targetLanguage_; }
    void setTargetLanguage(const std::string& language) { targetLanguage_ = language; }
    const std::string& getHomeDirectory() const { return homeDirectory_; }
    /// Made absolute and canonical, ending with '/'; an empty path stays empty.
    void setHomeDirectory(const std::string& path);
    const std::string& getMarkupKey() const { return markupKey_; }
    void setMarkupKey(const std::string& key) { markupKey_ = key; }
    const std::string& getMarkupValue() const { return markupValue_; }
    void setMarkupValue(const std::string& value) { markupValue_ = value; }
    const std::string& getWorkingPath() const { return workingPath_; }
    void setWorkingPath(const std::string& path) { workingPath_ = path; }
    const std::string& getCommentBegin() const { return commentBegin_; }
    void setCommentBegin(const std::string& text) { commentBegin_ = text; }
    const std::string& getCommentEnd() const { return commentEnd_; }
    void setCommentEnd(const std::string& text) { commentEnd_ = text; }
    const std::string& getGenerationHeader() const { return generationHeader_; }
    void setGenerationHeader(const std::string& text) { generationHeader_ = text; }
    UtlTimer* getCurrentDelay() const { return currentDelay_; }
    void setCurrentDelay(UtlTimer* timer) { currentDelay_ = timer; }
    void setLastDelay(double seconds) { lastDelay_ = seconds; }
    /// Seconds: while a `delay` runs, its time so far; else the last one's.
    double getLastDelay() const;
    GrfFunction* getReadonlyHook() const { return readonlyHook_; }
    void setReadonlyHook(GrfFunction* hook) { readonlyHook_ = hook; }
    GrfFunction* getWritefileHook() const { return writefileHook_; }
    void setWritefileHook(GrfFunction* hook) { writefileHook_ = hook; }
    bool getFast() const { return fast_; }
    void setFast(bool fast) { fast_ = fast; }
    int getTextMode() const { return textMode_; }
    /// Also sets the end of line that streams write: "\r\n" in DOS mode, "\n" otherwise.
    void setTextMode(int mode);

    /// Appended to parser warnings: the call stack, the current script's file
    /// and "(line)" of the stream.
    std::string getWarningLocation(UtlTextStream& stream) const;
    void traceEngine() const;

    // --- global variables ----------------------------------------------------

    /// The node, null when undeclared or only declared.
    DtaScriptVariable* getGlobalVariable(const std::string& name) const;
    DtaScriptVariable* getGlobalVariable(NameId name) const;
    /// The declared type; for an undeclared name 1 for "_ARGS" and "_REQUEST", else -1.
    int getGlobalVariableType(const std::string& name) const;
    /// Creates the variable (with that type) or its node; an existing node is
    /// emptied. The type of an existing variable is kept.
    DtaScriptVariable& setGlobalVariable(const std::string& name, int type = 0);
    /// Records the declared type, declaring the variable without node when new.
    void setGlobalVariableType(const std::string& name, int type);

    // --- properties and warnings ----------------------------------------------

    /// The empty text when absent.
    const std::string& getProperty(const std::string& name) const;
    /// Throws for an empty name, storing nothing.
    void setProperty(const std::string& name, const std::string& value);
    const std::map<std::string, std::string>& getProperties() const { return properties_; }
    void clearProperties() { properties_.clear(); }
    /// Counts one more issue of the text; callers print it only on 1.
    int addWarning(const std::string& text);
    void clearWarnings() { warnings_.clear(); }
    bool isWarningSuppressed(const std::string& kind) const { return disabledWarnings_.count(kind) != 0; }
    void disableWarning(const std::string& kind) { disabledWarnings_.insert(kind); }

    // --- generation-tags handlers ----------------------------------------------

    /// False, storing nothing, when the key is taken.
    bool addGenerationTagsHandler(const std::string& key, DtaBNFScript* reader, DtaPatternScript* writer,
                                  std::shared_ptr<void> owner = nullptr);
    bool selectGenerationTagsHandler(const std::string& key);
    bool existGenerationTagsHandler(const std::string& key) const;
    bool getGenerationTagsHandler(const std::string& key, DtaBNFScript*& reader,
                                  DtaPatternScript*& writer) const;
    /// The selected key becomes empty when it was this one.
    bool removeGenerationTagsHandler(const std::string& key);
    /// The selected key; empty when none is selected or when the key, inherited
    /// from an outer project, names no handler of this one.
    std::string getCurrentGenerationTagsHandler() const;
    /// Selects the key as it stands (the empty key: the built-in markers) and
    /// answers the former one, so that a writer can put it back.
    std::string swapGenerationTagsHandler(const std::string& key) {
        std::string former = currentGenerationTagsHandler_;
        currentGenerationTagsHandler_ = key;
        return former;
    }

    // --- reports of the run ---------------------------------------------------

    void addGeneratedFile(const std::string& outputFile, const std::string& scriptFile);
    void addParsedFile(const std::string& inputFile, const std::string& scriptFile);
    const std::map<std::string, std::set<std::string>>& getGeneratedFiles() const { return generatedFiles_; }
    const std::map<std::string, std::set<std::string>>& getParsedFiles() const { return parsedFiles_; }
    void setReport(const std::string& file, int flags) {
        reportFile_ = file;
        reportFlags_ = flags;
    }
    const std::string& getReportFile() const { return reportFile_; }
    int getReportFlags() const { return reportFlags_; }
    void setRemoteDebug(const std::string& host, int port) {
        debugHost_ = host;
        debugPort_ = port;
    }
    const std::string& getDebugHost() const { return debugHost_; }
    int getDebugPort() const { return debugPort_; }

    // --- target-language scripts -----------------------------------------------

    /// Parsed on first use; null while no target language is set. Throws when
    /// the script file cannot be found.
    DtaScript* getTargetLanguageCommonScript();
    DtaScript* getTargetLanguageBNFScript();
    DtaScript* getTargetLanguageTemplateScript();
    DtaScript* getTargetLanguageTranslationScript();
    /// The path of a target-language script under the home directory: the
    /// language's user and default scripts, then those of cpp; "" when none exists.
    static std::string findTargetLanguageScript(const std::string& language, const std::string& fileName);

private:
    enum ScriptKind { commonKind, bnfKind, templateKind, translationKind, kindCount };
    DtaScript* getTargetLanguageScript(ScriptKind kind);

    DtaScriptVariable root_;
    DtaScript* currentScript_ = nullptr;
    std::string version_;
    bool verbose_ = false;
    std::string targetLanguage_;
    DtaScript* targetLanguageScripts_[kindCount] = {};
    std::string homeDirectory_;
    tsl::robin_map<NameId, DtaGlobalVariable> globalVariables_;
    std::string markupKey_;
    std::string markupValue_;
    std::string workingPath_;
    std::map<std::string, std::string> properties_;
    std::string commentBegin_ = "//";
    std::string commentEnd_ = "\n";
    std::string generationHeader_;
    std::unordered_map<std::string, int> warnings_;
    UtlTimer* currentDelay_ = nullptr;
    double lastDelay_ = 0;
    GrfFunction* readonlyHook_ = nullptr;
    GrfFunction* writefileHook_ = nullptr;
    bool fast_ = false;
    int textMode_ = DOS_MODE;
    std::map<std::string, DtaGenerationTagsHandler> generationTagsHandlers_;
    std::string currentGenerationTagsHandler_;
    std::map<std::string, std::set<std::string>> generatedFiles_;
    std::map<std::string, std::set<std::string>> parsedFiles_;
    std::string reportFile_;
    int reportFlags_ = 0;
    std::set<std::string> disabledWarnings_;
    std::string debugHost_;
    int debugPort_ = 0;

    static constinit inline DtaGlobalProject* instance_ = nullptr;
    /// The outer projects of `new_project` blocks, innermost last.
    static constinit inline std::vector<DtaGlobalProject*> stackOfProjects_{};
};

} // namespace Quarnefold
