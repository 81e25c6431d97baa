// Variable paths (names, attributes, items by key or position, computed
// names), the method calls written after them, and the argument lists of
// every call, each argument read by the kind of the parameter it fills.
#include "commands/ExprScriptFunction.h"
#include "commands/GrfBlock.h"
#include "commands/GrfFunction.h"
#include "commands/Language.h"
#include "core/context/ConsoleHandlers.h"
#include "core/context/Tracing.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "parser/DtaDesignScript.h"
#include "parser/DtaScript.h"
#include "parser/Keywords.h"
#include "parser/ParserSupport.h"

namespace Quarnefold {

using namespace parsing;

namespace {

// Names that parseVariableOrMethodCall hands to parseKeyword even when isProcedureName does not
// list them. Taking one out turns its method form into an "unknown method" error.
bool isDeprecatedProcedure(const std::string& name) {
    return name == "clearNode" || name == "loadDesign" || name == "setDefineTarget" || name == "setLocation";
}

// Restores numeric mode on every way out.
class StringMode {
public:
    // With switchOff false the mode stays as it is, yet the destructor still puts back the value
    // saved here, so changes made inside the scope are undone too.
    explicit StringMode(bool& mode, bool switchOff = true) : mode_(mode), saved_(mode) {
        if (switchOff) mode_ = false;
    }
    ~StringMode() { mode_ = saved_; }
    // Not copyable: a second object would write the saved mode back at a moment of its own.
    StringMode(const StringMode&) = delete;
    StringMode& operator=(const StringMode&) = delete;

private:
    // Refers to the parser's own flag, which must outlive this object.
    bool& mode_;
    bool saved_;
};

} // namespace

// Takes a single identifier and no path: in `i.name` it reads `i` and leaves the '.' for the
// caller to reject.
std::unique_ptr<ExprScriptVariable> DtaScript::parseIndexName(GrfBlock&, UtlTextStream& stream) {
    skip(stream);
    std::string name;
    if (!stream.readIdentifier(name)) fail(stream, "syntax error: index name expected");
    return std::make_unique<ExprScriptVariable>(name);
}

// For places where a call makes no sense, such as the target of an assignment. It reads the text
// with the general method below and refuses it afterwards if a call came out.
std::unique_ptr<ExprScriptVariable>
DtaScript::parseVariableExpression(GrfBlock& block, UtlTextStream& stream,
                                   std::unique_ptr<ExprScriptVariable> start) {
    std::unique_ptr<ExprScriptFunction> methodCall;
    GrfCommand* procedureCall = nullptr;
    auto variable = parseVariableOrMethodCall(block, stream, std::move(start), methodCall, procedureCall);
    if (methodCall || procedureCall != nullptr) fail(stream, "variable expected, instead of method call");
    return variable;
}

// Has three results. A plain path is returned. A function called on a path goes to methodCall and
// a procedure's command is appended to the block, with procedureCall pointing at it; both of these
// return null. A start given by the caller is a path already begun, so no first name is read.
std::unique_ptr<ExprScriptVariable> DtaScript::parseVariableOrMethodCall(
    GrfBlock& block, UtlTextStream& stream, std::unique_ptr<ExprScriptVariable> start,
    std::unique_ptr<ExprScriptFunction>& methodCall, GrfCommand*& procedureCall) {
    checkNesting(stream);
    // Both outputs are cleared first, so a caller that reuses its variables can't mistake an
    // earlier call for this one.
    methodCall.reset();
    procedureCall = nullptr;
    if (!start) {
        skip(stream);
        bool evaluated = stream.readIfEqualToChar('#');
        std::string name;
        if (!stream.readIdentifier(name)) fail(stream, "syntax error: variable expression expected");
        if (evaluated) {
            if (name != "evaluateVariable")
                fail(stream, "syntax error: '#evaluateVariable' expected in a variable expression");
            expect(stream, '(', "syntax error: '(' expected");
            ExprPtr nameExpression = parseExpression(block, stream);
            expect(stream, ')', "syntax error: ')' expected");
            auto variable = std::make_unique<ExprScriptVariable>(std::string());
            variable->setEvaluatedExpression(std::move(nameExpression));
            // In `#evaluateVariable(expr)` the name stays empty and the expression stands in for
            // it. The early return passes over slot binding, the warning on undeclared names and
            // the loop of steps.
            return variable;
        }
        DynPackage* module = nullptr;
        if (stream.readIfEqualTo("::")) {
            // In `m::x` the identifier already read is the module, so it must be looked up before
            // name is overwritten with `x`.
            module = findModule(stream, name);
            skip(stream);
            std::string member;
            if (!stream.readIdentifier(member)) fail(stream, "variable name expected after '" + name + "::'");
            name = std::move(member);
        }
        start = std::make_unique<ExprScriptVariable>(name, module);
    }
    // Done while start is still the bare root name, before any step is chained to it; a start
    // handed in by the caller is bound as well.
    if (slotFunction_ != nullptr) slotFunction_->bindSlot(block, *start);
    // A reference into start, valid because start isn't moved until a method call ends the path.
    // The warning needs -1 from both the block and the project, and is held back while trialDepth_
    // is above zero; parsing goes on either way.
    const std::string& firstName = start->getName();
    if (!firstName.empty() && start->getModule() == nullptr && trialDepth_ == 0 && warnUndeclaredVariables &&
        block.getVariableType(firstName) == -1 &&
        DtaGlobalProject::getInstance().getGlobalVariableType(firstName) == -1) {
        traceLine(stream.getLocationPrefix(false) + "warning! you haven't declared the variable '" +
                  firstName + "' before ; interpreted as 'this." + firstName + "', but obsolete soon!");
    }

    // Borrowed pointer to the last step of the chain; start keeps ownership of the whole path.
    ExprScriptVariable* current = start.get();
    // A step holds one name and at most one index. In `a[1][2]` the key 1 goes on step `a`, and 2
    // needs a new step with an empty name. In `a[1].b[2]` the `.b` clears the flag, so 2 goes on
    // `b` itself.
    bool indexed = false;
    // Steps are chained: a path of too many would be freed and walked by
    // recursion deeper than the native stack allows.
    int steps = 1;
    for (;; ++steps) {
        // The round that finds the end of the path counts too: 3999 indexes and attributes after
        // the first name pass, while 4000 reach the round where steps is 4001 and fail.
        if (steps > 4000) fail(stream, "the variable expression is nested too deeply");
        int c = stream.peekChar();
        if (c == '[' || c == '#') {
            stream.readChar();
            // For `#[` the '[' is consumed by this test, and the code below is shared with `[`. c
            // still holds the first character, which later chooses between a position and a key.
            if (c == '#' && !stream.readIfEqualToChar('[')) {
                std::string word;
                stream.readIdentifier(word);
                if (word != "front" && word != "back" && word != "parent" && word != "root")
                    fail(stream, "'[' or 'front' or 'back' expected after '#' to precise an array index");
                if (indexed) current = &current->addStep(std::string());
                // `list#front` becomes position "0", while back, parent and root are stored as the
                // word itself.
                current->setPosition(
                    std::make_unique<ExprScriptConstant>(word == "front" ? std::string("0") : word));
                indexed = true;
                continue;
            }
            if (indexed) current = &current->addStep(std::string());
            ExprPtr index = parseExpression(block, stream);
            expect(stream, ']', "syntax error: ']' expected");
            if (c == '[')
                current->setKey(std::move(index));
            else
                current->setPosition(std::move(index));
            indexed = true;
            continue;
        }
        if (c != '.') break;
        stream.readChar();
        std::string name;
        if (!stream.readIdentifier(name)) fail(stream, "syntax error: variable expected");
        ExprPtr key;
        bool hasKey = false;
        // A '<' may open a template key, as in `a.f<k>(x)`, or be a comparison, as in `a.b < c`.
        // When tryTemplateKey finds no key, the name is handled like one without '<'.
        if (stream.peekChar() == '<') {
            hasKey = tryTemplateKey(block, stream, key);
            if (hasKey && stream.peekChar() != '(')
                fail(stream, "'(' expected after instantiating a template method");
        }
        if (!hasKey && stream.peekChar() != '(') {
            current = &current->addStep(name);
            indexed = false;
            continue;
        }
        // A method call on the whole path so far.
        auto call = ExprScriptFunction::createMethod(block, stream, name, "", false);
        // Functions are tried before procedures, so a name that is both is called as a function.
        if (call) {
            // A template key selects an instance of a function written in a script; a builtin has
            // no instances to choose from.
            if (key && call->getBuiltin() != nullptr)
                fail(stream, "predefined function '" + name + "' cannot instantiate template function '" +
                                 name + "<" + key->toString() + ">'");
            // Consumes the '(', which the tests above have established as the next character.
            // parseCallParameters expects it to be gone.
            stream.readChar();
            checkFunctionScriptKind(stream, *call);
            methodCall =
                parseCallParameters(block, stream, std::move(start), std::move(call), std::move(key), true);
            return nullptr;
        }
        // Without this gate, any statement keyword that parseKeyword knows could be written as a
        // method. The '(' is still unread here, unlike on the function path.
        if (!isProcedureName(name) && !isDeprecatedProcedure(name))
            fail(stream, "unknown method \"" + name + "\"");
        MethodCaller caller(std::move(start));
        // The count is compared because parseKeyword may succeed without appending a command;
        // procedureCall then stays null instead of pointing at an older one.
        int before = block.getCommandCount();
        if (!parseKeyword(name, stream, block, caller)) fail(stream, "unknown method \"" + name + "\"");
        if (block.getCommandCount() > before) procedureCall = block.getCommand(block.getCommandCount() - 1);
        return nullptr;
    }
    return start;
}

// Adds the parameters in their final order: written arguments, the receiver at its own position,
// then defaults for the tail. With the receiver at position 0, `a.f(x)` gives f the parameters a
// and x. When parenthesized, the caller has read the '(' and this method reads the ')'.
std::unique_ptr<ExprScriptFunction> DtaScript::parseCallParameters(GrfBlock& block, UtlTextStream& stream,
                                                                   ExprPtr object,
                                                                   std::unique_ptr<ExprScriptFunction> call,
                                                                   ExprPtr templateKey, bool parenthesized) {
    if (templateKey) call->setTemplateKey(std::move(templateKey));
    const std::string name = call->getName();
    int arity = call->getArity();
    int count = 0;
    // Arguments in parentheses are read in string mode, even between '$'. The
    // operand of '!' is one unary expression, read in the mode around it:
    // `!a && b` is `not(a) && b`.
    auto parseArgument = [&](int index) {
        StringMode mode(numericMode_, parenthesized);
        // The kind is in the low byte of the parameter type. An argument beyond the arity is read
        // as a plain value, so that the count check below can report it: with arity 1, `f(a, b)`
        // reaches count 2 and fails there.
        int kind = index < arity ? call->getParameterType(index) & 0xff : PARAMETER_VALUE;
        try {
            if (!parenthesized) {
                call->addParameter(parseUnaryExpression(block, stream));
                ++count;
                return;
            }
            switch (kind) {
            case PARAMETER_NODE:
            case PARAMETER_REFERENCE:
                call->addParameter(parseVariableExpression(block, stream));
                break;
            case PARAMETER_ITERATOR:
                call->addParameter(parseIndexName(block, stream));
                break;
            case PARAMETER_COMMON_SCRIPT:
            case PARAMETER_PATTERN_SCRIPT:
            case PARAMETER_DESIGN_SCRIPT:
            case PARAMETER_BNF_SCRIPT:
            case PARAMETER_TRANSLATE_SCRIPT: {
                // Indexed by the distance from PARAMETER_COMMON_SCRIPT, so the five PARAMETER
                // constants must be consecutive and in the order of this table. A new script kind
                // has to be added to both.
                static const int scriptKinds[] = {COMMON_SCRIPT, PATTERN_SCRIPT, DESIGN_SCRIPT, BNF_SCRIPT,
                                                  TRANSLATE_SCRIPT};
                call->addParameter(
                    parseScriptFileParameter(block, stream, scriptKinds[kind - PARAMETER_COMMON_SCRIPT]));
                break;
            }
            default:
                call->addParameter(parseExpression(block, stream));
                break;
            }
        } catch (const UtlException& error) {
            // Each enclosing call adds its own suffix, so a fault in a nested argument names the
            // inner function first. The number starts at 1 and counts the receiver: with the
            // receiver at position 0, `x` in `a.f(x)` is parameter 2.
            throw UtlException(error.getTraceStack(),
                               error.getMessage() + " while parsing parameter " + std::to_string(index + 1) +
                                   " of function '" + name + "'",
                               false);
        }
        ++count;
    };
    // The receiver is moved away here, and the tests on object in the loop below keep it from
    // being passed twice.
    auto addObject = [&] {
        call->addParameter(std::move(object));
        ++count;
    };

    if (!parenthesized) {
        parseArgument(0);
    } else if (arity > 0 || object) {
        skip(stream);
        if (call->getMinArity() == 0 && stream.peekChar() == ')') {
            // Every parameter has a default: the receiver is still passed.
            if (object) addObject();
        } else {
            // i is the position in the final parameter list, not in the written text. With the
            // receiver at position 1, `s.f(a, b)` adds a, then s, then b.
            for (int i = 0;;) {
                if (object && call->getThisPosition() == i) {
                    addObject();
                    ++i;
                    skip(stream);
                    // The receiver may have been the sole parameter, as in `s.f()`, so ')' can
                    // follow at once.
                    if (stream.peekChar() == ')') break;
                }
                parseArgument(i);
                ++i;
                skip(stream);
                if (stream.readIfEqualToChar(',')) continue;
                // Covers a receiver placed just after the last written argument: with position 1,
                // `s.f(a)` adds a, and s is added here.
                if (object && call->getThisPosition() == i) addObject();
                break;
            }
        }
    }
    // count includes the receiver, and both checks must come before the defaults are added, since
    // those would hide a missing argument.
    if (count < call->getMinArity())
        fail(stream, "Not enough parameters encountered for call to function '" + name + "'");
    if (count > arity) fail(stream, "too many parameters encountered for call to function '" + name + "'");
    // With arity 3 and one argument given, the defaults of positions 1 and 2 are added.
    for (int i = count; i < arity; ++i)
        call->addParameter(call->getDefaultParameter(i));
    if (parenthesized) {
        skip(stream);
        // A negative result is the end of the text, so the message tests for it before turning c
        // into a character.
        int c = stream.readChar();
        if (c != ')') {
            fail(stream,
                 "syntax error, ')' expected to close parameters of '" + name + "', instead of " +
                     (c < 0 ? std::string("end of file") : "'" + std::string(1, static_cast<char>(c)) + "'"));
        }
    }
    // Comes last, once the call has its full parameter list and the closing ')' has been read.
    call->initializationDone();
    return call;
}

// Common and design scripts are built here; the other three kinds come from scriptFactory and give
// null while none is installed. Callers must test for null, as parseScriptFileParameter does.
std::shared_ptr<DtaScript> DtaScript::createScript(int scriptKind, GrfBlock* parent) {
    switch (scriptKind) {
    case COMMON_SCRIPT:
        return std::make_shared<DtaScript>(parent, nullptr);
    case DESIGN_SCRIPT:
        return std::make_shared<DtaDesignScript>(parent);
    case BNF_SCRIPT:
    case PATTERN_SCRIPT:
    case TRANSLATE_SCRIPT:
        return scriptFactory != nullptr ? scriptFactory(scriptKind, parent) : nullptr;
    default:
        throw UtlException("internal error: unhandled script type");
    }
}

// A '{' opens a script written in place, which is parsed at once as a child of the block. Anything
// else is an expression, kept together with the block.
std::unique_ptr<ExprScriptScriptFile>
DtaScript::parseScriptFileParameter(GrfBlock& block, UtlTextStream& stream, int scriptKind) {
    skip(stream);
    if (stream.peekChar() != '{')
        return std::make_unique<ExprScriptScriptFile>(parseExpression(block, stream), block);
    std::shared_ptr<DtaScript> script = createScript(scriptKind, &block);
    // A null result can come from three kinds alone, so whatever is not a pattern script here is a
    // BNF or translation script.
    if (!script)
        fail(stream, scriptKind == PATTERN_SCRIPT
                         ? "template scripts are not available in this build"
                         : "BNF and translation scripts are not available in this build");
    // The embedded script reads from the same stream, so the enclosing argument list goes on right
    // after it, at ',' or ')'.
    script->parseEmbeddedScript(stream);
    skip(stream);
    return std::make_unique<ExprScriptScriptFile>(std::move(script));
}

} // namespace Quarnefold
