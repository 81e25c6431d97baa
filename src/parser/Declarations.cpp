// User functions and their forward and external declarations.
#include "commands/ExprScriptFunction.h"
#include "commands/GrfFunction.h"
#include "core/project/DtaGlobalProject.h"
#include "core/text/Numbers.h"
#include "parser/DtaScript.h"
#include "parser/Keywords.h"
#include "parser/ParserSupport.h"

namespace Quarnefold {

using namespace parsing;

namespace {

// A default is read at each call site, where the locals of the declaring
// block are not visible: only the tree's fixed names and globals qualify.
bool isNodeDefaultName(const std::string& name) {
    // A type of -1 means that no such global is known, so a global has to be registered before a
    // default can name it.
    return name == "this" || name == "project" || name == "null" ||
           DtaGlobalProject::getInstance().getGlobalVariableType(name) != -1;
}

} // namespace

// Accepts a single literal, not an expression: with `a = 1 + 2` it reads 1, and parseFunction then
// fails at the '+'. A character literal becomes a string of one character.
ExprPtr DtaScript::parseConstantLiteral(GrfBlock& block, UtlTextStream& stream) {
    skip(stream);
    std::string text;
    if (readJoinedStrings(stream, text)) return std::make_unique<ExprScriptConstant>(std::move(text));
    int character = 0;
    if (stream.readCChar(character))
        return std::make_unique<ExprScriptConstant>(std::string(1, static_cast<char>(character)));
    std::string name;
    if (stream.readIdentifier(name)) {
        if (name == "true") return std::make_unique<ExprScriptConstant>(true);
        if (name == "false") return std::make_unique<ExprScriptConstant>(false);
        // Kept as a variable expression, not as a constant, so the name is resolved when the
        // default is evaluated.
        if (isNodeDefaultName(name)) return std::make_unique<ExprScriptVariable>(name);
        fail(stream, "'" + name + "' isn't recognized as a constant literal");
    }
    double number = 0;
    if (stream.readDouble(number)) return std::make_unique<ExprScriptConstant>(number);
    fail(stream, "constant literal expected");
}

// Parses a function's name, key and parameters, and its body unless prototypeOnly is set, as it is
// for parseDeclare and parseExternal. The function is added to the block before its parameters and
// body are read. If it was declared earlier, the same object is returned after its signature has
// been compared.
GrfFunction* DtaScript::parseFunction(GrfBlock& block, UtlTextStream& stream, bool prototypeOnly) {
    skip(stream);
    std::string name;
    if (!stream.readIdentifier(name)) fail(stream, "syntax error, function name expected");
    if (isKeyword(name)) fail(stream, "cannot use the reserved keyword '" + name + "' as a function name");

    std::string key;
    // `f<"a">` asks for the function of key "a", while `f<T>` is generic and T is the name of the
    // variable that holds the key. A number is turned into text, because functions are looked up
    // by a string key.
    bool generic = false;
    if (accept(stream, '<')) {
        skip(stream);
        double number = 0;
        if (stream.readString(key)) {
        } else if (stream.readIdentifier(key)) {
            generic = true;
        } else if (stream.readDouble(number)) {
            key = formatDouble(number);
        } else {
            fail(stream, "syntax error, template function \"" + name +
                             "\" expects a constant string or an identifier for instantiating");
        }
        expect(stream, '>',
               "syntax error, template function \"" + name + "\" expects '>' after constant string \"" + key +
                   "\"");
    }

    // A script run by another sees the caller's functions, but what it
    // declares is its own and hides them.
    GrfFunction* function = block.getFunction(name, key, generic, &getBlock());
    bool declaredBefore = function != nullptr;
    // The number of parameters to match, or -1 when no earlier declaration sets one.
    int expected = declaredBefore ? function->getArity() : -1;
    GrfFunction* templateFunction = nullptr;
    bool templateMadeNow = false;
    if (!declaredBefore) {
        if (ExprScriptFunction::findBuiltin(name) != nullptr)
            fail(stream, "syntax error, function \"" + name + "\" is reserved");
        // The functions of one name that have a key share a template, the entry with an empty key.
        // If `f<"a">(x)` comes first, it creates that entry and gives it the same parameters; a
        // later `f<"b">(x, y)` then fails with too many parameters at y.
        if (!key.empty()) {
            templateFunction = block.getFunction(name, "", false, &getBlock());
            if (templateFunction != nullptr) {
                expected = templateFunction->getArity();
            } else {
                templateFunction = block.addFunction(name, "", false, &getBlock());
                templateMadeNow = true;
            }
        }
        function = block.addFunction(name, key, generic, &getBlock());
        if (function == nullptr)
            fail(stream, "syntax error, function \"" + name + "\" has already been defined");
        recordLocation(*function, stream);
    }

    FunctionScope scope(*this, name, key, generic);
    // Only a second body is refused. A prototype may be repeated, even after the body.
    if (declaredBefore && function->isImplemented() && !prototypeOnly)
        fail(stream, "syntax error, function \"" + name + "\" has already been defined");

    expect(stream, '(', "syntax error, '(' expected");
    int index = 0;
    if (!accept(stream, ')')) {
        bool defaultsStarted = false;
        do {
            // Checked before the parameter is read, so that getParameterType below is not asked
            // for an index past the declared ones.
            if (declaredBefore && index >= expected) fail(stream, "too many parameters");
            skip(stream);
            std::string parameter;
            if (!stream.readIdentifier(parameter)) fail(stream, "syntax error, parameter name expected");
            // A parameter without a ':' is a value.
            int typeWord = PARAMETER_VALUE;
            if (accept(stream, ':')) typeWord = parseParameterType(block, stream);
            ExprPtr defaultValue;
            if (accept(stream, '=')) {
                // From the first default on, the parameters that follow need one as well: `f(a, b
                // = 1, c)` fails at c.
                defaultsStarted = true;
                // The low byte is the kind. Masking off the rest lets `node<Foo>` take the same
                // defaults as a plain node.
                int kind = typeWord & 0xff;
                if (kind == PARAMETER_VALUE) {
                    defaultValue = parseConstantLiteral(block, stream);
                } else if (kind == PARAMETER_NODE) {
                    skip(stream);
                    std::string global;
                    if (!stream.readIdentifier(global) || !isNodeDefaultName(global))
                        fail(stream, "global variable name or 'null' expected");
                    defaultValue = std::make_unique<ExprScriptVariable>(global);
                }
            } else if (defaultsStarted) {
                fail(stream, "default value expected for argument '" + parameter + "'");
            }
            if (!declaredBefore) {
                if (templateMadeNow) {
                    // The template gets a clone, since the default itself is moved into the
                    // function a few steps later.
                    templateFunction->addParameter(parameter, typeWord,
                                                   defaultValue ? defaultValue->clone() : nullptr);
                } else if (templateFunction != nullptr) {
                    if (index >= templateFunction->getArity()) fail(stream, "too many parameters");
                    // Whole type words are compared, so a different class is refused just like a
                    // different kind.
                    if (templateFunction->getParameterType(static_cast<unsigned>(index)) != typeWord)
                        fail(stream, "wrong parameter type");
                }
                if (!function->addParameter(parameter, typeWord, std::move(defaultValue)))
                    fail(stream, "syntax error, two parameters with the same name");
            } else if (function->getParameterType(static_cast<unsigned>(index)) != typeWord) {
                // For a function declared before, parameters are only compared. A default given
                // here is parsed and then dropped, and those of the first declaration stay in
                // force.
                fail(stream, "wrong parameter type");
            }
            ++index;
        } while (accept(stream, ','));
        expect(stream, ')', "syntax error, ')' expected");
    }
    // Still -1 for a new function, also when its template was made just now, so any count is
    // accepted. Otherwise the list has to match exactly.
    if (expected >= 0) {
        if (index < expected) fail(stream, "parameters are lacking");
        if (index > expected) fail(stream, "too many parameters");
    }

    if (!prototypeOnly) {
        if (function->isExternal())
            fail(stream, "syntax error, function \"" + name +
                             "\" is external, so it shouldn't implement a body here");
        // Added only when a body follows, after the parameters, so that the body can use the
        // function's own name as a local value. A generic function gets its key variable in the
        // same way.
        function->addLocalVariable(name, PARAMETER_VALUE);
        if (generic) {
            function->addLocalVariable(key, PARAMETER_VALUE);
            skip(stream);
            // A template body is recognised only after a generic signature such as `f<T>(x)`. For
            // other functions the braces go to parseBlock.
            if (stream.readIfEqualTo("{{")) {
                parseTemplateBody(block, stream, *function);
                return function;
            }
        }
        function->setImplemented(true);
        GrfFunction* outer = slotFunction_;
        // Puts the former slotFunction_ back on every way out, an exception from parseBlock
        // included. A function declared inside another one's body thus hands the slot back to the
        // outer function.
        struct Restore {
            GrfFunction*& slot;
            GrfFunction* saved;
            ~Restore() { slot = saved; }
        } restore{slotFunction_, outer};
        slotFunction_ = function;
        parseBlock(stream, *function);
    }
    return function;
}

// parseFunction has consumed both opening braces, so one is given back for the embedded script to
// start on. The body is then parsed by a script of its own and handed to the function.
void DtaScript::parseTemplateBody(GrfBlock& block, UtlTextStream& stream, GrfFunction& function) {
    // The first '{' opens the template's embedded script, which starts in text
    // mode; its closing brace is seen in script mode ("@}}").
    stream.goBack();
    // An unset factory and a factory that returns null end in the same error.
    std::shared_ptr<DtaScript> body = scriptFactory ? scriptFactory(PATTERN_SCRIPT, &block) : nullptr;
    if (!body)
        fail(stream, "template bodies of template functions need template generation, which is not "
                     "available in this build");
    // The key variable holds the requested key while the body is generated.
    body->getBlock().addLocalVariable(function.getTemplateKey(), PARAMETER_VALUE);
    body->parseEmbeddedScript(stream);
    // The embedded script has taken the first closing brace; the second one belongs to the
    // function.
    if (!stream.readIfEqualToChar('}'))
        fail(stream, "syntax error, '}}' expected to close the pattern-template function");
    // The type of the declaring script is stored along with the body, whose ownership moves to the
    // function.
    function.setPatternTemplateBody(getType(), std::move(body));
}

// Parses `readonlyHook(a)` or `writefileHook(a, b, c)` with its body. The argument names are free,
// their number is fixed, and they take no type or default because each is a value. Unlike a
// function, a hook has no prototype form.
void DtaScript::parseHook(GrfBlock& block, UtlTextStream& stream, bool writefile) {
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    const char* signature = writefile ? "writefileHook(<filename>, <position>, <creation>)" : nullptr;
    // The project holds one hook of each sort, so this test also catches a hook defined outside
    // this block.
    if (writefile ? project.getWritefileHook() != nullptr : project.getReadonlyHook() != nullptr) {
        fail(stream,
             writefile
                 ? "hook 'writefileHook(<filename>, <position>, <creation>)' has already been defined and "
                   "can't be implemented twice"
                 : "function 'readonlyHook(<filename>)' has already been defined and can't be "
                   "implemented twice");
    }
    if (hookFactory == nullptr)
        fail(stream, std::string("'") + (writefile ? "writefileHook" : "readonlyHook") +
                         "' needs template generation, which is not available in this build");
    std::unique_ptr<GrfFunction> made = hookFactory(writefile, &block);
    // Done before the insertion, which moves the function out of `made`; from then on it is
    // reached through `inserted`.
    recordLocation(*made, stream);
    GrfFunction* inserted = block.insertFunction(std::move(made), &getBlock());
    if (inserted == nullptr)
        fail(stream, std::string("function '") + (writefile ? "writefileHook" : "readonlyHook") +
                         "' has already been defined and can't be implemented twice");
    GrfFunction& hook = *inserted;
    expect(stream, '(', "syntax error: '(' expected");
    static const char* const arguments[] = {"<filename>", "<position>", "<creation>"};
    for (int i = 0; i < (writefile ? 3 : 1); ++i) {
        if (i > 0) expect(stream, ',', "syntax error: ',' expected");
        skip(stream);
        std::string name;
        if (!stream.readIdentifier(name)) {
            if (!writefile) fail(stream, "syntax error: argument name expected");
            fail(stream, std::string("syntax error: argument '") + arguments[i] + "' expected for hook '" +
                             signature + "'");
        }
        hook.addParameter(name, PARAMETER_VALUE);
    }
    expect(stream, ')', "syntax error: ')' expected");
    FunctionScope scope(*this, hook.getName(), "", false);
    hook.setImplemented(true);
    parseBlock(stream, hook);
}

// Handles `declare function f(a, b : node);`. The function stays without a body, and a later
// definition is checked by parseFunction against the parameters given here.
void DtaScript::parseDeclare(GrfBlock& block, UtlTextStream& stream) {
    skip(stream);
    std::string word;
    if (!stream.readIdentifier(word)) fail(stream, "syntax error, type of declaration expected");
    if (word != "function") fail(stream, "unknown type of declaration: \"" + word + "\"");
    parseFunction(block, stream, true);
    expect(stream, ';', "syntax error, ';' expected");
}

// Reads the same form as parseDeclare, then sets the external flag, which makes parseFunction
// refuse a body later on.
void DtaScript::parseExternal(GrfBlock& block, UtlTextStream& stream) {
    skip(stream);
    std::string word;
    if (!stream.readIdentifier(word)) fail(stream, "syntax error, type of external expected");
    if (word != "function") fail(stream, "unknown type of declaration: \"" + word + "\"");
    GrfFunction* function = parseFunction(block, stream, true);
    // Run on the function and on its template, but the message names the function that was written
    // in the script.
    auto makeExternal = [&](GrfFunction& f) {
        if (f.isImplemented())
            fail(stream, "syntax error, function \"" + function->getName() +
                             "\" is expected external, but it has "
                             "already a body");
        f.setExternal(true);
    };
    makeExternal(*function);
    // For `external function f<"a">(x);` the shared template f becomes external too; a function
    // without a template gives null here.
    if (GrfFunction* templateFunction = function->getTemplateFunction()) makeExternal(*templateFunction);
    expect(stream, ';', "syntax error, ';' expected");
}

} // namespace Quarnefold
