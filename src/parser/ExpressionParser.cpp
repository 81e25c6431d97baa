// The expression grammar: a recursive descent whose levels are, lowest first,
// boolean operators, the conditional, comparisons, then concatenation in
// string mode or arithmetic in numeric mode ('$' ... '$'), unary minus and
// literals.
#include <algorithm>
#include <set>

#include "commands/ExprScriptConstantTree.h"
#include "commands/ExprScriptFunction.h"
#include "commands/Motifs.h"
#include "commands/Operators.h"
#include "core/context/ConsoleHandlers.h"
#include "core/stream/UtlTextStream.h"
#include "parser/DtaScript.h"
#include "parser/ParserSupport.h"

namespace Quarnefold {

using namespace parsing;

namespace {

// Switches numeric mode for the scope and restores it on every way out.
class NumericMode {
public:
    // The member list copies the old value into saved_ before the body overwrites mode_. Scopes
    // can therefore nest: a template key inside '$' ... '$' goes from true to false, and its end
    // brings back true rather than a fixed default.
    NumericMode(bool& mode, bool value) : mode_(mode), saved_(mode) { mode_ = value; }
    ~NumericMode() { mode_ = saved_; }
    NumericMode(const NumericMode&) = delete;
    NumericMode& operator=(const NumericMode&) = delete;

private:
    // A reference to the parser's own flag, so the guard must not outlive the parser.
    bool& mode_;
    bool saved_;
};

// Takes the int that peekChar gives and compares plain ranges. Negative values and bytes above 127
// are simply not digits, whereas std::isdigit is undefined for negative values other than EOF.
bool isDigit(int c) {
    return c >= '0' && c <= '9';
}

bool isIdentifierStart(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// Whether the byte can begin an operand of the grammar.
bool startsOperand(int c) {
    // tryTemplateKey relies on this list to tell a closing '>' from a comparison, so a new kind of
    // operand in parseLiteralExpression may need its first byte here too.
    return isIdentifierStart(c) || isDigit(c) || c == '"' || c == '\'' || c == '(' || c == '$' || c == '#' ||
           c == '~' || c == '!' || c == '-';
}

bool isConstant(const ExprScriptExpression& e) {
    return dynamic_cast<const ExprScriptConstant*>(&e) != nullptr;
}

} // namespace

// A node without an entry counts as 1, which is how plain constants get their depth. A null
// pointer also gives 1, so callers must ask before they move the operand away.
int DtaScript::depthOf(const ExprPtr& expression) const {
    auto found = expressionDepths_.find(expression.get());
    return found == expressionDepths_.end() ? 1 : found->second;
}

// Records the height of the tree under the node and refuses more than 4000. The operator loops
// deepen the tree to the left without deeper recursion in the parser, so the height has to be
// counted separately: a - b - c gives 2, then 3, and a chain of 4001 plain operands fails at its
// last one.
ExprPtr DtaScript::tracked(UtlTextStream& stream, ExprPtr node, int depth) {
    constexpr int maxDepth = 4000;
    if (depth > maxDepth) fail(stream, "the expression is nested too deeply");
    expressionDepths_[node.get()] = depth;
    return node;
}

ExprPtr DtaScript::parseExpression(GrfBlock& block, UtlTextStream& stream) {
    // A nested call, from a parenthesis or a branch of the conditional, must not clear the map: in
    // (a & b) | (c) the depth of the left side is still needed after the second parenthesis has
    // been read.
    checkNesting(stream);
    // Depths are known only while one outermost expression is read.
    if (expressionNesting_ == 0) expressionDepths_.clear();
    // The count goes down in a destructor because tryTemplateKey catches parse errors and goes on.
    // A count left too high would stop the map from being cleared for later expressions.
    struct Nesting {
        int& n;
        explicit Nesting(int& count) : n(count) { ++n; }
        ~Nesting() { --n; }
    } nesting(expressionNesting_);
    // With a target language set, only an expression in '[' ... ']' is read by this grammar;
    // anything else goes to parseAlienExpression.
    if (!targetLanguage_.empty()) {
        if (!accept(stream, '[')) return parseAlienExpression(block, stream);
        ExprPtr result = parseBooleanExpression(block, stream);
        expect(stream, ']', "syntax error, ']' expected");
        return result;
    }
    return parseBooleanExpression(block, stream);
}

// The three operators share one precedence and group to the left, so a | b & c is (a | b) & c,
// unlike in C++.
ExprPtr DtaScript::parseBooleanExpression(GrfBlock& block, UtlTextStream& stream) {
    ExprPtr result = parseTernaryExpression(block, stream);
    for (;;) {
        skip(stream);
        int c = stream.peekChar();
        if (c != '&' && c != '|' && c != '^') return result;
        stream.readChar();
        // The doubled form is optional and means the same: '&&' and '&' both build a node with
        // '&', and likewise for '|' and '^'.
        stream.readIfEqualToChar(static_cast<char>(c));
        ExprPtr right = parseTernaryExpression(block, stream);
        // Must come before the moves below. Afterwards both pointers are null and depthOf would
        // quietly answer 1 for each, which would defeat the limit in tracked.
        int depth = std::max(depthOf(result), depthOf(right)) + 1;
        result = tracked(
            stream,
            std::make_unique<ExprScriptBoolean>(static_cast<char>(c), std::move(result), std::move(right)),
            depth);
    }
}

// The condition is a single comparison, while both branches are full expressions. Hence a & b ? c
// : d is a & (b ? c : d), and a ? b : c & d puts c & d in the last branch. Chained conditionals
// nest to the right.
ExprPtr DtaScript::parseTernaryExpression(GrfBlock& block, UtlTextStream& stream) {
    ExprPtr condition = parseComparisonExpression(block, stream);
    if (!accept(stream, '?')) return condition;
    ExprPtr left = parseExpression(block, stream);
    expect(stream, ':', "':' expected in the ternary operator");
    ExprPtr right = parseExpression(block, stream);
    int depth = std::max({depthOf(condition), depthOf(left), depthOf(right)}) + 1;
    return tracked(
        stream,
        std::make_unique<ExprScriptTernaryOperator>(std::move(condition), std::move(left), std::move(right)),
        depth);
}

ExprPtr DtaScript::parseComparisonExpression(GrfBlock& block, UtlTextStream& stream) {
    // The mode is looked at for each operand, and every NumericMode scope opened inside an operand
    // has ended by the time it returns, so both sides of a comparison are read in the same mode.
    auto operand = [&] {
        return numericMode_ ? parseArithmeticExpression(block, stream)
                            : parseConcatenationExpression(block, stream);
    };
    ExprPtr result = operand();
    for (;;) {
        skip(stream);
        // One-letter codes for the node: 'i' is '<=', 's' is '>=', '!' is both '<>' and '!=', and
        // '=' is both '=' and '=='. The others stand for themselves.
        char op = 0;
        int c = stream.peekChar();
        if (c == '<') {
            stream.readChar();
            if (stream.readIfEqualToChar('='))
                op = 'i';
            else if (stream.readIfEqualToChar('>'))
                op = '!';
            else
                op = '<';
        } else if (c == '=') {
            stream.readChar();
            stream.readIfEqualToChar('=');
            op = '=';
        } else if (c == '>') {
            stream.readChar();
            op = stream.readIfEqualToChar('=') ? 's' : '>';
        } else if (c == '!') {
            stream.readChar();
            // A '!' after a complete operand can only begin '!='. The unary form is read in
            // parseLiteralExpression, where an operand is expected.
            if (!stream.readIfEqualToChar('='))
                fail(stream, "binary operator '!=' expected, or syntax error on unary operator '!'");
            op = '!';
        } else {
            break;
        }
        ExprPtr right = operand();
        int depth = std::max(depthOf(result), depthOf(right)) + 1;
        if (numericMode_)
            result = std::make_unique<ExprScriptNumericComparison>(op, std::move(result), std::move(right));
        else
            result = std::make_unique<ExprScriptComparison>(op, std::move(result), std::move(right));
        result = tracked(stream, std::move(result), depth);
    }
    // The loop has already skipped blanks, so this is the place of the word itself. The error for
    // a missing '{' goes back to it.
    int location = stream.getInputLocation();
    // Tested after the whole comparison chain, so a = b in {"x"} tests the result of a = b for
    // membership, not b.
    if (!stream.readIfEqualToIdentifier("in")) return result;
    if (!accept(stream, '{')) {
        stream.setInputLocation(location);
        fail(stream, "'{' expected");
    }
    // Duplicates collapse: {"a", "b", "a"} holds two strings. The loop reads a constant before it
    // looks for a comma, so an empty set or a trailing comma is an error.
    std::set<std::string> constants;
    do {
        skip(stream);
        std::string constant;
        if (!stream.readStringOrCChar(constant)) fail(stream, "syntax error, constant string expected");
        constants.insert(constant);
    } while (accept(stream, ','));
    expect(stream, '}', "'}' expected to close a set of constant strings");
    int depth = depthOf(result) + 1;
    return tracked(stream, std::make_unique<ExprScriptInSet>(std::move(result), constants), depth);
}

// Joins operands into one flat node instead of a chain: x + "a" + "b" gives one concatenation of
// three operands. Neighbouring constants at the start are folded while parsing, so "a" + "b" + x
// becomes "ab" and x. Folding stops once a concatenation exists.
ExprPtr DtaScript::parseConcatenationExpression(GrfBlock& block, UtlTextStream& stream) {
    ExprPtr result = parseUnaryExpression(block, stream);
    // Not an owner: it points at the node held by result, and stays null until this call has built
    // one. A parenthesised concatenation on the left is therefore kept as a single operand and not
    // extended.
    ExprScriptConcatenation* concatenation = nullptr;
    for (;;) {
        skip(stream);
        if (stream.peekChar() != '+') return result;
        stream.readChar();
        // A '+=' is not a concatenation. The '+' is put back so that the caller finds the whole
        // operator.
        if (stream.peekChar() == '=') {
            stream.goBack();
            return result;
        }
        ExprPtr operand = parseUnaryExpression(block, stream);
        if (concatenation == nullptr && isConstant(*result) && isConstant(*operand)) {
            auto& left = static_cast<ExprScriptConstant&>(*result);
            result = std::make_unique<ExprScriptConstant>(
                left.getConstant() + static_cast<ExprScriptConstant&>(*operand).getConstant());
        } else if (concatenation != nullptr) {
            concatenation->addOperand(std::move(operand));
        } else {
            auto made = std::make_unique<ExprScriptConcatenation>(std::move(result), std::move(operand));
            // The raw pointer is taken before the move. Moving the unique_ptr changes the owner
            // but not the address, so it stays valid for addOperand.
            concatenation = made.get();
            result = std::move(made);
        }
    }
}

// Shifts bind tighter than '+' and '-' here, unlike in C++: 1 + 2 << 3 is 1 + (2 << 3), which is
// 17 and not 24. Equal operators group to the left.
ExprPtr DtaScript::parseArithmeticExpression(GrfBlock& block, UtlTextStream& stream) {
    ExprPtr result = parseShiftExpression(block, stream);
    for (;;) {
        skip(stream);
        int c = stream.peekChar();
        if (c != '+' && c != '-') return result;
        stream.readChar();
        ExprPtr right = parseShiftExpression(block, stream);
        int depth = std::max(depthOf(result), depthOf(right)) + 1;
        result = tracked(
            stream,
            std::make_unique<ExprScriptArithmetic>(static_cast<char>(c), std::move(result), std::move(right)),
            depth);
    }
}

// Sits between sums and products: 2 * 3 << 1 is (2 * 3) << 1, which is 12. Only the doubled signs
// are taken at this level; a single '<' or '>' is left for parseComparisonExpression.
ExprPtr DtaScript::parseShiftExpression(GrfBlock& block, UtlTextStream& stream) {
    ExprPtr result = parseFactorExpression(block, stream);
    for (;;) {
        skip(stream);
        char op;
        if (stream.readIfEqualTo("<<"))
            op = '<';
        else if (stream.readIfEqualTo(">>"))
            op = '>';
        else
            return result;
        ExprPtr right = parseFactorExpression(block, stream);
        int depth = std::max(depthOf(result), depthOf(right)) + 1;
        result = tracked(stream, std::make_unique<ExprScriptShift>(op, std::move(result), std::move(right)),
                         depth);
    }
}

ExprPtr DtaScript::parseFactorExpression(GrfBlock& block, UtlTextStream& stream) {
    ExprPtr result = parseUnaryExpression(block, stream);
    for (;;) {
        skip(stream);
        int c = stream.peekChar();
        if (c != '*' && c != '/' && c != '%') return result;
        stream.readChar();
        ExprPtr right = parseUnaryExpression(block, stream);
        int depth = std::max(depthOf(result), depthOf(right)) + 1;
        result = tracked(
            stream,
            std::make_unique<ExprScriptArithmetic>(static_cast<char>(c), std::move(result), std::move(right)),
            depth);
    }
}

// A '-' directly before a digit belongs to the number, so -5 becomes one constant that can be
// folded, while -x and - 5 build a unary minus node. The nesting check is repeated here because a
// run of '~' recurses through this method without passing parseExpression.
ExprPtr DtaScript::parseUnaryExpression(GrfBlock& block, UtlTextStream& stream) {
    checkNesting(stream);
    skip(stream);
    if (stream.peekChar() == '-') {
        stream.readChar();
        bool number = isDigit(stream.peekChar());
        // Undoes the look past the '-', so that the number is later read with its sign.
        stream.goBack();
        if (!number) {
            stream.readChar();
            ExprPtr operand = parseLiteralExpression(block, stream);
            int depth = depthOf(operand) + 1;
            return tracked(stream, std::make_unique<ExprScriptUnaryMinus>(std::move(operand)), depth);
        }
    }
    return parseLiteralExpression(block, stream);
}

// Reads a template key. It forces string mode, so '+' joins text even inside '$' ... '$', and it
// starts below the comparison level, so the closing '>' is not taken for an operator.
ExprPtr DtaScript::parseStringConcatenation(GrfBlock& block, UtlTextStream& stream) {
    NumericMode mode(numericMode_, false);
    return parseConcatenationExpression(block, stream);
}

ExprPtr DtaScript::parsePreprocessorLikeVariable(GrfBlock& block, UtlTextStream& stream) {
    // The caller has already consumed the '#', so its place is one back.
    int hash = stream.getInputLocation() - 1;
    stream.skipBlanks();
    std::string word;
    if (!stream.readIdentifier(word)) fail(stream, "syntax error: preprocessor-like variable expected");
    // Replaced by a constant while parsing, so it can be folded with neighbouring strings.
    if (word == "LINE") return std::make_unique<ExprScriptConstant>(std::to_string(stream.getLineNumber()));
    if (word == "FILE") return std::make_unique<ExprScriptConstant>(fileName_ ? fileName_ : "");
    if (word == "evaluateVariable") {
        // Goes back to the '#', since parseVariableExpression reads the construct from its start.
        stream.setInputLocation(hash);
        return parseVariableExpression(block, stream);
    }
    fail(stream, "syntax error: preprocessor-like variable expected");
}

// A '<' after a name may open a template key: `f<"k">(...)`. It is tried
// quietly and leaves no trace when it is a comparison after all; failed
// offsets are remembered, so nested comparisons are not read again and again.
bool DtaScript::tryTemplateKey(GrfBlock& block, UtlTextStream& stream, ExprPtr& key) {
    skip(stream);
    int location = stream.getInputLocation();
    if (stream.peekChar() != '<') return false;
    stream.readChar();
    int after = stream.peekChar();
    stream.setInputLocation(location);
    // These are the operators '<=', '<<' and '<>', so no trial is needed.
    if (after == '=' || after == '<' || after == '>') return false;
    if (failedKeyTrials_.count(location) != 0) return false;

    bool found = false;
    {
        // Messages are silenced because the text may turn out to be no key, and if it is one it is
        // read a second time.
        KXQuietOutput quiet;
        int commands = block.getCommandCount();
        ++trialDepth_;
        try {
            stream.readChar();
            ExprPtr trial = parseStringConcatenation(block, stream);
            skip(stream);
            if (stream.readIfEqualToChar('>')) {
                skip(stream);
                int c = stream.peekChar();
                // A '(' settles it as a key. Otherwise '>' closes a key only if no operand can
                // follow: a < b > c is a comparison because c begins an operand, whereas a < b >
                // (c) is read as a call with a key.
                found = c == '(' || !startsOperand(c);
            }
        } catch (const UtlException&) {
            found = false;
        }
        --trialDepth_;
        // A procedure written as a method inside the key may have appended a command.
        while (block.getCommandCount() > commands)
            block.removeCommand(block.getCommand(block.getCommandCount() - 1));
    }
    stream.setInputLocation(location);
    if (!found) {
        failedKeyTrials_.insert(location);
        return false;
    }
    // The key is a key: read it for real, warnings included.
    stream.readChar();
    // The trial's tree was dropped, so the key is built again from the same offset. The '>'
    // consumed below is the one the trial has already found.
    key = parseStringConcatenation(block, stream);
    skip(stream);
    stream.readChar();
    return true;
}

// Expects the '(' to have been consumed by the caller. The key may be null, which means a plain
// call.
ExprPtr DtaScript::parseFunctionCallLiteral(const std::string& name, ExprPtr key, GrfBlock& block,
                                            UtlTextStream& stream) {
    std::unique_ptr<ExprScriptFunction> call;
    try {
        call = ExprScriptFunction::create(block, stream, name, "", false);
    } catch (const UtlException& error) {
        // Raised again through fail, which is given the stream as the other syntax errors are.
        fail(stream, error.getMessage());
    }
    if (!call) fail(stream, "Unknown function name \"" + name + "\"");
    if (key && call->getBuiltin() != nullptr)
        fail(stream, "predefined function '" + name + "' cannot instantiate template function '" + name +
                         "<" + key->toString() + ">'");
    checkFunctionScriptKind(stream, *call);
    return parseCallParameters(block, stream, nullptr, std::move(call), std::move(key), true);
}

ExprPtr DtaScript::parseLiteralExpression(GrfBlock& block, UtlTextStream& stream) {
    checkNesting(stream);
    skip(stream);
    int c = stream.peekChar();
    if (c == '"' || c == '\'') {
        std::string text;
        // Strings are tried before character literals. If neither reads, no later branch accepts a
        // quote and the final error is reached.
        if (readJoinedStrings(stream, text)) return std::make_unique<ExprScriptConstant>(std::move(text));
        int value = 0;
        if (stream.readCChar(value))
            return std::make_unique<ExprScriptConstant>(std::string(1, static_cast<char>(value)));
    }
    if (stream.readIfEqualToChar('(')) {
        ExprPtr inner = parseExpression(block, stream);
        expect(stream, ')', "syntax error, ')' expected");
        // Parentheses leave no node behind, so a parenthesised constant can still be folded.
        return inner;
    }
    // Everything up to the closing '$' is a full expression in numeric mode, so $a < b$ builds a
    // numeric comparison where a < b alone builds a string one. The mode cannot be opened twice,
    // since a '$' where an operand is due inside it is an error.
    if (stream.readIfEqualToChar('$')) {
        if (numericMode_) fail(stream, "syntax error, misplaced '$' character");
        ExprPtr inner;
        {
            NumericMode mode(numericMode_, true);
            inner = parseExpression(block, stream);
        }
        expect(stream, '$', "syntax error, '$' expected to close a numerical expression");
        return inner;
    }
    if (stream.readIfEqualToChar('#')) return parsePreprocessorLikeVariable(block, stream);
    if (stream.readIfEqualToChar('~')) {
        if (!numericMode_)
            fail(stream, "syntax error, bitwise not is an arithmetic operator to put between '$'");
        // Takes one unary operand, so ~a * b is (~a) * b and ~-x is allowed.
        ExprPtr operand = parseUnaryExpression(block, stream);
        int depth = depthOf(operand) + 1;
        return tracked(stream, std::make_unique<ExprScriptBitwiseNot>(std::move(operand)), depth);
    }
    if (stream.readIfEqualToChar('!')) {
        auto call = ExprScriptFunction::create(block, stream, "not", "", false);
        if (!call) fail(stream, "Unknown function name \"not\"");
        // The last argument is false because no '(' has been read for '!', while the calls that
        // have consumed one pass true.
        return parseCallParameters(block, stream, nullptr, std::move(call), nullptr, false);
    }
    std::string name;
    if (stream.readIdentifier(name)) {
        // Tested before any lookup, so these two words cannot name a variable or function here.
        if (name == "true") return std::make_unique<ExprScriptConstant>(true);
        if (name == "false") return std::make_unique<ExprScriptConstant>(false);
        ExprPtr key;
        bool hasKey = tryTemplateKey(block, stream, key);
        skip(stream);
        if (hasKey) {
            // tryTemplateKey also accepts a key followed by something that cannot begin an
            // operand, so a missing '(' is reported here.
            if (!stream.readIfEqualToChar('('))
                fail(stream, "syntax error: '(' expected after declaring template function call '" + name +
                                 "<" + key->toString() + ">'");
            return parseFunctionCallLiteral(name, std::move(key), block, stream);
        }
        if (stream.readIfEqualToChar('(')) return parseFunctionCallLiteral(name, nullptr, block, stream);
        // Stays null for a name without '::', and is passed that way to the variable node.
        DynPackage* module = nullptr;
        if (stream.readIfEqualTo("::")) {
            module = findModule(stream, name);
            skip(stream);
            std::string member;
            if (!stream.readIdentifier(member))
                fail(stream, "function or variable name expected after '" + name + "::'");
            skip(stream);
            if (stream.readIfEqualToChar('(')) {
                auto call =
                    std::make_unique<ExprScriptFunction>(findModuleFunction(stream, *module, name, member));
                return parseCallParameters(block, stream, nullptr, std::move(call), nullptr, true);
            }
            requireModuleVariable(stream, *module, name, member);
            name = std::move(member);
        }
        std::unique_ptr<ExprScriptFunction> methodCall;
        GrfCommand* procedureCall = nullptr;
        // One call covers three outcomes: a method call comes back in methodCall, a procedure in
        // procedureCall, and otherwise the variable is the result. The two out parameters must be
        // checked before the variable is used.
        auto variable = parseVariableOrMethodCall(
            block, stream, std::make_unique<ExprScriptVariable>(name, module), methodCall, procedureCall);
        if (methodCall) return methodCall;
        // A procedure yields no value. During a key trial this exception is caught in
        // tryTemplateKey, which also removes the command that was appended.
        if (procedureCall != nullptr)
            throw UtlException("literal expected instead of procedure call as a method");
        skip(stream);
        const char* counter = nullptr;
        // Taken here, before the concatenation or arithmetic level can see the first sign as a
        // binary operator. x++ becomes a call of increment with x as its parameter.
        if (stream.readIfEqualTo("++"))
            counter = "increment";
        else if (stream.readIfEqualTo("--"))
            counter = "decrement";
        if (counter == nullptr) return variable;
        auto call = ExprScriptFunction::create(block, stream, counter, "", false);
        if (!call) fail(stream, std::string("Unknown function name \"") + counter + "\"");
        call->addParameter(std::move(variable));
        // This call does not go through parseCallParameters, so it is completed by hand, after its
        // only parameter is in place.
        call->initializationDone();
        return call;
    }
    // Nothing has been consumed since c was peeked, so the sign is still in the stream for
    // readDouble.
    if (isDigit(c) || c == '-' || c == '+') {
        double value = 0;
        if (stream.readDouble(value)) return std::make_unique<ExprScriptConstant>(value);
    }
    stream.readChar();
    // Uses the byte peeked at the start, since the stream has already moved past it.
    fail(stream, "syntax error: literal expected (variable, function, string or number), instead of " +
                     describeNext(c));
}

} // namespace Quarnefold
