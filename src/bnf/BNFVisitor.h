// The visitor of grammar directives. A directive's `accept` hands itself to a
// visitor that is also a `BNFVisitor` (the C++ translator of grammars, the
// tools); any other visitor sees it through `visitCommand`, so that a walk of
// common scripts never takes a rule for one of its own statements. Each
// `visit` falls back on the one of the class's base, down to `visitDirective`.
#pragma once

namespace Quarnefold {

// Keeps one list of directive classes with their bases and expands it wherever code is needed for
// each class: here into forward declarations and virtual `visit` overloads, in BNFVisitor.cpp into
// their bodies and the `accept` methods. A class added to the list must also carry QF_BNF_ACCEPT
// in its declaration, since an `accept` is defined for each row. The base in a row must be a real
// base class, because the default `visit` converts the directive to it, and must be GrfCommand or
// have a row of its own. The order of the rows carries no meaning.
class GrfCommand;

// Directives: (class, base); GrfCommand marks a root.
#define QF_BNF_DIRECTIVE_CLASSES(X)                                                                          \
    X(BNFClause, GrfCommand)                                                                                 \
    X(BNFClauseCall, GrfCommand)                                                                             \
    X(BNFRootClauseCall, BNFClauseCall)                                                                      \
    X(BNFConjunction, GrfCommand)                                                                            \
    X(BNFDisjunction, GrfCommand)                                                                            \
    X(BNFMultiplicity, GrfCommand)                                                                           \
    X(BNFAndOrJunction, GrfCommand)                                                                          \
    X(BNFScanWindow, GrfCommand)                                                                             \
    X(BNFNot, GrfCommand)                                                                                    \
    X(BNFIgnore, GrfCommand)                                                                                 \
    X(BNFTransformationMode, GrfCommand)                                                                     \
    X(BNFRatchet, GrfCommand)                                                                                \
    X(BNFEndOfFile, GrfCommand)                                                                              \
    X(BNFBreak, GrfCommand)                                                                                  \
    X(BNFPushItem, GrfCommand)                                                                               \
    X(BNFInsert, GrfCommand)                                                                                 \
    X(BNFTryCatch, GrfCommand)                                                                               \
    X(BNFContinue, BNFTryCatch)                                                                              \
    X(BNFCheck, GrfCommand)                                                                                  \
    X(BNFMoveAhead, GrfCommand)                                                                              \
    X(BNFForeach, GrfCommand)                                                                                \
    X(BNFComplementary, GrfCommand)                                                                          \
    X(BNFFindToken, GrfCommand)                                                                              \
    X(BNFNextStep, GrfCommand)                                                                               \
    X(BNFReadToken, GrfCommand)                                                                              \
    X(BNFReadIdentifier, BNFReadToken)                                                                       \
    X(BNFReadCompleteIdentifier, BNFReadToken)                                                               \
    X(BNFReadInteger, BNFReadToken)                                                                          \
    X(BNFReadNumeric, BNFReadToken)                                                                          \
    X(BNFEndOfLine, BNFReadToken)                                                                            \
    X(BNFReadChars, BNFReadToken)                                                                            \
    X(BNFReadBytes, BNFReadChars)                                                                            \
    X(BNFReadText, GrfCommand)                                                                               \
    X(BNFReadPythonString, GrfCommand)                                                                       \
    X(BNFReadCString, GrfCommand)                                                                            \
    X(BNFReadAdaString, GrfCommand)                                                                          \
    X(BNFReadCChar, GrfCommand)                                                                              \
    X(BNFReadChar, GrfCommand)                                                                               \
    X(BNFReadByte, BNFReadChar)                                                                              \
    X(BNFSkipIgnore, GrfCommand)                                                                             \
    X(BNFReadUptoIgnore, GrfCommand)                                                                         \
    X(BNFCharLitteral, GrfCommand)                                                                           \
    X(BNFCharBoundaries, GrfCommand)                                                                         \
    X(BNFString, GrfCommand)                                                                                 \
    X(BNFParsedFile, GrfCommand)                                                                             \
    X(BNFParsedString, GrfCommand)                                                                           \
    X(BNFStepintoHook, GrfCommand)                                                                           \
    X(BNFStepoutHook, GrfCommand)

// A forward declaration is enough, as the `visit` signatures use the classes by reference only. A
// visitor that reads a directive's members must include the header that defines it.
#define QF_DECLARE_CLASS(name, base) class name;
// Has to come before BNFVisitor, whose signatures name these classes. This expansion ignores the
// base column.
QF_BNF_DIRECTIVE_CLASSES(QF_DECLARE_CLASS)
#undef QF_DECLARE_CLASS

class BNFVisitor {
public:
    // Lets a visitor be destroyed through a BNFVisitor pointer. The class does not derive from
    // GrfVisitor: a visitor of grammars inherits both, publicly, because `accept` crosses from one
    // to the other with a dynamic_cast, which finds only public bases.
    virtual ~BNFVisitor() = default;
    // The end of each fallback chain. Its empty body means that a directive without an override is
    // passed over silently, and that its nested commands are not walked by default. A
    // BNFReadBytes, for instance, goes through BNFReadChars and BNFReadToken before it arrives
    // here, so an override of visit(BNFReadToken) already catches it.
    virtual void visitDirective(const GrfCommand&) {}
// Not pure, so a visitor overrides only what it handles. Overriding one overload hides the others
// by name in the derived class; `accept` and the fallback are not affected, since they call
// through a BNFVisitor reference.
#define QF_DECLARE_VISIT(name, base) virtual void visit(const name& directive);
    // An override replaces the fallback as well: once visit(BNFContinue) is overridden,
    // visit(BNFTryCatch) no longer hears of that directive. To have both run, the override must
    // call BNFVisitor::visit(directive), which goes on to the overload of the base.
    QF_BNF_DIRECTIVE_CLASSES(QF_DECLARE_VISIT)
#undef QF_DECLARE_VISIT
};

/// The `accept` of every directive: one line in each class.
#define QF_BNF_ACCEPT void accept(GrfVisitor& visitor) const override;

} // namespace Quarnefold
