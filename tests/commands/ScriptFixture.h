// Builds command trees in code and runs them on a small tree, for the tests
// of the command model.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "commands/BlockModifiers.h"
#include "commands/ControlStatements.h"
#include "commands/ExprScriptConstantTree.h"
#include "commands/ExprScriptFunction.h"
#include "commands/GrfFunction.h"
#include "commands/GrfPredefinedProcedure.h"
#include "commands/GrfSwitch.h"
#include "commands/Loops.h"
#include "commands/Motifs.h"
#include "commands/Operators.h"
#include "commands/VariableLookup.h"
#include "commands/VariableStatements.h"
#include "core/node/DtaNodeContext.h"
#include "core/node/DtaScriptVariable.h"

namespace qftest {

using namespace Quarnefold;

inline ExprPtr C(const std::string& text) {
    return std::make_unique<ExprScriptConstant>(text);
}
inline ExprPtr C(int value) {
    return std::make_unique<ExprScriptConstant>(value);
}

/// "a.b", "a[k]" (constant key) and "a#[2]" / "a#back" paths.
inline std::unique_ptr<ExprScriptVariable> V(const std::string& path) {
    // A dot starts a new step, while an index belongs to the step just made. For "t#[2]#[0]" the
    // result is step t with position 2, then an unnamed step with position 0. The returned head is
    // the only owner here; step just points at the last link so that the next one can be appended.
    std::unique_ptr<ExprScriptVariable> head;
    ExprScriptVariable* step = nullptr;
    size_t i = 0;
    // With <= an empty path still makes one pass, so the result is a head with an empty name and
    // not a null pointer.
    while (i <= path.size()) {
        size_t end = path.find_first_of(".[#", i);
        if (end == std::string::npos) end = path.size();
        std::string name = path.substr(i, end - i);
        step = step ? &step->addStep(name) : (head = std::make_unique<ExprScriptVariable>(name)).get();
        i = end;
        bool indexed = false;
        while (i < path.size() && (path[i] == '[' || path[i] == '#')) {
            // A step holds one index, so a second index in a row needs an unnamed step of its own.
            if (indexed) step = &step->addStep("");
            indexed = true;
            if (path[i] == '[') {
                size_t close = path.find(']', i);
                // The key runs to the first closing bracket, so it may contain dots, as in
                // "a[x.y]", but no closing bracket. It is a constant text and is not looked up as
                // a variable.
                step->setKey(C(path.substr(i + 1, close - i - 1)));
                i = close + 1;
            } else if (path[i + 1] == '[') {
                size_t close = path.find(']', i);
                step->setPosition(C(path.substr(i + 2, close - i - 2)));
                i = close + 1;
            } else {
                size_t end2 = path.find_first_of(".[#", i + 1);
                if (end2 == std::string::npos) end2 = path.size();
                std::string position = path.substr(i + 1, end2 - i - 1);
                // "front" becomes position 0, while any other word, such as "back", is handed on
                // as it is for the expression to interpret.
                step->setPosition(C(position == "front" ? std::string("0") : position));
                i = end2;
            }
        }
        if (i >= path.size()) break;
        ++i; // '.'
    }
    return head;
}

// Turns a variable path into a general expression. Ownership moves to the result, so a path that
// is needed twice has to be built twice.
inline ExprPtr E(std::unique_ptr<ExprScriptVariable> v) {
    return v;
}
inline ExprPtr arith(char op, ExprPtr a, ExprPtr b) {
    return std::make_unique<ExprScriptArithmetic>(op, std::move(a), std::move(b));
}
inline ExprPtr concat(ExprPtr a, ExprPtr b) {
    return std::make_unique<ExprScriptConcatenation>(std::move(a), std::move(b));
}
inline ExprPtr numLess(ExprPtr a, ExprPtr b) {
    return std::make_unique<ExprScriptNumericComparison>('<', std::move(a), std::move(b));
}

// Creates a command at the end of the block and returns it for further setup. The reference is
// taken before the pointer is moved away, and from then on the block holds the command.
template <class T, class... A>
T& add(GrfBlock& block, A&&... args) {
    auto command = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *command;
    block.add(std::move(command));
    return ref;
}

// With concat set this is the "+=" form of the statement. Inside this function the parameter hides
// the helper function of the same name.
inline GrfSetAssignment& setCmd(GrfBlock& block, const std::string& path, ExprPtr value,
                                bool concat = false) {
    auto& s = add<GrfSetAssignment>(block);
    s.setVariable(V(path));
    s.setValue(std::move(value));
    s.setConcatenate(concat);
    return s;
}

inline GrfInsertAssignment& insertCmd(GrfBlock& block, const std::string& path, ExprPtr value = nullptr) {
    auto& s = add<GrfInsertAssignment>(block);
    s.setVariable(V(path));
    s.setValue(std::move(value));
    return s;
}

// The block is passed twice: add() appends the command to it, and the constructor learns from it
// where the local is declared. Both must be the same block, or the name would be declared in one
// frame and used in another.
inline GrfLocalVariable& localCmd(GrfBlock& block, const std::string& name, ExprPtr value = nullptr) {
    auto& s = add<GrfLocalVariable>(block, &block);
    s.setLocalVariable(V(name), PARAMETER_VALUE);
    s.setValue(std::move(value));
    return s;
}

inline GrfPushItem& pushCmd(GrfBlock& block, const std::string& path, ExprPtr value) {
    auto& s = add<GrfPushItem>(block);
    s.setVariable(V(path));
    s.setValue(std::move(value));
    return s;
}

/// A root node installed as "this", and a script block to run on it.
class ScriptTest : public ::testing::Test {
protected:
    ScriptTest() : scope_(&root) {}

    // Gives 0 when the script reached its end, otherwise the code of the interruption that stopped
    // it. The script is not emptied, so a second call runs the earlier commands again.
    int run() { return script.execute(root); }
    /// The text at a path from the root, "<none>" when the node is missing.
    std::string text(const std::string& path) {
        auto v = V(path);
        // The lookup does not create the node, so checking a path leaves the tree unchanged. A
        // node without a value gives an empty text, which keeps it apart from a missing one.
        DtaScriptVariable* node = getExistingVariableNoWarning(root, *v);
        return node ? std::string(node->getValueView()) : std::string("<none>");
    }
    std::string eval(const ExprScriptExpression& e) { return e.getValue(root); }
    template <class T>
    std::string eval(const std::unique_ptr<T>& e) {
        return e->getValue(root);
    }

    // The name shows up in error messages, for instance as "project.t".
    DtaScriptVariable root{nullptr, "project"};
    GrfBlock script;

private:
    // Declared after root, so it is set up once root exists and is torn down before root is
    // destroyed.
    DtaThisNodeScope scope_;
};

} // namespace qftest
