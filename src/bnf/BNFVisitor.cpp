/*
 * Expands the directive list twice: into the default `visit` bodies, which pass a directive on to
 * the overload of its base, and into the `accept` methods, which choose the visitor's interface at
 * run time. Both expansions need complete class types, hence the includes of the directives'
 * headers. A new row in the list needs its header here too.
 */
#include "bnf/BNFVisitor.h"

#include "bnf/Clauses.h"
#include "bnf/Composites.h"
#include "bnf/Control.h"
#include "bnf/Literals.h"
#include "bnf/ParsedInputDirectives.h"
#include "bnf/StepHooks.h"
#include "bnf/Steppers.h"
#include "bnf/TokenReaders.h"
#include "commands/GrfVisitor.h"

namespace Quarnefold {

namespace {

// The static base type picks the overload, virtual dispatch the override: an unhandled BNFContinue
// goes to visit(BNFTryCatch), then to visitDirective.
template <class Base>
struct Fallback {
    static void to(BNFVisitor& visitor, const Base& directive) { visitor.visit(directive); }
};
// Ends the chain. BNFVisitor has no `visit` for GrfCommand itself, so the primary template would
// find no overload.
template <>
struct Fallback<GrfCommand> {
    static void to(BNFVisitor& visitor, const GrfCommand& directive) { visitor.visitDirective(directive); }
};

} // namespace

#define QF_DEFINE_VISIT(name, base)                                                                          \
    void BNFVisitor::visit(const name& directive) {                                                          \
        Fallback<base>::to(*this, directive);                                                                \
    }
QF_BNF_DIRECTIVE_CLASSES(QF_DEFINE_VISIT)
#undef QF_DEFINE_VISIT

#define QF_DEFINE_ACCEPT(name, base)                                                                         \
    void name::accept(GrfVisitor& visitor) const {                                                           \
        if (auto* directives = dynamic_cast<BNFVisitor*>(&visitor))                                          \
            directives->visit(*this);                                                                        \
        else                                                                                                 \
            visitor.visitCommand(*this);                                                                     \
    }
QF_BNF_DIRECTIVE_CLASSES(QF_DEFINE_ACCEPT)
#undef QF_DEFINE_ACCEPT

} // namespace Quarnefold
