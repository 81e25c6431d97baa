/*
 * Checks the directives that read one token: identifiers, numbers, counted characters, string
 * literals, single characters and ignorable text. Most checks go through runOn(), which starts a
 * fresh run, matches one reader and packs the outcome into one string, so a single comparison
 * covers the return code, location, bound value and copied output. A refused token must leave the
 * location, the variable and the output as they were. The bound value and the copied text are
 * compared separately because some readers make them differ.
 */
#include "MatcherFixture.h"

#include "UtlException.h"
#include "bnf/TokenReaders.h"

namespace qftest {
namespace {

class TokenReadersTest : public MatcherTest {
protected:
    template <class T, class... A>
    std::unique_ptr<T> reader(A... args) {
        auto r = std::make_unique<T>(&grammar, nullptr, args...);
        r->setVariableToAssign(V("t"), false, "rule", NO_CLAUSE_RETURN_TYPE);
        return r;
    }
    // Both kinds are handled as BNFReadChars, and the count is set as an expression rather than
    // passed to the constructor.
    std::unique_ptr<BNFReadChars> counted(bool bytes, int count) {
        std::unique_ptr<BNFReadChars> r =
            bytes ? reader<BNFReadBytes>(false, false) : reader<BNFReadChars>(false, false);
        r->setCount(C(count));
        return r;
    }
    /// Runs the reader on the input; answers code, location, bound and copied text.
    std::string runOn(GrfCommand& directive, const std::string& text, int location = 0,
                      int mode = IGNORE_BLANKS) {
        start(text, mode, true);
        input->setInputLocation(location);
        root.removeAttribute("t");
        int code = match(directive);
        return std::to_string(code) + "@" + std::to_string(at()) + " " + this->text("t") + " [" + copied() +
               "]";
    }
};

TEST_F(TokenReadersTest, SimpleReaders) {
    auto identifier = reader<BNFReadIdentifier>(false, false);
    // Reads as code 0 for a match, location 5, value ab_1 and, in brackets, the copied text. The
    // skipped blank is copied but not bound. A refusal has code 3.
    EXPECT_EQ(runOn(*identifier, " ab_1+c"), "0@5 ab_1 [ ab_1]");
    EXPECT_EQ(runOn(*identifier, " 123"), "3@0 <none> []");
    auto complete = reader<BNFReadCompleteIdentifier>(false, false);
    // Starting at 1 would begin in the middle of a word, since 'a' stands just before. In the next
    // case the reader skips the blank first, so "bc" is a whole word.
    EXPECT_EQ(runOn(*complete, "abc", 1), "3@1 <none> []");
    EXPECT_EQ(runOn(*complete, "1 bc", 1), "0@4 bc [ bc]");
    auto integer = reader<BNFReadInteger>(false, false);
    EXPECT_EQ(runOn(*integer, "-12x"), "0@3 -12 [-12]");
    // A sign without digits is no integer, and the sign is given back.
    EXPECT_EQ(runOn(*integer, "-x"), "3@0 <none> []");
    auto numeric = reader<BNFReadNumeric>(false, false);
    EXPECT_EQ(runOn(*numeric, "+1.5e-3;"), "0@7 +1.5e-3 [+1.5e-3]");
    // An 'e' without digits after it is not an exponent, so the number ends before it and the
    // match still succeeds.
    EXPECT_EQ(runOn(*numeric, "2e;"), "0@1 2 [2]");
    EXPECT_EQ(runOn(*numeric, "."), "3@0 <none> []");
    auto eol = reader<BNFEndOfLine>(false);
    EXPECT_EQ(runOn(*eol, "\r\nx", 0, IGNORE_NONE), "0@2 \r\n [\r\n]");
    EXPECT_EQ(runOn(*eol, "\rx", 0, IGNORE_NONE), "3@0 <none> []");
}

TEST_F(TokenReadersTest, CountedReaders) {
    // Bytes are bound and copied as two hexadecimal digits each: 'A' is 41 and 'B' is 42. The
    // character reader below keeps the text as it is.
    EXPECT_EQ(runOn(*counted(true, 2), "AB"), "0@2 4142 [4142]");
    // Two bytes are not enough for a count of three, and the reader does not keep a partial token.
    EXPECT_EQ(runOn(*counted(true, 3), "AB"), "3@0 <none> []");
    EXPECT_EQ(runOn(*counted(false, 2), "abc"), "0@2 ab [ab]");
    // A count of zero is refused instead of matching an empty text.
    EXPECT_EQ(runOn(*counted(false, 0), "abc"), "3@0 <none> []");
    EXPECT_EQ(counted(true, 2)->toString(), "#readBytes:t");
}

TEST_F(TokenReadersTest, LiteralReadersBindDecodedAndCopyAsWritten) {
    // An empty literal is a match that binds an empty value, hence the two spaces in a row.
    EXPECT_EQ(runOn(*reader<BNFReadCString>(false, false), "\"\""), "0@2  [\"\"]");
    // The input has a backslash and a 't', six characters in all with the quotes. The variable
    // gets a real tab, while the output keeps the two characters as written.
    EXPECT_EQ(runOn(*reader<BNFReadCString>(false, false), "\"a\\tb\""), "0@6 a\tb [\"a\\tb\"]");
    EXPECT_EQ(runOn(*reader<BNFReadCString>(false, false), "'a'"), "3@0 <none> []");
    EXPECT_EQ(runOn(*reader<BNFReadPythonString>(false, false), "'x'"), "0@3 x ['x']");
    // Inside an Ada string a doubled quote stands for one quote.
    EXPECT_EQ(runOn(*reader<BNFReadAdaString>(false, false), "\"a\"\"b\""), "0@6 a\"b [\"a\"\"b\"]");
    EXPECT_EQ(runOn(*reader<BNFReadCChar>(false, false), "'x'"), "0@3 x ['x']");
    EXPECT_EQ(runOn(*reader<BNFReadCChar>(false, false), "x"), "3@0 <none> []");
}

TEST_F(TokenReadersTest, ReadTextMatchesTheValueUnderNoCase) {
    auto keyword = reader<BNFReadText>(false, true);
    keyword->setText(C("if"));
    // The variable and the output take the spelling of the reader's text, not that of the input.
    // An identifier reader with constants, tested below, keeps the input's spelling.
    EXPECT_EQ(runOn(*keyword, "IF x"), "0@2 if [if]");
    EXPECT_EQ(runOn(*keyword, "of"), "3@0 <none> []");
    EXPECT_EQ(keyword->toString(), "#readText(\"if\"):t");
}

TEST_F(TokenReadersTest, ConstantsAndNoCase) {
    auto identifier = reader<BNFReadIdentifier>(false, true);
    identifier->setConstants({"begin"});
    EXPECT_EQ(runOn(*identifier, " BEGIN"), "0@6 BEGIN [ BEGIN]");
    // A refused token leaves nothing, not even the copy of the skipped blank.
    EXPECT_EQ(runOn(*identifier, " end"), "3@0 <none> []");
    EXPECT_EQ(identifier->toString(), "#readIdentifier:\"begin\":t");
}

TEST_F(TokenReadersTest, CharacterReaders) {
    auto any = reader<BNFReadChar>(false);
    start(" ", IGNORE_NONE);
    EXPECT_EQ(match(*any), BNF_MATCH);
    EXPECT_EQ(text("t"), " ");
    // The only character was consumed by the first match, so the same reader now stands at the end
    // of the input.
    EXPECT_EQ(match(*any), BNF_NO_MATCH);
    // Just the first character of a constant counts: 'a' is accepted through "ab", but 'b' is not.
    any->setConstants({"ab", "c"});
    for (auto [input, code] : {std::pair{"a", BNF_MATCH}, {"c", BNF_MATCH}, {"b", BNF_NO_MATCH}}) {
        start(input);
        EXPECT_EQ(match(*any), code) << input;
    }
    EXPECT_EQ(any->toString(), "#readChar:{\"ab\", \"c\"}:t");

    auto byte = reader<BNFReadByte>(false);
    // The value is bound as hexadecimal digits, but the output gets the raw byte, unlike with
    // #readBytes.
    EXPECT_EQ(runOn(*byte, "\n", 0, IGNORE_NONE), "0@1 0A [\n]");
    byte->setConstants({"FF"});
    EXPECT_EQ(runOn(*byte, "\xff"), "0@1 FF [\xff]");
    EXPECT_EQ(runOn(*byte, "a"), "3@0 <none> []");
    byte->setConstants({"00"});
    // The explicit length is needed because a string built from the bare literal would stop at the
    // null byte and be empty.
    EXPECT_EQ(runOn(*byte, std::string("\0", 1), 0, IGNORE_NONE), "0@1 00 [" + std::string("\0", 1) + "]");
    EXPECT_EQ(byte->toString(), "#readByte:\"00\":t");
    // Constants are checked when they are set, not when they are matched: a letter that is no
    // hexadecimal digit and a third digit both throw.
    EXPECT_THROW(byte->setConstants({"0G"}), UtlException);
    EXPECT_THROW(byte->setConstants({"123"}), UtlException);

    auto digits = std::make_unique<BNFReadByte>(&grammar, nullptr, false);
    // The true flag makes each repetition append to the variable: 61, 62 and 63 become 616263. The
    // old value is removed below, as it would otherwise stay in front.
    digits->setVariableToAssign(V("t"), true, "rule", NO_CLAUSE_RETURN_TYPE);
    start("abc");
    root.removeAttribute("t");
    EXPECT_EQ(match(*rep(0, -1, std::move(digits))), BNF_MATCH);
    EXPECT_EQ(text("t"), "616263");
}

TEST_F(TokenReadersTest, IgnoreReaders) {
    auto blanks = std::make_unique<BNFSkipIgnore>(&grammar, nullptr, IGNORE_BLANKS, nullptr, false);
    blanks->setVariableToAssign(V("t"), false, "rule", NO_CLAUSE_RETURN_TYPE);
    start("abc");
    EXPECT_EQ(match(*blanks), BNF_MATCH);
    blanks->setConstants({" "});
    // Skipping nothing is a match as long as there are no constants. With one, the skipped text
    // must equal it, and here it is empty.
    EXPECT_EQ(match(*blanks), BNF_NO_MATCH);
    EXPECT_EQ(runOn(*blanks, " abc"), "0@1   [ ]");

    auto upto = std::make_unique<BNFReadUptoIgnore>(&grammar, nullptr, IGNORE_CPP, nullptr, false);
    upto->setVariableToAssign(V("t"), false, "rule", NO_CLAUSE_RETURN_TYPE);
    start("abc /* c */ d", IGNORE_NONE, true);
    EXPECT_EQ(match(*upto), BNF_MATCH);
    // The blank before the comment is ignorable too, so reading stops at 3 and leaves both blank
    // and comment unread.
    EXPECT_EQ(at(), 3);
    EXPECT_EQ(text("t"), "abc");
    EXPECT_EQ(copied(), "abc");
    start("");
    EXPECT_EQ(match(*upto), BNF_NO_MATCH);
}

} // namespace
} // namespace qftest
