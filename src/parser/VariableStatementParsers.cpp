// The statements that declare variables and write nodes: local, global,
// localref, set, insert, setall, merge, ref and pushItem.
#include "commands/GrfFunction.h"
#include "commands/VariableStatements.h"
#include "core/stream/UtlTextStream.h"
#include "parser/DtaScript.h"
#include "parser/ParserSupport.h"

namespace Quarnefold {

using namespace parsing;

namespace {
// Shared by the local, global and localref statements. The comparison is exact, so a name such as
// `This` is not reserved.
bool isReservedVariable(const std::string& name) {
    return name == "project" || name == "null" || name == "this";
}
} // namespace

// The type is read once and applies to the whole list, while each name gets a command of its own:
// `local a, b = "x";` appends two, and the value belongs to b alone.
void DtaScript::parseLocalOrGlobal(GrfBlock& block, UtlTextStream& stream, bool global) {
    int typeWord = parseClassReference(block, stream, PARAMETER_NODE);
    for (;;) {
        skip(stream);
        std::string name;
        if (!stream.readIdentifier(name))
            fail(stream, global ? "syntax error: name of the global variable expected"
                                : "syntax error: name of the local variable expected");
        if (isReservedVariable(name))
            fail(stream, "'" + name + "' is a reserved variable, and cannot be redeclared");
        // The name is declared before its value is read, so the value may
        // name it: `local x = x + "1";`. The command still takes the place
        // after its value as its source location.
        auto withValue = [&](auto command) {
            // Without '=' the command is appended with no value set.
            if (accept(stream, '=')) command->setValue(parseConstantTreeItem(block, stream));
            append(block, std::move(command), stream);
        };
        if (global) {
            auto command = std::make_unique<GrfGlobalVariable>(&block);
            command->setGlobalVariable(name, typeWord);
            withValue(std::move(command));
        } else {
            auto command = std::make_unique<GrfLocalVariable>(&block);
            // Must come before the slot is declared, which takes the name's id from the command's
            // variable. The slot in turn is declared before the value is read, so the value can
            // already refer to it.
            command->setLocalVariable(std::make_unique<ExprScriptVariable>(name), typeWord);
            // A local of the body's own block takes the next slot of the body's frame.
            if (slotFunction_ != nullptr && &block == slotFunction_)
                command->setExpectedSlot(
                    slotFunction_->declareBodyLocal(command->getVariable()->getNameId()));
            withValue(std::move(command));
        }
        // A ',' starts the next name under the same type; otherwise the list has to end with ';'.
        if (accept(stream, ',')) continue;
        expect(stream, ';', "syntax error: ';' expected");
        return;
    }
}

// Here, unlike in parseLocalOrGlobal, every name needs a target, and the target is a variable path
// rather than a value: `localref a = x, b = y.z;`.
void DtaScript::parseLocalReference(GrfBlock& block, UtlTextStream& stream) {
    int typeWord = parseClassReference(block, stream, PARAMETER_REFERENCE);
    for (;;) {
        skip(stream);
        std::string name;
        if (!stream.readIdentifier(name)) fail(stream, "syntax error: name of the local variable expected");
        if (isReservedVariable(name))
            fail(stream, "'" + name + "' is a reserved variable, and cannot be redeclared");
        // The block owns the command from here on, and the rest is filled in through the
        // reference. Being appended before its target is read, the command takes its source
        // location near the name.
        auto& command = append(block, std::make_unique<GrfLocalReference>(&block), stream);
        command.setLocalVariable(std::make_unique<ExprScriptVariable>(name), typeWord);
        expect(stream, '=', "syntax error: '=' expected");
        command.setReferencedVariable(parseVariableExpression(block, stream));
        if (accept(stream, ',')) continue;
        expect(stream, ';', "syntax error: ';' expected");
        return;
    }
}

// The command is appended before its parts are read, so its source location is the start of the
// statement, not its end. The methods below follow the same order.
void DtaScript::parseSet(GrfBlock& block, UtlTextStream& stream) {
    auto& command = append(block, std::make_unique<GrfSetAssignment>(&block), stream);
    command.setVariable(parseVariableExpression(block, stream));
    skip(stream);
    // No blanks are skipped between the two reads, as '+=' is one operator. The flag tells the
    // command to append to the old value instead of replacing it.
    bool concatenate = stream.readIfEqualToChar('+');
    if (!stream.readIfEqualToChar('='))
        fail(stream, "syntax error: assignment expected ('+=' or '=' operator)");
    command.setConcatenate(concatenate);
    command.setValue(parseConstantTreeItem(block, stream));
    expect(stream, ';', "syntax error: ';' expected");
}

void DtaScript::parseInsert(GrfBlock& block, UtlTextStream& stream) {
    auto& command = append(block, std::make_unique<GrfInsertAssignment>(&block), stream);
    command.setVariable(parseVariableExpression(block, stream));
    // The value is optional: `insert a.b;` ends here, with neither the concatenate flag nor a
    // value set.
    if (accept(stream, ';')) return;
    bool concatenate = stream.readIfEqualToChar('+');
    if (!stream.readIfEqualToChar('='))
        fail(stream, "syntax error: assignment expected ('+=' or '=' operator)");
    command.setConcatenate(concatenate);
    command.setValue(parseConstantTreeItem(block, stream));
    expect(stream, ';', "syntax error: ';' expected");
}

// Both statements have the same syntax and differ in the class created. The pointer has the base
// type GrfSetAll, through which the two variables are set for a merge as well.
void DtaScript::parseSetAllOrMerge(GrfBlock& block, UtlTextStream& stream, bool merge) {
    std::unique_ptr<GrfSetAll> made =
        merge ? std::make_unique<GrfMerge>(&block) : std::make_unique<GrfSetAll>(&block);
    auto& command = append(block, std::move(made), stream);
    command.setVariable(parseVariableExpression(block, stream));
    expect(stream, '=', "syntax error: assignation expected ('=' operator)");
    // The source is a variable path, not an expression: both sides name nodes, so a constant is
    // refused here.
    command.setSourceVariable(parseVariableExpression(block, stream));
    expect(stream, ';', "syntax error: ';' expected");
}

// Takes a path on both sides, like parseSetAllOrMerge: the right side is the node referred to, not
// a value to copy.
void DtaScript::parseReference(GrfBlock& block, UtlTextStream& stream) {
    auto& command = append(block, std::make_unique<GrfReference>(&block), stream);
    command.setVariable(parseVariableExpression(block, stream));
    expect(stream, '=', "syntax error: '=' expected");
    command.setReferencedVariable(parseVariableExpression(block, stream));
    expect(stream, ';', "syntax error: ';' expected");
}

void DtaScript::parsePushItem(GrfBlock& block, UtlTextStream& stream) {
    auto& command = append(block, std::make_unique<GrfPushItem>(&block), stream);
    command.setVariable(parseVariableExpression(block, stream));
    // The value is optional and is read as a plain expression, without the constant trees that set
    // and insert take through parseConstantTreeItem.
    if (accept(stream, '=')) command.setValue(parseExpression(block, stream));
    expect(stream, ';', "syntax error: ';' expected");
}

} // namespace Quarnefold
