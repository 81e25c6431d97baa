// Every grammar directive hands itself to a grammar visitor under its own
// class, and to any other visitor as a plain command.
#include <set>
#include <string>
#include <typeinfo>

#include "KXRuntime.h"
#include "bnf/BNFVisitor.h"
#include "bnf/Clauses.h"
#include "bnf/Composites.h"
#include "bnf/Control.h"
#include "bnf/DtaTranslateScript.h"
#include "bnf/Literals.h"
#include "bnf/ParsedInputDirectives.h"
#include "bnf/StepHooks.h"
#include "bnf/Steppers.h"
#include "bnf/TokenReaders.h"
#include "commands/GrfVisitor.h"
#include "commands/ScriptFixture.h"

namespace qftest {

namespace {

/// Records the class each directive was visited as, and walks into every
/// element, left member, option block and try block.
class Recorder : public GrfVisitor, public BNFVisitor {
public:
    // Being a set, it holds a class once however often the grammar uses it.
    std::set<std::string> seen;
    int plainCommands = 0;

    // Accepts null because callers pass optional parts, such as a left member or an options block,
    // without checking them first.
    void walk(const GrfCommand* command) {
        if (command != nullptr) command->accept(*this);
    }
    void elements(const GrfBlock& block) {
        for (int i = 0; i < block.getCommandCount(); ++i)
            walk(block.getCommand(i));
    }
    void visitCommand(const GrfCommand&) override { ++plainCommands; }
    // Ordinary blocks are not recorded, but they must be walked, or the directives nested in them
    // would be missed.
    void visit(const GrfBlock& block) override { elements(block); }

// Expanded once per class in the directive list, this defines an override that records the class
// name as text and then descends. A class added to the list therefore gets its override without
// further work here.
#define QF_RECORD(name, base)                                                                                \
    void visit(const name& directive) override {                                                             \
        seen.insert(#name);                                                                                  \
        descend(directive);                                                                                  \
    }
    QF_BNF_DIRECTIVE_CLASSES(QF_RECORD)
#undef QF_RECORD

private:
    void descend(const GrfCommand& directive) {
        // These tests are independent and not an else chain, because one directive can be a block
        // and own a further part as well. A jump, for example, receives its target through add()
        // and its options through getOptionsBlock().
        if (auto* block = dynamic_cast<const GrfBlock*>(&directive)) elements(*block);
        if (auto* junction = dynamic_cast<const BNFAndOrJunction*>(&directive))
            walk(junction->getLeftMember());
        if (auto* window = dynamic_cast<const BNFScanWindow*>(&directive)) walk(window->getLeftMember());
        if (auto* jump = dynamic_cast<const BNFFindToken*>(&directive)) walk(jump->getOptionsBlock());
        if (auto* attempt = dynamic_cast<const BNFTryCatch*>(&directive)) elements(attempt->getTryBlock());
    }
};

} // namespace

class BNFVisitorTest : public ScriptTest {};

TEST_F(BNFVisitorTest, AVisitorReachesEveryDirectiveOfAGrammar) {
    // The rules exist to use every directive class in the list at least once and are not meant to
    // parse anything useful. A class added to the list also needs a use here, or the final
    // comparison fails. The virtual file lets parseFile() read this text by name without a file on
    // disk.
    KXRuntime::createVirtualFile("all.qfp", R"(
        stepintoHook(sig, frame) {}
        stepoutHook(sig, frame, ok) {}
        s ::= a | b &| c | [d] |> [e] | !'x' #empty | #ignore(C++) f | #implicitCopy g #ratchet | h;
        a ::= [#readChar #break]* #pushItem(this.l) 'a' #insert(this.n) 'b';
        b ::= #try 'c' #catch(v) #continue(w, "e") #check(true) #moveAhead 'd';
        c ::= #foreach(i in this.l) 'e' ~'f' ->(:before - :token) 'g' [->[#nextStep 'h']];
        d ::= #readIdentifier #readCompleteIdentifier #readInteger #readNumeric #EOL #readChars(2)
              #readBytes(1);
        e ::= #readText("t") #readPythonString #readCString #readAdaString #readCChar #readByte
              #skipIgnore(blanks) #readUptoIgnore(blanks);
        f ::= 'a'..'z' "text" #parsedFile("x") 'i' #parsedString("y") 'j';
        g ::= b;
        h ::= #explicitCopy 'k';
    )");
    // A translation script, for the copy modes; it reads every grammar directive.
    DtaTranslateScript grammar;
    grammar.parseFile("all.qfp");
    Recorder recorder;
    // The directives are reached from three places: the top-level block, the clauses of the
    // production rules and the functions. Leaving one out would lose the classes that occur only
    // there.
    recorder.walk(&grammar.getBlock());
    for (auto& [name, clauses] : grammar.getProductionRules())
        for (const BNFClause* clause : clauses)
            recorder.walk(clause);
    // Tested first because the accessor can return null.
    if (auto* functions = grammar.getBlock().getFunctions())
        for (auto& function : *functions)
            recorder.walk(function.get());

    std::set<std::string> expected;
// Reuses the list that generated the visit overrides, so the expected names and the recorded ones
// come from the same source and are spelled alike.
#define QF_EXPECT(name, base) expected.insert(#name);
    QF_BNF_DIRECTIVE_CLASSES(QF_EXPECT)
#undef QF_EXPECT
    // The two bases of readers are abstract: a reader is always one of theirs.
    expected.erase("BNFReadToken");
    // Set equality works both ways: it fails for a listed class that was never visited and for a
    // recorded one that is not expected.
    EXPECT_EQ(recorder.seen, expected);
}

TEST_F(BNFVisitorTest, OtherVisitorsSeeDirectivesAsPlainCommands) {
    // No parse run is started, since accept() only dispatches and executes nothing.
    BNFGrammarState grammar;
    BNFForeach loop(&grammar, nullptr, false);
    BNFCharLitteral literal(&grammar, nullptr, 'a', false, false);
    // Derives from GrfVisitor alone and not from BNFVisitor, so a directive cannot find an
    // overload for its own class. The overload for GrfForeach is there to catch a grammar loop
    // that presents itself as an ordinary one.
    struct Plain : GrfVisitor {
        int commands = 0;
        bool asLoop = false;
        void visitCommand(const GrfCommand&) override { ++commands; }
        void visit(const GrfForeach&) override { asLoop = true; }
    } plain;
    loop.accept(plain);
    literal.accept(plain);
    // Both directives, the loop included, must arrive through visitCommand().
    EXPECT_EQ(plain.commands, 2);
    EXPECT_FALSE(plain.asLoop);
}

} // namespace qftest
