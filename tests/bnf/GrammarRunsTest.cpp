// The runtime entry points of grammars, as compiled code and embedding
// programs call them: a grammar read from a file, a compiled grammar body,
// and the token error they raise.
#include "KXRuntime.h"
#include "bnf/DtaBNFScript.h"
#include "commands/ScriptFixture.h"
#include "core/context/KXExecutionContext.h"
#include "core/stream/UtlTextStream.h"

namespace qftest {

namespace {

/// A compiled grammar body: it reads one identifier into "word", or raises
/// the token error on anything else.
class CompiledWordReader : public EXECUTE_FUNCTION {
public:
    explicit CompiledWordReader(DtaScriptVariable& tree) : tree_(tree) {}
    void run() override {
        std::string word = KXRuntime::readIdentifier();
        if (word.empty()) KXRuntime::throwBNFExecutionError("#readIdentifier", "a word is expected");
        tree_.insertNode("word")->setValue(word);
    }

private:
    DtaScriptVariable& tree_;
};

/// A compiled translation body.
class CompiledTranslation : public EXECUTE_FUNCTION {
public:
    void run() override { KXRuntime::writeText("compiled " + KXRuntime::readChars(2)); }
};

} // namespace

class GrammarRuns : public ScriptTest {};

TEST_F(GrammarRuns, GrammarFilesParseTextsAndTranslate) {
    KXRuntime::createVirtualFile("g.qfp", "s ::= #readIdentifier:this.word ';';");
    KXRuntime::parseStringAsBNF("g.qfp", root, "hello;");
    EXPECT_EQ(text("word"), "hello");

    KXRuntime::createVirtualFile("t.qtx", "#implicitCopy s ::= [#readIdentifier => {@!@} | #readChar]*;");
    EXPECT_EQ(KXRuntime::translateString("t.qtx", root, "a+b"), "a!+b!");
    // An entry rule that does not match translates into nothing.
    KXRuntime::createVirtualFile("z.qtx", "#implicitCopy s ::= 'z';");
    EXPECT_EQ(KXRuntime::translateString("z.qtx", root, "abc"), "");
}

TEST_F(GrammarRuns, ACompiledTranslationRegisteredUnderTheNameTakesOverWhereAGrammarDoesNot) {
    CompiledTranslation compiled;
    KXRuntime::registerScript("registered", &compiled);
    KXRuntime::createVirtualFile("in.txt", "ab");
    // No file of that name exists; a grammar run by that name reads the file.
    std::string traced = KXRuntime::executeStringQuiet(
        &root, "traceLine(translateString(\"registered.qtx\", project, \"xy\"));\n"
               "translate(\"registered.qtx\", project, \"in.txt\", \"out.txt\");\n"
               "traceLine(loadFile(\"out.txt\"));\n"
               "try { parseStringAsBNF(\"registered.qfp\", project, \"xy\"); }\n"
               "catch (e) { traceLine(\"no grammar\"); }");
    KXRuntime::registerScript("registered", nullptr);
    KXRuntime::deleteFile("out.txt");
    EXPECT_EQ(traced, "compiled xy" + KXRuntime::endl() + "compiled ab" + KXRuntime::endl() + "no grammar" +
                          KXRuntime::endl());
}

TEST_F(GrammarRuns, CompiledGrammarsReportTheInputLocation) {
    KXRuntime::createVirtualFile("in.txt", "first\n  2nd");
    CompiledWordReader reader(root);
    KXRuntime::parseAsBNF(&reader, root, "in.txt");
    EXPECT_EQ(text("word"), "first");

    KXRuntime::createVirtualFile("bad.txt", "\n\n  +x");
    try {
        KXRuntime::parseAsBNF(&reader, root, "bad.txt");
        FAIL() << "no error";
    } catch (const UtlException& error) {
        // The byte read by the error is part of the location.
        EXPECT_EQ(error.getMessage(),
                  "bad.txt(2,1):" + UtlTextStream::endOfLine +
                      "the BNF token '#readIdentifier' doesn't match '\\n' and the following "
                      "characters: a word is expected");
    }
    EXPECT_EQ(KXExecutionContext::getInputStream(), nullptr);
}

} // namespace qftest
