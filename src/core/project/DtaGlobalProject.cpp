/*
 * Keeps the state that the running scripts share: settings, global variables, generation-tags
 * handlers, warnings and the scripts of the target language. Projects nest: building one puts the
 * previous one on a stack and takes over its settings, and destroying the current one copies the
 * settings back and makes the previous one current again. Global variables and handlers are not
 * part of that copy. Services such as parsing or releasing a script are reached through function
 * pointers in scriptServices, which the code here tests for null before each call.
 */
#include "core/project/DtaGlobalProject.h"

#include "UtlException.h"
#include "core/context/UtlScriptCallStack.h"
#include "core/files/CanonicalPath.h"
#include "core/files/IncludePaths.h"
#include "core/node/DtaNodeContext.h"
#include "core/stream/UtlTextStream.h"
#include "core/text/UtlTimer.h"
#include "platform/WorkingDirectory.h"

namespace Quarnefold {

namespace {

// getProperty returns a reference, so its answer for an unknown name has to be an object that
// outlives the call; a temporary would dangle.
const std::string& emptyText() {
    static const std::string empty;
    return empty;
}

// The path that the lookup writes to found is dropped, as the caller wants only a yes or no and
// goes on with the name it asked about.
bool existsOnDisk(const std::string& name) {
    std::string found;
    return UtlIncludePaths::lookup(name, found, [](const std::string& candidate) {
        return UtlIncludePaths::canOpenForReading(candidate);
    });
}

} // namespace

// One set of services for all projects, built at the first call. A pointer that is still null
// means that the service is absent: traceEngine then does nothing, while getTargetLanguageScript
// throws.
DtaProjectScriptServices& DtaGlobalProject::scriptServices() {
    static DtaProjectScriptServices services;
    return services;
}

DtaGlobalProject& DtaGlobalProject::getInstance() {
    // Built on first use rather than at load, so that it never depends on the
    // order in which the statics of other files are built. It becomes the
    // current "this" node, and is never destroyed: nodes and scripts may
    // still point at it while the library unloads.
    if (instance_ == nullptr) {
        // The constructor itself sets instance_, so the pointer needs no assignment here.
        auto* first = new DtaGlobalProject;
        DtaNodeContext::setThisNode(&first->root_);
    }
    return *instance_;
}

namespace {

// The three functions given to DtaNodeContext ask for the current project at each call. The
// connection made by an outermost project therefore goes on working when a nested one takes its
// place.
DtaScriptVariable* currentRoot() {
    return &DtaGlobalProject::getInstance().getRoot();
}
DtaScriptVariable* currentGlobal(NameId name) {
    return DtaGlobalProject::getInstance().getGlobalVariable(name);
}
int countWarning(const std::string& text) {
    return DtaGlobalProject::getInstance().addWarning(text);
}

} // namespace

DtaGlobalProject::DtaGlobalProject() : root_(nullptr, NameTable::project) {
    if (instance_ != nullptr) {
        stackOfProjects_.push_back(instance_);
        copySettings(*instance_);
    } else {
        // DOS mode, whose end of line the streams start with; not set here, as
        // this may run while the streams' own statics are still being built.
        DtaNodeContext::connect({currentRoot, currentGlobal, countWarning});
    }
    // Set last, because the nested branch above still needs the previous project, both to push it
    // on the stack and to copy its settings.
    instance_ = this;
}

DtaGlobalProject::~DtaGlobalProject() {
    // Globals, handlers and scripts are dropped before instance_ changes hands, whereas the root
    // member is destroyed only after this body, when the outer project is already current.
    globalVariables_.clear();
    generationTagsHandlers_.clear();
    for (DtaScript*& script : targetLanguageScripts_) {
        if (script != nullptr && scriptServices().releaseScript != nullptr)
            scriptServices().releaseScript(script);
        script = nullptr;
    }
    // Only the current project pops the stack, so nested projects must end in the reverse of the
    // order in which they began.
    if (instance_ == this) {
        if (!stackOfProjects_.empty()) {
            DtaGlobalProject* outer = stackOfProjects_.back();
            stackOfProjects_.pop_back();
            instance_ = outer;
            // Settings also flow outwards: a property set or a text mode chosen in the nested
            // project stays in force after it ends.
            outer->copySettings(*this);
        } else {
            instance_ = nullptr;
        }
    }
    // The tree goes with the root member.
}

// Called in both directions, on entering and on leaving a nested project, so a new setting that
// should survive nesting must be added to this list. The maps are replaced, not merged: a warning
// counted twice outside and once more inside has count 3 inside, and 3 comes back.
void DtaGlobalProject::copySettings(const DtaGlobalProject& other) {
    if (&other == this) return;
    currentScript_ = other.currentScript_;
    verbose_ = other.verbose_;
    version_ = other.version_;
    markupKey_ = other.markupKey_;
    markupValue_ = other.markupValue_;
    workingPath_ = other.workingPath_;
    properties_ = other.properties_;
    commentBegin_ = other.commentBegin_;
    commentEnd_ = other.commentEnd_;
    generationHeader_ = other.generationHeader_;
    warnings_ = other.warnings_;
    readonlyHook_ = other.readonlyHook_;
    writefileHook_ = other.writefileHook_;
    fast_ = other.fast_;
    // The stream's endOfLine needs no update here. It is shared by all streams, and as the mode is
    // copied both ways the two stay in step.
    textMode_ = other.textMode_;
    currentGenerationTagsHandler_ = other.currentGenerationTagsHandler_;
}

// Stores an absolute form of the path, resolving a relative one against the working directory, or
// against "/" when that cannot be read. An empty path clears the setting.
void DtaGlobalProject::setHomeDirectory(const std::string& path) {
    if (path.empty()) {
        homeDirectory_.clear();
        return;
    }
    std::string current;
    int error = 0;
    if (!platform::getCurrentDirectory(current, error)) current = "/";
    homeDirectory_ = computeCanonicalPath(path, current);
    // findTargetLanguageScript appends folder names directly, so a home that is set must end with
    // a separator: "/opt/q" becomes "/opt/q/".
    if (homeDirectory_.empty() || !isPathSeparator(homeDirectory_.back())) homeDirectory_ += '/';
}

// Takes effect at once for all text streams, not just for this project. Any mode other than
// DOS_MODE gives "\n".
void DtaGlobalProject::setTextMode(int mode) {
    textMode_ = mode;
    UtlTextStream::endOfLine = mode == DOS_MODE ? "\r\n" : "\n";
}

// While the timer runs this is the time elapsed so far, so two calls may differ; otherwise it is
// the stored delay.
double DtaGlobalProject::getLastDelay() const {
    if (currentDelay_ != nullptr && currentDelay_->isRunning()) return currentDelay_->getTimeInSeconds();
    return lastDelay_;
}

std::string DtaGlobalProject::getWarningLocation(UtlTextStream& stream) const {
    std::string location = UtlScriptCallStack::getTrace();
    if (currentScript_ != nullptr && scriptServices().scriptFileName != nullptr)
        location += scriptServices().scriptFileName(*currentScript_);
    location += '(';
    location += std::to_string(stream.getLineNumber());
    location += ')';
    return location;
}

void DtaGlobalProject::traceEngine() const {
    if (currentScript_ != nullptr && scriptServices().traceEngine != nullptr)
        scriptServices().traceEngine(*currentScript_);
}

// --- global variables ---------------------------------------------------------

DtaScriptVariable* DtaGlobalProject::getGlobalVariable(NameId name) const {
    auto found = globalVariables_.find(name);
    // The node may be null even for an entry that exists, when setGlobalVariableType made the
    // entry and no value has been set yet.
    return found == globalVariables_.end() ? nullptr : found->second.node.get();
}

DtaScriptVariable* DtaGlobalProject::getGlobalVariable(const std::string& name) const {
    // A name never interned cannot be a global.
    const NameId id = NameTable::find(name);
    return id == NameTable::none ? nullptr : getGlobalVariable(id);
}

// Gives -1 for an unknown variable, except that "_ARGS" and "_REQUEST" count as type 1 even before
// they exist.
int DtaGlobalProject::getGlobalVariableType(const std::string& name) const {
    const NameId id = NameTable::find(name);
    auto found = id == NameTable::none ? globalVariables_.end() : globalVariables_.find(id);
    if (found != globalVariables_.end()) return found->second.type;
    return name == "_ARGS" || name == "_REQUEST" ? 1 : -1;
}

// Returns the variable emptied and ready to be filled. The type argument counts only when the
// entry is new: after setGlobalVariableType("x", 1), a call with type 0 leaves the type at 1. An
// existing node is cleared in place, not replaced, so pointers to it stay valid.
DtaScriptVariable& DtaGlobalProject::setGlobalVariable(const std::string& name, int type) {
    const NameId id = NameTable::intern(name);
    auto [entry, created] = globalVariables_.try_emplace(id);
    DtaGlobalVariable& variable = entry.value();
    if (created) variable.type = type;
    if (!variable.node)
        variable.node = std::make_unique<DtaScriptVariable>(nullptr, id);
    else
        variable.node->clearNode();
    return *variable.node;
}

void DtaGlobalProject::setGlobalVariableType(const std::string& name, int type) {
    globalVariables_[NameTable::intern(name)].type = type;
}

// --- properties and warnings -----------------------------------------------------

const std::string& DtaGlobalProject::getProperty(const std::string& name) const {
    // An unknown property and one set to "" give the same answer.
    auto found = properties_.find(name);
    return found == properties_.end() ? emptyText() : found->second;
}

void DtaGlobalProject::setProperty(const std::string& name, const std::string& value) {
    if (name.empty()) throw UtlException("empty property '=\"" + value + "\"' is forbidden");
    properties_[name] = value;
}

// Returns how often this text has been reported, this time included, so 1 marks its first
// appearance.
int DtaGlobalProject::addWarning(const std::string& text) {
    return ++warnings_[text];
}

// --- generation-tags handlers -------------------------------------------------------

bool DtaGlobalProject::addGenerationTagsHandler(const std::string& key, DtaBNFScript* reader,
                                                DtaPatternScript* writer, std::shared_ptr<void> owner) {
    // An existing key keeps its handler and the result is false. The new handler, with its share
    // of owner, is then discarded at the end of this statement.
    return generationTagsHandlers_
        .try_emplace(key, DtaGenerationTagsHandler{reader, writer, std::move(owner)})
        .second;
}

bool DtaGlobalProject::selectGenerationTagsHandler(const std::string& key) {
    if (!existGenerationTagsHandler(key)) return false;
    currentGenerationTagsHandler_ = key;
    return true;
}

bool DtaGlobalProject::existGenerationTagsHandler(const std::string& key) const {
    return generationTagsHandlers_.count(key) != 0;
}

// On false, reader and writer are left as the caller passed them.
bool DtaGlobalProject::getGenerationTagsHandler(const std::string& key, DtaBNFScript*& reader,
                                                DtaPatternScript*& writer) const {
    auto found = generationTagsHandlers_.find(key);
    if (found == generationTagsHandlers_.end()) return false;
    reader = found->second.reader;
    writer = found->second.writer;
    return true;
}

bool DtaGlobalProject::removeGenerationTagsHandler(const std::string& key) {
    if (generationTagsHandlers_.erase(key) == 0) return false;
    // Without this, a handler added later under the same key would be selected without anyone
    // asking for it.
    if (currentGenerationTagsHandler_ == key) currentGenerationTagsHandler_.clear();
    return true;
}

std::string DtaGlobalProject::getCurrentGenerationTagsHandler() const {
    // The selected key may have no handler in this project, since copySettings carries the key but
    // not the handlers; the answer is then empty.
    return existGenerationTagsHandler(currentGenerationTagsHandler_) ? currentGenerationTagsHandler_
                                                                     : std::string();
}

void DtaGlobalProject::addGeneratedFile(const std::string& outputFile, const std::string& scriptFile) {
    generatedFiles_[outputFile].insert(scriptFile);
}

void DtaGlobalProject::addParsedFile(const std::string& inputFile, const std::string& scriptFile) {
    parsedFiles_[inputFile].insert(scriptFile);
}

// --- target-language scripts -----------------------------------------------------------

std::string DtaGlobalProject::findTargetLanguageScript(const std::string& language,
                                                       const std::string& fileName) {
    // The home is that of the current project. If it is empty, the candidates are relative paths.
    const std::string& home = getInstance().homeDirectory_;
    std::string candidates[4];
    int count = 0;
    if (!language.empty()) {
        candidates[count++] = home + language + "/user-scripts/" + fileName;
        candidates[count++] = home + language + "/default-scripts/" + fileName;
    }
    // The cpp folders are the fallback, and user scripts go before default ones in each pair. For
    // language "java" and home "/q/", the order is /q/java/user-scripts/,
    // /q/java/default-scripts/, /q/cpp/user-scripts/, /q/cpp/default-scripts/, with the same file
    // name in each.
    candidates[count++] = home + "cpp/user-scripts/" + fileName;
    candidates[count++] = home + "cpp/default-scripts/" + fileName;
    for (int i = 0; i < count; ++i)
        if (existsOnDisk(candidates[i])) return candidates[i];
    return {};
}

// Parses the script at the first request and keeps it by kind. Without a target language the
// result is null, but a language whose script file cannot be found is an error. A throw stores
// nothing, so the next call tries again.
DtaScript* DtaGlobalProject::getTargetLanguageScript(ScriptKind kind) {
    // Both tables are indexed by kind, so their order must follow the values of ScriptKind.
    static const char* const suffixes[kindCount] = {"CommonScript.qfp", "BNFScript.qfp", "TemplateScript.qfp",
                                                    "TranslationScript.qfp"};
    static const char* const purposes[kindCount] = {
        "compiling a common script in ", "compiling a BNF script in ", "compiling a template script in ",
        "compiling a translation script in "};
    if (targetLanguageScripts_[kind] != nullptr) return targetLanguageScripts_[kind];
    if (targetLanguage_.empty()) return nullptr;
    const std::string scriptName = targetLanguage_ + suffixes[kind];
    const std::string fileName = findTargetLanguageScript(targetLanguage_, scriptName);
    if (fileName.empty())
        throw UtlException(purposes[kind] + targetLanguage_ + " requires \"($QUARNEFOLD_HOME)/" +
                           targetLanguage_ + "/default-scripts/" + scriptName + "\"");
    if (scriptServices().parseBNFScript == nullptr)
        throw UtlException(purposes[kind] + targetLanguage_ + ": grammar scripts are not built in");
    // The project owns the parsed script from here on; its destructor hands it to releaseScript.
    targetLanguageScripts_[kind] = scriptServices().parseBNFScript(fileName);
    return targetLanguageScripts_[kind];
}

DtaScript* DtaGlobalProject::getTargetLanguageCommonScript() {
    return getTargetLanguageScript(commonKind);
}
DtaScript* DtaGlobalProject::getTargetLanguageBNFScript() {
    return getTargetLanguageScript(bnfKind);
}
DtaScript* DtaGlobalProject::getTargetLanguageTemplateScript() {
    return getTargetLanguageScript(templateKind);
}
DtaScript* DtaGlobalProject::getTargetLanguageTranslationScript() {
    return getTargetLanguageScript(translationKind);
}

} // namespace Quarnefold
