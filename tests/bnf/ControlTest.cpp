/*
 * Exercises the block constructs that create nodes, catch errors or test a condition around their
 * elements. The common rule is that a block whose elements fail, by return code or by exception,
 * leaves no trace: the input goes back, copied text is dropped and created nodes are removed from
 * the root. Some tests call match() several times after one start() and so also depend on a
 * failure having restored the input. Where a node must exist beforehand, a small script creates it
 * through insertCmd() and run().
 */
#include "MatcherFixture.h"

#include "UtlException.h"
#include "bnf/Control.h"
#include "commands/ControlStatements.h"

namespace qftest {
namespace {

class ControlTest : public MatcherTest {
protected:
    // Works for a block type T that is built from a grammar and a parent and has setVariable() and
    // add(). The result may be used as a temporary, since it lives until the end of the full
    // match() expression.
    template <class T>
    std::unique_ptr<T> nodeScope(const std::string& variable, std::unique_ptr<GrfCommand> element) {
        auto d = std::make_unique<T>(&grammar, nullptr);
        d->setVariable(V(variable));
        d->add(std::move(element));
        return d;
    }
};

TEST_F(ControlTest, PushItemTakesItsItemBackWhenTheElementsFail) {
    start("ab");
    // The list does not exist yet, so the failure has to take back the list itself and not just
    // its new item.
    EXPECT_EQ(match(*nodeScope<BNFPushItem>("list", ch('x'))), BNF_NO_MATCH);
    EXPECT_EQ(root.getNode("list"), nullptr);
    insertCmd(script, "list");
    run();
    EXPECT_EQ(match(*nodeScope<BNFPushItem>("list", ch('a'))), BNF_MATCH);
    // The input stands at 1 after the match above. 'b' matches there and 'x' fails at the end, so
    // the second item is removed, the first stays and the input returns to 1.
    EXPECT_EQ(match(*nodeScope<BNFPushItem>("list", seq(ch('b'), ch('x')))), BNF_NO_MATCH);
    EXPECT_EQ(root.getNode("list")->getArraySize(), 1);
    EXPECT_EQ(at(), 1);
    EXPECT_EQ(nodeScope<BNFPushItem>("list", ch('a'))->toString(), "#pushItem(list)'a'");
}

/// Deletes an attribute of the root, then answers no match.
class RemoveThenFail : public GrfCommand {
public:
    RemoveThenFail(DtaScriptVariable& root, std::string name) : root_(root), name_(std::move(name)) {}
    // Ignores the scope it is called with and works on the root given at construction, so it
    // removes the very node the enclosing block is working on.
    int executeInternal(DtaScriptVariable&) override {
        root_.removeAttribute(name_);
        return BNF_NO_MATCH;
    }

private:
    DtaScriptVariable& root_;
    std::string name_;
};

TEST_F(ControlTest, ANodeDeletedByTheElementsIsNotTouchedAgain) {
    start("a");
    insertCmd(script, "list");
    run();
    // The block created an item before its element ran and wants to take it back after the
    // failure, but by then the list is gone. It must not use a node pointer obtained earlier, nor
    // create the node again.
    EXPECT_EQ(match(*nodeScope<BNFPushItem>("list", std::make_unique<RemoveThenFail>(root, "list"))),
              BNF_NO_MATCH);
    EXPECT_EQ(root.getNode("list"), nullptr);
    EXPECT_EQ(match(*nodeScope<BNFInsert>("made", std::make_unique<RemoveThenFail>(root, "made"))),
              BNF_NO_MATCH);
    EXPECT_EQ(root.getNode("made"), nullptr);
}

TEST_F(ControlTest, InsertLeavesNoNodeBehindAFailure) {
    start("ab");
    EXPECT_EQ(match(*nodeScope<BNFInsert>("x", ch('z'))), BNF_NO_MATCH);
    EXPECT_EQ(root.getNode("x"), nullptr);
    // This match starts at 0 without a new start(), which works only if the failed insertion also
    // gave back the input.
    EXPECT_EQ(match(*nodeScope<BNFInsert>("x", ch('a'))), BNF_MATCH);
    EXPECT_NE(root.getNode("x"), nullptr);
}

TEST_F(ControlTest, TryCatchTurnsAnErrorIntoAFailedMatch) {
    start("abc,", IGNORE_BLANKS, true);
    auto attempt = std::make_unique<BNFTryCatch>(&grammar, nullptr);
    attempt->setCatchVariable(V("error"));
    auto identifier = rep(1, -1, range('a', 'z'));
    attempt->getTryBlock().add(std::move(identifier));
    // The last argument makes the missing semicolon an error instead of a plain failure. The block
    // turns it into no match, stores the message in the catch variable and drops the "abc" already
    // copied.
    attempt->getTryBlock().add(ch(';', false, true));
    EXPECT_EQ(match(*attempt), BNF_NO_MATCH);
    EXPECT_EQ(at(), 0);
    EXPECT_EQ(copied(), "");
    std::string caught = text("error");
    // The literal reads the comma it refuses, so the report speaks of what follows it.
    EXPECT_EQ(caught.rfind("line 1, col 5:\r\nBNF token '#continue ';'' can't match the end of file\r\n", 0),
              0u)
        << caught;
    EXPECT_EQ(attempt->toString(), "#try ['a'..'z']+ #continue ';' #catch(error)");
}

TEST_F(ControlTest, TryCatchesExitAndTakesBackAHalfMatch) {
    start("ab");
    auto attempt = std::make_unique<BNFTryCatch>(&grammar, nullptr);
    attempt->setCatchVariable(V("error"));
    attempt->getTryBlock().add(ch('a'));
    attempt->getTryBlock().add(ch('x'));
    // No error is raised here: 'a' matches, 'x' fails, and the block still has to give back the
    // 'a'.
    EXPECT_EQ(match(*attempt), BNF_NO_MATCH);
    EXPECT_EQ(at(), 0);
    auto exiting = std::make_unique<BNFTryCatch>(&grammar, nullptr);
    exiting->setCatchVariable(V("error"));
    // The exit statement leaves the block as an exception too, and it ends in a failed match like
    // any other error.
    add<GrfExit>(exiting->getTryBlock()).setExpression(C(3));
    EXPECT_EQ(match(*exiting), BNF_NO_MATCH);
    EXPECT_NE(text("error").find("std::exception"), std::string::npos);
}

TEST_F(ControlTest, ContinueRaisesAFinalErrorOfTheScriptsChoosing) {
    start("x");
    // The text of the caught error is bound to the variable e first; the last argument is then
    // evaluated and becomes the message of the new error.
    auto guard = std::make_unique<BNFContinue>(&grammar, nullptr, V("e"), concat(C("bad: "), E(V("e"))));
    guard->getTryBlock().add(ch('a', false, true));
    try {
        match(*guard);
        FAIL() << "no error";
    } catch (const UtlException& error) {
        EXPECT_TRUE(error.isFinal());
        EXPECT_EQ(error.getMessage(), "bad: BNF token '#continue 'a'' can't match the end of file");
    }
    // A final error passes an outer #continue unchanged.
    start("x");
    auto outer = std::make_unique<BNFContinue>(&grammar, nullptr, V("e"), C("outer"));
    auto inner = std::make_unique<BNFContinue>(&grammar, nullptr, V("e"), C("inner"));
    inner->getTryBlock().add(ch('a', false, true));
    outer->getTryBlock().add(std::move(inner));
    try {
        match(*outer);
        FAIL() << "no error";
    } catch (const UtlException& error) {
        EXPECT_EQ(error.getMessage(), "inner");
    }
}

TEST_F(ControlTest, CheckAndMoveAhead) {
    start("a");
    auto check = std::make_unique<BNFCheck>(&grammar, nullptr, false);
    // The text "false" passes the check because it is not read as a boolean; a variable that does
    // not exist fails it.
    check->setCondition(C("false"));
    EXPECT_EQ(match(*check), BNF_MATCH);
    check->setCondition(E(V("missing")));
    EXPECT_EQ(match(*check), BNF_NO_MATCH);

    auto ahead = std::make_unique<BNFMoveAhead>(&grammar, nullptr, false);
    // The repetition succeeds on 'a' with zero iterations and leaves the input at 0, and success
    // without progress counts as a failure here. The second repetition reads one 'a' and passes.
    ahead->add(rep(0, -1, ch('b')));
    EXPECT_EQ(match(*ahead), BNF_NO_MATCH);
    auto moving = std::make_unique<BNFMoveAhead>(&grammar, nullptr, false);
    moving->add(rep(0, -1, ch('a')));
    EXPECT_EQ(match(*moving), BNF_MATCH);
    EXPECT_EQ(moving->toString(), "#moveAhead['a']*");
}

} // namespace
} // namespace qftest

namespace qftest {
namespace {

class LocalNodeTest : public ControlTest {};

TEST_F(LocalNodeTest, ANodeThatWouldBeLocalIsRefused) {
    start("a");
    // A scope below the root, named like the stack of a clause. 'fresh' is declared in neither, so
    // the block would have to create it as a local node.
    DtaScriptVariable frame(&root, "##stack## clause 'r'");
    auto push = std::make_unique<BNFPushItem>(&grammar, nullptr);
    push->setVariable(V("fresh"));
    push->add(ch('a'));
    try {
        // Called directly, so that the rule runs with the frame as its scope. The error must come
        // before anything is created, as the last check shows.
        push->execute(frame);
        FAIL() << "no error";
    } catch (const UtlException& error) {
        EXPECT_NE(error.getMessage().find("declare the local variable 'fresh' before calling '#pushItem'"),
                  std::string::npos)
            << error.getMessage();
    }
    EXPECT_EQ(frame.getNode("fresh"), nullptr);
}

} // namespace
} // namespace qftest
