// The element grammar of rule bodies: alternatives of sequences of elements,
// each a literal, a token reader, a call, a bracketed repetition, a stepper,
// a directive or an embedded instruction, with its suffix (bounds,
// constants, binding) and the two infix operators.
#include "bnf/ASTBuilder.h"
#include "bnf/Clauses.h"
#include "bnf/Control.h"
#include "bnf/DtaBNFScript.h"
#include "bnf/IgnoreModeReader.h"
#include "bnf/Literals.h"
#include "bnf/ParsedInputDirectives.h"
#include "bnf/Steppers.h"
#include "bnf/TokenReaders.h"
#include "commands/BlockModifiers.h"
#include "core/stream/UtlTextStream.h"
#include "parser/ParserSupport.h"
#include "template/TemplateCommands.h"

namespace Quarnefold {

using namespace parsing;

namespace {

/// Whether the stream continues with '#' and the word `word` after blanks;
/// the location is left unchanged.
bool atDirective(UtlTextStream& stream, std::string_view word) {
    // The saved location is put back on both answers, so this is a pure lookahead: a caller that
    // gets true still has to read the '#' and the word itself, as the `#try` branch does. Blanks
    // are also accepted between '#' and the word.
    int location = stream.getInputLocation();
    skip(stream);
    bool found = false;
    if (stream.readIfEqualToChar('#')) {
        skip(stream);
        found = stream.readIfEqualToIdentifier(word);
    }
    stream.setInputLocation(location);
    return found;
}

} // namespace

// Reads what may follow an element and hands it to the node just built. `single` marks the operand
// of an operator and turns the binding off, so that it goes to the operator: in
// `->#readIdentifier:x` the reader is read with `single` true, leaves ":x" in the stream, and the
// jump, which reads its own suffix next, binds x to itself. Constants are still taken by the
// operand.
template <class D>
void DtaBNFScript::readSuffix(UtlTextStream& stream, GrfBlock& block, BNFClause& rule, D& directive,
                              bool single, bool constantsAllowed, const char* refusal) {
    std::vector<std::string> constants;
    bool concatenate = false;
    std::unique_ptr<ExprScriptVariable> variable =
        parseBNFSuffix(stream, block, constants, concatenate, !single);
    if (!constants.empty()) {
        // Literals come here with `constantsAllowed` false and raise their own message. The `if
        // constexpr` lets the template compile for node types that have no setConstants. Code
        // after a call of fail, here and below, counts on fail not returning.
        if (!constantsAllowed) fail(stream, refusal);
        if constexpr (requires { directive.setConstants(constants); })
            directive.setConstants(std::move(constants));
    }
    // The rule's name and return type go along with the variable because the binding behaves
    // differently when the variable names the rule itself.
    if (variable != nullptr)
        directive.setVariableToAssign(std::move(variable), concatenate, rule.getName(), rule.getReturnType());
}

// Reads sequences separated by '|'. `noCase` is passed by value and `continueMode` as false for
// each sequence, so a `#noCase` or `#continue` in one alternative has no effect on the next. That
// matters for `#continue`: a sequence that raised from its start would keep the following
// alternatives from being tried.
void DtaBNFScript::parseBNFAlternatives(UtlTextStream& stream, BNFClause& rule, GrfBlock& block, bool noCase,
                                        BNFStepper* stepper) {
    checkNesting(stream);
    auto alternatives = std::make_unique<BNFDisjunction>(&grammar_, &block);
    recordLocation(*alternatives, stream);
    parseBNFSequence(stream, rule, *alternatives, false, noCase, stepper);
    for (;;) {
        int location = stream.getInputLocation();
        skip(stream);
        // The '|' of "|>" must not be taken as a separator. It has already been consumed when the
        // '>' is seen, so the loop falls through to the restore below, which gives back both the
        // blanks and the '|'.
        if (stream.readIfEqualToChar('|') && stream.peekChar() != '>') {
            parseBNFSequence(stream, rule, *alternatives, false, noCase, stepper);
            continue;
        }
        stream.setInputLocation(location);
        break;
    }
    // A lone alternative needs no node of its own, so its content moves up: `"x"` ends as the bare
    // literal in `block`, and `'a' | 'b' 'c'` as a disjunction of a literal and a conjunction. A
    // node with local variables is kept because it is their scope.
    if (alternatives->getCommandCount() == 1 && !alternatives->hasLocalVariables()) {
        alternatives->moveCommandsTo(block);
        // The emptied node is kept alive instead of destroyed: the elements were built with its
        // address as their parent while the sequence was read, and that address must stay valid.
        scopeLinks_.push_back(std::move(alternatives));
    } else {
        block.add(std::move(alternatives));
    }
}

// Builds one alternative. The conjunction is dropped under the same two conditions as the
// disjunction in parseBNFAlternatives, one command and no locals, so a tree has no wrapper nodes
// that merely forward to a single child.
void DtaBNFScript::parseBNFSequence(UtlTextStream& stream, BNFClause& rule, GrfBlock& block,
                                    bool continueMode, bool noCase, BNFStepper* stepper) {
    auto sequence = std::make_unique<BNFConjunction>(&grammar_, &block);
    recordLocation(*sequence, stream);
    parseBNFElements(stream, rule, *sequence, continueMode, noCase, stepper);
    if (sequence->getCommandCount() == 1 && !sequence->hasLocalVariables()) {
        sequence->moveCommandsTo(block);
        scopeLinks_.push_back(std::move(sequence));
    } else {
        block.add(std::move(sequence));
    }
}

// Reads elements until one cannot start. `continueMode` and `noCase` are this call's own copies,
// but parseBNFElement takes them by reference: a `#continue` or `#noCase` changes the elements
// after it up to the end of this sequence, and nothing in the caller.
bool DtaBNFScript::parseBNFElements(UtlTextStream& stream, BNFClause& rule, GrfBlock& block,
                                    bool continueMode, bool noCase, BNFStepper* stepper, bool atLeastOne) {
    // A mode switch such as `#noCase` counts as an element although it adds no command, so `any`
    // says that something was read, not that the block is non-empty.
    bool any = false;
    while (parseBNFElement(stream, rule, block, continueMode, noCase, false, stepper))
        any = true;
    if (!any && atLeastOne) {
        skip(stream);
        // The offending character is consumed only to quote it in the message; a negative value
        // stands for the end of the input and must not be cast to a character.
        int c = stream.readChar();
        fail(stream,
             "literal expected, instead of " +
                 (c < 0 ? std::string("end of file") : "'" + std::string(1, static_cast<char>(c)) + "'"));
    }
    return any;
}

// Reads one element with its suffix and, unless `single`, one infix operator after it. False means
// that no element starts here: leading blanks are consumed but nothing else, so the caller can
// look at the character that stopped it. `single` is set for the operand of an operator, which
// gets neither a binding nor an infix operator of its own.
bool DtaBNFScript::parseBNFElement(UtlTextStream& stream, BNFClause& rule, GrfBlock& block,
                                   bool& continueMode, bool& noCase, bool single, BNFStepper* stepper) {
    checkNesting(stream);
    skip(stream);
    int start = stream.getInputLocation();
    // Comparing the count later tells whether the element produced a node. Mode switches produce
    // none, and then there is no left member for an infix operator.
    int commandsBefore = block.getCommandCount();
    int c = stream.peekChar();
    if (c == '"') {
        std::string text;
        if (!stream.readPythonString(text))
            fail(stream, "string literal expected into BNF clause definition");
        auto& literal =
            append(block, std::make_unique<BNFString>(&grammar_, &block, text, continueMode, noCase), stream);
        readSuffix(stream, block, rule, literal, single, false,
                   "it has no sense to match a string literal with a constant string");
    } else if (c == '\'') {
        int first = 0;
        if (!stream.readCChar(first)) fail(stream, "char literal expected (between quotes)");
        // Keeps the value within 0..255, so that a character read as -1 counts as byte 255.
        // Without the mask on both ends, the order test of a range could compare a negative number
        // with a positive one.
        first &= 0xff;
        int location = stream.getInputLocation();
        skip(stream);
        // One token of lookahead separates `'a'..'z'` from a plain `'a'`; without "..", the
        // location goes back to just after the literal, so the suffix reader starts there. Equal
        // ends, as in `'a'..'a'`, are accepted, since only last < first is refused.
        if (stream.readIfEqualTo("..")) {
            skip(stream);
            int last = 0;
            if (!stream.readCChar(last)) fail(stream, "char literal expected (between quotes) after '..'");
            last &= 0xff;
            if (last < first) fail(stream, "range expression '..' must be ordered correctly");
            auto& range = append(
                block,
                std::make_unique<BNFCharBoundaries>(&grammar_, &block, first, last, continueMode, noCase),
                stream);
            readSuffix(stream, block, rule, range, single, true, "");
        } else {
            stream.setInputLocation(location);
            auto& literal = append(
                block, std::make_unique<BNFCharLitteral>(&grammar_, &block, first, continueMode, noCase),
                stream);
            readSuffix(stream, block, rule, literal, single, false,
                       "a char literal shouldn't expect a set of constant values");
        }
    } else if (c == '~' || c == '^') {
        stream.readChar();
        auto& complement =
            append(block, std::make_unique<BNFComplementary>(&grammar_, &block, continueMode), stream);
        // The operand starts with `#continue` off, because its failure is an answer for the
        // operator to interpret and not a syntax error. The two locals also catch mode switches
        // made inside the operand, which therefore do not leak into the rest of the sequence. The
        // other operators below do the same.
        bool off = false;
        bool sameCase = noCase;
        // The complement passes itself as stepper, so a `#nextStep` inside the operand refers to
        // it and not to an enclosing jump. When no element starts here, the second call begins at
        // the same spot and finds none either, which leaves the missing operand to its own check.
        if (!parseBNFElement(stream, rule, complement, off, sameCase, true, &complement)) {
            parseBNFElements(stream, rule, complement, false, noCase, &complement);
        }
        readSuffix(stream, block, rule, complement, single, true, "");
    } else if (stream.readIfEqualTo("->")) {
        // The parts come in a fixed order: bounds, then an optional parenthesis, then the operand,
        // then the suffix of the whole jump. In `->(:before -:token "x" | "y") ";"`, the first
        // binding goes to the before variable, the one after '-' to the token variable, the
        // alternatives to the options block, and ";" is the operand.
        auto& jump = append(block, std::make_unique<BNFFindToken>(&grammar_, &block, continueMode), stream);
        BNFMultiplicityBoundaries bounds(1, 1);
        // The bounds are handed over only if some were written; otherwise the jump keeps those it
        // was constructed with, and the local (1, 1) is dropped.
        if (parseBNFMultiplicity(stream, block, bounds)) jump.setBoundaries(std::move(bounds));
        if (accept(stream, '(')) {
            std::vector<std::string> constants;
            bool concatenate = false;
            auto before = parseBNFSuffix(stream, block, constants, concatenate, true);
            if (!constants.empty()) jump.setBeforeConstants(std::move(constants));
            if (before != nullptr)
                jump.setBeforeVariableToAssign(std::move(before), concatenate, rule.getName(),
                                               rule.getReturnType());
            if (accept(stream, '-')) {
                std::vector<std::string> tokenConstants;
                bool tokenConcatenate = false;
                auto token = parseBNFSuffix(stream, block, tokenConstants, tokenConcatenate, true);
                if (!tokenConstants.empty()) jump.setTokenConstants(std::move(tokenConstants));
                if (token != nullptr)
                    jump.setTokenVariableToAssign(std::move(token), tokenConcatenate, rule.getName(),
                                                  rule.getReturnType());
            }
            // Whatever stands between the bindings and ')' is read as alternatives. They get the
            // enclosing `stepper`, not the jump: only the operand further down has the jump as the
            // target of its `#nextStep`.
            if (!accept(stream, ')')) {
                parseBNFAlternatives(stream, rule, jump.createOptionsBlock(), noCase, stepper);
                expect(stream, ')', "')' expected");
            }
        }
        bool off = false;
        bool sameCase = noCase;
        if (!parseBNFElement(stream, rule, jump, off, sameCase, true, &jump)) {
            parseBNFElements(stream, rule, jump, false, noCase, &jump);
        }
        readSuffix(stream, block, rule, jump, single, true, "");
    } else if (c == '!') {
        stream.readChar();
        // The negation reads no suffix. Constants after the operand belong to the operand, so
        // `!#readIdentifier:"end"` negates a reader restricted to "end". The enclosing stepper is
        // passed on unchanged, so `#nextStep` still reaches the jump or complement around the
        // negation.
        auto& negation = append(block, std::make_unique<BNFNot>(&grammar_, &block, continueMode), stream);
        bool off = false;
        bool sameCase = noCase;
        if (!parseBNFElement(stream, rule, negation, off, sameCase, true, stepper)) {
            parseBNFElements(stream, rule, negation, false, noCase, stepper);
        }
    } else if (c == '[') {
        stream.readChar();
        auto& repetition =
            append(block, std::make_unique<BNFMultiplicity>(&grammar_, &block, continueMode), stream);
        // The order after ']' is fixed: bounds first, then constants and binding, as in `['a' |
        // 'b']+:x`. The binding is read last so that it covers the whole repetition and not its
        // last alternative.
        parseBNFAlternatives(stream, rule, repetition, noCase, stepper);
        expect(stream, ']', "']' expected into BNF clause definition");
        BNFMultiplicityBoundaries bounds(1, 1);
        if (parseBNFMultiplicity(stream, block, bounds)) repetition.setBoundaries(std::move(bounds));
        readSuffix(stream, block, rule, repetition, single, true, "");
    } else if (c == '#') {
        // `#catch` is no element but the end of a `#try` body. Answering false, with the '#' still
        // unread, ends every sequence loop between here and the `#try` that is waiting for it.
        if (atDirective(stream, "catch")) return false;
        parseDirectiveElement(stream, rule, block, continueMode, noCase, single, stepper);
        if (block.getCommandCount() == commandsBefore) return true;
    } else if (stream.readIfEqualTo("=>")) {
        // The scope object stays in force until the end of this branch, so it covers the
        // instruction and ends before the grammar is read further.
        CommonScriptScope instruction(parsingRules_);
        skip(stream);
        if (stream.peekChar() == '{') {
            // A braced instruction gets a block of its own, whereas an unbraced one is added
            // straight to the sequence. In both forms, a non-empty target language selects the
            // alien parser.
            auto& inner = append(block, std::make_unique<GrfBlock>(&block), stream);
            if (getTargetLanguage().empty()) {
                parseBlock(stream, inner);
            } else {
                parseAlienBlock(stream, inner);
            }
        } else if (getTargetLanguage().empty()) {
            parseInstruction(stream, block);
        } else {
            parseAlienInstruction(stream, block);
        }
        // Returns before the search for an infix operator: an embedded instruction cannot be the
        // left member of "|>" or "&|".
        return true;
    } else {
        // Last choice: a name is a clause call. Anything else, such as '|', ']', ')' or the end of
        // the input, is given back and ends the sequence; the caller then checks for the character
        // it expects.
        std::string name;
        if (!stream.readIdentifier(name)) {
            stream.setInputLocation(start);
            return false;
        }
        BNFClauseCall* call = parseClauseCall(stream, block, name, continueMode, noCase);
        readSuffix(stream, block, rule, *call, single, true, "");
    }
    // An infix operator is seen only after its left member has been built and appended. The
    // operator node therefore takes that member's place in the block, and the member moves into
    // the operator: for `a |> b` the block still holds one command, the window, with `a` inside.
    if (!single && block.getCommandCount() > commandsBefore) {
        int location = stream.getInputLocation();
        skip(stream);
        // "|>" has to be tried here, before parseBNFAlternatives meets the '|'. If neither
        // operator follows, the blanks are given back too.
        bool window = stream.readIfEqualTo("|>");
        bool junction = !window && stream.readIfEqualTo("&|");
        if (!window && !junction) {
            stream.setInputLocation(location);
            return true;
        }
        int last = block.getCommandCount() - 1;
        bool off = false;
        bool sameCase = noCase;
        if (window) {
            auto made = std::make_unique<BNFScanWindow>(&grammar_, &block, continueMode);
            recordLocation(*made, stream);
            // The reference is taken before `made` is moved into the block, because the pointer is
            // null afterwards. setCommand hands back the command it replaced, and the unique_ptr
            // takes ownership of it until the operator does.
            BNFScanWindow& scan = *made;
            std::unique_ptr<GrfCommand> left(block.setCommand(last, std::move(made)));
            scan.setLeftMember(std::move(left));
            // The right member gets a null stepper, so a `#nextStep` written directly in it is
            // refused even when the whole expression stands inside a jump. The same holds for the
            // right member of "&|".
            if (!parseBNFElement(stream, rule, scan, off, sameCase, true, nullptr))
                parseBNFElements(stream, rule, scan, false, noCase, nullptr);
        } else {
            auto made = std::make_unique<BNFAndOrJunction>(&grammar_, &block, continueMode);
            recordLocation(*made, stream);
            BNFAndOrJunction& both = *made;
            std::unique_ptr<GrfCommand> left(block.setCommand(last, std::move(made)));
            // Under `#continue` the junction raises when both members fail:
            // the left one alone must not.
            dropContinueMode(*left);
            both.setLeftMember(std::move(left));
            if (!parseBNFElement(stream, rule, both, off, sameCase, true, nullptr))
                parseBNFElements(stream, rule, both, false, noCase, nullptr);
        }
    }
    return true;
}

// Reads optional bounds. False means that none were written, and then the location and `bounds`
// are as before, so callers can try this in front of any other text.
bool DtaBNFScript::parseBNFMultiplicity(UtlTextStream& stream, GrfBlock& block,
                                        BNFMultiplicityBoundaries& bounds) {
    int location = stream.getInputLocation();
    skip(stream);
    int c = stream.peekChar();
    if (c == '*' || c == '+' || c == '?') {
        stream.readChar();
        // An upper bound of -1 means no limit: '*' gives (0, -1), '+' gives (1, -1) and '?' gives
        // (0, 1).
        bounds = BNFMultiplicityBoundaries(c == '+' ? 1 : 0, c == '?' ? 1 : -1);
        return true;
    }
    if (c == '#') {
        stream.readChar();
        // Another directive may follow where bounds are optional, as in `->#readIdentifier`. Its
        // '#' has been consumed by now, so the location must go back for the element reader to see
        // it.
        if (!stream.readIfEqualToIdentifier("repeat")) {
            stream.setInputLocation(location);
            return false;
        }
        expect(stream, '(', "'(' expected after '#repeat'");
        ExprPtr begin = parseExpression(block, stream);
        ExprPtr end;
        // Without a second argument `end` stays null. The two expressions are stored unevaluated,
        // so the checks on sign and order made for literal numbers below are not made here.
        if (accept(stream, ',')) end = parseExpression(block, stream);
        expect(stream, ')', "')' expected to close '#repeat'");
        bounds = BNFMultiplicityBoundaries(std::move(begin), std::move(end));
        return true;
    }
    // '-' is let in so that a negative number gets its own message. It may also begin a jump: in
    // `['a'] -> 'b'` readInt finds no number after '-', and the location goes back so that "->" is
    // read as the next element.
    if (c == '-' || (c >= '0' && c <= '9')) {
        int min = 0;
        if (!stream.readInt(min)) {
            stream.setInputLocation(location);
            return false;
        }
        if (min < 0) fail(stream, "multiplicity 'm..n' or 'm' doesn't allow negative boundaries");
        // A number alone is an exact count: `3` gives (3, 3). With "..", `2..5` gives (2, 5),
        // while `2..*` and `2..n` both give (2, -1).
        int max = min;
        // Blanks and comments may stand between the three tokens.
        int afterMin = stream.getInputLocation();
        skip(stream);
        if (!stream.readIfEqualTo("..")) {
            stream.setInputLocation(afterMin);
        } else {
            skip(stream);
            if (stream.readIfEqualToChar('*') || stream.readIfEqualToChar('n')) {
                max = -1;
            } else if (!stream.readInt(max)) {
                fail(stream, "multiplicity expected as 'm..n' format");
            } else if (max < min) {
                fail(stream, "multiplicity 'm..n' doesn't allow 'm' being greater than 'n'");
            }
        }
        bounds = BNFMultiplicityBoundaries(min, max);
        return true;
    }
    stream.setInputLocation(location);
    return false;
}

// Reads ":x", ":+x", a constant (`:"a"`), a set (`:{"a", 'b'}`), or constants followed by a
// binding (`:"a":x`). The result is the variable to bind, or null; constants come back through the
// parameter even when the result is null. `concatenate` has a meaning only with a non-null result.
std::unique_ptr<ExprScriptVariable> DtaBNFScript::parseBNFSuffix(UtlTextStream& stream, GrfBlock& block,
                                                                 std::vector<std::string>& constants,
                                                                 bool& concatenate, bool bindingAllowed) {
    int location = stream.getInputLocation();
    skip(stream);
    // "::=" ends a header, never a binding.
    if (stream.peekChar() != ':' || stream.viewFrom(stream.getInputLocation()).starts_with("::")) {
        stream.setInputLocation(location);
        return nullptr;
    }
    stream.readChar();
    skip(stream);
    bool constant = false;
    int c = stream.peekChar();
    if (c == '"') {
        std::string text;
        if (!stream.readPythonString(text)) fail(stream, "constant string expected");
        constants.push_back(std::move(text));
        constant = true;
    } else if (c == '\'') {
        int value = 0;
        if (!stream.readCChar(value)) fail(stream, "char literal expected");
        // The arguments are a count and a character, so a char literal becomes a constant of
        // exactly one byte.
        constants.emplace_back(1, static_cast<char>(value));
        constant = true;
    } else if (c == '{') {
        stream.readChar();
        // The body runs before the comma test, so a set needs at least one constant: `{}` raises.
        do {
            skip(stream);
            std::string text;
            if (!stream.readStringOrCChar(text)) fail(stream, "constant string expected");
            constants.push_back(std::move(text));
        } while (accept(stream, ','));
        expect(stream, '}', "'}' expected to close a set of constant strings");
        constant = true;
    }
    if (!constant) {
        if (!bindingAllowed) {
            // Goes back in front of the ':' so that the operator around this operand can read the
            // same binding for itself.
            stream.setInputLocation(location);
            return nullptr;
        }
        concatenate = stream.readIfEqualToChar('+');
        if (!getTargetLanguage().empty()) return parseAlienVariableExpression(block, stream);
        return parseBNFVariable(block, stream);
    }
    // The constants stay with the operand and a second ':' is left unread. In
    // `->#readIdentifier:"end":x` the reader gets "end" and returns here, and the jump then finds
    // ":x" as its own suffix.
    if (!bindingAllowed) return nullptr;
    int after = stream.getInputLocation();
    skip(stream);
    if (stream.peekChar() != ':' || stream.viewFrom(stream.getInputLocation()).starts_with("::")) {
        stream.setInputLocation(after);
        return nullptr;
    }
    stream.readChar();
    concatenate = stream.readIfEqualToChar('+');
    if (!getTargetLanguage().empty()) return parseAlienVariableExpression(block, stream);
    return parseBNFVariable(block, stream);
}

// Reached for a word that parseDirectiveElement does not know. The unnamed parameters are the ones
// an element reader would need: rule, block, both modes by reference and the stepper.
void DtaBNFScript::parseOtherBNFDirective(UtlTextStream& stream, BNFClause&, GrfBlock&,
                                          const std::string& word, bool&, bool&, BNFStepper*) {
    fail(stream, "unknown macro instruction '#" + word + "' encountered");
}

// Expects the stream to stand on the '#'. Directives fall into three groups: mode switches, which
// change the caller's flags and append nothing; commands and token readers, which append one node;
// and scopes, which append a block and read the remaining elements of the sequence into it.
void DtaBNFScript::parseDirectiveElement(UtlTextStream& stream, BNFClause& rule, GrfBlock& block,
                                         bool& continueMode, bool& noCase, bool single, BNFStepper* stepper) {
    stream.readChar(); // '#'
    skip(stream);
    std::string word;
    if (!stream.readIdentifier(word)) {
        if (stream.readIfEqualToChar('!')) {
            std::string negated;
            if (stream.readIdentifier(negated)) {
                if (negated != "ignore") fail(stream, "macro instruction '#!" + negated + "' doesn't exist");
                // `#!ignore` turns skipping off for the rest of the sequence, which is read into
                // the new scope. Since no element is required after it, it may stand last.
                auto& scope = append(
                    block, std::make_unique<BNFIgnore>(&grammar_, &block, IGNORE_NONE, nullptr), stream);
                parseBNFElements(stream, rule, scope, continueMode, noCase, stepper, false);
                return;
            }
        }
        fail(stream, "macro instruction expected after '#'");
    }
    // Reads the remaining elements into a scope node, so in `#ignore(...) 'a' 'b'` both literals
    // become children of the scope and the enclosing sequence sees one command. This holds even
    // under an operator: the operand of '!' then reaches to the end of the sequence.
    auto rest = [&](GrfBlock& into, bool atLeastOne = false) {
        parseBNFElements(stream, rule, into, continueMode, noCase, stepper, atLeastOne);
    };
    auto ignoreLookup = [this](const std::string& key) { return findIgnoreClause(key); };
    auto parenthesized = [&](const std::string& open, const std::string& close) {
        expect(stream, '(', open);
        ExprPtr expression = parseExpression(block, stream);
        expect(stream, ')', close);
        return expression;
    };
    auto byClause = [](const std::string& name, const char* what) {
        return std::string(what) + " expected by clause '#" + name + "'";
    };
    // The reader is appended first and receives its constants and binding in place. `single` is
    // the caller's, so a reader used as an operand leaves its binding to the operator.
    auto tokenReader = [&](auto made) {
        auto& reader = append(block, std::move(made), stream);
        readSuffix(stream, block, rule, reader, single, true, "");
    };

    if (word == "continue") {
        if (accept(stream, '(')) {
            skip(stream);
            std::string name;
            if (!stream.readIdentifier(name))
                fail(stream, "variable name expected to catch the original syntax error");
            // A negative type means that the rule does not know the name yet; a parameter or local
            // that exists is reused. The declaration comes before the error expression is parsed,
            // so that expression can refer to the variable.
            if (rule.getVariableType(name) < 0) rule.addLocalVariable(name, PARAMETER_VALUE);
            expect(stream, ',', "',' expected");
            ExprPtr error = parseExpression(block, stream);
            expect(stream, ')', "')' expected to close the expression of '#continue'");
            auto& made =
                append(block,
                       std::make_unique<BNFContinue>(
                           &grammar_, &block, std::make_unique<ExprScriptVariable>(name), std::move(error)),
                       stream);
            // With parentheses, the remaining elements go into the try block of the new node and
            // are read with `#continue` on. The plain form below appends nothing and merely
            // switches the flag for the elements that follow.
            continueMode = true;
            parseBNFElements(stream, rule, made.getTryBlock(), true, noCase, stepper, false);
            return;
        }
        continueMode = true;
        return;
    }
    if (word == "noCase") {
        noCase = true;
        return;
    }
    if (word == "ratchet") {
        append(block, std::make_unique<BNFRatchet>(&grammar_, &block), stream);
        return;
    }
    if (word == "try") {
        auto& made = append(block, std::make_unique<BNFTryCatch>(&grammar_, &block), stream);
        // Copies, so that a `#continue` or `#noCase` inside the body ends with it. In `#try 'a'
        // 'b' #catch(e) 'c'` the body holds the first two literals, and 'c' belongs to the
        // enclosing sequence again, with the modes from before the `#try`.
        bool tryContinue = continueMode;
        bool tryCase = noCase;
        while (parseBNFElement(stream, rule, made.getTryBlock(), tryContinue, tryCase, false, stepper)) {
        }
        // The loop also stops at any other text that starts no element, for example ']' or the end
        // of the input, so the reason for stopping must be checked. The check gives everything
        // back, hence the second reading of '#' and "catch" below.
        if (!atDirective(stream, "catch"))
            fail(stream, "directive '#catch' expected before the end of the sequence");
        skip(stream);
        stream.readChar();
        skip(stream);
        stream.readIfEqualToIdentifier("catch");
        expect(stream, '(', "syntax error, directive '#catch' expects a '('");
        skip(stream);
        std::string name;
        if (!stream.readIdentifier(name)) fail(stream, "variable name expected to catch the error message");
        if (rule.getVariableType(name) < 0) rule.addLocalVariable(name, PARAMETER_VALUE);
        made.setCatchVariable(
            parseVariableExpression(block, stream, std::make_unique<ExprScriptVariable>(name)));
        expect(stream, ')', "syntax error, directive '#catch' expects a ')'");
        return;
    }
    if (word == "parsedFile" || word == "parsedString") {
        if (!isParseScript()) fail(stream, "directive '#" + word + "' is available on parsing scripts only");
        ExprPtr argument = parenthesized(byClause(word, "'('"), byClause(word, "')'"));
        // A pointer to the common base lets both commands share the one call that reads the rest
        // of the sequence into them. The argument has been parsed before either exists, against
        // the enclosing block.
        GrfBlock* made = nullptr;
        if (word == "parsedFile") {
            auto command = std::make_unique<BNFParsedFile>(&grammar_, &block);
            command->setFileName(std::move(argument));
            made = &append(block, std::move(command), stream);
        } else {
            auto command = std::make_unique<BNFParsedString>(&grammar_, &block);
            command->setText(std::move(argument));
            made = &append(block, std::move(command), stream);
        }
        rest(*made);
        return;
    }
    if (word == "generatedFile" || word == "generatedString" || word == "appendedFile") {
        if (!isTemplateScript()) {
            fail(stream, word == "appendedFile"
                             ? std::string("statement modifier 'append_file' is available on "
                                           "pattern scripts only")
                             : "directive '#" + word + "' is available on pattern scripts only");
        }
        std::unique_ptr<GrfRedirectionBlock> command;
        if (word == "generatedFile") {
            command = std::make_unique<GrfGeneratedFile>(this, &block);
        } else if (word == "generatedString") {
            command = std::make_unique<GrfGeneratedString>(this, &block);
        } else {
            command = std::make_unique<GrfAppendedFile>(this, &block);
        }
        expect(stream, '(', byClause(word, "'('"));
        // The string form needs a variable as its argument, whereas the two file forms accept an
        // expression.
        if (word == "generatedString") {
            skip(stream);
            command->setArgument(parseVariableExpression(block, stream));
        } else {
            command->setArgument(parseExpression(block, stream));
        }
        expect(stream, ')', byClause(word, "')'"));
        rest(append(block, std::move(command), stream));
        return;
    }
    if (word == "debug") {
        if (debuggerFactory == nullptr) fail(stream, "the debugger is not available in this build");
        rest(append(block, debuggerFactory(&block), stream));
        return;
    }
    if (word == "ignore") {
        GrfCommand* clause = nullptr;
        int mode = parseIgnoreMode(stream, ignoreLookup, clause);
        rest(append(block, std::make_unique<BNFIgnore>(&grammar_, &block, mode, clause), stream));
        return;
    }
    if (word == "nextStep") {
        // The stepper is the nearest enclosing jump or complement handed down through the parse
        // calls. It is null outside of them and in the right member of an infix operator.
        if (stepper == nullptr)
            fail(stream, "'#nextStep' must be declared into a jump ('->') or repeat ('[...]*') statement");
        append(block, std::make_unique<BNFNextStep>(&grammar_, &block, stepper), stream);
        return;
    }
    if (word == "break") {
        // Stays null when no parenthesis follows, which is the unconditional form.
        ExprPtr condition;
        if (accept(stream, '(')) {
            condition = parseExpression(block, stream);
            expect(stream, ')', "')' expected to close the expression of '#break'");
        }
        append(block, std::make_unique<BNFBreak>(&grammar_, &block, std::move(condition)), stream);
        return;
    }
    if (word == "empty") {
        append(block, std::make_unique<BNFEndOfFile>(&grammar_, &block, continueMode), stream);
        return;
    }
    if (word == "pushItem" || word == "insert") {
        std::unique_ptr<BNFNodeScope> made;
        if (word == "pushItem") {
            made = std::make_unique<BNFPushItem>(&grammar_, &block);
        } else {
            made = std::make_unique<BNFInsert>(&grammar_, &block);
        }
        expect(stream, '(', "'(' expected after '#" + word + "' to pass the array");
        skip(stream);
        made->setVariable(parseVariableExpression(block, stream));
        expect(stream, ')', "')' expected after passing the array to '#" + word + "'");
        // Unlike the other scopes, these two demand at least one element after them, so
        // `#pushItem(list)` at the end of a sequence raises.
        rest(append(block, std::move(made), stream), true);
        return;
    }
    if (word == "EOL") return tokenReader(std::make_unique<BNFEndOfLine>(&grammar_, &block, continueMode));
    if (word == "readChar")
        return tokenReader(std::make_unique<BNFReadChar>(&grammar_, &block, continueMode));
    if (word == "readByte")
        return tokenReader(std::make_unique<BNFReadByte>(&grammar_, &block, continueMode));
    if (word == "readAdaString")
        return tokenReader(std::make_unique<BNFReadAdaString>(&grammar_, &block, continueMode, noCase));
    if (word == "readCString")
        return tokenReader(std::make_unique<BNFReadCString>(&grammar_, &block, continueMode, noCase));
    if (word == "readCChar")
        return tokenReader(std::make_unique<BNFReadCChar>(&grammar_, &block, continueMode, noCase));
    if (word == "readPythonString")
        return tokenReader(std::make_unique<BNFReadPythonString>(&grammar_, &block, continueMode, noCase));
    if (word == "readIdentifier")
        return tokenReader(std::make_unique<BNFReadIdentifier>(&grammar_, &block, continueMode, noCase));
    if (word == "readCompleteIdentifier")
        return tokenReader(
            std::make_unique<BNFReadCompleteIdentifier>(&grammar_, &block, continueMode, noCase));
    if (word == "readInteger")
        return tokenReader(std::make_unique<BNFReadInteger>(&grammar_, &block, continueMode, noCase));
    if (word == "readNumeric")
        return tokenReader(std::make_unique<BNFReadNumeric>(&grammar_, &block, continueMode, noCase));
    if (word == "readText") {
        auto made = std::make_unique<BNFReadText>(&grammar_, &block, continueMode, noCase);
        made->setText(parenthesized(byClause(word, "'('"), byClause(word, "')'")));
        return tokenReader(std::move(made));
    }
    if (word == "readBytes" || word == "readChars") {
        // The byte reader is handled through its base type, so both words share the count argument
        // and the same instance of the suffix code.
        std::unique_ptr<BNFReadChars> made;
        if (word == "readBytes") {
            made = std::make_unique<BNFReadBytes>(&grammar_, &block, continueMode, noCase);
        } else {
            made = std::make_unique<BNFReadChars>(&grammar_, &block, continueMode, noCase);
        }
        made->setCount(parenthesized(byClause(word, "'('"), byClause(word, "')'")));
        return tokenReader(std::move(made));
    }
    if (word == "readUptoIgnore" || word == "skipIgnore") {
        GrfCommand* clause = nullptr;
        int mode = IGNORE_UNDEFINED;
        // No blanks are skipped before this test: the '(' must follow the word at once to be taken
        // as the ignore mode. Otherwise the mode remains IGNORE_UNDEFINED and the clause null.
        if (stream.peekChar() == '(') mode = parseIgnoreMode(stream, ignoreLookup, clause);
        if (word == "readUptoIgnore") {
            return tokenReader(
                std::make_unique<BNFReadUptoIgnore>(&grammar_, &block, mode, clause, continueMode));
        }
        return tokenReader(std::make_unique<BNFSkipIgnore>(&grammar_, &block, mode, clause, continueMode));
    }
    if (word == "moveAhead") {
        rest(append(block, std::make_unique<BNFMoveAhead>(&grammar_, &block, continueMode), stream));
        return;
    }
    if (word == "check") {
        auto& made = append(block, std::make_unique<BNFCheck>(&grammar_, &block, continueMode), stream);
        made.setCondition(
            parenthesized("'(' expected by directive '#check'", "')' expected by directive '#check'"));
        return;
    }
    if (word == "foreach") {
        auto& made = append(block, std::make_unique<BNFForeach>(&grammar_, &block, continueMode), stream);
        expect(stream, '(', "'(' expected by directive '#foreach'");
        // The header is parsed against the enclosing block; only the elements after ')' are read
        // into the loop node.
        parseForeachHeader(block, stream, made);
        expect(stream, ')', "')' expected by directive '#foreach'");
        rest(made);
        return;
    }
    if (word == "super") {
        // Counts the levels: `#super::rule` gives 1 and `#super::#super::rule` gives 2. Each
        // further '#' must be a complete `#super::`, and the first token that is not '#' is taken
        // as the name of the clause.
        int depth = 1;
        skip(stream);
        if (!stream.readIfEqualTo("::")) fail(stream, "'::' expected by directive '#super'");
        for (;;) {
            skip(stream);
            if (!stream.readIfEqualToChar('#')) break;
            skip(stream);
            if (!stream.readIfEqualToIdentifier("super")) fail(stream, "'::#super' expected");
            skip(stream);
            if (!stream.readIfEqualTo("::")) fail(stream, "'::' expected by directive '#super'");
            ++depth;
        }
        std::string name;
        if (!stream.readIdentifier(name)) fail(stream, "non-terminal call expected by directive '#super'");
        BNFClauseCall* call = parseClauseCall(stream, block, name, continueMode, noCase);
        call->setSuperDepth(depth);
        readSuffix(stream, block, rule, *call, single, true, "");
        return;
    }
    if (word == "thisAST" || word == "valueAST" || word == "refAST" || word == "slideAST") {
        std::unique_ptr<ASTCommand> command = parseASTDirective(stream, block, word);
        // The directive is attached to the call that follows it, so the next element must append
        // exactly one command and that command must be a clause call; the static_cast below rests
        // on this test. Directives can be stacked: the inner one is read by the recursive call and
        // added to the clause call first. A mode switch in between appends nothing and is refused.
        int before = block.getCommandCount();
        if (!parseBNFElement(stream, rule, block, continueMode, noCase, single, stepper) ||
            block.getCommandCount() != before + 1 ||
            dynamic_cast<BNFClauseCall*>(block.getCommand(before)) == nullptr) {
            fail(stream, "non-terminal call expected after an AST directive (#" + word + " here)");
        }
        static_cast<BNFClauseCall*>(block.getCommand(before))->addASTCommand(std::move(command));
        return;
    }
    parseOtherBNFDirective(stream, rule, block, word, continueMode, noCase, stepper);
}

std::unique_ptr<ASTCommand> DtaBNFScript::parseASTDirective(UtlTextStream& stream, GrfBlock& block,
                                                            const std::string& word) {
    // Their variables name nothing the grammar declares.
    bool warn = DtaScript::warnUndeclaredVariables;
    // The flag is shared by all scripts, so it must come back on every way out. The destructor of
    // `restore` does this for the returns as well as for an exception thrown by a parse error.
    DtaScript::warnUndeclaredVariables = false;
    struct Restore {
        bool warn;
        ~Restore() { DtaScript::warnUndeclaredVariables = warn; }
    } restore{warn};
    const std::string equals = "syntax error in #" + word + "; '=' expected before the non-terminal";
    // The only one of the four written with parentheses and without '=': it takes a variable and
    // the name of an attribute.
    if (word == "slideAST") {
        expect(stream, '(', "syntax error in #slideAST; '(' expected");
        skip(stream);
        ExprPtr value = parseVariableExpression(block, stream);
        expect(stream, ',', "syntax error in #slideAST; ',' expected");
        skip(stream);
        std::string attribute;
        if (!stream.readIdentifier(attribute)) fail(stream, "syntax error in #slideAST; attribute expected");
        expect(stream, ')', "syntax error in #slideAST; ')' expected");
        return std::make_unique<ASTSlideCommand>(std::move(value), attribute);
    }
    skip(stream);
    if (word == "thisAST") {
        std::unique_ptr<ExprScriptVariable> variable;
        // The variable is optional: `#thisAST=` leaves it null. The name is read just to see
        // whether there is one, then given back so that parseVariableExpression can read the
        // expression from its start.
        int location = stream.getInputLocation();
        std::string name;
        if (stream.readIdentifier(name)) {
            stream.setInputLocation(location);
            variable = parseVariableExpression(block, stream);
        }
        expect(stream, '=', equals);
        return std::make_unique<ASTThisCommand>(std::move(variable));
    }
    ExprPtr value;
    // `#valueAST=` may omit the variable and then passes null, but `#refAST` needs one, so for it
    // the parser is called even in front of '='. The blanks skipped above make the test of the
    // next character reliable.
    if (word == "refAST" || stream.peekChar() != '=') value = parseVariableExpression(block, stream);
    expect(stream, '=', equals);
    return std::make_unique<ASTValueCommand>(std::move(value), word == "refAST");
}

} // namespace Quarnefold
