// The built-ins that run grammars: parseAsBNF, parseStringAsBNF, translate
// and translateString, and the installation of the grammar scripts into the
// floors below. A grammar named by a file is read by the call once (again
// under a virtual file of that name, or for another name); whoever runs it
// holds a share of it, so a call that reads it again during the run frees
// nothing that runs.
#include <memory>

#include "KXRuntime.h"
#include "UtlException.h"
#include "bnf/BNFBuiltins.h"
#include "bnf/DtaTranslateScript.h"
#include "commands/Builtin.h"
#include "commands/ExprScriptFunction.h"
#include "commands/GrfFunction.h"
#include "commands/VariableLookup.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "parser/CalledScripts.h"
#include "template/DtaOutputFile.h"

namespace Quarnefold {

namespace {

/// The grammar of a script argument, read from the directory current when
/// the call was parsed. A compiled translation script registered under the
/// name takes over; parses never ask.
template <class Script>
std::shared_ptr<Script> grammarOf(const ExprScriptExpression& argument, DtaScriptVariable& visibility) {
    // Decides at compile time which kind of script is looked up and whether a compiled one may
    // stand in for it.
    constexpr bool translation = std::is_same_v<Script, DtaTranslateScript>;
    constexpr CalledScriptLookup lookup{translation ? TRANSLATE_SCRIPT : BNF_SCRIPT, true, translation};
    EXECUTE_FUNCTION* compiled = nullptr;
    std::shared_ptr<DtaScript> script = calledScript(argument, visibility, lookup, compiled);
    if constexpr (translation) {
        // The compiled function is wrapped in a new script object on each call, and whatever
        // calledScript returned is dropped.
        if (compiled != nullptr) return std::make_shared<DtaTranslateScript>(compiled);
    }
    // The cast gives null for a missing script as well as for one of another kind, so the one test
    // below covers both. On success the result shares ownership with the other holders.
    auto grammar = std::dynamic_pointer_cast<Script>(std::move(script));
    if (!grammar) throw UtlException("internal error: a grammar is expected");
    return grammar;
}

// Looks a node argument up without creating it. An expression that is no variable and a path that
// leads nowhere end in the same error; procedure serves only its message.
DtaScriptVariable& existingNode(DtaScriptVariable& visibility, const ExprScriptExpression& argument,
                                const char* procedure) {
    const ExprScriptVariable* path = argument.asVariable();
    DtaScriptVariable* node = path != nullptr ? getExistingVariable(visibility, *path) : nullptr;
    if (node == nullptr) {
        throw UtlException("runtime error: variable '" + argument.toString() +
                           "' doesn't exist while calling procedure '" + procedure + "()'");
    }
    return *node;
}

/// A parse may nest as deep as function calls.
void applyStackLimit() {
    // Copied anew on each call, so a changed maxCallDepth takes effect with the next run that
    // passes here.
    DtaOutputFile::maximumDepth = GrfFunction::maxCallDepth;
}

// The run functions keep one order. The node is resolved first, so a missing one is reported
// before the other arguments are evaluated or a grammar is read. Grammar, pin and depth limit then
// have to be in place before the run starts. The unnamed string is the result buffer, which the
// procedures leave alone.
void runParseAsBNF(DtaScriptVariable& visibility, Builtin::Arguments arguments, std::string&) {
    DtaScriptVariable& thisNode = existingNode(visibility, *arguments[1], "parseAsBNF");
    std::string inputFile = arguments[2]->getValue(visibility);
    std::shared_ptr<DtaBNFScript> script = grammarOf<DtaBNFScript>(*arguments[0], visibility);
    // The pin is a local, so it spans the whole run and ends with the function, whether by return
    // or by exception.
    DtaNodePin pin(&thisNode);
    applyStackLimit();
    script->generate(inputFile.c_str(), thisNode);
}

// Differs from runParseAsBNF in the third argument, which is the text to parse itself and not the
// name of a file.
void runParseStringAsBNF(DtaScriptVariable& visibility, Builtin::Arguments arguments, std::string&) {
    DtaScriptVariable& thisNode = existingNode(visibility, *arguments[1], "ParseStringAsBNF");
    std::string text = arguments[2]->getValue(visibility);
    std::shared_ptr<DtaBNFScript> script = grammarOf<DtaBNFScript>(*arguments[0], visibility);
    DtaNodePin pin(&thisNode);
    applyStackLimit();
    script->generateString(text, thisNode);
}

void runTranslate(DtaScriptVariable& visibility, Builtin::Arguments arguments, std::string&) {
    DtaScriptVariable& thisNode = existingNode(visibility, *arguments[1], "translate");
    // Both file names are evaluated, input before output, ahead of the grammar lookup; an error in
    // either stops the call before a grammar is read.
    std::string inputFile = arguments[2]->getValue(visibility);
    std::string outputFile = arguments[3]->getValue(visibility);
    std::shared_ptr<DtaTranslateScript> script = grammarOf<DtaTranslateScript>(*arguments[0], visibility);
    DtaNodePin pin(&thisNode);
    applyStackLimit();
    script->translate(inputFile, outputFile, thisNode);
}

void runTranslateString(DtaScriptVariable& visibility, Builtin::Arguments arguments, std::string& out) {
    DtaScriptVariable& thisNode = existingNode(visibility, *arguments[1], "translate");
    std::string input = arguments[2]->getValue(visibility);
    std::shared_ptr<DtaTranslateScript> script = grammarOf<DtaTranslateScript>(*arguments[0], visibility);
    DtaNodePin pin(&thisNode);
    applyStackLimit();
    // The result is gathered apart and appended after the run, so text already in out is kept, and
    // an exception leaves out unchanged.
    std::string output;
    script->translateString(input, output, thisNode);
    out += output;
}

// The parameter order is the order in which the run functions index their arguments: script at 0,
// node at 1, then the values. A row and its function have to change together; translate lists four
// parameters because runTranslate reads arguments[3].
const Builtin grammarProcedures[] = {
    row("parseAsBNF", {PARAMETER_BNF_SCRIPT, PARAMETER_NODE, PARAMETER_VALUE}, 0, runParseAsBNF),
    row("parseStringAsBNF", {PARAMETER_BNF_SCRIPT, PARAMETER_NODE, PARAMETER_VALUE}, 0, runParseStringAsBNF),
    row("translate", {PARAMETER_TRANSLATE_SCRIPT, PARAMETER_NODE, PARAMETER_VALUE, PARAMETER_VALUE}, 0,
        runTranslate),
};

// This row yields a value, hence CPP_RESULT_STRING where the procedures give 0, and its function
// fills the string that they ignore.
const Builtin grammarFunctions[] = {
    row("translateString", {PARAMETER_TRANSLATE_SCRIPT, PARAMETER_NODE, PARAMETER_VALUE}, CPP_RESULT_STRING,
        runTranslateString),
};

/// The target-language requests of the parser: the stream is parsed from
/// its location into the tree, and stays after what matched.
void runTargetLanguageParser(DtaScript& parser, UtlTextStream& stream, DtaScriptVariable& tree) {
    // The runner is handed a plain DtaScript, so the kind is checked here, and another kind raises
    // an error before the stream is touched.
    auto* grammar = dynamic_cast<DtaBNFScript*>(&parser);
    if (grammar == nullptr) throw UtlException("the target-language parser is no BNF script");
    grammar->parseStream(stream, tree);
}

} // namespace

// The span owns nothing. It views an array with static storage, so it stays valid for as long as
// the program runs, and its length follows the table.
std::span<const Builtin> grammarProcedureTable() {
    return grammarProcedures;
}

std::span<const Builtin> grammarFunctionTable() {
    return grammarFunctions;
}

// Runs a compiled grammar without a lookup by name. The script object lives on the stack for this
// call alone; the results stay in thisTree.
void KXRuntime::parseAsBNF(EXECUTE_FUNCTION* script, DtaScriptVariable& thisTree, const std::string& file) {
    DtaBNFScript grammar(script);
    DtaNodePin pin(&thisTree);
    applyStackLimit();
    grammar.generate(file.c_str(), thisTree);
}

void KXRuntime::parseStringAsBNF(EXECUTE_FUNCTION* script, DtaScriptVariable& thisTree,
                                 const std::string& text) {
    DtaBNFScript grammar(script);
    DtaNodePin pin(&thisTree);
    applyStackLimit();
    // The parse works on a copy, so the caller's constant text stays as it was.
    std::string input = text;
    grammar.generateString(input, thisTree);
}

// Takes the grammar by file name and reads it again on every call; nothing is kept for the next
// one.
void KXRuntime::parseAsBNF(const std::string& grammarFile, DtaScriptVariable& thisTree,
                           const std::string& file) {
    DtaBNFScript grammar;
    // The grammar object starts without rules, so the file has to be parsed before generate runs.
    grammar.parseFile(grammarFile.c_str());
    grammar.generate(file.c_str(), thisTree);
}

void KXRuntime::parseStringAsBNF(const std::string& grammarFile, DtaScriptVariable& thisTree,
                                 const std::string& text) {
    DtaBNFScript grammar;
    grammar.parseFile(grammarFile.c_str());
    std::string input = text;
    grammar.generateString(input, thisTree);
}

void KXRuntime::translate(EXECUTE_FUNCTION* script, DtaScriptVariable& thisTree, const std::string& inputFile,
                          const std::string& outputFile) {
    DtaTranslateScript translation(script);
    DtaNodePin pin(&thisTree);
    applyStackLimit();
    translation.translate(inputFile, outputFile, thisTree);
}

void KXRuntime::translate(const std::string& translationFile, DtaScriptVariable& thisTree,
                          const std::string& inputFile, const std::string& outputFile) {
    DtaTranslateScript translation;
    // Reads the translation script itself; the input named by inputFile is handled by the call
    // after it.
    translation.parseFile(translationFile.c_str());
    translation.translate(inputFile, outputFile, thisTree);
}

std::string KXRuntime::translateString(const std::string& translationFile, DtaScriptVariable& thisTree,
                                       const std::string& text) {
    DtaTranslateScript translation;
    translation.parseFile(translationFile.c_str());
    // Filled through the reference and returned only when the run completes; an exception passes
    // on to the caller without a partial result.
    std::string output;
    translation.translateString(text, output, thisTree);
    return output;
}

void installBNFEngine() {
    // A runner or services already in place (a test's stand-ins) stay.
    if (DtaScript::targetLanguageRunner == nullptr) DtaScript::targetLanguageRunner = runTargetLanguageParser;
    DtaProjectScriptServices& services = DtaGlobalProject::scriptServices();
    // One test guards both services, because they belong together: what parseBNFScript allocates
    // has to be freed by the matching releaseScript, so a pair already in place is left whole.
    if (services.parseBNFScript == nullptr) {
        services.parseBNFScript = [](const std::string& fileName) -> DtaScript* {
            // The unique_ptr frees the script if parseFile throws. After that, release hands
            // ownership to the caller, who gives the script back through releaseScript.
            auto script = std::make_unique<DtaBNFScript>();
            script->parseFile(fileName.c_str());
            return script.release();
        };
        services.releaseScript = [](DtaScript* script) { delete script; };
    }
    // The template factory, installed before, makes the template kind.
    static auto next = DtaScript::scriptFactory;
    // next is static, so it is set once, on the first call, and the lambda can use it without a
    // capture. Were it set again by a second installation, it would hold this very lambda, and a
    // kind not handled here would recurse without end.
    DtaScript::scriptFactory = [](int kind, GrfBlock* parent) -> std::shared_ptr<DtaScript> {
        if (kind == BNF_SCRIPT) return std::make_shared<DtaBNFScript>(parent);
        if (kind == TRANSLATE_SCRIPT) return std::make_shared<DtaTranslateScript>(parent);
        // With no earlier factory, other kinds give a null pointer.
        return next != nullptr ? next(kind, parent) : nullptr;
    };
}

} // namespace Quarnefold
