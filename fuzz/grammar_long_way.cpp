// Builds a small grammar and an input from the fuzzer's bytes and runs it
// twice, with the engine's short cuts and without them (the long way); both
// runs must agree on success, the tree saved as text, what the actions and
// the copy function traced, the translated output and the error text. The
// grammars mix rules with and without modes of their own, named ignore
// clauses, `#overload`, template rules, `#noCase`, ranges over bytes above
// 127, branches that match nothing, jumps with bounds, `~` and `!`,
// repetitions of `#readChar` and of reads behind negated texts under
// `#implicitCopy` with a copy function,
// `#parsedString`, `#parsedFile`, `#insert`, `#pushItem`, `#try` and
// `#foreach`. Half of the inputs arrive a few bytes at a time through the
// end-of-input callback, as a socket's do.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "KXExternalHandling.h"
#include "UtlException.h"
#include "bnf/DtaBNFScript.h"
#include "bnf/DtaTranslateScript.h"
#include "commands/GrfFunction.h"
#include "core/context/ShortCuts.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/ParseTreeFiles.h"
#include "core/stream/UtlTextStream.h"

using namespace Quarnefold;

namespace {

/// The fuzzer's bytes, read as choices; zeros once they run out.
class Choices {
public:
    Choices(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
    unsigned pick(unsigned count) { return count == 0 ? 0 : next() % count; }
    bool left() const { return at_ < size_; }

private:
    unsigned next() { return at_ < size_ ? data_[at_++] : 0; }
    const unsigned char* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

const char* const alphabet[] = {"a", "b", "x", " ", "\\n", "-", "\\\"", "9", "\xE9", "/", "*", "c"};
const char* const inputBytes = "abx \n-\"9\xE9/*c";

struct Generator {
    Choices& in;
    bool translation;
    int rules;
    std::string text;
    /// Inside a repetition without an upper bound, where an iteration that
    /// runs code and reads nothing would repeat for ever.
    bool unbounded = false;
    /// The rule being written; -1 for the template rules, which call nothing.
    int current = 0;
    bool selfCall = false;
    /// Inside a repetition or a `#foreach`, where a recursion would branch.
    bool repeated = false;

    std::string byteLiteral() { return std::string("'") + alphabet[in.pick(12)] + "'"; }

    std::string element(int depth) {
        unsigned kinds = depth > 2 ? 6 : 24;
        unsigned kind = in.pick(kinds);
        bool runsCode =
            kind == 14 || (kind >= 15 && kind <= 20) || kind == 22 || (kind == 13 && !translation);
        if (unbounded && runsCode) return byteLiteral();
        switch (kind) {
        case 0:
            return byteLiteral();
        case 1:
            return in.pick(2) == 0 ? "'a'..'c'" : "'\xE0'..'\xFF'";
        case 2:
            return in.pick(2) == 0 ? "\"ab\"" : "#noCase \"Xa\"";
        case 3: {
            const char* readers[] = {"#readChar", "#readIdentifier", "#readCString", "#readInteger", "#EOL"};
            return readers[in.pick(5)];
        }
        case 4:
        case 5:
            return call();
        case 6:
        case 7: {
            const char* bounds[] = {"", "*", "+", "?", "2..3", "1..2"};
            unsigned bound = in.pick(6);
            bool outer = unbounded;
            bool outerRepeated = repeated;
            unbounded = outer || bound == 1 || bound == 2;
            repeated = outerRepeated || bound != 0;
            std::string group = "[" + alternatives(depth + 1) + "]" + bounds[bound];
            unbounded = outer;
            repeated = outerRepeated;
            if (in.pick(4) == 0) group += ":+this.bound";
            return group;
        }
        case 8: {
            const char* bounds[] = {"", "1..2", "0..1"};
            return std::string("->") + bounds[in.pick(3)] + (in.pick(2) == 0 ? byteLiteral() : "\"bx\"");
        }
        case 9:
            return (in.pick(2) == 0 ? "~" : "!") + (in.pick(3) == 0 ? std::string("\"ab\"") : byteLiteral());
        case 10:
            return "#!ignore " + sequence(depth + 1);
        case 11:
            return "#ignore(blanks) " + sequence(depth + 1);
        case 12:
            return "#ignore(\"dash\") " + sequence(depth + 1);
        case 13:
            if (!translation) return "#check(true)";
            return (in.pick(2) == 0 ? "#implicitCopy(f) " : "#explicitCopy ") + sequence(depth + 1);
        case 14:
            return "=> { pushItem this.seen = getInputLocation(); }";
        case 15:
            return "#insert(this.inserted) " + sequence(depth + 1);
        case 16:
            return "#pushItem(this.pushed) " + sequence(depth + 1);
        case 17:
            return "#try " + sequence(depth + 1) + " #catch(error)";
        case 18:
            return "#parsedString(\"a b\") " + sequence(depth + 1);
        case 19:
            return "#parsedFile(\"in.txt\") " + sequence(depth + 1);
        case 20: {
            bool outerRepeated = repeated;
            repeated = true;
            std::string loop = "#foreach(i in this.items) [#parsedString(i) " + sequence(depth + 1) + "]";
            repeated = outerRepeated;
            return loop;
        }
        case 21: {
            const char* runs[] = {"[#readChar]*", "[!\"ab\" #readChar]*", "[~\"bx\"]+",
                                  "[!\"ab\" !'c' ~'x']*"};
            return runs[in.pick(4)];
        }
        case 22:
            return "#check(true)";
        default:
            return "#empty";
        }
    }

    /// Calls go to later rules only, and to the entry rule from one place:
    /// every recursion is then a single chain, so that a run ends soon even
    /// when `#try` catches each overflow and the parse goes on.
    std::string call() {
        unsigned choice = in.pick(4);
        // A rule that runs code and reads nothing would repeat for ever: in
        // such a repetition only the rule that runs no code is called.
        if (unbounded) return "u";
        if (current < 0) return byteLiteral();
        if (choice == 0) return "t";
        if (choice == 1) return "t<\"k\">";
        if (current + 1 < rules && choice == 2)
            return "r" +
                   std::to_string(current + 1 +
                                  static_cast<int>(in.pick(static_cast<unsigned>(rules - current - 1))));
        if (!selfCall && !repeated) {
            selfCall = true;
            return "r0";
        }
        return byteLiteral();
    }

    std::string sequence(int depth) {
        std::string result = element(depth);
        for (unsigned n = in.pick(3); n > 0; --n)
            result += " " + element(depth);
        return result;
    }

    std::string alternatives(int depth) {
        std::string result = sequence(depth);
        for (unsigned n = in.pick(3); n > 0; --n)
            result += " | " + sequence(depth);
        return result;
    }

    std::string header() {
        const char* modes[] = {
            "", "", " : #!ignore", " : #ignore(blanks)", " : #ignore(C++)", " : #ignore(\"dash\")"};
        return modes[in.pick(6)];
    }

    void build() {
        if (translation) text += "function f(piece) { traceText(\"<\" + piece + \">\"); return piece; }\n";
        text += "#ignore[\"dash\"] ::= ['-']*;\n";
        if (in.pick(3) == 0) text += "#noCase\n";
        text += "r0 ::= " + alternatives(0) + " => { traceText(\"end \" + getInputLocation()); };\n";
        for (current = 1; current < rules; ++current)
            text += "r" + std::to_string(current) + header() + " ::= " + alternatives(1) + ";\n";
        current = -1;
        unbounded = true;
        text += "u" + header() + " ::= " + alternatives(2) + ";\n";
        unbounded = false;
        text += "t ::= " + alternatives(2) + ";\n";
        text += "t<\"k\">" + header() + " ::= " + alternatives(2) + ";\n";
        if (in.pick(3) == 0)
            text += "#overload r" + std::to_string(rules - 1) + " ::= " + alternatives(2) + ";\n";
    }
};

/// Feeds the rest of an input a few bytes at a time, as a socket does.
struct Pieces {
    std::string rest;
    unsigned width;
};
Pieces* pieces = nullptr;

void feed(UtlTextStream& stream, int) {
    if (pieces == nullptr || pieces->rest.empty()) return;
    std::string piece = pieces->rest.substr(0, pieces->width);
    pieces->rest.erase(0, piece.size());
    stream.setOutputLocation(stream.getSize());
    stream.writeBinaryData(piece.data(), static_cast<int>(piece.size()));
}

std::string runOnce(DtaBNFScript& script, bool translation, const std::string& input, bool inPieces,
                    unsigned width) {
    KXQuietOutput quiet;
    DtaScriptVariable tree(nullptr, "project");
    tree.insertNode("items")->pushItem("9");
    tree.getNode("items")->pushItem(" a");
    std::string result;
    try {
        int code = 0;
        if (translation) {
            std::string output;
            code = static_cast<DtaTranslateScript&>(script).translateString(input, output, tree);
            result += "output [" + output + "]\n";
        } else if (inPieces) {
            Pieces rest{input.substr(input.size() < 2 ? input.size() : 2), width};
            pieces = &rest;
            UtlTextStream stream(2000);
            stream.writeBinaryData(input.data(), static_cast<int>(input.size() < 2 ? input.size() : 2));
            stream.setEndOfInputCallback(feed, 0);
            code = script.parseStream(stream, tree);
            pieces = nullptr;
        } else {
            std::string text = input;
            code = script.generateString(text, tree);
        }
        result += "code " + std::to_string(code) + "\n";
    } catch (const UtlException& error) {
        pieces = nullptr;
        result += "error " + error.getMessage() + "\n" + error.getTraceStack() + "\n";
    }
    std::ostringstream saved;
    saveParseTreeToText(saved, tree);
    return result + "traces [" + quiet.getOutput() + "]\ntree\n" + saved.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    fuzzing::enterScratchFolder();
    static const bool file = [] {
        std::ofstream("in.txt") << "b-x";
        // Well within the native stack, so that only the count ends a deep
        // recursion, as it does both ways, and low enough that a rule that
        // recurses through several branches ends soon.
        GrfFunction::maxCallDepth = 6;
        return true;
    }();
    (void)file;
    Choices in(data, size);
    bool translation = in.pick(3) == 0;
    bool inPieces = !translation && in.pick(2) == 0;
    unsigned width = 1 + in.pick(3);
    Generator generator{in, translation, 1 + static_cast<int>(in.pick(4)), {}};
    generator.build();
    std::string input;
    for (unsigned n = in.pick(12); n > 0; --n)
        input += inputBytes[in.pick(12)];

    std::unique_ptr<DtaBNFScript> script =
        translation ? std::make_unique<DtaTranslateScript>() : std::make_unique<DtaBNFScript>();
    try {
        KXQuietOutput quiet;
        UtlTextStream stream{std::string_view(generator.text)};
        static_cast<DtaScript&>(*script).parseStream(stream);
    } catch (const UtlException&) {
        return 0; // a grammar that does not read has nothing to compare
    }
    // To see what a finding runs: QF_SHOW_GRAMMAR=1 fuzz_grammar_long_way FILE.
    if (std::getenv("QF_SHOW_GRAMMAR") != nullptr)
        std::cerr << "grammar:\n" << generator.text << "input [" << input << "]\n";
    setShortCutsEnabled(true);
    std::string shortWay = runOnce(*script, translation, input, inPieces, width);
    setShortCutsEnabled(false);
    std::string longWay = runOnce(*script, translation, input, inPieces, width);
    setShortCutsEnabled(true);
    if (shortWay != longWay) {
        std::cerr << "grammar:\n"
                  << generator.text << "input [" << input << "]"
                  << (inPieces ? " in pieces of " + std::to_string(width) : std::string()) << "\nshort way:\n"
                  << shortWay << "\nlong way:\n"
                  << longWay << "\n";
        std::abort();
    }
    return 0;
}
