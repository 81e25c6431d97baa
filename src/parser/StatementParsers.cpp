// The statements of the keyword table: each parser makes its command, appends
// it to the block being filled and only then reads the rest, so a command is
// in its block, partly filled, when a later part of the statement fails.
#include "commands/BlockModifiers.h"
#include "commands/ControlStatements.h"
#include "commands/ExprScriptConstantTree.h"
#include "commands/ExprScriptFunction.h"
#include "commands/GrfFunction.h"
#include "commands/GrfSwitch.h"
#include "commands/Loops.h"
#include "commands/Motifs.h"
#include "commands/VariableStatements.h"
#include "parser/DtaScript.h"
#include "parser/Keywords.h"
#include "parser/ParserSupport.h"

namespace Quarnefold {

using namespace parsing;

// The code picks the parser, while name, the keyword as text, is passed on only to the two
// modifier parsers, which serve several keywords each. A code without a case falls out of the
// switch and fails, so a new keyword needs its entry here as well as in the table.
void DtaScript::parseStatement(int code, const std::string& name, GrfBlock& block, UtlTextStream& stream) {
    switch (code) {
    case KW_FOREACH:
        return parseForeach(block, stream);
    case KW_IF:
        return parseIf(block, stream);
    case KW_DO:
        return parseDo(block, stream);
    case KW_SWITCH:
        return parseSwitch(block, stream);
    case KW_TRY:
        return parseTry(block, stream);
    case KW_WHILE:
        return parseWhile(block, stream);
    case KW_FUNCTION:
        parseFunction(block, stream, false);
        return;
    case KW_CONTINUE:
        append(block, std::make_unique<GrfContinue>(&block), stream);
        expect(stream, ';', "syntax error, ';' expected");
        return;
    case KW_BREAK:
        append(block, std::make_unique<GrfBreak>(&block), stream);
        expect(stream, ';', "syntax error, ';' expected");
        return;
    case KW_FINALLY:
        return parseFinally(block, stream);
    case KW_RETURN:
        return parseReturn(block, stream);
    case KW_EXTERNAL:
        return parseExternal(block, stream);
    case KW_NOP:
        return parseNop(block, stream);
    case KW_DECLARE:
        return parseDeclare(block, stream);
    case KW_LOCAL:
        return parseLocalOrGlobal(block, stream, false);
    case KW_GLOBAL:
        return parseLocalOrGlobal(block, stream, true);
    case KW_LOCALREF:
        return parseLocalReference(block, stream);
    case KW_SET:
        return parseSet(block, stream);
    case KW_INSERT:
        return parseInsert(block, stream);
    case KW_SETALL:
        return parseSetAllOrMerge(block, stream, false);
    case KW_MERGE:
        return parseSetAllOrMerge(block, stream, true);
    case KW_REF:
        return parseReference(block, stream);
    case KW_PUSHITEM:
        return parsePushItem(block, stream);
    case KW_GENERATED_FILE:
    case KW_APPENDED_FILE:
    case KW_GENERATED_STRING:
        return parseStatementModifier(name, block, stream);
    case KW_FORFILE:
        return parseForfile(block, stream);
    case KW_SELECT:
        return parseSelect(block, stream);
    case KW_EXIT:
        return parseExit(block, stream);
    case KW_CLASS:
        return parseClass(block, stream);
    case KW_DEBUG: {
        // The factory is tested before anything is appended, so a build without the debugger
        // reports the error and leaves no command in the block. The profiler below follows the
        // same order.
        if (debuggerFactory == nullptr)
            fail(stream, "statement 'debug' needs the debugger, which is not available in this build");
        GrfBlock& debugger = append(block, debuggerFactory(&block), stream);
        return parseBlock(stream, debugger);
    }
    case KW_QUANTIFY: {
        if (profilerFactory == nullptr)
            fail(stream, "statement 'quantify' needs the profiler, which is not available in this build");
        ExprPtr reportFile;
        // The report file is read before the context exists: the factory takes it.
        if (accept(stream, '(')) {
            reportFile = parseExpression(block, stream);
            expect(stream, ')', "syntax error: ')' expected");
        }
        // When no parentheses were given, reportFile is still null and the factory receives it
        // that way.
        GrfBlock& profiler = append(block, profilerFactory(&block, std::move(reportFile)), stream);
        return parseBlock(stream, profiler);
    }
    case KW_READONLYHOOK:
        return parseHook(block, stream, false);
    case KW_WRITEFILEHOOK:
        return parseHook(block, stream, true);
    case KW_DELAY:
    case KW_NEW_PROJECT:
    case KW_QUIET:
    case KW_FILE_AS_STANDARD_INPUT:
    case KW_STRING_AS_STANDARD_INPUT:
    case KW_PARSED_FILE:
    case KW_PARSED_STRING:
        return parseBlockModifier(code, name, block, stream);
    default:
        break;
    }
    fail(stream, "DtaScript::parseKeyword() unhandled command");
}

// --- loops -------------------------------------------------------------------------

LoopModifiers parsing::parseLoopModifiers(UtlTextStream& stream, bool foreach) {
    // Words are consumed as long as they are modifiers, in nearly free order. In "sorted no_case
    // reverse list" the first three set flags, and "list" is put back to begin the container
    // expression. A container named like a modifier is therefore read as the modifier. When
    // foreach is false, "reverse" and "by_value" are not recognised and stay in the stream.
    LoopModifiers modifiers;
    bool cascading = false;
    for (;;) {
        skip(stream);
        int location = stream.getInputLocation();
        std::string word;
        if (!stream.readIdentifier(word)) break;
        if (word == "sorted") {
            if (modifiers.sorted) fail(stream, "'sorted' encountered twice");
            modifiers.sorted = true;
            skip(stream);
            // The word no_case counts only directly after "sorted", so noCase is never true
            // without sorted.
            modifiers.noCase = stream.readIfEqualToIdentifier("no_case");
        } else if (word == "cascading") {
            if (cascading) fail(stream, "'cascading' encountered twice");
            cascading = true;
            skip(stream);
            if (stream.readIfEqualToIdentifier("first")) {
                modifiers.cascading = CASCADING_FIRST;
            } else {
                // The result is ignored on purpose: "last" is optional, and "cascading" alone
                // means the same as "cascading last".
                stream.readIfEqualToIdentifier("last");
                modifiers.cascading = CASCADING_LAST;
            }
        } else if (foreach && word == "reverse") {
            modifiers.reverse = true;
        } else if (foreach && word == "by_value") {
            // The check looks at what has been read so far, so "sorted by_value" is accepted and
            // "by_value sorted" is refused.
            if (!modifiers.sorted) fail(stream, "'sorted' keywork expected before 'by_value'");
            modifiers.byValue = true;
        } else {
            // The word belongs to what follows the modifiers, so the stream goes back to where it
            // started.
            stream.setInputLocation(location);
            break;
        }
    }
    return modifiers;
}

// Reads the index, the word "in", the modifiers and the container, in that order. Names are parsed
// against the enclosing block, not against the loop, whose body does not exist yet.
void DtaScript::parseForeachHeader(GrfBlock& block, UtlTextStream& stream, GrfForeach& foreach) {
    foreach
        .setIndexVariable(parseIndexName(block, stream));
    skip(stream);
    if (!stream.readIfEqualToIdentifier("in")) fail(stream, "syntax error, 'in' expected");
    const LoopModifiers modifiers = parseLoopModifiers(stream, true);
    // noCase comes with sorted, so it has to be tested first; the other way round, the plain sort
    // would be chosen and the case option lost.
    if (modifiers.noCase)
        foreach
            .setNoCase(true);
    else if (modifiers.sorted)
        foreach
            .setSorted(true);
    if (modifiers.reverse)
        foreach
            .setReverse(true);
    if (modifiers.cascading != NO_CASCADING)
        foreach
            .setCascading(modifiers.cascading);
    if (modifiers.byValue)
        foreach
            .setByValue(true);
    foreach
        .setContainerVariable(parseVariableExpression(block, stream));
}

void DtaScript::parseForeach(GrfBlock& block, UtlTextStream& stream) {
    auto& foreach = append(block, std::make_unique<GrfForeach>(&block), stream);
    parseForeachHeader(block, stream, foreach);
    parseBlock(stream, foreach);
}

void DtaScript::parseSelect(GrfBlock& block, UtlTextStream& stream) {
    auto& select = append(block, std::make_unique<GrfSelect>(&block), stream);
    select.setIndexVariable(parseIndexName(block, stream));
    skip(stream);
    if (!stream.readIfEqualToIdentifier("in")) fail(stream, "syntax error, 'in' expected");
    skip(stream);
    // This is the only modifier looked for here, and it is refused outright. Any other word is
    // left for the motif expression, unless readIfEqualToIdentifier matches it.
    if (stream.readIfEqualToIdentifier("sorted")) throw UtlException("select-sorted not implemented yet!");
    select.setMotif(parseMotifExpression(block, stream));
    parseBlock(stream, select);
}

void DtaScript::parseWhile(GrfBlock& block, UtlTextStream& stream) {
    auto& loop = append(block, std::make_unique<GrfWhile>(&block), stream);
    loop.setCondition(parseExpression(block, stream));
    parseBlock(stream, loop);
}

void DtaScript::parseDo(GrfBlock& block, UtlTextStream& stream) {
    auto& loop = append(block, std::make_unique<GrfDo>(&block), stream);
    parseBlock(stream, loop);
    skip(stream);
    if (!stream.readIfEqualToIdentifier("while"))
        fail(stream, "syntax error, 'while' expected after a 'do' statement");
    // The condition comes after the body in the text, but it is parsed against the enclosing
    // block, as in parseWhile, and not against the loop's own block.
    loop.setCondition(parseExpression(block, stream));
    expect(stream, ';', "syntax error, ';' expected");
}

// --- conditions and errors --------------------------------------------------------------

void DtaScript::parseIf(GrfBlock& block, UtlTextStream& stream) {
    auto& command = append(block, std::make_unique<GrfIfThenElse>(&block), stream);
    command.setCondition(parseExpression(block, stream));
    // Both branches are blocks whose parent is the enclosing block, not the command. Each one is
    // handed to the command before it is parsed, so the command owns it even if parsing fails
    // halfway; the reference is taken first because the pointer is empty after the move.
    auto thenBlock = std::make_unique<GrfBlock>(&block);
    recordLocation(*thenBlock, stream);
    GrfBlock& thenRef = *thenBlock;
    command.setThenCommand(std::move(thenBlock));
    parseBlock(stream, thenRef);
    skip(stream);
    // The word after the first branch may be the start of the next statement. Unless it is "else",
    // the stream is put back so that the statement is read whole.
    int location = stream.getInputLocation();
    std::string word;
    if (stream.readIdentifier(word)) {
        if (word == "else") {
            auto elseBlock = std::make_unique<GrfBlock>(&block);
            recordLocation(*elseBlock, stream);
            GrfBlock& elseRef = *elseBlock;
            command.setElseCommand(std::move(elseBlock));
            parseBlock(stream, elseRef);
            return;
        }
        stream.setInputLocation(location);
    }
}

// The parts are read strictly in the order try block, catch variable, catch block. Both blocks get
// the enclosing block as parent and are given to the command before their contents are read.
void DtaScript::parseTry(GrfBlock& block, UtlTextStream& stream) {
    auto& command = append(block, std::make_unique<GrfTryCatch>(&block), stream);
    auto tryBlock = std::make_unique<GrfBlock>(&block);
    recordLocation(*tryBlock, stream);
    GrfBlock& tryRef = *tryBlock;
    command.setTryBlock(std::move(tryBlock));
    parseBlock(stream, tryRef);
    skip(stream);
    if (!stream.readIfEqualToIdentifier("catch")) fail(stream, "syntax error, 'catch' expected");
    expect(stream, '(', "syntax error, '(' expected after a 'catch'");
    skip(stream);
    std::string name;
    if (stream.readIdentifier(name)) {
        // A name not yet known, as in "catch(e)", is declared as a local value of the enclosing
        // block, so it belongs there and not to the catch block alone. This must come before the
        // variable expression is parsed, since that works on a declared name. The identifier is
        // already consumed, so it is handed over as a ready-made variable for the rest of the
        // expression to build on.
        if (block.getVariableType(name) == -1) block.addLocalVariable(name, PARAMETER_VALUE);
        command.setCatchVariable(
            parseVariableExpression(block, stream, std::make_unique<ExprScriptVariable>(name)));
    } else {
        command.setCatchVariable(parseVariableExpression(block, stream));
    }
    expect(stream, ')', "syntax error, ')' expected after a 'catch'");
    auto catchBlock = std::make_unique<GrfBlock>(&block);
    recordLocation(*catchBlock, stream);
    GrfBlock& catchRef = *catchBlock;
    command.setCatchBlock(std::move(catchBlock));
    parseBlock(stream, catchRef);
}

// Nothing is appended to the current block: the body is attached to the function itself. That
// function is found by resolving the name, key and generic flag of the one being parsed, and a
// result that is not a user function is rejected like a call outside any function.
void DtaScript::parseFinally(GrfBlock& block, UtlTextStream& stream) {
    if (functionName_.empty()) fail(stream, "'finally' must be called inside a function's body!");
    auto call = ExprScriptFunction::create(block, stream, functionName_, functionKey_, functionGeneric_);
    GrfFunction* function = call ? call->getUserFunction() : nullptr;
    if (function == nullptr) fail(stream, "'finally' must be called inside a function's body!");
    // A function holds one such block, so a second occurrence is refused before the first could be
    // replaced.
    if (function->getFinallyBlock() != nullptr) {
        std::string message = "an occurrence of 'finally' already exists inside function \"" + functionName_;
        // A keyed function's name ends with its key, not with a closing quote.
        if (functionGeneric_)
            message += "<" + functionKey_ + ">";
        else if (!functionKey_.empty())
            message += "<\"" + functionKey_ + "\">";
        else
            message += "\"";
        fail(stream, message);
    }
    // The parent is the function and not the block the keyword stands in, so the body does not
    // depend on the nesting level at which it was written.
    auto finallyBlock = std::make_unique<GrfBlock>(function);
    recordLocation(*finallyBlock, stream);
    GrfBlock& finallyRef = *finallyBlock;
    function->setFinallyBlock(std::move(finallyBlock));
    parseBlock(stream, finallyRef);
}

void DtaScript::parseReturn(GrfBlock& block, UtlTextStream& stream) {
    if (functionName_.empty()) fail(stream, "'return' must be called inside a function's body!");
    auto& command = append(block, std::make_unique<GrfReturn>(functionName_), stream);
    // The slot is bound before the semicolon is looked for, so a bare "return;" is bound as well
    // as one with an expression.
    if (slotFunction_ != nullptr) slotFunction_->bindSlot(block, command.target());
    // A bare return leaves the command without an expression. parseExit has no such shortcut and
    // goes straight to reading one.
    if (accept(stream, ';')) return;
    command.setExpression(parseExpression(block, stream));
    expect(stream, ';', "syntax error, ';' expected");
}

void DtaScript::parseExit(GrfBlock& block, UtlTextStream& stream) {
    auto& command = append(block, std::make_unique<GrfExit>(&block), stream);
    command.setExpression(parseExpression(block, stream));
    expect(stream, ';', "syntax error, ';' expected");
}

void DtaScript::parseNop(GrfBlock& block, UtlTextStream& stream) {
    auto& command = append(block, std::make_unique<GrfNop>(), stream);
    expect(stream, '(', "syntax error: '(' expected");
    command.setExpression(parseExpression(block, stream));
    expect(stream, ')', "syntax error: ')' expected");
    expect(stream, ';', "syntax error: ';' expected");
}

// --- the switch ---------------------------------------------------------------------------

void DtaScript::parseSwitch(GrfBlock& block, UtlTextStream& stream) {
    // The switch reads its braces itself, since labels are mixed with instructions, and so it
    // makes the calls around and between commands directly. Instructions of all labels go into
    // this one command; addCase, addStart and setDefault are called just before the instructions
    // that follow each label.
    auto& command = append(block, std::make_unique<GrfSwitch>(&block), stream);
    expect(stream, '(', "syntax error, '(' expected");
    command.setExpression(parseExpression(block, stream));
    expect(stream, ')', "syntax error, ')' expected");
    expect(stream, '{', "syntax error, '{' expected");
    // The command stays on the stack of open blocks while its body is read. The guard takes it off
    // on every way out, including a throw from a nested instruction, so the stack matches the
    // blocks really open.
    blocksBeingParsed_.push_back(&command);
    struct Pop {
        std::vector<GrfBlock*>& stack;
        ~Pop() { stack.pop_back(); }
    } pop{blocksBeingParsed_};
    beforeParsingABlock(stream, command);
    // An empty body is accepted and needs its own exit, because the loop below insists on a label
    // first.
    if (accept(stream, '}')) {
        afterParsingABlock(stream, command);
        return;
    }
    bool defaultMet = false;
    // Each turn reads one label and then the instructions up to the next label or the closing
    // brace. For case "a": case "b": the first turn finds no instructions and ends at once,
    // leaving the second label to the next turn.
    for (;;) {
        skip(stream);
        std::string word;
        if (!stream.readIdentifier(word) || (word != "case" && word != "start" && word != "default")) {
            fail(stream, defaultMet ? "syntax error, 'case' or 'start' expected"
                                    : "syntax error, 'case', 'start' or 'default' expected");
        }
        if (word == "default") {
            command.setDefault();
        } else {
            skip(stream);
            std::string constant;
            if (!stream.readStringOrCChar(constant))
                fail(stream, "syntax error, constant string expected after a '" + word + "'");
            // Cases and starts are checked separately: the same constant may appear once as a
            // "case" and once as a "start", but not twice as either.
            if (word == "case") {
                if (command.hasCase(constant))
                    fail(stream,
                         "syntax error, constant string \"" + constant + "\" already registered as a 'case'");
                command.addCase(constant);
            } else {
                if (command.hasStart(constant))
                    fail(stream, "syntax error, constant string \"" + constant +
                                     "\" already registered as a 'start'");
                command.addStart(constant);
            }
        }
        expect(stream, ':', "syntax error, ':' expected after a '" + word + "'");
        betweenCommands(stream, command);
        for (;;) {
            skip(stream);
            // A negative character means the end of the text. Leaving the loop there lets the test
            // after it report the absent brace, instead of asking parseInstruction to read from
            // nothing.
            if (stream.peekChar() == '}' || stream.peekChar() < 0) break;
            int location = stream.getInputLocation();
            std::string next;
            if (stream.readIdentifier(next)) {
                // The word was only looked at. It is put back in every case, because either the
                // outer loop reads it again as a label or parseInstruction needs it as the start
                // of an instruction.
                stream.setInputLocation(location);
                if (next == "case" || next == "start") break;
                if (next == "default") {
                    if (defaultMet) fail(stream, "'default' statement already defined");
                    defaultMet = true;
                    break;
                }
            }
            parseInstruction(stream, command);
        }
        if (accept(stream, '}')) break;
        if (stream.peekChar() < 0) fail(stream, "unexpected end of file: '}' expected");
    }
    afterParsingABlock(stream, command);
}

// --- statement modifiers ----------------------------------------------------------------------

void DtaScript::parseBlockModifier(int code, const std::string& name, GrfBlock& block,
                                   UtlTextStream& stream) {
    // The two parsing modifiers are refused before anything is appended, so a script of another
    // kind gets no command from them. The other modifiers are accepted in every kind of script.
    if ((code == KW_PARSED_FILE || code == KW_PARSED_STRING) && !isParseScript())
        fail(stream, "statement modifier '" + name + "' is available on parsing scripts only");
    // Each branch appends its command and leaves a plain pointer to it here, so the body is parsed
    // in one place at the end. The block owns the command; this pointer owns nothing.
    GrfBlock* body = nullptr;
    switch (code) {
    case KW_DELAY:
        body = &append(block, std::make_unique<GrfDelay>(&block), stream);
        break;
    case KW_NEW_PROJECT:
        body = &append(block, std::make_unique<GrfNewProject>(&block), stream);
        break;
    case KW_QUIET: {
        auto& quiet = append(block, std::make_unique<GrfQuiet>(&block), stream);
        // The variable is optional: without parentheses none is set and the body follows directly.
        if (accept(stream, '(')) {
            quiet.setVariable(parseVariableExpression(block, stream));
            expect(stream, ')', "syntax error: ')' expected");
        }
        body = &quiet;
        break;
    }
    // The four input modifiers share one base type and the same syntax, so they differ only in the
    // object made. The last else takes whatever code is left: a modifier added to parseStatement's
    // group without a branch here would silently become a GrfParsedString.
    default: {
        GrfInputModifier* modifier = nullptr;
        if (code == KW_FILE_AS_STANDARD_INPUT)
            modifier = &append(block, std::make_unique<GrfFileAsStandardInput>(&block), stream);
        else if (code == KW_STRING_AS_STANDARD_INPUT)
            modifier = &append(block, std::make_unique<GrfStringAsStandardInput>(&block), stream);
        else if (code == KW_PARSED_FILE)
            modifier = &append(block, std::make_unique<GrfParsedFile>(&block), stream);
        else
            modifier = &append(block, std::make_unique<GrfParsedString>(&block), stream);
        // The parser does not insist on the parentheses; when they are absent, setExpression is
        // not called and the body is read at once.
        if (accept(stream, '(')) {
            modifier->setExpression(parseExpression(block, stream));
            expect(stream, ')', "syntax error: ')' expected");
        }
        body = modifier;
        break;
    }
    }
    // The options in parentheses have been read by now, so what remains in the stream is the body,
    // which fills the modifier's own block.
    parseBlock(stream, *body);
}

} // namespace Quarnefold
