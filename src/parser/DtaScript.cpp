/*
 * Turns script text into commands under a root block and runs that block on a node, with or
 * without an execution context around it. Construction links the script into a chain of living
 * scripts and saves project settings that destruction puts back. Parsing descends recursively from
 * scripts to blocks to instructions, with virtual hooks between them, while a stack remembers the
 * blocks being filled. Running installs the executing script and the "this" node through scope
 * guards, so that errors and normal returns restore the same state.
 */
#include "parser/DtaScript.h"

#include <map>
#include <unordered_map>

#include "KXRuntime.h"
#include "UtlException.h"
#include "commands/GrfExecutionContext.h"
#include "commands/Language.h"
#include "core/context/KXExecutionContext.h"
#include "core/context/Tracing.h"
#include "core/context/UtlScriptCallStack.h"
#include "core/files/IncludePaths.h"
#include "core/node/DtaNodeContext.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "parser/ParserSupport.h"
#include "platform/File.h"
#include "platform/NativeStack.h"

namespace Quarnefold {

using namespace parsing;

namespace parsing {

// Measures the stack that remains instead of counting levels, so the limit follows the thread's
// real stack size. It is called on entry to parseInstruction and parseBlock, which recurse into
// each other through compound statements.
void checkNesting(UtlTextStream& stream) {
    // Parser frames are large; keep a wide margin for the error path itself.
    if (platform::remainingStack() < 256 * 1024) fail(stream, "the script text is nested too deeply");
}

// Negative values stand for the end of the text, so they must be tested before the cast to char.
std::string describeNext(int c) {
    if (c < 0) return "end of file";
    return std::string("'") + static_cast<char>(c) + "'";
}

} // namespace parsing

namespace {

// The chain of current scripts, newest first.
DtaScript* currentScript = nullptr;

// Line of a byte offset in a script file, 0 when it cannot be read.
int lineOfOffset(const char* fileName, int offset) {
    std::string found;
    platform::File file = UtlIncludePaths::openInputFileStreamFromIncludePath(fileName, found);
    if (!file.isOpen()) return 0;
    int line = 1;
    char buffer[4096];
    int seen = 0;
    while (seen < offset) {
        int error = 0;
        long n = file.read(buffer, sizeof buffer, error);
        if (n <= 0) break;
        for (long i = 0; i < n && seen < offset; ++i, ++seen)
            if (buffer[i] == '\n') ++line;
    }
    return line;
}

// Cuts after the last slash of either style, so "lib/a.txt" and "lib\a.txt" both give "a.txt"; a
// name without one is returned whole.
std::string baseName(const char* fileName) {
    std::string_view name(fileName);
    auto cut = name.find_last_of("/\\");
    return std::string(cut == std::string_view::npos ? name : name.substr(cut + 1));
}

} // namespace

// --- the root block ------------------------------------------------------------

int GrfScriptBlock::executeInternal(DtaScriptVariable& visibility) {
    return runMainScope(*this, visibility);
}

int GrfScriptBlock::runMainScope(GrfBlock& block, DtaScriptVariable& visibility) {
    // Takes the scope as a parameter so that the same loop serves the caller's scope and a fresh
    // local frame.
    auto run = [&block](DtaScriptVariable& scope) {
        // By index, re-reading the size: a running script may extend its own block.
        for (int i = 0; i < block.getCommandCount(); ++i) {
            int code;
            try {
                // One command per call, so the handler below knows that command i is the one that
                // failed.
                code = block.executeRange(scope, i, i + 1);
            } catch (UtlException& error) {
                // A context wrapping the whole script is no command of it: its
                // own commands have named themselves.
                const auto* wrapper = dynamic_cast<const GrfExecutionContext*>(block.getCommand(i));
                if (wrapper != nullptr && wrapper->wrapsMainScope()) throw;
                throw withMainScopeLine(*block.getCommand(i), error);
            }
            // Any code other than INTERRUPTION_NONE ends the main scope at once and is passed to
            // the caller.
            if (code != INTERRUPTION_NONE) return code;
        }
        return static_cast<int>(INTERRUPTION_NONE);
    };
    // A block without local variables needs no stack frame and runs straight in the caller's
    // scope.
    if (!block.hasLocalVariables()) return run(visibility);
    DtaScriptVariable frame(&visibility, "##stack## block");
    return run(frame);
}

UtlException GrfScriptBlock::withMainScopeLine(const GrfCommand& command, const UtlException& error) {
    // The failing command of the main scope stands in front of the trace,
    // unless the trace made when the error was raised already begins so.
    std::string line;
    if (const char* file = command.getSourceFile()) {
        // With a readable source the line looks like "a.txt(12): main scope". When lineOfOffset
        // answers 0, the full name and the raw byte offset are given instead, and a command
        // without a source file yields just "main scope".
        if (int number = lineOfOffset(file, command.getSourceLocation()))
            line = baseName(file) + "(" + std::to_string(number) + "): ";
        else
            line = "\"" + std::string(file) + "\": offset[" + std::to_string(command.getSourceLocation()) +
                   "], ";
    }
    line += "main scope\n";
    const std::string& trace = error.getTraceStack();
    // Compares the whole line including its newline, so an error passing through here again is not
    // given the same line twice.
    if (trace.compare(0, line.size(), line) == 0) return error;
    return UtlException(line + trace, error.getMessage(), false);
}

// --- construction and the chain of current scripts -------------------------------

namespace {
// What the project asks of the script it holds as current.
[[maybe_unused]] const bool servicesAtLoad = [] {
    // The project reaches scripts through these function pointers. They are filled during static
    // initialisation, and a null file name is turned into an empty string because std::string
    // cannot be built from null.
    DtaProjectScriptServices& services = DtaGlobalProject::scriptServices();
    services.traceEngine = [](DtaScript& script) { script.traceEngine(); };
    services.scriptFileName = [](const DtaScript& script) {
        return std::string(script.getFilenamePtr() ? script.getFilenamePtr() : "");
    };
    return true;
}();
} // namespace

DtaScript::DtaScript(GrfBlock* parent, const char* fileName) : block_(parent) {
    language(); // the tables and factories of the higher floors are filled before any parse
    block_.setScript(this);
    setScriptFileName(fileName);
    // The new script goes to the head of the chain, and previous_ keeps the link that the
    // destructor uses to take it out again.
    previous_ = currentScript;
    currentScript = this;
    // A version or markup set while this script lives is undone when it dies.
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    savedVersion_ = project.getVersion();
    savedMarkupKey_ = project.getMarkupKey();
    savedMarkupValue_ = project.getMarkupValue();
    project.setCurrentScript(this);
}

DtaScript::~DtaScript() {
    // The language's callback runs first, while this script is still linked and the project
    // settings are not yet restored.
    if (auto destroyed = language().scriptDestroyed) destroyed(*this);
    if (DtaGlobalProject::hasInstance()) {
        DtaGlobalProject& project = DtaGlobalProject::getInstance();
        project.setVersion(savedVersion_);
        project.setMarkupKey(savedMarkupKey_);
        project.setMarkupValue(savedMarkupValue_);
        // Another script may have become current since construction; in that case its place is
        // left alone.
        if (project.getCurrentScript() == this) project.setCurrentScript(previous_);
    }
    // Scripts held by caches or by Java do not die in reverse order: unlink
    // this one from wherever it stands in the chain.
    if (currentScript == this) {
        currentScript = previous_;
    } else {
        // Finds the newer neighbour that points here and lets it skip this script. With a chain C,
        // B, A, destroying B makes C point to A, so no link to a dead script remains.
        for (DtaScript* s = currentScript; s != nullptr; s = s->previous_) {
            if (s->previous_ == this) {
                s->previous_ = previous_;
                break;
            }
        }
    }
}

DtaScript* DtaScript::getCurrentScript() {
    return currentScript;
}

void DtaScript::traceEngine() {
    if (fileName_ != nullptr)
        traceLine(std::string("Common script \"") + fileName_ + "\":");
    else
        traceLine("Common script (no filename):");
    traceInternalEngine();
}

void DtaScript::traceInternalEngine() {
    if (previous_ == nullptr) return;
    traceLine("--------------");
    // The virtual call prints the older script in the manner of its own kind, and that script goes
    // on to its own predecessor. The trace therefore runs from this script back to the oldest one.
    previous_->traceEngine();
}

// --- running ---------------------------------------------------------------------

namespace {

// Sets the slot to a script for the scope and puts the former value back. The member order counts:
// outer copies the slot through current before the constructor body overwrites it, which lets
// nested runs unwind correctly.
struct Executing {
    DtaScript*& current;
    DtaScript* outer = current;
    Executing(DtaScript*& slot, DtaScript* script) : current(slot) { current = script; }
    ~Executing() { current = outer; }
};

} // namespace

int DtaScript::executeCompiled(EXECUTE_FUNCTION& body, DtaScriptVariable& thisNode) {
    // Commands from this index on were appended while the body ran. With 5 commands before and 7
    // after, execution resumes at index 5.
    int former = block_.getCommandCount();
    {
        Executing executing(executingScript_, this);
        KXThisTreeSwitch thisScope(&thisNode);
        body.run();
    }
    // Nothing was appended, so the root block has nothing to run; commands that were there before
    // the body started are not executed.
    if (block_.getCommandCount() == former) return INTERRUPTION_NONE;
    DtaThisNodeScope thisScope(&thisNode);
    DtaScriptVariable frame(&thisNode, "##stack## script");
    // The guard around the body has already ended, so the script is marked as executing a second
    // time for the appended commands.
    Executing executing(executingScript_, this);
    return block_.executeFrom(frame, former);
}

// Runs the block directly when no execution context is current; otherwise the context is told
// before and after the run. The guards come first, so they also cover the context's handlers.
int DtaScript::execute(DtaScriptVariable& thisNode) {
    Executing executing(executingScript_, this);
    DtaThisNodeScope thisScope(&thisNode);
    DtaScriptVariable frame(&thisNode, "##stack## script");
    GrfExecutionContext* context = GrfExecutionContext::getCurrentContext();
    if (context == nullptr) {
        // This script is the project's current one for the run.
        DtaGlobalProject& project = DtaGlobalProject::getInstance();
        // A local guard, so the project's former current script returns even when the block
        // throws.
        struct Current {
            DtaGlobalProject& project;
            DtaScript* saved;
            ~Current() { project.setCurrentScript(saved); }
        } current{project, project.getCurrentScript()};
        project.setCurrentScript(this);
        return block_.execute(frame);
    }
    context->handleBeforeScriptExecution(block_, frame);
    int code;
    try {
        code = block_.execute(frame);
    } catch (...) {
        // The context is fetched again because the script may have changed or ended it during the
        // run; with none left, no closing call is made. A failing run gets the same closing call
        // as a normal one before the exception goes on.
        if (GrfExecutionContext* now = GrfExecutionContext::getCurrentContext())
            now->handleAfterScriptExecution(block_, frame);
        throw;
    }
    if (GrfExecutionContext* now = GrfExecutionContext::getCurrentContext())
        now->handleAfterScriptExecution(block_, frame);
    return code;
}

// --- the parse loop -------------------------------------------------------------------

namespace {
// The script parsed into a context becomes that context's main scope.
void wrapMainScope(GrfBlock& context) {
    // A block that is not an execution context is left as it is.
    if (auto* wrapper = dynamic_cast<GrfExecutionContext*>(&context))
        wrapper->wrapMainScope(&GrfScriptBlock::runMainScope);
}
} // namespace

void DtaScript::parseStream(UtlTextStream& stream, bool debug, const std::string& quantifyFile) {
    // Each requested context is added to the current target and then becomes the target. With both
    // options the root block holds the profiler, the profiler holds the debugger, and the debugger
    // holds the parsed commands.
    GrfBlock* target = &block_;
    // The contexts carry no source location.
    if (!quantifyFile.empty()) {
        if (profilerFactory == nullptr) fail(stream, "the profiler is not available in this build");
        ExprPtr reportFile;
        // The value "true" asks for profiling without naming a file, so reportFile stays null;
        // other text is taken as the report's file name.
        if (quantifyFile != "true") reportFile = std::make_unique<ExprScriptConstant>(quantifyFile);
        auto profiler = profilerFactory(target, std::move(reportFile));
        wrapMainScope(*profiler);
        // The raw pointer has to be taken before the move, since add receives the ownership.
        GrfBlock* next = profiler.get();
        target->add(std::move(profiler));
        target = next;
    }
    if (debug) {
        if (debuggerFactory == nullptr) fail(stream, "the debugger is not available in this build");
        auto debugger = debuggerFactory(target);
        wrapMainScope(*debugger);
        GrfBlock* next = debugger.get();
        target->add(std::move(debugger));
        target = next;
    }
    parseScript(stream, *target);
}

namespace {
// Pushes a block on the parser's stack for the scope.
class BlockPush {
public:
    // Stores the address of the block, which must outlive the scope. Popping in the destructor
    // keeps the stack balanced when a parse error is thrown.
    BlockPush(std::vector<GrfBlock*>& stack, GrfBlock& block) : stack_(stack) { stack_.push_back(&block); }
    ~BlockPush() { stack_.pop_back(); }
    BlockPush(const BlockPush&) = delete;
    BlockPush& operator=(const BlockPush&) = delete;

private:
    std::vector<GrfBlock*>& stack_;
};
} // namespace

void DtaScript::parseScript(UtlTextStream& stream, GrfBlock& block) {
    BlockPush push(blocksBeingParsed_, block);
    // A script with a target language hands the whole text to the alien parser and skips the loop
    // below.
    if (!targetLanguage_.empty()) return parseAlienScript(stream, block);
    // Text may stand before the first instruction, so the hook runs once ahead of the loop; later
    // calls come from parseInstruction.
    betweenCommands(stream, block);
    while (stream.skipEmptyCpp())
        parseInstruction(stream, block);
}

void DtaScript::parseInstruction(UtlTextStream& stream, GrfBlock& block) {
    checkNesting(stream);
    stream.skipEmptyCpp();
    std::string identifier;
    if (!stream.readIdentifier(identifier)) {
        // No identifier at this position means that the instruction starts with a symbol, which
        // the script kind handles itself.
        parseNonWordInstruction(stream, block);
    } else {
        parseWordInstruction(identifier, stream, block);
    }
    stream.skipEmptyCpp();
    betweenCommands(stream, block);
}

void DtaScript::parseWordInstruction(const std::string& identifier, UtlTextStream& stream, GrfBlock& block) {
    MethodCaller none;
    // Keywords win over calls and assignments. The empty caller says that no receiver stands in
    // front of the word.
    if (!parseKeyword(identifier, stream, block, none)) parseCallOrAssignment(identifier, stream, block);
}

void DtaScript::parseBlock(UtlTextStream& stream, GrfBlock& block) {
    checkNesting(stream);
    stream.skipEmptyCpp();
    if (stream.readIfEqualToChar('{')) {
        {
            BlockPush push(blocksBeingParsed_, block);
            beforeParsingABlock(stream, block);
            // Tested after beforeParsingABlock, so a language set by that hook already applies to
            // this block.
            if (!targetLanguage_.empty()) {
                // Puts the '{' back, so that the alien parser meets the block from its opening
                // brace.
                stream.goBack();
                parseAlienBlock(stream, block);
                afterParsingABlock(stream, block);
                return;
            }
            betweenCommands(stream, block);
            for (;;) {
                // Without this test an unclosed block would reach the end of the text and never
                // find its '}'.
                if (!stream.skipEmptyCpp()) fail(stream, "unexpected end of file: '}' expected");
                if (stream.readIfEqualToChar('}')) break;
                parseInstruction(stream, block);
            }
            afterParsingABlock(stream, block);
        }
        // The inner block has been popped by now, so what follows '}' goes into the enclosing
        // block. The stack is empty when parseBlock was entered from outside a running parse, and
        // then nothing is read.
        if (!blocksBeingParsed_.empty()) betweenCommands(stream, *blocksBeingParsed_.back());
        return;
    }
    // A lone ';' is an empty body and adds no command.
    if (stream.readIfEqualToChar(';')) return;
    // When the hook answers true, what it read counts as the body.
    if (betweenCommands(stream, block)) return;
    if (!targetLanguage_.empty()) return parseAlienInstruction(stream, block);
    // A single instruction as body. Unlike parseInstruction, this path does not call
    // betweenCommands afterwards, so text behind the instruction is not drawn into this inner
    // block.
    std::string identifier;
    if (stream.readIdentifier(identifier))
        parseWordInstruction(identifier, stream, block);
    else
        parseNonWordInstruction(stream, block);
    stream.skipEmptyCpp();
}

void DtaScript::parseEmbeddedScript(UtlTextStream& stream) {
    if (!accept(stream, '{')) fail(stream, "'{' expected to start an embedded script");
    // Commands go to the root block and add to what it already holds; the push makes it the
    // enclosing block for nested parseBlock calls.
    BlockPush push(blocksBeingParsed_, block_);
    betweenCommands(stream, block_);
    for (;;) {
        stream.skipEmptyCpp();
        if (stream.readIfEqualToChar('}')) break;
        parseInstruction(stream, block_);
    }
}

// --- parse state ------------------------------------------------------------------------

void DtaScript::recordLocation(GrfCommand& command, const UtlTextStream& stream) const {
    // The position is where the stream stands at the time of the call, as an offset that
    // withMainScopeLine later turns into a line number.
    if (GrfCommand::recordSourceLocations) command.setSourceLocation(fileName_, stream.getInputLocation());
}

void DtaScript::warnOnce(const std::string& text) const {
    DtaNodeContext::warnOnce(text);
}

// The initialisers copy the script's former function state before the body replaces it. Scopes can
// therefore nest, provided they end in reverse order, and the script must outlive them.
DtaScript::FunctionScope::FunctionScope(DtaScript& script, const std::string& name, const std::string& key,
                                        bool generic)
    : script_(script), name_(script.functionName_), key_(script.functionKey_),
      generic_(script.functionGeneric_) {
    script.functionName_ = name;
    script.functionKey_ = key;
    script.functionGeneric_ = generic;
}

DtaScript::FunctionScope::~FunctionScope() {
    script_.functionName_ = name_;
    script_.functionKey_ = key_;
    script_.functionGeneric_ = generic_;
}

// --- registries ----------------------------------------------------------------------------

// One registry of compiled scripts for the whole library: the execution context's.
void DtaScript::registerCompiledScript(const char* name, EXECUTE_FUNCTION* script) {
    // A null name is ignored and registers nothing.
    if (name != nullptr) KXExecutionContext::registerScript(name, script);
}

EXECUTE_FUNCTION* DtaScript::getRegisteredScript(const char* fileName) {
    return KXExecutionContext::getRegisteredScript(fileName);
}

const char* DtaScript::internFileName(const std::string& fileName) {
    // Commands keep these pointers as their source file: never freed.
    static std::unordered_map<std::string, std::unique_ptr<std::string>> names;
    // The lookup creates an empty slot for a new name. Asking twice for the same name gives the
    // same pointer, and because the string has its own allocation, growth of the map does not move
    // it.
    auto& slot = names[fileName];
    if (!slot) slot = std::make_unique<std::string>(fileName);
    return slot->c_str();
}

} // namespace Quarnefold
