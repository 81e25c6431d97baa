// Motifs: the patterns over the parse tree that a select statement walks.
// Alternatives ('||'), conjunctions ('&&'), unions ('+') and paths of steps,
// each step a name or '*' followed by item selections, '...' at any depth.
#include "commands/ExprScriptConstantTree.h"
#include "commands/Motifs.h"
#include "core/stream/UtlTextStream.h"
#include "parser/DtaScript.h"
#include "parser/ParserSupport.h"

namespace Quarnefold {

using namespace parsing;

// Parses a motif by recursive descent, one method per level: '||' binds loosest, then '&&', then
// '+', whose operands are paths. So a || b && c becomes a '|' node over a and an '&' node. The
// three upper levels create a node only when a second operand appears: a lone operand comes back
// unwrapped, and a || b || c is one node with three operands. A parenthesis in parseMotifPath
// returns to the top level, where checkNesting bounds the recursion.
std::unique_ptr<ExprScriptMotif> DtaScript::parseMotifExpression(GrfBlock& block, UtlTextStream& stream) {
    checkNesting(stream);
    auto first = parseMotifAnd(block, stream);
    std::unique_ptr<ExprScriptMotifBoolean> any;
    for (;;) {
        skip(stream);
        if (!stream.readIfEqualTo("||") && !stream.readIfEqualToChar('|')) break;
        if (!any) any = std::make_unique<ExprScriptMotifBoolean>('|', std::move(first));
        any->addOperand(parseMotifAnd(block, stream));
    }
    if (any) return any;
    return first;
}

std::unique_ptr<ExprScriptMotif> DtaScript::parseMotifAnd(GrfBlock& block, UtlTextStream& stream) {
    auto first = parseMotifConcatenation(block, stream);
    std::unique_ptr<ExprScriptMotifBoolean> all;
    for (;;) {
        skip(stream);
        // The double form is tried first; otherwise the second '&' would be left over to start the
        // next operand.
        if (!stream.readIfEqualTo("&&") && !stream.readIfEqualToChar('&')) break;
        if (!all) all = std::make_unique<ExprScriptMotifBoolean>('&', std::move(first));
        all->addOperand(parseMotifConcatenation(block, stream));
    }
    if (all) return all;
    return first;
}

std::unique_ptr<ExprScriptMotif> DtaScript::parseMotifConcatenation(GrfBlock& block, UtlTextStream& stream) {
    auto first = parseMotifPath(block, stream);
    std::unique_ptr<ExprScriptMotifBoolean> both;
    while (accept(stream, '+')) {
        if (!both) both = std::make_unique<ExprScriptMotifBoolean>('+', std::move(first));
        both->addOperand(parseMotifPath(block, stream));
    }
    if (both) return both;
    return first;
}

std::unique_ptr<ExprScriptMotif> DtaScript::parseMotifPath(GrfBlock& block, UtlTextStream& stream) {
    // Nothing is read as a path after the ')', so a parenthesis can be an operand but not the
    // first step of a path.
    if (accept(stream, '(')) {
        auto inner = parseMotifExpression(block, stream);
        expect(stream, ')', "')' expected in a motif expression");
        return inner;
    }
    std::unique_ptr<ExprScriptMotifPath> head = parseMotifStep(block, stream);
    // The chain grows in a loop that checkNesting doesn't see, hence a limit of its own: 4000
    // steps including the head pass, one more fails.
    for (int steps = 1;; ++steps) {
        if (steps > 4000) fail(stream, "the motif expression is nested too deeply");
        // '...' is tested before '.', which would otherwise take its first dot. The end is looked
        // up anew with last(), since a step may bring array nodes with it.
        if (stream.readIfEqualTo("...")) {
            head->last().setNext(std::make_unique<ExprScriptMotifEllipsis>());
            head->last().setNext(parseMotifStep(block, stream));
        } else if (stream.readIfEqualToChar('.')) {
            head->last().setNext(parseMotifStep(block, stream));
        } else {
            return head;
        }
    }
}

std::unique_ptr<ExprScriptMotifPath> DtaScript::parseMotifStep(GrfBlock& block, UtlTextStream& stream) {
    skip(stream);
    std::string name;
    if (stream.readIfEqualToChar('*'))
        name.assign(1, '*');
    else if (!stream.readIdentifier(name))
        fail(stream, "location path expected");
    std::unique_ptr<ExprScriptMotifPath> step = std::make_unique<ExprScriptMotifStep>(name);
    // Empty brackets add an array node without a condition; several pairs chain, so a[][i] is a
    // step followed by two array nodes.
    while (stream.readIfEqualToChar('[')) {
        if (accept(stream, ']')) {
            step->last().setNext(std::make_unique<ExprScriptMotifArray>());
            continue;
        }
        ExprPtr condition = parseExpression(block, stream);
        expect(stream, ']', "']' expected to close an array in a motif");
        step->last().setNext(std::make_unique<ExprScriptMotifArray>(std::move(condition)));
    }
    return step;
}

} // namespace Quarnefold
