// Scripts written in a target language: their text is read by a BNF script of
// that language into a small parse tree, which is turned into commands here.
// The BNF engine lives on a higher floor and installs the runner of such a
// parser; until it does, a target-language script is refused.
#include "commands/ControlStatements.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "core/text/Numbers.h"
#include "parser/DtaScript.h"
#include "parser/ParserSupport.h"

namespace Quarnefold {

using namespace parsing;

// Never returns null: a missing common script is an exception, so requestTargetLanguage can
// dereference the result without a test.
DtaScript* DtaScript::getTargetLanguageParser() {
    DtaScript* parser = DtaGlobalProject::getInstance().getTargetLanguageCommonScript();
    if (parser == nullptr)
        throw UtlException("compiling a common script in " + targetLanguage_ +
                           " requires \"($QUARNEFOLD_HOME)/" + targetLanguage_ + "/default-scripts/" +
                           targetLanguage_ + "CommonScript.qfp\"");
    return parser;
}

// Runs the parser script on the stream from its current place and leaves the result in the
// caller's tree. The parser is looked up first, so a missing common script is reported before a
// missing engine.
void DtaScript::requestTargetLanguage(UtlTextStream& stream, const char* type, DtaScriptVariable& tree) {
    DtaScript* parser = getTargetLanguageParser();
    if (targetLanguageRunner == nullptr)
        fail(
            stream,
            "scripts written in a target language need the BNF engine, which is not available in this build");
    // Set before the run, because the tree is the one argument that tells the runner which
    // construct is wanted: "script", "block", "instruction", "expression" or "target_type".
    tree.insertNode("type")->setValue(type);
    targetLanguageRunner(*parser, stream, tree);
}

// Turns the array under the tree's root into commands, in array order. An item's value names its
// kind and its attributes hold the operands. Items before a faulty one are already in the block
// when the failure is raised.
void DtaScript::convertTargetLanguageItems(UtlTextStream& stream, DtaScriptVariable& tree, GrfBlock& block) {
    int count = tree.getArraySize();
    for (int i = 0; i < count; ++i) {
        DtaScriptVariable& item = *tree.getArrayNodeFromPosition(i);
        std::string kind(item.getValueView());
        // Relies on fail not returning, since node is dereferenced right after it. The lambda
        // holds item and kind by reference, so it must not outlive this turn of the loop.
        auto attribute = [&](const char* name) -> std::string {
            DtaScriptVariable* node = item.getAttribute(name);
            if (node == nullptr)
                fail(stream,
                     "instruction type '" + kind + "' is expected to have the attribute '" + name + "'");
            return std::string(node->getValueView());
        };
        if (kind == "alien") {
            std::string code = attribute("code");
            int line = parseInt(attribute("line"));
            append(block, std::make_unique<GrfAlienInstruction>(targetLanguage_, line, code), stream);
        } else if (kind == "write_alien_expr") {
            append(block,
                   std::make_unique<GrfWriteText>(
                       std::make_unique<ExprScriptAlien>(attribute("code"), targetLanguage_)),
                   stream);
        } else if (kind == "text") {
            append(block,
                   std::make_unique<GrfWriteText>(std::make_unique<ExprScriptConstant>(attribute("text"))),
                   stream);
        } else {
            fail(stream, "unknown instruction type '" + kind + "' to add in the parse tree");
        }
    }
}

void DtaScript::parseAlienScript(UtlTextStream& stream, GrfBlock& block) {
    for (;;) {
        // A fresh tree for each round: with one tree kept across rounds, items converted earlier
        // would still be in the array and be appended again.
        DtaScriptVariable tree(nullptr, "parseTree");
        requestTargetLanguage(stream, "script", tree);
        // Converted before the root value is tested, so target text that precedes a script
        // instruction also precedes it in the block, and text after the last instruction is kept.
        convertTargetLanguageItems(stream, tree, block);
        // A value on the root: a script instruction stands next in the text.
        if (tree.getValueView().empty()) return;
        // Reads from the same stream, and the next round resumes the target language wherever the
        // instruction ended.
        parseInstruction(stream, block);
    }
}

void DtaScript::parseAlienBlock(UtlTextStream& stream, GrfBlock& block) {
    DtaScriptVariable tree(nullptr, "parseTree");
    requestTargetLanguage(stream, "block", tree);
    convertTargetLanguageItems(stream, tree, block);
}

void DtaScript::parseAlienInstruction(UtlTextStream& stream, GrfBlock& block) {
    DtaScriptVariable tree(nullptr, "parseTree");
    requestTargetLanguage(stream, "instruction", tree);
    convertTargetLanguageItems(stream, tree, block);
}

// Returns null when the tree has no "expression" attribute, so callers must test the result. The
// block goes unused, as an expression appends no command.
ExprPtr DtaScript::parseAlienExpression(GrfBlock&, UtlTextStream& stream) {
    DtaScriptVariable tree(nullptr, "parseTree");
    requestTargetLanguage(stream, "expression", tree);
    DtaScriptVariable* expression = tree.getAttribute("expression");
    if (expression == nullptr) return nullptr;
    std::string kind(expression->getValueView());
    if (kind != "alien_expr" && kind != "alien_variable_expr")
        fail(stream, "unknown Expression type '" + kind + "' to add in the parse tree");
    DtaScriptVariable* code = expression->getAttribute("code");
    if (code == nullptr)
        fail(stream, "Expression type '" + kind + "' is expected to have the attribute 'code'");
    if (kind == "alien_expr")
        return std::make_unique<ExprScriptAlien>(std::string(code->getValueView()), targetLanguage_);
    return std::make_unique<ExprScriptAlienVariable>(std::string(code->getValueView()), targetLanguage_);
}

// Same contract as parseAlienExpression, null included, but a result that is not a variable is
// refused.
std::unique_ptr<ExprScriptVariable> DtaScript::parseAlienVariableExpression(GrfBlock& block,
                                                                            UtlTextStream& stream) {
    ExprPtr expression = parseAlienExpression(block, stream);
    if (!expression) return nullptr;
    if (dynamic_cast<ExprScriptVariable*>(expression.get()) == nullptr)
        fail(stream, "the target language parser should have returned a variable expression");
    // The dynamic_cast above has proved the type, so the static_cast holds. Ownership goes
    // straight from one unique_ptr to the other; on the failing path, expression still owns the
    // object and frees it.
    return std::unique_ptr<ExprScriptVariable>(static_cast<ExprScriptVariable*>(expression.release()));
}

std::string DtaScript::parseAlienTypeName(UtlTextStream& stream) {
    DtaScriptVariable tree(nullptr, "parseTree");
    requestTargetLanguage(stream, "target_type", tree);
    DtaScriptVariable* type = tree.getAttribute("target_type");
    if (type == nullptr)
        fail(stream, "instruction type 'target_type' is expected to have the attribute 'target_type'");
    // Copied into a string because the tree, which owns the node, is destroyed on return.
    return std::string(type->getValueView());
}

} // namespace Quarnefold
