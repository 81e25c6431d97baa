// Blocks and the statements that steer them: conditions, loops, jumps, the
// blocks that change the context of their body, and switch.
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

// --- blocks and statements ---

void CppScriptTranslator::commands(const GrfBlock& block) {
    // The root block is recognised by its address, since its functions are written separately; a
    // nested block with at least one function stops the translation before any of its commands is
    // written.
    if (auto* functions = block.getFunctions();
        functions && !functions->empty() && &block != &script_.getBlock()) {
        // The script as the translation was asked for it, whatever folder it was found in.
        std::string message =
            "\"" + unit_.scriptFile +
            "\": C++ generation doesn't admit a function definition into a block of instructions;\n"
            "please move the following one to the primary scope of the script:\n";
        // One line a function; the last one's end is the message's own.
        for (const auto& f : *functions)
            message += (&f == &functions->front() ? "\t- " : "\n\t- ") + f->getSignature();
        throw UtlException(message);
    }
    // A block that declares locals runs in a frame of its own from its start.
    bool framed = block.hasLocalVariables();
    // A counter, not a flag, because framed blocks nest: leaving the inner one must still let
    // insideFrame() answer true for the outer one.
    framedBlocks_ += framed ? 1 : 0;
    for (int i = 0; i < block.getCommandCount(); ++i) {
        // Set before the command is visited, so that a refusal raised while writing it names its
        // place. A command without a source file keeps the place set before.
        at(*block.getCommand(i));
        block.getCommand(i)->accept(*this);
    }
    framedBlocks_ -= framed ? 1 : 0;
}

// The exact type test matters because loops and the blocks that change a context are GrfBlocks
// too: they must go through accept() to get their own opener, guard or lambda, while a plain block
// would merely add a second pair of braces.
void CppScriptTranslator::body(const GrfCommand& command) {
    open();
    if (auto* block = dynamic_cast<const GrfBlock*>(&command); block && typeid(*block) == typeid(GrfBlock))
        commands(*block);
    else
        command.accept(*this);
    close();
}

void CppScriptTranslator::visit(const GrfBlock& block) {
    // A block of a kind of its own (clause, aspect, redirection) is no plain braces.
    if (typeid(block) != typeid(GrfBlock)) refuse(block.toString());
    line("{");
    // The scope pushed here matches the C++ braces, so a local declared in the block is forgotten
    // where its C++ variable ends.
    open();
    commands(block);
    close();
    line("}");
}

void CppScriptTranslator::visit(const GrfIfThenElse& statement) {
    line("if (" + boolean(*statement.getCondition()) + ") {");
    // A missing branch command leaves empty braces, and the condition still runs.
    if (statement.getThenCommand()) body(*statement.getThenCommand());
    if (statement.getElseCommand()) {
        line("} else {");
        body(*statement.getElseCommand());
    }
    line("}");
}

void CppScriptTranslator::visit(const GrfWhile& loop) {
    // The condition is translated before the loop's scope opens, so it cannot resolve to a local
    // of the body.
    line("while (" + boolean(*loop.getCondition()) + ") {");
    loops_.push_back(Loop::Native);
    open();
    commands(loop);
    close();
    loops_.pop_back();
    line("}");
}

void CppScriptTranslator::visit(const GrfDo& loop) {
    line("do {");
    loops_.push_back(Loop::Native);
    open();
    commands(loop);
    close();
    loops_.pop_back();
    // Read after close(), because the condition of a C++ do loop stands outside the braces and
    // cannot see the locals of the body.
    line("} while (" + boolean(*loop.getCondition()) + ");");
}

void CppScriptTranslator::visit(const GrfForeach& loop) {
    // One bit for each modifier: a sorted, reversed loop gives 1 | 8 = 9, and a loop without
    // modifiers gives 0.
    int flags = (loop.isSorted() ? 1 : 0) | (loop.isNoCase() ? 2 : 0) | (loop.isByValue() ? 4 : 0) |
                (loop.isReverse() ? 8 : 0);
    const ExprScriptVariable& variable = *loop.getContainerVariable();
    // The container is resolved before the index is declared, so a container with the same name as
    // the index still means the outer variable.
    std::string container = node(variable, false);
    const std::string& index = loop.getIndexVariable()->getName();
    std::string walk = "KXRuntime::foreachItem(" + container + ", " + literal(index) + ".c_str(), " +
                       std::to_string(flags) + ", ";
    if (loop.getCascading() != NO_CASCADING) {
        // The descent goes through the container's name, which a C++ local
        // lacks: its script name stands for it. A node or reference parameter
        // reaches another function's node, whose name is not known here.
        bool own = variable.isPlain() && !local(variable.getName()).empty();
        if (own && function_ != nullptr)
            for (const auto& parameter : function_->getParameters()) {
                // The kind is the low byte of the type word. Scope 0 tells the parameter itself
                // from a local of the same name declared deeper, which keeps its own name for the
                // descent.
                int kind = parameter.typeWord & 0xff;
                if (parameter.name == variable.getName() &&
                    (kind == PARAMETER_NODE || kind == PARAMETER_REFERENCE) && scopeOf(parameter.name) == 0)
                    own = false;
            }
        std::string name = own ? literal(variable.getName()) + ".c_str()" : std::string("nullptr");
        walk = "KXRuntime::foreachCascading(" + container + ", " + literal(index) + ".c_str(), " +
               std::to_string(flags) + ", " + (loop.getCascading() == CASCADING_FIRST ? "true" : "false") +
               ", " + name + ", ";
    }
    // open() comes first so that the index belongs to the scope of the body, but the head of the
    // walk stands one level further out: the indentation is taken back for that line and then
    // restored, while the scope stays.
    open();
    std::string item = declareLocal(index);
    indent_.pop_back();
    line("if (" + walk + "[&](const CppParsingTree_var& " + item + ") -> int {");
    indent_ += '\t';
    loops_.push_back(Loop::Walk);
    commands(loop);
    // Falling off the end of an item answers 0, the code for going on; continue and break in the
    // body answer 1 and 3.
    line("return 0;");
    loops_.pop_back();
    close();
    // Code 2 is a return that has to travel on past the walk; codes 1 and 3 concern this loop
    // alone and need nothing more here. The loop is popped before leave() is asked, so the jump is
    // written for the surrounding code and not for the walk just closed.
    line("}) == 2) " + leave());
}

void CppScriptTranslator::visit(const GrfTryCatch& statement) {
    int n = context_.newVariableNumber();
    line("try {");
    body(*statement.getTryBlock());
    // C++ tries handlers in order, so this one must precede the general ones: otherwise the catch
    // block would swallow the script's `exit`.
    line("} catch (UtlExitException&) {");
    line("\tthrow;");
    std::string exception = "_compilerException_" + std::to_string(n);
    // The catch block is translated twice, once for exceptions that carry a text and once for
    // everything else, so each copy declares the catch variable in a scope of its own.
    for (int kind = 0; kind < 2; ++kind) {
        line(kind == 0 ? "} catch (std::exception& " + exception + ") {" : "} catch (...) {");
        open();
        std::string variable = declareLocal(statement.getCatchVariable()->getName());
        line("CppParsingTree_value " + variable + ";");
        line(variable + ".setValue(" +
             (kind == 0 ? "KXRuntime::caughtText(" + exception + ")"
                        : std::string("\"Quarnefold warning: Ellipsis exception\"")) +
             ");");
        if (statement.getCatchBlock()) {
            // These braces match the scope that body() opens: a local of the catch block may then
            // reuse the name of the catch variable without being a redefinition in C++.
            line("{");
            body(*statement.getCatchBlock());
            line("}");
        }
        close();
    }
    line("}");
}

// The innermost entry decides. A `break` directly in a while is written "break;", but inside a
// lambda, where C++ cannot reach the outer loop, it becomes "return 3;" and the code around the
// lambda acts on it.
std::string CppScriptTranslator::jump(bool isBreak) const {
    if (loops_.empty()) return leave();
    if (loops_.back() == Loop::Native) return isBreak ? "break;" : "continue;";
    return isBreak ? "return 3;" : "return 1;";
}

void CppScriptTranslator::visit(const GrfContinue&) {
    line(jump(false));
}

void CppScriptTranslator::visit(const GrfBreak&) {
    line(jump(true));
}

// The guard is a C++ object whose destructor runs however the braces are left, by a jump or an
// exception too. The body stays in the same C++ function, so no entry joins loops_ and its jumps
// reach the enclosing loop directly.
void CppScriptTranslator::scoped(const GrfBlock& block, const std::string& guard) {
    line("{");
    open();
    line(guard);
    commands(block);
    close();
    line("}");
}

// The lines of `after` run for every code that the body answers, but not when it throws. The code
// is declared in the caller's braces, so its name must be unique there.
void CppScriptTranslator::walked(const GrfBlock& block, const std::string& code,
                                 const std::vector<std::string>& after) {
    lambda(block, "const int " + code + " = ");
    for (const std::string& text : after)
        line(text);
    jumpsAfter(code);
}

// Must be called once the lambda's entry has left loops_, since the jumps are written for the code
// around it. In a native loop code 3 becomes "break;"; inside another lambda it becomes "return
// 3;" and passes one level further out.
void CppScriptTranslator::jumpsAfter(const std::string& code) {
    line("if (" + code + " == 2) " + leave());
    line("if (" + code + " == 1) " + jump(false));
    line("if (" + code + " == 3) " + jump(true));
}

void CppScriptTranslator::visit(const GrfExecutionContext& context) {
    // The `debug` directive of a grammar holds rule elements, which only the
    // grammar's own sequence can write.
    for (int i = 0; i < context.getCommandCount(); ++i)
        if (context.getCommand(i)->isBNFCommand()) refuse(context.isProfiler() ? "quantify" : "debug");
    std::string n = std::to_string(context_.newVariableNumber());
    std::string site = "_compilerSession_" + n, code = "_compilerCode_" + n;
    line("{");
    open();
    // A static keeps one address while the program runs, so the runtime gets the same pointer each
    // time this place is reached, and a different one from every other session.
    line("static const char " + site + " = 0;");
    std::string call = "KXRuntime::debugSession(&" + site + ", ";
    if (context.isProfiler()) {
        call = "KXRuntime::quantifySession(&" + site + ", nullptr, ";
        if (const ExprScriptExpression* file = context.getReportFile()) {
            // Read inside the session, after its first line, as interpreted.
            std::string report = "_compilerReportFile_" + n;
            line("const std::function<std::string()> " + report + " = [&]() -> std::string { return " +
                 text(*file) + "; };");
            call = "KXRuntime::quantifySession(&" + site + ", &" + report + ", ";
        }
    }
    // Not written by lambda(), because here the runtime receives the body as an argument and calls
    // it, instead of the body being called on the spot.
    line("const int " + code + " = " + call + "[&]() -> int {");
    loops_.push_back(Loop::Body);
    open();
    commands(context);
    line("return 0;");
    close();
    loops_.pop_back();
    line("});");
    jumpsAfter(code);
    close();
    line("}");
}

// Loop::Body turns jumps into codes as a walk does, but insideFrame() does not count it: this
// lambda is a necessity of the C++ text, not a frame of the script.
void CppScriptTranslator::lambda(const GrfBlock& block, const std::string& head) {
    line(head + "[&]() -> int {");
    loops_.push_back(Loop::Body);
    open();
    commands(block);
    line("return 0;");
    close();
    loops_.pop_back();
    line("}();");
}

void CppScriptTranslator::visit(const GrfDelay& block) {
    scoped(block,
           "KXRuntime::DelayGuard _compilerDelay_" + std::to_string(context_.newVariableNumber()) + ";");
}

void CppScriptTranslator::visit(const GrfNewProject& block) {
    scoped(block, "KXRuntimeNewProject _compiler_new_project;");
}

void CppScriptTranslator::visit(const GrfFileAsStandardInput& block) {
    // The expression is translated before scoped() opens its scope, so it refers to the variables
    // outside the block.
    scoped(block, "KXFileStandardInputOutput theInput(" + text(*block.getExpression()) + ", \"\");");
}

void CppScriptTranslator::visit(const GrfStringAsStandardInput& block) {
    scoped(block, "KXStandardInputOutput theInput(" + text(*block.getExpression()) + ");");
}

void CppScriptTranslator::visit(const GrfQuiet& block) {
    // The captured text reaches the variable however the body ends, unless
    // it fails; the variable must exist by then.
    if (block.getVariable() == nullptr) {
        scoped(block, "KXQuietOutput quiet;");
        return;
    }
    const ExprScriptVariable& variable = *block.getVariable();
    std::string n = std::to_string(context_.newVariableNumber());
    std::string target = "_compilerTarget_" + n;
    line("{");
    open();
    line("KXQuietOutput quiet;");
    // A jump in the body first becomes a code, so the text is stored before the jump is taken: a
    // `break` answers 3, the variable is set, then the loop is left. The lookup is also run after
    // the body and creates nothing, hence the null test.
    walked(block, "_compilerCode_" + n,
           {"CppParsingTree_var " + target + " = " + node(variable, false) + ";",
            "if (" + target + ".isNull()) throw UtlException(" +
                literal("runtime error: variable '" + variable.toString() +
                        "' should have been declared before using it in the 'quiet' statement modifier") +
                ");",
            target + ".setValue(quiet.getOutput());"});
    close();
    line("}");
}

void CppScriptTranslator::visit(const GrfReturn& statement) {
    if (statement.getExpression()) {
        // The result is stored before the jump, as leave() carries no value. Outside a function
        // the expression still runs for its effects and its value is dropped.
        if (function_ != nullptr)
            line("_compilerFunctionResult.setValue(" + text(*statement.getExpression()) + ");");
        else
            line("(void)(" + text(*statement.getExpression()) + ");");
    }
    line(leave());
}

void CppScriptTranslator::visit(const GrfExit& statement) {
    // An exception crosses the lambdas and functions in between without any code to pass on; the
    // exit status is 0 when no expression is given.
    line("throw UtlExitException(" + (statement.getExpression() ? integer(*statement.getExpression()) : "0") +
         ");");
}

void CppScriptTranslator::visit(const GrfNop& statement) {
    if (statement.getExpression()) line("(void)(" + text(*statement.getExpression()) + ");");
}

void CppScriptTranslator::visit(const GrfSwitch& statement) {
    // The body is one run of commands; a label says where to enter it, and the
    // commands from there on run. Each run between two labels is entered when
    // the start lies at or before its first command.
    std::set<int> boundaries = {0};
    // Boundary 0 ensures that the first command opens a run even without a label there. With
    // labels at 0 and 2, a default at 3 and four commands, the runs are tested with start <= 0, <=
    // 2 and <= 3: a start of 2 skips the first and falls through the other two.
    std::string cases, starts;
    for (const auto& [label, index] : statement.getCases()) {
        cases += (cases.empty() ? "{" : ", {") + literal(label) + ", " + std::to_string(index) + "}";
        boundaries.insert(index);
    }
    for (const auto& [label, index] : statement.getStarts()) {
        starts += (starts.empty() ? "{" : ", {") + literal(label) + ", " + std::to_string(index) + "}";
        boundaries.insert(index);
    }
    // A negative index stands for no default and sets no boundary.
    if (statement.getDefaultIndex() >= 0) boundaries.insert(statement.getDefaultIndex());
    std::string start = "_compilerSwitch_statement" + std::to_string(context_.newVariableNumber());
    line("{");
    open();
    line("const int " + start + " = KXRuntime::switchStart(" + text(*statement.getExpression()) + ", {" +
         cases + "}, {" + starts + "}, " + std::to_string(statement.getDefaultIndex()) + ");");
    // break and continue both leave the switch.
    line("do {");
    // As a native loop, the switch takes the plain C++ jumps: "continue;" goes to the test of the
    // do loop, which is false, and so ends it just as "break;" does.
    loops_.push_back(Loop::Native);
    ++switches_;
    open();
    // The locals of the body, each a C++ local of the run between two labels
    // where it is declared; used beyond that run, they are refused.
    switchLocals_.push_back({scopes_.size(), {}});
    auto closeRun = [&]() {
        // The names are copied before close() drops their scope, so that a later run can still
        // tell that an earlier one declared them.
        for (const std::string& name : scopes_.back())
            switchLocals_.back().closed.insert(name);
        close();
        line("}");
    };
    auto next = boundaries.begin();
    for (int i = 0; i < statement.getCommandCount(); ++i) {
        // A label placed after the last command never matches here and gets no run; its start is
        // greater than every tested index, so nothing is executed.
        if (next != boundaries.end() && *next == i) {
            if (i > 0) closeRun();
            line("if (" + start + " <= " + std::to_string(i) + ") {");
            open();
            ++next;
        }
        statement.getCommand(i)->accept(*this);
    }
    // Without commands no run was opened, and closing one would pop the scope of the do loop
    // instead.
    if (statement.getCommandCount() > 0) closeRun();
    switchLocals_.pop_back();
    close();
    --switches_;
    loops_.pop_back();
    line("} while (false);");
    close();
    line("}");
}

} // namespace Quarnefold
