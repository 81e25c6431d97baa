// The statements that declare and write variables: locals, globals,
// references, assignments and constant trees.
#include "KXRuntime.h"
#include "UtlException.h"
#include "commands/BlockModifiers.h"
#include "commands/ControlStatements.h"
#include "commands/ExprScriptConstantTree.h"
#include "commands/ExprScriptFunction.h"
#include "commands/ExprScriptVariable.h"
#include "commands/GrfBlock.h"
#include "commands/GrfExecutionContext.h"
#include "commands/GrfFunction.h"
#include "commands/GrfPredefinedProcedure.h"
#include "commands/GrfSwitch.h"
#include "commands/GrfVisitor.h"
#include "commands/Loops.h"
#include "commands/Operators.h"
#include "commands/VariableStatements.h"
#include "core/project/DtaGlobalProject.h"
#include "cpp/CppScriptTranslator.h"
#include "modules/DynFunction.h"
#include "modules/DynPackage.h"
#include "parser/DtaScript.h"
#include "template/GenerationHookFunctions.h"
#include "template/TemplateCommands.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <typeinfo>
#include <vector>

namespace Quarnefold {

// Emits the declaration through localStatement and the value as a statement of its own after it. A
// constant tree takes the C++ name as its target, because it is written node by node rather than
// through one setValue call.
void CppScriptTranslator::visit(const GrfLocalVariable& statement) {
    const ExprScriptVariable& variable = *statement.getVariable();
    if (!variable.isPlain()) refuse("local " + variable.toString());
    if (const ExprScriptConstantTree* tree =
            statement.getValue() ? statement.getValue()->asConstantTree() : nullptr) {
        std::string name = localStatement(variable.getName());
        constantTree(*tree, name);
        return;
    }
    // The local exists, emptied, before its value is read, as the
    // interpreter does: `local x = x + "1";` reads the new local.
    std::string name = localStatement(variable.getName());
    // Without a value the statement ends with the declaration or the reset, so the local stays
    // empty.
    if (statement.getValue()) line(name + ".setValue(" + text(*statement.getValue()) + ");");
}

// Emits either a new C++ variable or, for a name the innermost scope already holds, a reset of the
// existing one, since C++ would reject a second declaration in the same block. The result is the
// C++ name, through which callers write the value.
std::string CppScriptTranslator::localStatement(const std::string& local) {
    // Asked before declareLocal, because afterwards the name could be found as the one just
    // entered. Outer scopes don't count: a local of the same name there is hidden by a new
    // variable, not reset.
    bool again = scopes_.back().count(local) != 0;
    std::string name = declareLocal(local);
    // A local declared again drops a reference, not the node it points to.
    if (again)
        line(resetLocal(name));
    else
        line("CppParsingTree_value " + name + "(CppLocalName{\"" + CppCompileContext::escapeCpp(local) +
             "\"});");
    return name;
}

// Returns the statement as text and emits nothing; the global declarations use it too. The name is
// pasted three times, so it must be a plain C++ name without side effects: `x` gives `if
// (x.getReference() != NULL) x.clearValue(); else x.clearNode();`.
std::string CppScriptTranslator::resetLocal(const std::string& name) {
    // A declaration again drops a reference, not the node it points to;
    // anything else loses its whole content.
    return "if (" + name + ".getReference() != NULL) " + name + ".clearValue(); else " + name +
           ".clearNode();";
}

// Declares or resets the local first, then looks up the referenced node in a block of its own, and
// sets the reference once that node is known to exist.
void CppScriptTranslator::visit(const GrfLocalReference& statement) {
    const ExprScriptVariable& variable = *statement.getVariable();
    if (!variable.isPlain()) refuse("localref " + variable.toString());
    // The local exists before the target is looked up, which must exist: a
    // local declared again drops its reference, not the node it points to.
    bool again = scopes_.back().count(variable.getName()) != 0;
    std::string name = declareLocal(variable.getName());
    if (again)
        line(resetLocal(name));
    else
        line("CppParsingTree_value " + name + ";");
    std::string target = "_compilerTarget_" + std::to_string(context_.newVariableNumber());
    // The braces end the life of the helper handle with the statement; the local itself is
    // declared before them and so stays visible to the statements that follow.
    line("{");
    open();
    // The `false` asks for a lookup that creates nothing, so a missing variable shows up as a null
    // handle for the next emitted line to test.
    line("CppParsingTree_var " + target + " = " + node(*statement.getReferencedVariable(), false) + ";");
    line("if (" + target + ".isNull()) throw UtlException(" +
         literal("runtime error: can't refer to a variable that doesn't exist, see 'localref " +
                 variable.getName() + " = " + statement.getReferencedVariable()->toString() + ";'") +
         ");");
    line(name + ".setReference(" + target + ");");
    close();
    line("}");
}

// Works like the declaration of a local, except that the C++ variable lives in `_compilerGlobals`
// and is not declared here: a reset is emitted in every case.
void CppScriptTranslator::visit(const GrfGlobalVariable& statement) {
    if (const ExprScriptConstantTree* tree =
            statement.getValue() ? statement.getValue()->asConstantTree() : nullptr) {
        std::string global =
            "_compilerGlobals::" + CppCompileContext::convertToCppVariable(statement.getVariableName());
        // The reset comes before the tree is written, so nothing of the former content mixes with
        // it, and an expression in the tree that reads this global finds it already reset.
        line(resetLocal(global));
        constantTree(*tree, global);
        return;
    }
    // The global loses its former content, whatever the value.
    std::string global =
        "_compilerGlobals::" + CppCompileContext::convertToCppVariable(statement.getVariableName());
    line(resetLocal(global));
    if (statement.getValue()) line(global + ".setValue(" + text(*statement.getValue()) + ");");
}

// Returns true once it has emitted the throw, and the caller must then emit nothing more for the
// statement. A script local that is itself named `null` is an ordinary target, hence the lookup
// with local().
bool CppScriptTranslator::nullTarget(const ExprScriptVariable& variable, const char* statement) {
    // Nothing is read or created: the statement fails at once.
    if (!variable.isPlain() || variable.getName() != "null" || !local("null").empty()) return false;
    // The error is raised when the generated code reaches the statement, not during translation.
    // For `insert` the message says that 'insert null' cannot write into it.
    line("throw UtlException(" +
         literal(std::string("runtime error: 'null' designates no node, so '") + statement +
                 " null' cannot write into it") +
         ");");
    return true;
}

// Chooses between a direct write to the target and a write through a handle that is tested for
// null first. Both go through the `write` lambda, which also separates plain values, values that
// run script code, and constant trees.
void CppScriptTranslator::visit(const GrfSetAssignment& statement) {
    const ExprScriptVariable& variable = *statement.getVariable();
    const ExprScriptExpression& value = *statement.getValue();
    if (nullTarget(variable, "set")) return;
    // The text includes the opening parenthesis, so each use has to add the argument and the
    // closing one.
    const char* operation = statement.getConcatenate() ? ".concatenateValue(" : ".setValue(";
    std::string target = node(variable, false);
    const ExprScriptConstantTree* tree = value.asConstantTree();
    // A tree replaces the whole content, unless it is added with "+=".
    auto write = [&](const std::string& handle, const std::string& indent) {
        // No script code can run between finding the node and writing it, so one call is enough
        // and no pin is needed.
        if (tree == nullptr && !value.runsCode()) {
            line(indent + handle + operation + text(value) + ");");
            return;
        }
        // A value that runs script code may remove the target meanwhile:
        // pinned, the node stays readable and takes nothing, as interpreted.
        if (tree == nullptr) {
            // The order of the emitted lines matters: the pin is taken before the value is read,
            // the value is kept in a string, and the removal test stands directly before the
            // write. A pin taken after the read would miss a removal made by the value.
            std::string n = std::to_string(context_.newVariableNumber());
            std::string pin = "_compilerPin_" + n, read = "_compilerValue_" + n;
            line(indent + "{");
            line(indent + "\tconst KXRuntime::NodePin " + pin + "(" + handle + ");");
            line(indent + "\tconst std::string " + read + " = " + text(value) + ";");
            line(indent + "\tif (!" + pin + ".isRemoved()) " + handle + operation + read + ");");
            line(indent + "}");
            return;
        }
        // With "+=" this line is left out, so the tree is written into the content already there.
        if (!statement.getConcatenate()) line(indent + handle + ".clearNode();");
        // The other branches put `indent` in front of their lines themselves, but constantTree
        // emits through line() with indent_ alone. It is therefore lengthened for the call and put
        // back afterwards.
        std::string saved = indent_;
        indent_ += indent;
        constantTree(*tree, handle);
        indent_ = saved;
    };
    // The direct write is kept for a single name without key or position whose node text does not
    // start at getThisTree(). Any other target may be missing and takes the route with the null
    // test below.
    if (target.rfind("KXRuntime::getThisTree().", 0) != 0 && variable.getNext() == nullptr &&
        !variable.hasFlag(EXPRVAR_BY_KEY) && !variable.hasFlag(EXPRVAR_BY_POSITION)) {
        write(target, "");
        return;
    }
    // A missing target is created after a warning, as the interpreter does.
    int n = context_.newVariableNumber();
    std::string handle = "_compilerTarget_" + std::to_string(n);
    line("{");
    // The path is looked up once into a handle, so the null test and the write concern the same
    // node.
    line("\tCppParsingTree_var " + handle + " = " + target + ";");
    line("\tif (" + handle + ".isNull()) {");
    line("\t\tKXRuntime::warnSetOnMissingVariable(" + literal(variable.toString()) + ");");
    // Reached at run time only for a null handle. Here `true` asks node() for text that creates
    // the node, and the write after the block then serves found and created targets alike.
    line("\t\t" + handle + " = " + node(variable, true) + ";");
    line("\t}");
    write(handle, "\t");
    line("}");
}

// Asks for the target with creation from the start, so unlike `set` it needs neither a null test
// nor a warning.
void CppScriptTranslator::visit(const GrfInsertAssignment& statement) {
    if (nullTarget(*statement.getVariable(), "insert")) return;
    std::string target = node(*statement.getVariable(), true);
    if (!statement.getValue()) {
        // Evaluating the target text is what creates the node; the cast discards the unused
        // handle.
        line("(void)(" + target + ");");
        return;
    }
    if (const ExprScriptConstantTree* tree = statement.getValue()->asConstantTree()) {
        int n = context_.newVariableNumber();
        std::string handle = "_compilerTarget_" + std::to_string(n);
        line("{");
        open();
        // constantTree may paste its target into many lines. The handle makes the creating
        // expression run once instead of once per line.
        line("CppParsingTree_var " + handle + " = " + target + ";");
        if (!statement.getConcatenate()) line(handle + ".clearNode();");
        constantTree(*tree, handle);
        close();
        line("}");
        return;
    }
    line(target + (statement.getConcatenate() ? ".concatenateValue(" : ".setValue(") +
         text(*statement.getValue()) + ");");
}

// Looks through the whole tree first, then picks one of two ways to write it. A single expression
// that runs script code, however deep, sends the entire tree to runningTree.
void CppScriptTranslator::constantTree(const ExprScriptConstantTree& tree, const std::string& target) {
    // Written straight into the target, which stays valid only while no
    // script code runs in between.
    struct Leaves {
        bool runs = false;
        // A null pointer stands for an item without a key or a tree without a value of its own. A
        // subtree is judged by its leaves.
        void check(const ExprScriptExpression* e) {
            if (e == nullptr) return;
            if (const ExprScriptConstantTree* sub = e->asConstantTree())
                walk(*sub);
            else if (e->runsCode())
                runs = true;
        }
        void walk(const ExprScriptConstantTree& t) {
            check(t.getValueExpression());
            for (const auto& item : t.getItems()) {
                check(item.key.get());
                check(item.value.get());
            }
            for (const auto& [name, e] : t.getAttributes())
                check(e.get());
        }
    } leaves;
    leaves.walk(tree);
    if (leaves.runs)
        runningTree(tree, target);
    else
        writeTree(tree, target);
}

// Emits a lambda that is called on the spot, one per level. The `return` in the emitted stop line
// leaves that level alone; the enclosing level goes on and tests its own pin before its next
// write.
void CppScriptTranslator::runningTree(const ExprScriptConstantTree& tree, const std::string& target) {
    // Each level in a lambda of its own, with its node pinned: a value may
    // run script code that removes the node, and the writes of that level
    // then stop, as interpreted. Keys and values are read before the write.
    std::string n = std::to_string(context_.newVariableNumber());
    std::string self = "_compilerTree_" + n, pin = "_compilerPin_" + n;
    const std::string stop = "if (" + pin + ".isRemoved()) return;";
    int values = 0;
    // The level's number plus a counter shared by all prefixes keeps names apart. At level 7, a
    // tree value, then one item's key and its value become `_compilerValue_7_0`,
    // `_compilerValue_7_1` and `_compilerValue_7_2`.
    auto fresh = [&](const char* prefix) { return prefix + n + "_" + std::to_string(values++); };
    auto read = [&](const ExprScriptExpression& e) {
        std::string name = fresh("_compilerValue_");
        line("const std::string " + name + " = " + text(e) + ";");
        return name;
    };
    // Capturing by reference lets the expressions inside read and change the variables of the
    // surrounding generated function.
    line("[&](const CppParsingTree_var& " + self + ") {");
    open();
    line("const KXRuntime::NodePin " + pin + "(" + self + ");");
    if (const ExprScriptExpression* value = tree.getValueExpression()) {
        std::string v = read(*value);
        line(stop);
        line(self + ".setValue(" + v + ");");
    }
    for (const auto& item : tree.getItems()) {
        std::string key = item.key ? read(*item.key) : std::string();
        // Tested for items without a key too, since the value of an earlier item or a subtree may
        // have removed the node.
        line(stop);
        if (const ExprScriptConstantTree* sub = item.value->asConstantTree()) {
            // The inserting call is the argument of the nested lambda, so the item's node is made
            // once, after the stop test and before the subtree's values are read.
            runningTree(*sub,
                        item.key ? self + ".insertArrayNodeFromKey(" + key + ")" : self + ".pushItem()");
            continue;
        }
        std::string v = read(*item.value);
        // A second test is needed because reading the value may itself have removed the node. The
        // item is inserted after it, so a removed node receives none.
        line(stop);
        line(item.key ? self + ".insertArrayNodeFromKey(" + key + ").setValue(" + v + ");"
                      : self + ".pushItem(" + v + ");");
    }
    for (const auto& [name, expression] : tree.getAttributes()) {
        line(stop);
        // A leading '&' marks an attribute that refers to a node; it is not part of the name, so
        // `&next` makes the attribute `next`.
        bool reference = !name.empty() && name[0] == '&';
        // This is still text: insertNode runs where the text is pasted, which in the reference
        // branch is after the null test. An unknown node thus raises before the attribute is made.
        std::string attribute = self + ".insertNode(" + literal(reference ? name.substr(1) : name) + ")";
        if (reference) {
            const ExprScriptVariable* variable = expression->asVariable();
            // The next lines dereference the variable, so refuse must not return here.
            if (variable == nullptr) refuse(tree.toString());
            std::string handle = fresh("_compilerReferred_");
            line("const CppParsingTree_var " + handle + " = " + node(*variable, false) + ";");
            line("if (" + handle + ".isNull()) throw UtlException(" +
                 literal("unknown reference node " + expression->toString()) + ");");
            line(attribute + ".setReference(" + handle + ");");
        } else if (const ExprScriptConstantTree* sub = expression->asConstantTree()) {
            runningTree(*sub, attribute);
        } else {
            std::string handle = fresh("_compilerAttribute_");
            line("{");
            open();
            // Unlike an item, the attribute is inserted before its value is read. It therefore
            // gets a pin of its own, since the value could remove the attribute and leave its
            // parent in place.
            line("const CppParsingTree_var " + handle + " = " + attribute + ";");
            line("const KXRuntime::NodePin " + handle + "_pin(" + handle + ");");
            std::string v = read(*expression);
            // Skips this one write instead of returning; the stop test at the next attribute
            // decides whether the level goes on.
            line("if (!" + handle + "_pin.isRemoved()) " + handle + ".setValue(" + v + ");");
            close();
            line("}");
        }
    }
    close();
    // The target text is evaluated once here, as the argument, so it may be an expression that
    // inserts a node.
    line("}(" + target + ");");
}

// Emits plain statements in the same order as runningTree: own value, items, attributes. The
// target is pasted into each of them, so it must be a name that can be repeated without effect.
void CppScriptTranslator::writeTree(const ExprScriptConstantTree& tree, const std::string& target) {
    if (const ExprScriptExpression* value = tree.getValueExpression())
        line(target + ".setValue(" + text(*value) + ");");
    // `made` is text that inserts a node. Pasted into each line of the subtree, a pushItem() would
    // add a new item every time, so its result is held in a handle first.
    auto subtree = [&](const ExprScriptConstantTree& sub, const std::string& made) {
        std::string handle = "_compilerTree_" + std::to_string(context_.newVariableNumber());
        line("{");
        open();
        line("CppParsingTree_var " + handle + " = " + made + ";");
        writeTree(sub, handle);
        close();
        line("}");
    };
    for (const auto& item : tree.getItems()) {
        std::string made = item.key ? target + ".insertArrayNodeFromKey(" + text(*item.key) + ")" : "";
        if (const ExprScriptConstantTree* sub = item.value->asConstantTree())
            subtree(*sub, item.key ? made : target + ".pushItem()");
        else if (item.key)
            line(made + ".setValue(" + text(*item.value) + ");");
        else
            line(target + ".pushItem(" + text(*item.value) + ");");
    }
    for (const auto& [name, expression] : tree.getAttributes()) {
        bool reference = !name.empty() && name[0] == '&';
        std::string attribute = target + ".insertNode(" + literal(reference ? name.substr(1) : name) + ")";
        if (reference) {
            const ExprScriptVariable* variable = expression->asVariable();
            if (variable == nullptr) refuse(tree.toString());
            std::string handle = "_compilerTree_" + std::to_string(context_.newVariableNumber());
            line("{");
            open();
            // The referred node is looked up without creating it and tested before insertNode runs
            // in the setReference line.
            line("CppParsingTree_var " + handle + " = " + node(*variable, false) + ";");
            line("if (" + handle + ".isNull()) throw UtlException(" +
                 literal("unknown reference node " + expression->toString()) + ");");
            line(attribute + ".setReference(" + handle + ");");
            close();
            line("}");
        } else if (const ExprScriptConstantTree* sub = expression->asConstantTree()) {
            subtree(*sub, attribute);
        } else {
            line(attribute + ".setValue(" + text(*expression) + ");");
        }
    }
}

// The target is created when missing, while the source is only looked up; `merge` below treats its
// two sides the same way.
void CppScriptTranslator::visit(const GrfSetAll& statement) {
    if (nullTarget(*statement.getVariable(), "setall")) return;
    line(node(*statement.getVariable(), true) + ".setAll(" + node(*statement.getSourceVariable(), false) +
         ");");
}

void CppScriptTranslator::visit(const GrfMerge& statement) {
    if (nullTarget(*statement.getVariable(), "merge")) return;
    line(node(*statement.getVariable(), true) + ".merge(" + node(*statement.getSourceVariable(), false) +
         ");");
}

void CppScriptTranslator::visit(const GrfPushItem& statement) {
    if (nullTarget(*statement.getVariable(), "pushItem")) return;
    std::string target = node(*statement.getVariable(), true);
    if (statement.getValue())
        line(target + ".pushItem(" + text(*statement.getValue()) + ");");
    else
        line(target + ".pushItem();");
}

// Holds when every step is a bare name: `a.b.c` qualifies, while a key, a position or a module at
// any step does not. No variable at all gives false.
bool CppScriptTranslator::isPlainPath(const ExprScriptVariable* variable) const {
    if (variable == nullptr) return false;
    for (const ExprScriptVariable* step = variable; step != nullptr; step = step->getNext())
        if (step->getModule() != nullptr || step->getIndexExpression() != nullptr ||
            (step->getFlags() & ~EXPRVAR_HAS_NEXT) != EXPRVAR_PLAIN)
            return false;
    return true;
}

// Returns the path as text and appends an entry to `locals` for each computed index. With 5 as the
// next number, `a.b[i]` becomes `a.b[_compilerKey_5]`, and the value of `i` is handed over under
// that name.
std::string CppScriptTranslator::referencePath(const ExprScriptVariable& variable, const std::string& refused,
                                               std::string& locals) {
    // The interpreter walks the path's text; a key or a position computed
    // here is handed over as a local of its own, which the text names.
    std::string path;
    for (const ExprScriptVariable* step = &variable; step != nullptr; step = step->getNext()) {
        // EXPRVAR_HAS_NEXT merely says that another step follows, so it is masked out before the
        // flags are compared as a whole.
        unsigned flags = step->getFlags() & ~EXPRVAR_HAS_NEXT;
        if (step->getModule() != nullptr) refuse(refused);
        if (step != &variable) path += '.';
        path += step->getName();
        if (flags == EXPRVAR_PLAIN && step->getIndexExpression() == nullptr) continue;
        bool byKey = flags == EXPRVAR_BY_KEY;
        // Any other flag or combination ends here, as does an index on a step without flags;
        // below, the step is by key or by position.
        if (!byKey && flags != EXPRVAR_BY_POSITION) refuse(refused);
        const ExprScriptExpression& index = *step->getIndexExpression();
        std::string written = index.toString();
        if (auto* constant = dynamic_cast<const ExprScriptConstant*>(&index)) {
            const std::string& c = constant->getConstant();
            // These four positions are written without brackets, as `#front`. Used as a key, the
            // same word is an ordinary key and keeps its brackets.
            if (!byKey && (c == "front" || c == "back" || c == "parent" || c == "root")) {
                path += "#" + c;
                continue;
            }
        } else {
            written = "_compilerKey_" + std::to_string(context_.newVariableNumber());
            // Entries are separated by a comma from the second on; the outer braces are added by
            // the caller. The generated name consists of letters, digits and underscores and needs
            // no escaping.
            locals += (locals.empty() ? "{\"" : ", {\"") + written + "\", CppParsingTree_value(" +
                      text(index) + ")}";
        }
        path += (byKey ? "[" : "#[") + written + "]";
    }
    return path;
}

// Binds the name a path starts from, since the runtime gets the path as text and cannot see C++
// variables. Later steps need no entry, and a name that is neither a local nor the current
// function is left unbound.
void CppScriptTranslator::bindFirstName(const ExprScriptVariable& variable, std::string& locals,
                                        std::set<std::string>& bound) const {
    const std::string& first = variable.getName();
    std::string handle = local(first);
    // Inside a function its own name stands for its result. A local of that name is asked for
    // first and wins.
    if (handle.empty() && function_ != nullptr && first == function_->getName())
        handle = "_compilerFunctionResult";
    // The set keeps a name from being listed twice: in `ref a.b = a.c` with a local `a`, the
    // source adds no second entry.
    if (!handle.empty() && bound.insert(first).second)
        locals +=
            (locals.empty() ? "{\"" : ", {\"") + CppCompileContext::escapeCpp(first) + "\", " + handle + "}";
}

// Hands both sides to the runtime as path texts, together with the locals those texts name. A
// target that is a local named alone is passed as its own handle and is not bound; otherwise an
// empty handle goes in its place.
void CppScriptTranslator::visit(const GrfReference& statement) {
    const ExprScriptVariable& target = *statement.getVariable();
    const ExprScriptVariable& source = *statement.getReferencedVariable();
    std::string refused = "ref " + target.toString() + " = " + source.toString();
    std::string locals;
    std::set<std::string> bound;
    // A local named alone is the target itself, not the frame's reference to it.
    std::string own = target.isPlain() ? local(target.getName()) : std::string();
    if (own.empty())
        bindFirstName(target, locals, bound);
    else
        repointed(target.getName());
    bindFirstName(source, locals, bound);
    // The target's path is built before the source's, so its computed keys come first in the
    // braced list, which C++ evaluates from left to right.
    std::string targetPath = referencePath(target, refused, locals);
    std::string sourcePath = referencePath(source, refused, locals);
    line("KXRuntime::setReference(" + (own.empty() ? std::string("CppParsingTree_var()") : own) + ", \"" +
         CppCompileContext::escapeCpp(targetPath) + "\", \"" + CppCompileContext::escapeCpp(sourcePath) +
         "\", \"" + CppCompileContext::escapeCpp(source.toString()) + "\", {" + locals + "});");
}

} // namespace Quarnefold
