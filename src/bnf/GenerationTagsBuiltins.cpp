// A generation-tags handler is a grammar that finds markers in a generated
// file and a template that writes them. Scripts named by a file are parsed
// once per name; the registration holds a share of both scripts, so a handler
// stays usable after the script that registered it (a temporary one, say)
// is gone. The first registration also installs what runs the two scripts
// for the generations.
#include <map>
#include <memory>
#include <string>

#include "KXRuntime.h"
#include "UtlException.h"
#include "bnf/DtaBNFScript.h"
#include "bnf/GenerationTagsBuiltins.h"
#include "commands/Builtin.h"
#include "commands/ExprScriptFunction.h"
#include "core/context/KXExecutionContext.h"
#include "core/project/DtaGlobalProject.h"
#include "template/DtaCustomSharpTagsHandler.h"
#include "template/DtaPatternScript.h"

namespace Quarnefold {

namespace {

// Has no state of its own, so one static instance is enough however many handlers are registered.
class HandlerScripts : public DtaCustomTagsScripts {
public:
    int runReader(DtaBNFScript* reader, UtlTextStream& input, DtaScriptVariable& context) override {
        return reader->parseStream(input, context);
    }
    void runWriter(DtaPatternScript* writer, UtlTextStream& output, DtaScriptVariable& context) override {
        // Must be a named local: a temporary would be destroyed at the semicolon, before the
        // writer executes.
        KXOutputStreamSwitch installed(&output);
        writer->execute(context);
    }
};

void installHandlerScripts() {
    // Static because install() is given its address, which has to stay valid after this function
    // returns.
    static HandlerScripts scripts;
    // One already in place (a test's stand-in) stays.
    if (DtaCustomTagsScripts::installed() == nullptr) DtaCustomTagsScripts::install(&scripts);
}

using ParsedScripts = std::map<std::string, std::shared_ptr<DtaScript>>;

// Readers and writers have separate maps because the key is only the file name. With one map, a
// file used first as a grammar and then as a template would come back as the wrong type.
ParsedScripts& readers() {
    static ParsedScripts scripts;
    return scripts;
}

ParsedScripts& writers() {
    static ParsedScripts scripts;
    return scripts;
}

// Returns the script parsed earlier under this exact name, or parses it now. Two spellings of one
// path are two keys, and so give two scripts.
template <class Script>
std::shared_ptr<DtaScript> scriptNamed(const std::string& name, ParsedScripts& parsed) {
    auto found = parsed.find(name);
    if (found != parsed.end()) return found->second;
    auto made = std::make_shared<Script>();
    made->parseFile(name.c_str());
    // Stored only after parseFile() has returned, so a file that throws leaves no entry and is
    // parsed again on the next request.
    return parsed[name] = made;
}

// Accepts either a script given directly, which is shared and not put in the map, or an expression
// whose value is a file name, which goes through scriptNamed().
template <class Script>
std::shared_ptr<Script> scriptOf(const ExprScriptExpression& argument, DtaScriptVariable& visibility,
                                 ParsedScripts& parsed) {
    std::shared_ptr<DtaScript> script;
    auto* scriptFile = dynamic_cast<const ExprScriptScriptFile*>(&argument);
    if (scriptFile != nullptr && !scriptFile->isFileName())
        script = scriptFile->shareScript();
    else
        script = scriptNamed<Script>(argument.getValue(visibility), parsed);
    // A shared script can be of any kind, so the cast is a checked one; a null script and a wrong
    // kind both end in the exception.
    auto typed = std::dynamic_pointer_cast<Script>(script);
    if (!typed) throw UtlException("internal error: addGenerationTagsHandler() got a script of another kind");
    return typed;
}

// Owns both scripts for one key. The project receives plain pointers to them together with this
// object, whose lifetime they depend on.
struct Registration {
    std::shared_ptr<DtaBNFScript> reader;
    std::shared_ptr<DtaPatternScript> writer;
};

bool registerHandler(const std::string& key, std::shared_ptr<Registration> registration) {
    installHandlerScripts();
    // Both pointers are read before the call because argument evaluation order is unspecified:
    // registration could already be moved from when registration->reader was evaluated.
    DtaBNFScript* reader = registration->reader.get();
    DtaPatternScript* writer = registration->writer.get();
    return DtaGlobalProject::getInstance().addGenerationTagsHandler(key, reader, writer,
                                                                    std::move(registration));
}

// A false result is written as no text: out is left unchanged both when the key is taken and when
// the project refuses the registration.
void addGenerationTagsHandler(DtaScriptVariable& visibility, Builtin::Arguments arguments, std::string& out) {
    std::string key = arguments[0]->getValue(visibility);
    if (DtaGlobalProject::getInstance().existGenerationTagsHandler(key)) return;
    auto registration = std::make_shared<Registration>();
    registration->reader = scriptOf<DtaBNFScript>(*arguments[1], visibility, readers());
    registration->writer = scriptOf<DtaPatternScript>(*arguments[2], visibility, writers());
    if (registerHandler(key, std::move(registration))) out += "true";
}

Builtin handlerRow() {
    Builtin row;
    row.name = "addGenerationTagsHandler";
    // The function reads arguments[0] to arguments[2] without testing the count, so the arity and
    // the three parameter types must change together with it.
    row.arity = 3;
    row.parameterTypes[0] = PARAMETER_VALUE;
    row.parameterTypes[1] = PARAMETER_BNF_SCRIPT;
    row.parameterTypes[2] = PARAMETER_PATTERN_SCRIPT;
    row.resultType = CPP_RESULT_BOOL;
    row.invoke = addGenerationTagsHandler;
    return row;
}

const Builtin functions[] = {handlerRow()};

} // namespace

// The span is a view of a static array, so callers may keep it and have nothing to free.
std::span<const Builtin> generationTagsFunctionTable() {
    return functions;
}

namespace {

std::shared_ptr<DtaBNFScript> readerOf(const std::string& file) {
    // The unchecked cast holds because readers() is filled only through scriptNamed<DtaBNFScript>;
    // writers() follows the same rule with DtaPatternScript.
    return std::static_pointer_cast<DtaBNFScript>(scriptNamed<DtaBNFScript>(file, readers()));
}
std::shared_ptr<DtaBNFScript> readerOf(EXECUTE_FUNCTION* compiled) {
    if (compiled == nullptr) throw UtlException("addGenerationTagsHandler: no compiled reader to run");
    // Compiled bodies have no file name to serve as a key, so each registration wraps them in a
    // new script.
    return std::make_shared<DtaBNFScript>(compiled);
}
std::shared_ptr<DtaPatternScript> writerOf(const std::string& file) {
    return std::static_pointer_cast<DtaPatternScript>(scriptNamed<DtaPatternScript>(file, writers()));
}
std::shared_ptr<DtaPatternScript> writerOf(EXECUTE_FUNCTION* compiled) {
    if (compiled == nullptr) throw UtlException("addGenerationTagsHandler: no compiled writer to run");
    return std::make_shared<DtaPatternScript>(compiled, false);
}

// As the built-in: a key taken already reads neither script.
template <class Reader, class Writer>
bool addHandler(const std::string& key, const Reader& reader, const Writer& writer) {
    if (DtaGlobalProject::getInstance().existGenerationTagsHandler(key)) return false;
    auto registration = std::make_shared<Registration>();
    // An exception from either call leaves the key unregistered, though a reader file parsed by
    // then stays in its map.
    registration->reader = readerOf(reader);
    registration->writer = writerOf(writer);
    return registerHandler(key, std::move(registration));
}

} // namespace

bool KXRuntime::addGenerationTagsHandler(const std::string& key, const std::string& readerFile,
                                         const std::string& writerFile) {
    return addHandler(key, readerFile, writerFile);
}

bool KXRuntime::addGenerationTagsHandler(const std::string& key, EXECUTE_FUNCTION* reader,
                                         const std::string& writerFile) {
    return addHandler(key, reader, writerFile);
}

// The argument types select the readerOf() and writerOf() overloads inside addHandler(): here the
// grammar comes from the map of parsed files and the template is built around the compiled body.
bool KXRuntime::addGenerationTagsHandler(const std::string& key, const std::string& readerFile,
                                         EXECUTE_FUNCTION* writer) {
    return addHandler(key, readerFile, writer);
}

bool KXRuntime::addGenerationTagsHandler(const std::string& key, EXECUTE_FUNCTION* reader,
                                         EXECUTE_FUNCTION* writer) {
    return addHandler(key, reader, writer);
}

} // namespace Quarnefold
