/*
 * Generates the default body of each `visit` overload from the class lists of the header. A body
 * hands the node to the overload of its listed base, or to `visitCommand` or `visitExpression` at
 * the top. The class definitions are included because these conversions to a base need complete
 * types.
 */
#include "commands/GrfVisitor.h"

#include "commands/BlockModifiers.h"
#include "commands/ControlStatements.h"
#include "commands/ExprScriptConstantTree.h"
#include "commands/ExprScriptFunction.h"
#include "commands/GrfExecutionContext.h"
#include "commands/GrfFunction.h"
#include "commands/GrfPredefinedProcedure.h"
#include "commands/GrfSwitch.h"
#include "commands/Loops.h"
#include "commands/Operators.h"
#include "commands/VariableStatements.h"

namespace Quarnefold {

namespace {
// Each class falls back on its base's visit.
template <class T>
const T& asBase(const T& node) {
    // The conversion changes the static type, which selects the base's overload; passing the node
    // unconverted would make a `visit` call itself without end.
    return node;
}
} // namespace

#define QF_DEFINE_VISIT_Command(name)                                                                        \
    void GrfVisitor::visit(const name& node) {                                                               \
        visitCommand(node);                                                                                  \
    }
#define QF_DEFINE_VISIT_Expression(name)                                                                     \
    void GrfVisitor::visit(const name& node) {                                                               \
        visitExpression(node);                                                                               \
    }
#define QF_DEFINE_VISIT_BASE(name, base)                                                                     \
    void GrfVisitor::visit(const name& node) {                                                               \
        visit(asBase<base>(node));                                                                           \
    }

// Pastes the base onto the macro name, so a class used as a base for the first time needs its own
// line below.
#define QF_DEFINE_VISIT(name, base) QF_DEFINE_VISIT_##base(name)
#define QF_DEFINE_VISIT_GrfBlock(name) QF_DEFINE_VISIT_BASE(name, GrfBlock)
#define QF_DEFINE_VISIT_GrfForeach(name) QF_DEFINE_VISIT_BASE(name, GrfForeach)
#define QF_DEFINE_VISIT_GrfSetAll(name) QF_DEFINE_VISIT_BASE(name, GrfSetAll)
#define QF_DEFINE_VISIT_ExprScriptConstant(name) QF_DEFINE_VISIT_BASE(name, ExprScriptConstant)
#define QF_DEFINE_VISIT_ExprScriptVariable(name) QF_DEFINE_VISIT_BASE(name, ExprScriptVariable)
#define QF_DEFINE_VISIT_ExprScriptComparison(name) QF_DEFINE_VISIT_BASE(name, ExprScriptComparison)

// GrfSelect, for example, goes to GrfForeach, then GrfBlock, then `visitCommand`, and stops at the
// first override that does not pass it on.
QF_COMMAND_CLASSES(QF_DEFINE_VISIT)
QF_EXPRESSION_CLASSES(QF_DEFINE_VISIT)

} // namespace Quarnefold
