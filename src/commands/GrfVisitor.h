// The visitor of commands and expressions: the C++ translator, the debugger
// and tools walk the model through it. Each `visit` falls back on the one of
// the class's base, down to `visitCommand` and `visitExpression`, so a visitor
// overrides only what it handles. Grammar directives and template commands of
// higher floors take `visitCommand` and tell themselves apart by their own
// visitor interfaces (dynamic_cast of the visitor).
#pragma once

namespace Quarnefold {

// Lists the command and expression classes once, each with its base, and generates from these
// lists the forward declarations and one virtual `visit` overload per class. A node's `accept`
// calls `visit(*this)`: the static type of the node picks the overload, and the dynamic type of
// the visitor picks the override. A default `visit` passes the node on as its base, until
// `visitCommand` or `visitExpression` ends the chain by doing nothing. The defaults do not descend
// into child nodes, so an override that wants a whole tree has to walk it itself.
class GrfCommand;
// Declared by hand, like the class above, because the lists mention the two roots just as the
// words Command and Expression in the base column, which the declaring macro ignores.
class ExprScriptExpression;

// Commands: (class, base).
#define QF_COMMAND_CLASSES(X)                                                                                \
    X(GrfBlock, Command)                                                                                     \
    X(GrfExecutionContext, GrfBlock)                                                                         \
    X(GrfFunction, GrfBlock)                                                                                 \
    X(GrfForeach, GrfBlock)                                                                                  \
    X(GrfSelect, GrfForeach)                                                                                 \
    X(GrfDo, GrfBlock)                                                                                       \
    X(GrfWhile, GrfBlock)                                                                                    \
    X(GrfSwitch, GrfBlock)                                                                                   \
    X(GrfDelay, GrfBlock)                                                                                    \
    X(GrfNewProject, GrfBlock)                                                                               \
    X(GrfQuiet, GrfBlock)                                                                                    \
    X(GrfFileAsStandardInput, GrfBlock)                                                                      \
    X(GrfStringAsStandardInput, GrfBlock)                                                                    \
    X(GrfParsedFile, GrfBlock)                                                                               \
    X(GrfParsedString, GrfBlock)                                                                             \
    X(GrfIfThenElse, Command)                                                                                \
    X(GrfTryCatch, Command)                                                                                  \
    X(GrfContinue, Command)                                                                                  \
    X(GrfBreak, Command)                                                                                     \
    X(GrfReturn, Command)                                                                                    \
    X(GrfExit, Command)                                                                                      \
    X(GrfNop, Command)                                                                                       \
    X(GrfWriteText, Command)                                                                                 \
    X(GrfAlienInstruction, Command)                                                                          \
    X(GrfLocalVariable, Command)                                                                             \
    X(GrfLocalReference, Command)                                                                            \
    X(GrfGlobalVariable, Command)                                                                            \
    X(GrfSetAssignment, Command)                                                                             \
    X(GrfInsertAssignment, Command)                                                                          \
    X(GrfSetAll, Command)                                                                                    \
    X(GrfMerge, GrfSetAll)                                                                                   \
    X(GrfPushItem, Command)                                                                                  \
    X(GrfReference, Command)                                                                                 \
    X(GrfPredefinedProcedure, Command)

// Expressions: (class, base).
#define QF_EXPRESSION_CLASSES(X)                                                                             \
    X(ExprScriptConstant, Expression)                                                                        \
    X(ExprScriptAlien, ExprScriptConstant)                                                                   \
    X(ExprScriptUnaryMinus, Expression)                                                                      \
    X(ExprScriptBitwiseNot, Expression)                                                                      \
    X(ExprScriptResolvedVariable, Expression)                                                                \
    X(ExprScriptScriptFile, Expression)                                                                      \
    X(ExprScriptConstantTree, Expression)                                                                    \
    X(ExprScriptVariable, Expression)                                                                        \
    X(ExprScriptAlienVariable, ExprScriptVariable)                                                           \
    X(ExprScriptConcatenation, Expression)                                                                   \
    X(ExprScriptArithmetic, Expression)                                                                      \
    X(ExprScriptShift, Expression)                                                                           \
    X(ExprScriptComparison, Expression)                                                                      \
    X(ExprScriptNumericComparison, ExprScriptComparison)                                                     \
    X(ExprScriptTernaryOperator, Expression)                                                                 \
    X(ExprScriptBoolean, Expression)                                                                         \
    X(ExprScriptInSet, Expression)                                                                           \
    X(ExprScriptMotifStep, Expression)                                                                       \
    X(ExprScriptMotifArray, Expression)                                                                      \
    X(ExprScriptMotifEllipsis, Expression)                                                                   \
    X(ExprScriptMotifBoolean, Expression)                                                                    \
    X(ExprScriptFunction, Expression)

// The row X(GrfSwitch, GrfBlock) becomes `class GrfSwitch;`. The base goes unused here, but the
// parameter must stay, since each row passes two arguments.
#define QF_DECLARE_CLASS(name, base) class name;
// Forward declarations are enough because the visits take references, and they keep this header
// free of includes. A misspelt class name in a row therefore still compiles here; it fails in
// GrfVisitor.cpp, where the conversion to the base needs the real definition.
QF_COMMAND_CLASSES(QF_DECLARE_CLASS)
QF_EXPRESSION_CLASSES(QF_DECLARE_CLASS)
#undef QF_DECLARE_CLASS

class GrfVisitor {
public:
    // Virtual, so that a concrete visitor can be destroyed through a pointer to this class.
    virtual ~GrfVisitor() = default;
    // The end of the chain for commands. Doing nothing means that a visitor silently skips what it
    // does not handle. One that overrides just the GrfBlock visit receives GrfSwitch and
    // GrfFunction nodes there, while a GrfReturn ends up here.
    virtual void visitCommand(const GrfCommand&) {}
    // The same for expressions: an ExprScriptAlien passes through the ExprScriptConstant visit
    // before it arrives here. The two chains never meet, so a catch-all visitor must override both
    // functions.
    virtual void visitExpression(const ExprScriptExpression&) {}
// A subclass that declares one `visit` hides the other overloads for calls made through the
// subclass's own type; a using-declaration brings them back. Calls through a GrfVisitor reference,
// as in `accept`, still find them all.
#define QF_DECLARE_VISIT(name, base) virtual void visit(const name& node);
    // GrfVisitor.cpp expands the same lists into the definitions, so a new row yields both the
    // declaration and the body. The new class also needs its header included there and its own
    // `accept`; with an inherited one, `*this` has the base's type and the base's visit is called
    // instead.
    QF_COMMAND_CLASSES(QF_DECLARE_VISIT)
    QF_EXPRESSION_CLASSES(QF_DECLARE_VISIT)
#undef QF_DECLARE_VISIT
};

} // namespace Quarnefold
