// Runs grammar directives built in code over a real input stream, with an
// output stream for the copying parses of translations.
#pragma once

#include "bnf/Composites.h"
#include "bnf/Literals.h"
#include "commands/ScriptFixture.h"
#include "core/context/KXExecutionContext.h"
#include "core/stream/UtlTextStream.h"

namespace qftest {

// Tests call start(), build directives with the helpers below and run them with match(). The
// streams and the run stay in force until the next start() or the end of the test. Directives hold
// a pointer to the grammar member, not to the run, so one directive can be matched again after
// another start().
class MatcherTest : public ScriptTest {
protected:
    /// Installs `text` as the input and starts a run of the grammar.
    void start(const std::string& text, int mode = IGNORE_NONE, bool copy = false) {
        // The old run and switches must go before the streams are replaced: the switches were
        // given raw pointers to the streams that the assignments below free.
        parse_.reset();
        inputSwitch_.reset();
        outputSwitch_.reset();
        input = std::make_unique<UtlTextStream>(std::string_view(text));
        output = std::make_unique<UtlTextStream>(4096);
        inputSwitch_ = std::make_unique<KXInputStreamSwitch>(input.get());
        outputSwitch_ = std::make_unique<KXOutputStreamSwitch>(output.get());
        // Both settings are in the grammar before the run is constructed from it.
        grammar.ignoreMode = mode;
        grammar.implicitCopy = copy;
        parse_ = std::make_unique<BNFParseRun>(grammar);
    }
    // This body runs before any member is destroyed, so the run ends while the grammar and both
    // streams still exist.
    ~MatcherTest() override {
        parse_.reset();
        inputSwitch_.reset();
        outputSwitch_.reset();
    }
    // Dereferences the current run, so start() must have been called.
    BNFParseState& parse() { return parse_->state(); }
    // Executes against root, which is why tests can read the bound variables back with text().
    int match(GrfCommand& directive) { return directive.execute(root); }
    int at() const { return input->getInputLocation(); }
    std::string copied() const { return std::string(output->view()); }

    // The helpers take noCase before cont, while the constructors take cont first.
    std::unique_ptr<BNFCharLitteral> ch(int c, bool noCase = false, bool cont = false) {
        return std::make_unique<BNFCharLitteral>(&grammar, nullptr, c, cont, noCase);
    }
    std::unique_ptr<BNFString> str(const std::string& text, bool noCase = false, bool cont = false) {
        return std::make_unique<BNFString>(&grammar, nullptr, text, cont, noCase);
    }
    std::unique_ptr<BNFCharBoundaries> range(int low, int high, bool noCase = false) {
        return std::make_unique<BNFCharBoundaries>(&grammar, nullptr, low, high, false, noCase);
    }
    /// A sequence of the given elements.
    template <class... E>
    std::unique_ptr<BNFConjunction> seq(E... elements) {
        // The comma fold adds from left to right, so the argument order becomes the matching
        // order.
        auto block = std::make_unique<BNFConjunction>(&grammar, nullptr);
        (block->add(std::move(elements)), ...);
        return block;
    }
    template <class... E>
    std::unique_ptr<BNFDisjunction> alt(E... branches) {
        auto block = std::make_unique<BNFDisjunction>(&grammar, nullptr);
        (block->add(std::move(branches)), ...);
        return block;
    }
    // A max of -1 sets no upper limit.
    template <class... E>
    std::unique_ptr<BNFMultiplicity> rep(int min, int max, E... elements) {
        auto block = std::make_unique<BNFMultiplicity>(&grammar, nullptr, false);
        block->setBoundaries(BNFMultiplicityBoundaries(min, max));
        (block->add(std::move(elements)), ...);
        return block;
    }
    std::unique_ptr<BNFBreak> brk() { return std::make_unique<BNFBreak>(&grammar, nullptr, nullptr); }
    std::unique_ptr<BNFEndOfFile> eof() { return std::make_unique<BNFEndOfFile>(&grammar, nullptr, false); }

    // Declared first, hence destroyed after the streams, the switches and the run.
    BNFGrammarState grammar;
    std::unique_ptr<UtlTextStream> input;
    std::unique_ptr<UtlTextStream> output;

private:
    std::unique_ptr<KXInputStreamSwitch> inputSwitch_;
    std::unique_ptr<KXOutputStreamSwitch> outputSwitch_;
    std::unique_ptr<BNFParseRun> parse_;
};

} // namespace qftest
