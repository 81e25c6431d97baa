/*
 * Builds small command trees by hand, executes them on the fixture's root node, and checks what
 * execution contexts hear and what state is left behind. Recording contexts write to one shared
 * log string, so the interleaving of their hooks can be compared as text. Other tests provoke
 * errors in parsed inputs and external calls, and compare messages and lookups. Static state such
 * as the current context and the input stream has to be back at its earlier value after a run.
 */
#include "ScriptFixture.h"

#include "UtlException.h"
#include "commands/GrfExecutionContext.h"
#include "core/context/KXExecutionContext.h"
#include "core/stream/UtlTextStream.h"

using namespace qftest;

namespace {

/// Records what it hears, prefixed by its name.
class Recorder : public GrfExecutionContext {
public:
    Recorder(std::string name, std::string& log) : name_(std::move(name)), log_(log) {}
    // Body of the context. Set it before execute(), because an empty std::function throws when
    // openSession() calls it.
    std::function<int(DtaScriptVariable&)> session;
    int openSession(DtaScriptVariable& visibility) override { return session(visibility); }
    void handleBeforeExecution(GrfCommand* c, DtaScriptVariable& v) override {
        GrfExecutionContext::handleBeforeExecution(c, v);
        log_ += name_ + "<" + tag(c) + " ";
    }
    void handleAfterExecution(GrfCommand* c, DtaScriptVariable&) override {
        log_ += name_ + ">" + tag(c) + " ";
    }
    void handleAfterException(GrfCommand* c, DtaScriptVariable&, UtlException&) override {
        log_ += name_ + "!" + tag(c) + " ";
    }

private:
    // Contexts count as blocks here: the inner context shows up as B in the outer one's log.
    static std::string tag(GrfCommand* c) { return dynamic_cast<GrfBlock*>(c) ? "B" : "C"; }
    std::string name_;
    std::string& log_;
};

class Contexts : public ScriptTest {};

} // namespace

TEST_F(Contexts, HooksReachTheOuterContextFirstBeforeAndLastAfter) {
    std::string log;
    Recorder outer("o", log), inner("i", log);
    GrfBlock body;
    add<GrfNop>(body, C("x"));
    inner.session = [&](DtaScriptVariable& v) { return body.execute(v); };
    outer.session = [&](DtaScriptVariable& v) { return inner.execute(v); };
    // Execution has to leave this static flag as it found it. The test sets it to true at the end
    // for the tests that follow.
    GrfCommand::recordSourceLocations = false;
    outer.execute(root);
    // The outer context hears of the inner one's own execution too.
    EXPECT_EQ(log, "o<B o<B i<B o<C i<C i>C o>C i>B o>B o>B ");
    EXPECT_EQ(GrfExecutionContext::getCurrentContext(), nullptr);
    EXPECT_FALSE(GrfCommand::recordSourceLocations);
    GrfCommand::recordSourceLocations = true;
}

// Three commands are entered: body, inner and the alien instruction. The error then climbs through
// the same three, innermost first, and no > entry appears because the after hook belongs to normal
// ends.
TEST_F(Contexts, AnExceptionIsAnnouncedOncePerLevelAndUnlinksTheContext) {
    std::string log;
    Recorder context("c", log);
    GrfBlock body;
    auto& inner = add<GrfBlock>(body, &body);
    add<GrfAlienInstruction>(inner, "x", 1, "y");
    context.session = [&](DtaScriptVariable& v) { return body.execute(v); };
    EXPECT_THROW(context.execute(root), UtlException);
    EXPECT_EQ(log, "c<B c<B c<C c!C c!B c!B ");
    EXPECT_EQ(GrfExecutionContext::getCurrentContext(), nullptr);
}

TEST_F(Contexts, ParsedInputsRestoreTheInputAndNameTheirPlace) {
    UtlTextStream* before = KXExecutionContext::getInputStream();
    auto& parsed = add<GrfParsedString>(script, &script);
    parsed.setText(C("first\nsecond"));
    add<GrfAlienInstruction>(parsed, "x", 1, "y");
    try {
        run();
        FAIL();
    } catch (UtlException& e) {
        const std::string& endl = UtlTextStream::endOfLine;
        EXPECT_EQ(e.getMessage(), endl + "----------------- content -----------------" + endl +
                                      "first\nsecond" + endl + "-------------------------------------------" +
                                      endl + "line 1:" + endl +
                                      "Can't execute a source code written in a foreign language (x)!");
    }
    EXPECT_EQ(KXExecutionContext::getInputStream(), before);

    // A separate block, since script still holds the command that fails.
    GrfBlock missing;
    auto& file = add<GrfParsedFile>(missing, &missing);
    file.setFileName(C("no/such/file.txt"));
    EXPECT_THROW(missing.execute(root), UtlException);
    EXPECT_EQ(KXExecutionContext::getInputStream(), before);
}

TEST_F(Contexts, RegisteredScriptsAreFoundByTheNameBeforeTheFirstDot) {
    // Just a distinct non-null address to compare; it must not be called.
    auto* fake = reinterpret_cast<EXECUTE_FUNCTION*>(&root);
    KXExecutionContext::registerScript("a", fake);
    EXPECT_EQ(KXExecutionContext::getRegisteredScript("a.b.c"), fake);
    // The first dot is the leading one, so the name looked up is empty and not "a".
    EXPECT_EQ(KXExecutionContext::getRegisteredScript("./a.qft"), nullptr);
    EXPECT_EQ(KXExecutionContext::getRegisteredScript(nullptr), nullptr);
    EXPECT_EQ(KXExecutionContext::getExternalFunction("f(a : value)"), nullptr);
}

TEST_F(Contexts, ExternalFunctionsNeedARegistration) {
    GrfFunction* f = script.addFunction("ext", "", false);
    f->addParameter("a", PARAMETER_VALUE);
    f->setExternal();
    auto call = std::make_unique<ExprScriptFunction>(f);
    call->addParameter(C("1"));
    try {
        eval(call);
        FAIL();
    } catch (UtlException& e) {
        EXPECT_EQ(
            e.getMessage(),
            "external function 'ext(a : value)' hasn't been registered ; call to function 'init()' missing?");
    }
}
