// Runs a grammar that uses the directives of every family (token readers,
// repetitions, jumps, try and catch, ratchet, insert and pushItem, generic
// and overloaded clauses, matching areas) over arbitrary input.
#include <memory>

#include "FuzzSupport.h"
#include "UtlException.h"
#include "bnf/DtaBNFScript.h"
#include "core/node/DtaScriptVariable.h"
#include "core/stream/UtlTextStream.h"

using namespace Quarnefold;

namespace {

const char* const grammar = R"(#noCase
#ignore ::= [' ' | '\t' | '\r' | '\n']*;
#matching(this.areas)
file ::= #ignore(C++) [statement]* #empty | #!ignore [#readByte:b]*;
statement ::=
      "let" #continue #readIdentifier:{"x", "y"}:this.kind #readIdentifier:name '=' value(this.vars[name]) ';'
    | "list" #continue list:this.list ';'
    | "str" #continue [#readCString:s | #readPythonString:s | #readAdaString:s | #readCChar:s] ';'
    | "num" #continue [#readNumeric:n | #readInteger:n] ';'
    | "skip" #readUptoIgnore:u #skipIgnore ';'
    | "id" #readCompleteIdentifier:c #check(c != "bad") ';'
    | "text" #readText("text") #readChars(2):two #readChar:one #moveAhead 'm' ';'
    | "eol" #!ignore [~'\n']* #EOL
    | "ratchet" #ratchet ';'
    | "try" #try 'a' 'b' #catch(err) ';'
    | "gen" generic<"a"> ';'
    | "jump" ->';'
    | "insert" #insert(this.inserted) #readIdentifier:this.inserted ';'
    | "push" #pushItem(this.pushed) #readIdentifier:this.pushed#back ';'
    | "brk" [#readIdentifier:w #check(w == "stop") #break]* ';'
    | "bytes" #!ignore #readBytes(2):bb ';'
    | 'a'..'f':range ['x']2..3 ['y']+ ['z']?  ';'
    | "junction" 'p' &| 'q' ';'
    ;
value(v : node) ::= #readInteger:v | '(' value(v) ')' | #readIdentifier:v => { set v = "id " + v; };
list : list ::= [#readInteger:list]+;
generic<k> ::= #readChar:c;
generic<"a"> ::= 'a' #super::generic<"a">;
)";

// Parses the grammar on the first call and hands out the same script on later ones, so that each
// further input costs only its own run. The call stands outside the target's try block: an
// exception from a grammar that does not parse leaves the target instead of passing for a refused
// input.
DtaBNFScript& parsedGrammar() {
    static std::unique_ptr<DtaBNFScript> script = [] {
        auto made = std::make_unique<DtaBNFScript>();
        UtlTextStream stream{std::string_view(grammar)};
        // The cast picks the base class's parseStream, which reads the grammar as a script; the
        // one of DtaBNFScript would run it over the stream.
        static_cast<DtaScript&>(*made).parseStream(stream);
        return made;
    }();
    return *script;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    fuzzing::enterScratchFolder();
    KXQuietOutput quiet;
    DtaBNFScript& script = parsedGrammar();
    // The script outlives the call but the tree does not: a new one for each input keeps nodes set
    // by one run out of the next.
    DtaScriptVariable tree(nullptr, "project");
    // Built from pointer and size, so NUL bytes in the input are kept and do not end the text.
    std::string text(fuzzing::textOf(data, size));
    try {
        script.generateString(text, tree);
    } catch (const UtlException&) {
        // A refused input is an answer.
    }
    return 0;
}
