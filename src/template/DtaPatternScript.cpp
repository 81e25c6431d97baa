/*
 * Parses templates, in which literal text alternates with script code between '@' or "<%" and '@'
 * or "%>" marks, and runs them through an output file. scriptMode_ says which side of a mark the
 * parser is on: betweenCommands and readLiteralText flip it, and the parse methods add commands to
 * the block handed to them. To run, generate, generateString, regenerateString and expand give the
 * output file a callback, which comes back into execute or expandMarkup once the output stream is
 * open. Parsed commands keep hold of the output file that was set while they were parsed.
 */
#include "template/DtaPatternScript.h"

#include "KXRuntime.h"
#include "UtlException.h"
#include "commands/ControlStatements.h"
#include "commands/GrfPredefinedProcedure.h"
#include "commands/VariableLookup.h"
#include "commands/VariableStatements.h"
#include "core/context/KXExecutionContext.h"
#include "core/context/Tracing.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "parser/ParserSupport.h"
#include "template/Aspects.h"
#include "template/DtaOutputFile.h"
#include "template/GenerationHookFunctions.h"
#include "template/TemplateCommands.h"

namespace Quarnefold {

using namespace parsing;

namespace {

/// Literal text is cut into commands of this many bytes at most (one more
/// when the last step added an escaped pair): coverage, the profiler and the
/// debugger show each command.
constexpr std::size_t textChunk = 16382;

// Only looks at the input and leaves the mark there for whoever changes the mode.
bool atClosingMark(UtlTextStream& stream) {
    std::string_view rest = stream.view().substr(static_cast<std::size_t>(stream.getInputLocation()));
    return rest.starts_with('@') || rest.starts_with("%>");
}

bool atEnd(UtlTextStream& stream) {
    return stream.getInputLocation() >= static_cast<int>(stream.view().size());
}

} // namespace

// The cast picks the GrfBlock overload; a bare nullptr would fit the compiled-body constructor
// just as well and be ambiguous.
DtaPatternScript::DtaPatternScript(bool scriptMode)
    : DtaPatternScript(static_cast<GrfBlock*>(nullptr), scriptMode) {}

DtaCurrentScriptBeforeTemplate::DtaCurrentScriptBeforeTemplate()
    : saved(DtaGlobalProject::getInstance().getCurrentScript()) {}

// outputFile_ is read from ownOutputFile_, so the class must declare ownOutputFile_ first: members
// are initialised in the order of their declaration, not of this list.
DtaPatternScript::DtaPatternScript(GrfBlock* parent, bool scriptMode)
    : DtaScript(parent, nullptr), scriptMode_(scriptMode),
      ownOutputFile_(std::make_unique<DtaOutputFile>(this)), outputFile_(ownOutputFile_.get()) {
    // Puts back the current script that was recorded in saved, so that constructing a template
    // does not leave another script set as the project's current one.
    DtaGlobalProject::getInstance().setCurrentScript(saved);
}

DtaPatternScript::DtaPatternScript(EXECUTE_FUNCTION* compiledBody, bool scriptMode)
    : DtaPatternScript(static_cast<GrfBlock*>(nullptr), scriptMode) {
    compiledBody_ = compiledBody;
}

// Defined here, where DtaOutputFile is a complete type, as the unique_ptr that owns it needs for
// deletion.
DtaPatternScript::~DtaPatternScript() = default;

void DtaPatternScript::traceEngine() {
    if (getFilenamePtr() != nullptr)
        traceLine(std::string("template-based script \"") + getFilenamePtr() + "\":");
    else
        traceLine("template-based script (no filename):");
    traceInternalEngine();
}

// The node's value is the base that recorded output positions are relative to. For a markup at
// position 120 the node gets 120, and text written at 150 is recorded as 30. A null node is passed
// on too, which clears the node of an earlier run.
void DtaPatternScript::startCoverage(DtaScriptVariable& thisNode, int position) {
    if (!coverageTarget_) return;
    KXThisTreeSwitch thisScope(&thisNode);
    DtaScriptVariable* node = insertVariable(thisNode, *coverageTarget_);
    if (node != nullptr) node->setValue(position);
    outputFile_->setCoverageNode(node);
}

int DtaPatternScript::execute(DtaScriptVariable& thisNode) {
    startCoverage(thisNode, 0);
    return executeCompiledBody(thisNode);
}

// An empty text means the markup runs this template itself, with coverage based at the markup's
// position. Any other text is parsed afresh on each call as a child of this script's block, and
// the position is not used for it.
int DtaPatternScript::expandMarkup(const std::string& scriptText, int position, DtaScriptVariable& thisNode) {
    if (scriptText.empty()) {
        startCoverage(thisNode, position);
        return executeCompiledBody(thisNode);
    }
    // A script block is script code; an at-sign in it returns to literal text.
    DtaPatternScript markupScript(&getBlock(), true);
    UtlTextStream stream{std::string_view(scriptText)};
    // Only parse errors get the markup key and the embedded script added to their message; errors
    // while running leave from the call below, outside this try.
    try {
        markupScript.parseStream(stream);
    } catch (const UtlException& error) {
        const std::string& end = UtlTextStream::endOfLine;
        throw UtlException(error.getTraceStack(),
                           error.getMessage() + end + "... while expanding \"" +
                               KXRuntime::composeCLikeString(DtaGlobalProject::getInstance().getMarkupKey()) +
                               "\", in embedded script:" + end + scriptText + end,
                           false);
    }
    // Goes past execute, so no coverage is started for the embedded script.
    return markupScript.executeCompiledBody(thisNode);
}

int DtaPatternScript::executeCompiledBody(DtaScriptVariable& thisNode) {
    // The qualified call matters: a plain execute would come back here through
    // DtaPatternScript::execute and recurse without end.
    if (compiledBody_ == nullptr) return DtaScript::execute(thisNode);
    return executeCompiled(*compiledBody_, thisNode);
}

int DtaPatternScript::generate(const char* outputFile, DtaScriptVariable& thisNode) {
    // Set on whichever output file is in use at the moment. A script without a filename leaves the
    // former name there, and with an empty name the output file makes no generated-file record.
    if (getFilenamePtr() != nullptr) outputFile_->setScriptFileName(getFilenamePtr());
    return outputFile_->generate(outputFile, [&] { return execute(thisNode); });
}

// Protected areas in the text passed in are not read here; regenerateString differs only in asking
// for them.
int DtaPatternScript::generateString(std::string& output, DtaScriptVariable& thisNode) {
    if (getFilenamePtr() != nullptr) outputFile_->setScriptFileName(getFilenamePtr());
    return outputFile_->generateString(output, [&] { return execute(thisNode); });
}

int DtaPatternScript::regenerateString(std::string& text, DtaScriptVariable& thisNode) {
    if (getFilenamePtr() != nullptr) outputFile_->setScriptFileName(getFilenamePtr());
    return outputFile_->generateString(
        text, [&] { return execute(thisNode); }, true);
}

int DtaPatternScript::expand(const char* file, DtaScriptVariable& thisNode) {
    if (getFilenamePtr() != nullptr) outputFile_->setScriptFileName(getFilenamePtr());
    // The callback runs once for each markup, while the expanded file's new output is current.
    return outputFile_->expand(file, [&](const std::string& scriptText, int position) {
        return expandMarkup(scriptText, position, thisNode);
    });
}

// Ownership stays with the caller, so the output file given must outlive its use here; null
// returns to the script's own one. The answer lets the caller put the previous one back. Commands
// parsed earlier are not rebound: they keep the output file or coverage slot they were built with.
DtaOutputFile* DtaPatternScript::swapOutputFile(DtaOutputFile* outputFile) {
    DtaOutputFile* previous = outputFile_;
    outputFile_ = outputFile != nullptr ? outputFile : ownOutputFile_.get();
    return previous;
}

void DtaPatternScript::getProtectedAreaKeys(std::list<std::string>& names) {
    outputFile_->getProtectedAreaKeys(names);
}

void DtaPatternScript::remainingProtectedAreas(std::list<std::string>& names) {
    outputFile_->remainingProtectedAreas(names);
}

void DtaPatternScript::adoptAdvice(std::unique_ptr<GrfAspectAdvice> advice) {
    // The script owns its advices, while the output file only gets a plain pointer from
    // parseAdvice.
    advices_.push_back(std::move(advice));
}

// --- literal text ------------------------------------------------------------------

void DtaPatternScript::readLiteralText(UtlTextStream& stream, GrfBlock& block) {
    // Collects text up to the next opening mark or the end of input, steps over the mark and
    // switches to script mode. At the end of input scriptMode_ stays as it was, which tells
    // betweenCommands that no script part follows.
    std::string_view all = stream.view();
    std::size_t i = static_cast<std::size_t>(stream.getInputLocation());
    std::string text;
    auto flush = [&] {
        // Empty text adds no command; betweenCommands relies on this when it compares command
        // counts.
        if (text.empty()) return;
        append(block, std::make_unique<GrfText>(std::move(text), outputFile_), stream);
        // A moved-from string has an unspecified value, so it is cleared before it collects more.
        text.clear();
    };
    auto addRun = [&](std::string_view run) {
        while (!run.empty()) {
            // Takes what still fits. With 16380 bytes collected and a run of 5, it takes 2,
            // flushes at 16382 and puts the other 3 into the next command. The inner min keeps the
            // unsigned subtraction from wrapping, and the flush below guarantees room on each
            // turn, so the loop ends.
            std::size_t take = std::min(run.size(), textChunk - std::min(textChunk, text.size()));
            text.append(run.substr(0, take));
            run.remove_prefix(take);
            if (text.size() >= textChunk) flush();
        }
    };
    while (i < all.size()) {
        std::size_t special = all.find_first_of("@<\\", i);
        // No special character left: the rest of the input is one run, and the loop breaks after
        // adding it.
        if (special == std::string_view::npos) special = all.size();
        addRun(all.substr(i, special - i));
        i = special;
        if (i >= all.size()) break;
        char c = all[i];
        if (c == '@') {
            ++i;
            scriptMode_ = true;
            break;
        }
        if (c == '<') {
            // Only "<%" opens script code; in "a < b" or at the end of input the '<' is plain
            // text.
            if (i + 1 < all.size() && all[i + 1] == '%') {
                i += 2;
                scriptMode_ = true;
                break;
            }
            addRun("<");
            ++i;
            continue;
        }
        // A backslash escapes only the marks; before anything else it stays.
        if (i + 1 >= all.size()) {
            addRun("\\");
            ++i;
        } else if (char next = all[i + 1]; next == '@' || next == '<' || next == '%') {
            // Drops the backslash and keeps the mark: "\@" writes '@' and does not open script
            // code.
            addRun(std::string_view(&all[i + 1], 1));
            i += 2;
        } else {
            // Both bytes are taken together, so a second backslash does not escape what follows
            // it: in "\\@" both backslashes stay and the '@' opens script code. The pair is not
            // split between commands, which is how a command can reach 16383 bytes.
            text.append(all.substr(i, 2));
            i += 2;
            if (text.size() >= textChunk) flush();
        }
    }
    // The scan worked on its own index, so the stream has to be moved behind the mark before
    // parsing goes on.
    stream.setInputLocation(static_cast<int>(i));
    flush();
}

// Handles what may stand between two commands and answers whether it added one. For "Hi @name@!"
// in text mode, it adds the text "Hi " and stops before "name", which is then parsed as a word;
// the next call takes the second '@' and adds the text "!".
bool DtaPatternScript::betweenCommands(UtlTextStream& stream, GrfBlock& block) {
    if (scriptMode_) {
        stream.skipEmptyCpp();
        if (stream.readIfEqualToChar('@') || stream.readIfEqualTo("%>")) scriptMode_ = false;
        // Still in script mode means that an ordinary instruction follows, which is not read here.
        if (scriptMode_) return false;
    }
    int before = block.getCommandCount();
    readLiteralText(stream, block);
    bool added = block.getCommandCount() != before;
    if (!scriptMode_) return added;
    stream.skipEmptyCpp();
    // Remembers where the first word of this script part starts, after blanks and comments.
    // parseCallOrAssignment compares against it, because only that word may begin an expression to
    // be written out.
    scriptModeStart_ = stream.getInputLocation();
    scriptModeStream_ = &stream;
    int c = stream.peekChar();
    // These characters begin an expression that does not start with a word, so it is parsed at
    // once, and it must be closed by a mark or the end of input.
    if (c == '"' || c == '$' || c == '\'' || c == '(') {
        ExprPtr expression = parseExpression(block, stream);
        stream.skipEmptyCpp();
        if (!closeExpression(stream, block, expression))
            fail(stream, "expression (closed by '@' or '%>') or instruction expected behind a '@' or '<%'");
        return true;
    }
    return added;
}

bool DtaPatternScript::closeExpression(UtlTextStream& stream, GrfBlock& block, ExprPtr& expression) {
    // The closing mark stays in the input: the next betweenCommands takes it
    // and returns to text mode.
    if (!atClosingMark(stream) && !atEnd(stream)) return false;
    auto& write = append(block, std::make_unique<GrfWriteText>(), stream);
    write.setExpression(std::move(expression));
    // Passes the address of the slot, not the node in it: startCoverage sets the node at each run,
    // after this command has been parsed.
    write.setCoverageSlot(outputFile_->getCoverageSlot());
    return true;
}

void DtaPatternScript::parseNonWordInstruction(UtlTextStream& stream, GrfBlock& block) {
    // Covers a closing mark met where an instruction was expected. The mode is tested first so
    // that no mark is consumed in text mode, and it is cleared before the call so that
    // betweenCommands goes straight to the literal text.
    if (scriptMode_ && (stream.readIfEqualToChar('@') || stream.readIfEqualTo("%>"))) {
        scriptMode_ = false;
        betweenCommands(stream, block);
        return;
    }
    DtaScript::parseNonWordInstruction(stream, block);
}

void DtaPatternScript::parsePreprocessorDirective(const std::string& directive, UtlTextStream& stream,
                                                  GrfBlock& block) {
    if (directive == "#coverage") {
        expect(stream, '(', "syntax error, '(' expected");
        skip(stream);
        // Adds no command: the target holds for the whole script wherever the directive stands,
        // and a later "#coverage" replaces it.
        coverageTarget_ = parseVariableExpression(block, stream);
        expect(stream, ')', "syntax error, ')' expected");
        return;
    }
    if (directive == "#jointpoint") {
        auto& call = append(block, std::make_unique<GrfJointPointCall>(), stream);
        if (accept(stream, '(')) {
            call.setContext(parseVariableExpression(block, stream));
            expect(stream, ')', "syntax error, ')' expected");
        }
        return;
    }
    DtaScript::parsePreprocessorDirective(directive, stream, block);
}

void DtaPatternScript::parseCallOrAssignment(const std::string& identifier, UtlTextStream& stream,
                                             GrfBlock& block) {
    if (identifier == "jointpoint") return parseJointPoint(block, stream);
    if (identifier == "advice") return parseAdvice(block, stream);
    // The stream stands right behind the identifier, so going back by its length gives its start.
    // In "Hi @name@!" the word ends at 8 and is 4 long, which gives 4, the position noted in
    // scriptModeStart_. The stream is compared as well, since another one may reach the same
    // position.
    int start = stream.getInputLocation() - static_cast<int>(identifier.size());
    if (scriptMode_ && start == scriptModeStart_ && &stream == scriptModeStream_) {
        if (parseScriptPartExpression(identifier, stream, block)) return;
        // The attempt moved the input; the base parser expects it right behind the identifier
        // again.
        stream.setInputLocation(start + static_cast<int>(identifier.size()));
    }
    DtaScript::parseCallOrAssignment(identifier, stream, block);
}

bool DtaPatternScript::parseScriptPartExpression(const std::string& identifier, UtlTextStream& stream,
                                                 GrfBlock& block) {
    int start = scriptModeStart_;
    // Goes back over the identifier, because the expression parser has to read it itself.
    stream.setInputLocation(start);
    ExprPtr expression;
    int commandsBefore = block.getCommandCount();
    try {
        expression = parseStringConcatenation(block, stream);
    } catch (const UtlException&) {
        // A procedure in method form ("s.writeText();") is no expression:
        // it is read again as an instruction, and what the attempt built goes.
        while (block.getCommandCount() > commandsBefore)
            block.removeCommand(block.getCommand(block.getCommandCount() - 1));
        return false;
    }
    stream.skipEmptyCpp();
    int c = stream.peekChar();
    if (c == ';') {
        // Before ';' only a function call makes sense: "f();" is kept as a GrfNop holding the
        // call, while "x;" fails, with the input put back so that the error points at the word.
        if (!expression->isFunctionCall()) {
            stream.setInputLocation(start);
            fail(stream, "unknown command or procedure or function \"" + identifier + "\"");
        }
        stream.readChar();
        auto& nop = append(block, std::make_unique<GrfNop>(), stream);
        nop.setExpression(std::move(expression));
        return true;
    }
    // "==" is left out because it is a comparison and not an assignment. A '+' must be followed by
    // '=', or the check below fails.
    if (c == '+' || (c == '=' && !stream.view().substr(stream.getInputLocation()).starts_with("=="))) {
        const ExprScriptVariable* variable = expression->asVariable();
        if (variable == nullptr) fail(stream, "variable expected on the left side of an assignment operator");
        bool concatenate = stream.readIfEqualToChar('+');
        if (!stream.readIfEqualToChar('='))
            fail(stream, "syntax error: assignment expected ('+=' or '=' operator)");
        stream.skipEmptyCpp();
        auto& assignment = append(block, std::make_unique<GrfSetAssignment>(), stream);
        // The variable pointer refers to the object that expression owns. Giving up that ownership
        // just before the assignment takes it keeps the object from being deleted twice; doing it
        // after append means that a throw there still frees it.
        expression.release();
        assignment.setVariable(VariablePtr(const_cast<ExprScriptVariable*>(variable)));
        assignment.setValue(parseExpression(block, stream));
        assignment.setConcatenate(concatenate);
        expect(stream, ';', "syntax error: ';' expected");
        return true;
    }
    if (closeExpression(stream, block, expression)) return true;
    // Neither ';', an assignment nor a closing mark follows, so the attempt is undone and the
    // caller reads the word again as an instruction.
    while (block.getCommandCount() > commandsBefore)
        block.removeCommand(block.getCommand(block.getCommandCount() - 1));
    return false;
}

// --- output procedures and redirection blocks ------------------------------------------

void DtaPatternScript::parseOutputProcedure(const std::string& name, GrfBlock& block, UtlTextStream& stream,
                                            MethodCaller& methodCaller) {
    if (!isTemplateScript()) fail(stream, "command '" + name + "' is available on pattern scripts only");
    const Builtin* row = GrfPredefinedProcedure::findProcedure(name);
    if (row == nullptr) fail(stream, "procedure '" + name + "' is not available in this build");
    // Procedures that record coverage get a command tied to the current output file; the others go
    // through the ordinary call.
    if (GrfCoveredOutputProcedure::recordsCoverage(row->name))
        return parseProcedureCall(*row, block, stream, methodCaller,
                                  std::make_unique<GrfCoveredOutputProcedure>(*row, outputFile_));
    parseProcedureCall(*row, block, stream, methodCaller);
}

DtaScript* DtaPatternScript::getTargetLanguageParser() {
    DtaScript* parser = DtaGlobalProject::getInstance().getTargetLanguageTemplateScript();
    if (parser == nullptr) {
        const std::string& language = getTargetLanguage();
        throw UtlException("compiling a template script in " + language + " requires \"($QUARNEFOLD_HOME)/" +
                           language + "/default-scripts/" + language + "TemplateScript.qfp\"");
    }
    return parser;
}

void DtaPatternScript::parseStatementModifier(const std::string& name, GrfBlock& block,
                                              UtlTextStream& stream) {
    // These words are matched before the base class sees them, so they act as statement modifiers
    // in this kind of script.
    if (name == "generated_file") return parseGeneratedFile(block, stream);
    if (name == "generated_string") return parseGeneratedString(block, stream);
    if (name == "appended_file") return parseAppendedFile(block, stream);
    DtaScript::parseStatementModifier(name, block, stream);
}

namespace {

/// The '(' argument ')' of a redirection block; a block without it would
/// have nowhere to write, so it is refused here.
template <class ParseArgument>
void parseModifierArgument(UtlTextStream& stream, const std::string& name, const char* closeMessage,
                           GrfRedirectionBlock& command, ParseArgument parse) {
    if (!accept(stream, '('))
        fail(stream, "syntax error: '(' expected after statement modifier '" + name + "'");
    skip(stream);
    // The caller's function decides what is accepted between the parentheses: an expression for
    // files, a variable for strings.
    command.setArgument(parse());
    expect(stream, ')', closeMessage);
}

} // namespace

void DtaPatternScript::parseGeneratedFile(GrfBlock& block, UtlTextStream& stream) {
    if (!isTemplateScript())
        fail(stream, "statement modifier 'generated_file' is available on pattern scripts only");
    // The command joins the block before its parts are parsed. Its argument is parsed in the
    // enclosing block, while the statements that follow go into the command itself.
    auto& command = append(block, std::make_unique<GrfGeneratedFile>(this, &block), stream);
    parseModifierArgument(stream, "generated_file", "syntax error: ')' expected", command,
                          [&] { return parseExpression(block, stream); });
    parseBlock(stream, command);
}

void DtaPatternScript::parseAppendedFile(GrfBlock& block, UtlTextStream& stream) {
    if (!isTemplateScript())
        fail(stream, "statement modifier 'Append_file' is available on pattern scripts only");
    auto& command = append(block, std::make_unique<GrfAppendedFile>(this, &block), stream);
    parseModifierArgument(stream, "appended_file", "syntax error: ')' expected", command,
                          [&] { return parseExpression(block, stream); });
    parseBlock(stream, command);
}

void DtaPatternScript::parseGeneratedString(GrfBlock& block, UtlTextStream& stream) {
    if (!isTemplateScript())
        fail(stream, "statement modifier 'generated_string' is available on pattern scripts only");
    auto& command = append(block, std::make_unique<GrfGeneratedString>(this, &block), stream);
    // Requires a variable, because the block needs somewhere to put its text. The explicit return
    // type turns the result into the general expression pointer that setArgument is given.
    parseModifierArgument(stream, "generated_string", "syntax error: ')' expected after the variable",
                          command, [&]() -> ExprPtr { return parseVariableExpression(block, stream); });
    parseBlock(stream, command);
}

// --- aspects -------------------------------------------------------------------------

void DtaPatternScript::parseJointPoint(GrfBlock& block, UtlTextStream& stream) {
    skip(stream);
    std::string name;
    if (!stream.readIdentifier(name)) fail(stream, "syntax error: joint point identifier expected");
    bool iterate = false;
    // "iterate" is read as a keyword and never as the joint point's own name, so "jointpoint
    // iterate;" fails for want of an identifier.
    if (name == "iterate") {
        skip(stream);
        iterate = true;
        if (!stream.readIdentifier(name)) fail(stream, "syntax error: joint point identifier expected");
    }
    auto& jointPoint = append(block, std::make_unique<GrfJointPoint>(this, &block, name), stream);
    jointPoint.setIterate(iterate);
    if (accept(stream, '(')) {
        skip(stream);
        jointPoint.setContext(parseVariableExpression(block, stream));
        expect(stream, ')', "syntax error: ')' expected");
    }
    // With ';' the joint point has no statements of its own; otherwise a block must follow.
    if (accept(stream, ';')) return;
    parseBlock(stream, jointPoint);
}

void DtaPatternScript::parseAdvice(GrfBlock& block, UtlTextStream& stream) {
    skip(stream);
    std::string word;
    if (!stream.readIdentifier(word)) fail(stream, "syntax error: advice type expected");
    int kind = GrfAspectAdvice::kindOf(word);
    if (kind < 0) fail(stream, "syntax error: advice type expected");
    // Stays empty when the advice gives no joint point in parentheses.
    std::string jointPointId;
    if (accept(stream, '(')) {
        skip(stream);
        if (!stream.readIdentifier(jointPointId))
            fail(stream, "syntax error: joint point identifier expected");
        expect(stream, ')', "syntax error: ')' expected");
    }
    // An advice is not appended to the block, so it does not run where it stands. Its location is
    // therefore recorded by hand, and the script adopts it. The reference remains valid after the
    // move, since only the pointer changes hands.
    auto owned = std::make_unique<GrfAspectAdvice>(this, &block, kind, jointPointId);
    GrfAspectAdvice& advice = *owned;
    recordLocation(advice, stream);
    adoptAdvice(std::move(owned));
    outputFile_->registerAdvice(&advice);
    expect(stream, ':', "syntax error: ':' expected");
    // Both names must be declared before the pointcut is parsed, because the pointcut and the
    // advice's statements may refer to them.
    block.addLocalVariable("jointpoint", 0);
    block.addLocalVariable("context", 0);
    skip(stream);
    advice.setPointcut(parseExpression(block, stream));
    parseBlock(stream, advice);
}

} // namespace Quarnefold

namespace Quarnefold {

// Lets the output files share the runtime's own output variable, so that a stream made current
// here is the one the runtime writes to.
void installTemplateGeneration() {
    DtaOutputFile::setCurrentOutputSlot(KXExecutionContext::outputStreamSlot());
    installGenerationHooks();
    // The kinds of higher floors are made by whatever they installed before.
    static auto next = DtaScript::scriptFactory;
    DtaScript::scriptFactory = [](int kind, GrfBlock* parent) -> std::shared_ptr<DtaScript> {
        // Scripts made here start in text mode. Other kinds go to the factory that was set before,
        // and the answer is null when there was none.
        if (kind == PATTERN_SCRIPT) return std::make_shared<DtaPatternScript>(parent, false);
        return next != nullptr ? next(kind, parent) : nullptr;
    };
}

} // namespace Quarnefold
