// The keyword table shared by every script kind, and the decision of what an
// instruction is: a statement, a procedure, a call, an assignment, a block or
// a preprocessor directive.
#include <array>
#include <set>

#include "commands/ControlStatements.h"
#include "commands/ExprScriptFunction.h"
#include "commands/GrfBlock.h"
#include "commands/GrfPredefinedProcedure.h"
#include "commands/VariableStatements.h"
#include "core/context/Tracing.h"
#include "core/context/UtlScriptCallStack.h"
#include "core/stream/UtlTextStream.h"
#include "parser/DtaScript.h"
#include "parser/Keywords.h"
#include "parser/ParserSupport.h"

namespace Quarnefold {

using namespace parsing;

namespace {

// Maps the first word of an instruction to the parser that handles it. parseKeyword looks the word
// up in a table built once from the lists below: low codes lead to parseStatement, other names to
// the input, output or predefined procedure parsers, and a few deprecated names are warned about
// and redirected. For an unknown word it returns false; parseCallOrAssignment reads instructions
// that begin with a plain identifier, parseNonWordInstruction those that begin with '{' or '#'.
// The order of this first list is fixed: index plus one must equal the STATEMENT_CODE, so foreach
// is 1 and class 41.
constexpr std::array<const char*, 41> statementKeywords = {
    "foreach",
    "if",
    "do",
    "switch",
    "try",
    "while",
    "function",
    "continue",
    "break",
    "finally",
    "return",
    "external",
    "file_as_standard_input",
    "string_as_standard_input",
    "nop",
    "declare",
    "delay",
    "debug",
    "quantify",
    "quiet",
    "local",
    "localref",
    "set",
    "setall",
    "ref",
    "pushItem",
    "new_project",
    "generated_file",
    "appended_file",
    "generated_string",
    "forfile",
    "insert",
    "readonlyHook",
    "writefileHook",
    "merge",
    "parsed_file",
    "select",
    "global",
    "parsed_string",
    "exit",
    "class",
};

// These names need a row from GrfPredefinedProcedure::findProcedure when a script uses them; a
// name without one is still a keyword, but its use fails as not available in this build. Their
// order has no effect, since they are searched one by one and coded by hash.
constexpr std::array<const char*, 55> commonProcedures = {
    "appendFile",
    "autoexpand",
    "clearVariable",
    "compileToCpp",
    "copyFile",
    "copyGenerableFile",
    "copySmartDirectory",
    "cutString",
    "environTable",
    "error",
    "executeString",
    "expand",
    "extendExecutedScript",
    "generate",
    "generateString",
    "insertElementAt",
    "invertArray",
    "listAllGeneratedFiles",
    "loadProject",
    "openLogFile",
    "parseAsBNF",
    "parseStringAsBNF",
    "parseFree",
    "produceHTML",
    "putEnv",
    "randomSeed",
    "removeAllElements",
    "removeElement",
    "removeFirstElement",
    "removeLastElement",
    "removeRecursive",
    "removeVariable",
    "saveBinaryToFile",
    "saveProject",
    "saveProjectTypes",
    "saveToFile",
    "setCommentBegin",
    "setCommentEnd",
    "setGenerationHeader",
    "setIncludePath",
    "setNow",
    "setProperty",
    "setTextMode",
    "setVersion",
    "setWriteMode",
    "setWorkingPath",
    "sleep",
    "slideNodeContent",
    "sortArray",
    "traceEngine",
    "traceLine",
    "traceObject",
    "traceStack",
    "traceText",
    "translate",
};

// This list and the next decide the route in parseKeyword before findProcedure is tried, so a name
// moved here from commonProcedures is no longer parsed from its predefined row there.
constexpr std::array<const char*, 4> inputProcedures = {"attachInputToSocket", "detachInputFromSocket",
                                                        "goBack", "setInputLocation"};

constexpr std::array<const char*, 17> outputProcedures = {
    "allFloatingLocations",
    "attachOutputToSocket",
    "detachOutputFromSocket",
    "incrementIndentLevel",
    "insertText",
    "insertTextOnce",
    "insertTextToFloatingLocation",
    "insertTextOnceToFloatingLocation",
    "overwritePortion",
    "populateProtectedArea",
    "resizeOutputStream",
    "setFloatingLocation",
    "setOutputLocation",
    "setProtectedArea",
    "writeBytes",
    "writeText",
    "writeTextOnce",
};

// Base 31 over the bytes, reduced modulo 20000000 at each step: 'error' runs through 101, 3245,
// 100709 and 3122090 to 96784904, which is kept as 16784904. parseKeyword takes codes up to 41 for
// statements, so the hash of a procedure name must lie above that.
int procedureCode(std::string_view name) {
    int h = 0;
    for (unsigned char b : name)
        h = static_cast<int>((static_cast<long long>(h) * 31 + b) % 20000000);
    return h;
}

// Refuses a name that is already a key, be it a statement word or another procedure, so one word
// can't get two meanings. Only names are compared, not codes.
void enterProcedure(DtaScript::KeywordTable& table, const char* name) {
    if (!table.emplace(name, procedureCode(name)).second)
        throw UtlException(std::string("DtaScript::getParsingFunctionRegister('") + name +
                           "') already exists");
}

bool isOneOf(const std::string& name, const auto& list) {
    for (const char* entry : list)
        if (name == entry) return true;
    return false;
}

} // namespace

// Fills the table on the first call and hands out the same one afterwards; a non-empty table is
// the sign that it was built. The room reserved is 41 + 55 + 4 + 17 + 1 = 118 entries.
DtaScript::KeywordTable& DtaScript::getParsingFunctionRegister() {
    static KeywordTable table;
    if (!table.empty()) return table;
    table.reserve(statementKeywords.size() + commonProcedures.size() + inputProcedures.size() +
                  outputProcedures.size() + 1);
    // Index 0 becomes code 1, so the codes agree with STATEMENT_CODE and stay within the size of
    // the list, the bound that parseKeyword tests.
    for (size_t i = 0; i < statementKeywords.size(); ++i)
        table[statementKeywords[i]] = static_cast<int>(i) + 1;
    for (const char* name : commonProcedures)
        enterProcedure(table, name);
    for (const char* name : inputProcedures)
        enterProcedure(table, name);
    for (const char* name : outputProcedures)
        enterProcedure(table, name);
    // closeSocket stands in none of the lists, so isKeyword and isProcedureName name it separately
    // too; the three places must agree.
    enterProcedure(table, "closeSocket");
    return table;
}

// Answers from a set of its own, built on the first call, and so doesn't need the table to be
// filled. A name added to one of the lists reaches both.
bool isKeyword(const std::string& name) {
    static const std::set<std::string> words = [] {
        std::set<std::string> all(statementKeywords.begin(), statementKeywords.end());
        all.insert(commonProcedures.begin(), commonProcedures.end());
        all.insert(inputProcedures.begin(), inputProcedures.end());
        all.insert(outputProcedures.begin(), outputProcedures.end());
        all.insert("closeSocket");
        return all;
    }();
    return words.count(name) != 0;
}

// Accepts what isKeyword accepts, less the statement words: 55 + 4 + 17 + 1 = 77 names.
bool isProcedureName(const std::string& name) {
    return isOneOf(name, commonProcedures) || isOneOf(name, inputProcedures) ||
           isOneOf(name, outputProcedures) || name == "closeSocket";
}

// Returns true once the instruction is parsed, and false with nothing read from the stream when
// the name is neither in the table nor deprecated; a syntax error leaves by exception instead. The
// stream must stand just behind the name, since the parsers called here read what follows it.
bool DtaScript::parseKeyword(const std::string& name, UtlTextStream& stream, GrfBlock& block,
                             MethodCaller& methodCaller) {
    auto& table = getParsingFunctionRegister();
    auto found = table.find(name);
    if (found != table.end()) {
        int code = found->second;
        // Statement words hold the codes 1 to 41: 'if' has 2 and goes to parseStatement, while
        // 'error' has 16784904 and falls through to the tests on the lists.
        if (code <= static_cast<int>(statementKeywords.size())) {
            parseStatement(code, name, block, stream);
        } else if (isOneOf(name, inputProcedures)) {
            parseInputProcedure(name, block, stream, methodCaller);
        } else if (isOneOf(name, outputProcedures)) {
            parseOutputProcedure(name, block, stream, methodCaller);
        } else {
            // What is left are the common procedures and closeSocket, parsed alike from the row
            // that describes them.
            const Builtin* row = GrfPredefinedProcedure::findProcedure(name);
            if (row == nullptr) fail(stream, "procedure '" + name + "' is not available in this build");
            parseProcedureCall(*row, block, stream, methodCaller);
        }
        return true;
    }

    // A null replacement marks 'include', which has a parser of its own; the other entries name
    // the procedure whose arguments are read instead.
    struct Deprecated {
        const char* name;
        const char* replacement;
        const char* warning;
    };
    static const Deprecated deprecated[] = {
        {"include", nullptr,
         "warning: procedure-like syntax of the 'include' directive is obsolete since version 1.40 -> "
         "replace it "
         "by the preprocessor directive '#include'"},
        {"clearNode", "clearVariable",
         "warning: procedure 'clearNode' has been deprecated since version 3.8.7 -> replace it by procedure "
         "'clearVariable'"},
        {"loadDesign", "parseFree",
         "warning: procedure 'loadDesign' has been deprecated since version 1.6 -> replace it by procedure "
         "'parseFree'"},
        {"setDefineTarget", "setProperty",
         "warning: procedure 'setDefineTarget' has been deprecated since version 1.30 -> replace it by "
         "procedure "
         "'setProperty'"},
        {"setLocation", "setInputLocation",
         "warning: procedure 'setLocation' has been deprecated since version 3.7.1 -> replace it by "
         "procedure "
         "'setInputLocation'"},
    };
    for (const Deprecated& entry : deprecated) {
        if (name != entry.name) continue;
        // The warning comes before the arguments are parsed, so it is raised even when the call
        // then fails.
        warnOnce(std::string(entry.warning) + UtlTextStream::endOfLine + UtlScriptCallStack::getTrace());
        if (entry.replacement == nullptr) {
            parseDeprecatedInclude(stream, block);
        } else if (std::string_view(entry.replacement) == "setInputLocation") {
            // setInputLocation is an input procedure, so the old name takes the same route as the
            // new one and skips the findProcedure lookup.
            parseInputProcedure("setInputLocation", block, stream, methodCaller);
        } else {
            const Builtin* row = GrfPredefinedProcedure::findProcedure(entry.replacement);
            if (row == nullptr)
                fail(stream,
                     std::string("procedure '") + entry.replacement + "' is not available in this build");
            parseProcedureCall(*row, block, stream, methodCaller);
        }
        return true;
    }
    return false;
}

// Parses the named file into the current block. Unlike parseInclude it neither consults nor fills
// includedFiles_, so a file named twice this way is parsed twice.
void DtaScript::parseDeprecatedInclude(UtlTextStream& stream, GrfBlock& block) {
    expect(stream, '(', "syntax error: '(' expected");
    skip(stream);
    std::string file;
    if (!stream.readString(file)) fail(stream, "syntax error: constant string expected");
    expect(stream, ')', "syntax error: ')' expected");
    expect(stream, ';', "syntax error: ';' expected");
    parseFile(file.c_str(), &block);
}

// Refuses the call before any argument is read. parseKeyword comes here for the four names of
// inputProcedures and for the deprecated setLocation.
void DtaScript::parseInputProcedure(const std::string& name, GrfBlock&, UtlTextStream& stream,
                                    MethodCaller&) {
    fail(stream, "command \"" + name + "\" must be used into design format files only");
}

// Refuses the names of outputProcedures in the same way; fail throws, so neither method returns.
void DtaScript::parseOutputProcedure(const std::string& name, GrfBlock&, UtlTextStream& stream,
                                     MethodCaller&) {
    fail(stream, "command \"" + name + "\" must be used into pattern files only");
}

void DtaScript::parseStatementModifier(const std::string& name, GrfBlock&, UtlTextStream& stream) {
    fail(stream, "statement modifier \"" + name + "\" must be used into pattern scripts only");
}

// The result is true whenever the method returns, as a mismatch throws. A function marked neither
// generate nor parse passes in any script; one marked as both would need a script that is both.
bool DtaScript::checkFunctionScriptKind(UtlTextStream& stream, const ExprScriptFunction& function) {
    if (function.isGenerateFunction() && !isTemplateScript())
        fail(stream,
             std::string("function '") + function.getName() + "' reserved for template-based scripts only");
    if (function.isParseFunction() && !isParseScript())
        fail(stream, std::string("function '") + function.getName() + "' reserved for parse scripts only");
    return true;
}

// --- instructions that begin with an identifier that is no keyword ---------------------

void DtaScript::parseCallOrAssignment(const std::string& identifier, UtlTextStream& stream, GrfBlock& block) {
    // The identifier has just been read, so its length leads back to its first character: after
    // five characters ending at location 45, start is 40. Branches that reread the instruction or
    // report the name rewind to it.
    int start = stream.getInputLocation() - static_cast<int>(identifier.size());
    skip(stream);
    int c = stream.readChar();
    DynPackage* module = nullptr;
    std::string member;
    if (c == ':') {
        // The second character is only peeked at, so that one goBack is enough to put back a lone
        // ':' before the error.
        if (stream.peekChar() != ':') {
            stream.goBack();
            fail(stream, "unexpected identifier \"" + identifier + "\"");
        }
        stream.readChar();
        module = findModule(stream, identifier);
        skip(stream);
        if (!stream.readIdentifier(member))
            fail(stream, "function or variable name expected after '" + identifier + "::'");
        skip(stream);
        // From here on c is the character behind the member, so the tests below serve names with
        // and without a module prefix.
        c = stream.readChar();
    }
    // A path or an index follows the name. The character is put back because
    // parseVariableOrMethodCall has to see it; '$' counts only together with '['.
    if (c == '.' || c == '#' || c == '[' || (c == '$' && stream.peekChar() == '[')) {
        stream.goBack();
        if (module != nullptr) requireModuleVariable(stream, *module, identifier, member);
        std::unique_ptr<ExprScriptFunction> methodCall;
        GrfCommand* procedureCall = nullptr;
        auto variable =
            parseVariableOrMethodCall(block, stream,
                                      module ? std::make_unique<ExprScriptVariable>(member, module)
                                             : std::make_unique<ExprScriptVariable>(identifier),
                                      methodCall, procedureCall);
        // There are three outcomes: a function call in methodCall, a command in procedureCall, or
        // a plain variable, which must then be assigned to. A function call becomes an instruction
        // as the expression of a GrfNop.
        if (methodCall) {
            auto& nop = append(block, std::make_unique<GrfNop>(), stream);
            nop.setExpression(std::move(methodCall));
            expect(stream, ';', "';' expected to close an instruction (function call)");
            return;
        }
        // Nothing is appended and no ';' is read for a procedure call; that is left to
        // parseVariableOrMethodCall.
        if (procedureCall != nullptr) return;
        auto& assignment = append(block, std::make_unique<GrfSetAssignment>(), stream);
        assignment.setVariable(std::move(variable));
        skip(stream);
        // Blanks may come before the operator, but '+' and '=' must touch: '+ =' is a syntax
        // error.
        bool concatenate = stream.readIfEqualToChar('+');
        if (!stream.readIfEqualToChar('='))
            fail(stream, "syntax error: assignment expected ('+=' or '=' operator)");
        skip(stream);
        assignment.setValue(parseExpression(block, stream));
        assignment.setConcatenate(concatenate);
        expect(stream, ';', "';' expected to close an assignment instruction");
        return;
    }
    // The '(' is consumed by now, as it is at each of the three calls of parseCallParameters in
    // this method. Functions of a module don't go through checkFunctionScriptKind.
    if (c == '(' && module != nullptr) {
        auto call =
            std::make_unique<ExprScriptFunction>(findModuleFunction(stream, *module, identifier, member));
        auto& nop = append(block, std::make_unique<GrfNop>(), stream);
        nop.setExpression(parseCallParameters(block, stream, nullptr, std::move(call), nullptr, true));
        expect(stream, ';', "';' expected after calling a procedure");
        return;
    }
    if (c == '(') {
        auto call = ExprScriptFunction::create(block, stream, identifier, "", false);
        if (!call) fail(stream, "unknown command or procedure or function \"" + identifier + "\"");
        checkFunctionScriptKind(stream, *call);
        auto& nop = append(block, std::make_unique<GrfNop>(), stream);
        nop.setExpression(parseCallParameters(block, stream, nullptr, std::move(call), nullptr, true));
        expect(stream, ';', "';' expected after calling a procedure");
        return;
    }
    // A plain assignment is left to parseSet, which reads the variable again from its beginning;
    // the rewind covers a 'module::' prefix too, since start lies before it.
    if (c == '=' || (c == '+' && stream.peekChar() == '=')) {
        stream.setInputLocation(start);
        parseSet(block, stream);
        return;
    }
    // A '<' opens the key of a template function, as in name<key>(...). A name that resolves to a
    // builtin is refused, because predefined functions have no instances.
    if (c == '<') {
        ExprPtr key = parseStringConcatenation(block, stream);
        skip(stream);
        if (stream.readIfEqualToChar('>')) {
            if (!accept(stream, '(')) fail(stream, "'(' expected after instantiating a template procedure");
            auto call = ExprScriptFunction::create(block, stream, identifier, "", false);
            if (!call) fail(stream, "unknown command or procedure or function \"" + identifier + "\"");
            if (call->getBuiltin() != nullptr)
                fail(stream, "predefined function '" + identifier +
                                 "' cannot instantiate template function '" + identifier + "<" +
                                 key->toString() + ">'");
            checkFunctionScriptKind(stream, *call);
            auto& nop = append(block, std::make_unique<GrfNop>(), stream);
            nop.setExpression(
                parseCallParameters(block, stream, nullptr, std::move(call), std::move(key), true));
            if (!stream.readIfEqualToChar(';'))
                fail(stream, "';' expected after calling a function or procedure");
            return;
        }
        // Without the '>' this is no instantiation; the rewind places the error at the identifier,
        // even when the key ran over several lines.
        stream.setInputLocation(start);
        fail(stream, "unknown command or procedure or function \"" + identifier + "\"");
    }
    // At end of file c is negative and no character was consumed, so there is none to put back.
    if (c >= 0) stream.goBack();
    fail(stream, "unexpected identifier \"" + identifier + "\"");
}

void DtaScript::parseNonWordInstruction(UtlTextStream& stream, GrfBlock& block) {
    int c = stream.readChar();
    if (c == '{') {
        // parseBlock expects to find the '{' itself, so it is put back; the inner block is given
        // the outer one as its parent.
        stream.goBack();
        auto& inner = append(block, std::make_unique<GrfBlock>(&block), stream);
        parseBlock(stream, inner);
        return;
    }
    if (c == '#') {
        // The name must touch the '#'. It is passed on with the '#' in front, the form that
        // parsePreprocessorDirective compares with.
        std::string directive;
        if (!stream.readIdentifier(directive))
            fail(stream, "preprocessor directive expected after '#' symbol");
        parsePreprocessorDirective("#" + directive, stream, block);
        return;
    }
    fail(stream, "command or procedure or function expected, instead of " + describeNext(c));
}

} // namespace Quarnefold
