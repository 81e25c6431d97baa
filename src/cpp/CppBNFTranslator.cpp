/*
 * Turns a parsed grammar into the header and body of a C++ class in which a rule's definition
 * becomes a static function that returns whether it matched. `translate` names the rules, collects
 * their functions and the statements of `run` in separate buffers, and then joins the pieces. The
 * directives share one generated flag, `_compilerClauseSuccess`, and a number `n` that ties their
 * generated variables together. A typical one calls `start` to keep its positions, writes its
 * test, binds, and then calls `failure` and `copyWhenMatched` in that order.
 */
#include "cpp/CppBNFTranslator.h"
#include "UtlException.h"
#include "bnf/Clauses.h"
#include "bnf/Composites.h"
#include "bnf/Control.h"
#include "bnf/DtaBNFScript.h"
#include "bnf/Literals.h"
#include "bnf/TokenReaders.h"
#include "commands/ControlStatements.h"
#include "commands/GrfPredefinedProcedure.h"
#include "core/text/Ascii.h"
#include "template/TemplateCommands.h"
#include <algorithm>

namespace Quarnefold {

CppBNFTranslator::CppBNFTranslator(CppCompileContext& context, const DtaBNFScript& grammar,
                                   CppCompileContext::Unit& unit, std::set<std::string>& globals)
    : CppScriptTranslator(context, grammar, unit, globals), grammar_(grammar) {}

void translateGrammarUnit(CppCompileContext& context, const DtaBNFScript& grammar,
                          CppCompileContext::Unit& unit, std::set<std::string>& globals) {
    CppBNFTranslator(context, grammar, unit, globals).translate();
}

// The name is qualified with the unit's class because `run`, which belongs to another class, may
// call rules too. The names must have been given by `nameClauses` before.
std::string CppBNFTranslator::clauseName(const BNFClause& clause) const {
    auto found = clauseNames_.find(&clause);
    if (found == clauseNames_.end()) refuse("call of the rule '" + clause.getName() + "'");
    return unit_.className + "::" + found->second;
}

// --- the unit ---

void CppBNFTranslator::translate() {
    const GrfBlock& root = grammar_.getBlock();
    // Makes `rewind` also clear the recorded areas of an attempt that failed.
    matching_ = grammar_.getMatchingVariable() != nullptr;
    if (grammar_.getBuildASTVariable() != nullptr) refuse("#buildAST");
    const BNFGrammarState& settings = const_cast<DtaBNFScript&>(grammar_).getGrammar();
    if (settings.trace) refuse("#trace");
    collectGlobals(root);

    // Names first: a rule may call one written after it.
    nameClauses();
    std::string functions;
    std::string declarations;
    grammarFunctions(functions, declarations);
    // Generated lines go to the buffer that `out_` points to. It is a local, as is the one for
    // `run` further down, so nothing may be written through `out_` after this method ends.
    out_ = &functions;
    for (const auto& [name, clauses] : grammar_.getProductionRules()) {
        for (const BNFClause* clause : clauses) {
            // A redefined rule has a chain of definitions. Each gets its own function, declared
            // with the parameters of the clause that heads the chain.
            for (const BNFClause* definition = clause; definition != nullptr;
                 definition = definition->getNewerDefinition()) {
                clauseFunction(*definition, *clause);
                declarations +=
                    "\t\tstatic bool " + clauseNames_[definition] + "(" + parameters(*clause, true) + ");\n";
            }
            if (dispatchable_.count(clause)) dispatcher(*clause, 0, declarations);
        }
    }
    for (const auto& [main, superDepth] : superDispatchers_)
        dispatcher(*main, superDepth, declarations);

    std::string run;
    out_ = &run;
    // `run` starts with one empty scope, so names declared while translating the rules do not
    // reach it.
    scopes_.assign(1, {});
    indent_ = "\t";
    for (const std::string& g : globals_)
        line("_compilerGlobals::" + CppCompileContext::convertToCppVariable(g) + ".initialize(" + literal(g) +
             ".c_str());");
    line("{");
    open();
    commands(root);
    close();
    line("}");

    const std::string& id = unit_.className;
    std::string& h = unit_.header;
    h = "#ifndef _" + id + "_h_\n#define _" + id + "_h_\n\n";
    h += "#include <string>\n#include \"CppParsingTree.h\"\n#include \"KXExternalHandling.h\"\n";
    h += "#include \"KXRuntime.h\"\n\n";
    h += "class " + id + " {\n\tpublic:\n\t\tstatic unsigned long _compilerCodeRuns;\n" + declarations +
         "};\n";
    h += "\n// global variables:\nnamespace _compilerGlobals {\n";
    for (const std::string& g : globals_)
        h += "\textern Quarnefold::CppParsingTree_global " + CppCompileContext::convertToCppVariable(g) +
             ";\n";
    h += "}\n\n";
    h += "class Execute" + id + " : public Quarnefold::EXECUTE_FUNCTION {\n\tpublic:\n\t\tstatic Execute" +
         id + "& instance();\n\t\tvirtual void run();\n};\n\n#endif\n";

    std::string& b = unit_.body;
    b = "#include <string>\n#include \"UtlException.h\"\n#include \"KXRuntime.h\"\n\n";
    b += "#include \"" + unit_.baseName + ".h\"\n";
    b += includedHeaders();
    b += "\nusing namespace Quarnefold;\n\n";
    b += globalDefinitions();
    // What the interpreter counts as script code run: an iteration that ran
    // some does not end a repetition, even when it read nothing.
    b += "unsigned long " + id + "::_compilerCodeRuns = 0;\n\n";
    b += functions;
    b += "Execute" + id + "& Execute" + id + "::instance() {\n\tstatic Execute" + id +
         " theInstance;\n\treturn theInstance;\n}\n\n";
    b += "void Execute" + id + "::run() {\n" + run + "}\n";
    // The leader of -parseBNF or -translate is the program, run in that mode.
    if (unit_.isMain()) b += "\n\n" + programEntry();
}

// --- the shape every directive shares ---

void CppBNFTranslator::comment(const GrfCommand& directive) {
    // The text may hold line ends and a final backslash, which would turn
    // the rest of it into code.
    std::string text = directive.toString();
    // A line end becomes `\x0A` and a backslash `\x5C`, so the comment cannot end in a backslash.
    // Bytes from 128 up stay as they are.
    std::string safe;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127 || c == '\\')
            safe += "\\x" + std::string(1, "0123456789ABCDEF"[byte >> 4]) + "0123456789ABCDEF"[byte & 15];
        else
            safe += c;
    }
    line("// " + safe);
}

// Nests the elements instead of listing them: for `a b c` the code of `b` stands in an `if` on the
// flag, and that of `c` in another `if` inside it. After a failure nothing more of the block runs
// and the flag stays false. An empty block writes nothing and leaves the flag as it was, so
// callers that want a match then set it to true first.
void CppBNFTranslator::sequence(const GrfBlock& block) {
    int framed = block.hasLocalVariables() ? 1 : 0;
    localBlocks_ += framed;
    const GrfBlock* outer = elements_;
    elements_ = &block;
    int opened = 0;
    for (int i = 0; i < block.getCommandCount(); ++i) {
        if (i > 0) {
            line("if (_compilerClauseSuccess) {");
            open();
            ++opened;
        }
        at(*block.getCommand(i));
        block.getCommand(i)->accept(*this);
    }
    for (; opened > 0; --opened) {
        close();
        line("}");
    }
    elements_ = outer;
    localBlocks_ -= framed;
}

// Keeps the position before skipping, since a failure has to give back the ignorable text as well.
// The second variable is the output position to return to, negative if nothing is being copied.
// `rewind` and `copyWhenMatched` rebuild both names from `n`.
std::string CppBNFTranslator::start(int n) {
    std::string location = "_compilerClauseLocation_" + std::to_string(n);
    line("int " + location + " = KXRuntime::getInputLocation();");
    line("int _compilerClauseImplicitCopy_" + std::to_string(n) + " = theEnvironment.skipEmptyChars();");
    return location;
}

// Declares the same two variables as `start`, but without a skip.
void CppBNFTranslator::mark(int n) {
    std::string number = std::to_string(n);
    line("int _compilerClauseLocation_" + number + " = KXRuntime::getInputLocation();");
    line("int _compilerClauseImplicitCopy_" + number +
         " = theEnvironment.implicitCopy() ? KXRuntime::getOutputLocation() : -1;");
}

// In continue mode a mismatch throws, so nothing is put back. Otherwise input and output return to
// where the directive began, and the flag stays false for the code around.
void CppBNFTranslator::failure(const GrfCommand& directive, bool continueMode, int n) {
    if (continueMode) {
        line("if (!_compilerClauseSuccess) {");
        line("\tKXRuntime::throwBNFExecutionError(" + literal(directive.toString()) + ", NULL);");
        line("}");
        return;
    }
    braced("if (!_compilerClauseSuccess) {", [&] { rewind(n); });
}

void CppBNFTranslator::rewind(int n) {
    std::string number = std::to_string(n);
    // What the attempt matched leaves the recorded areas too.
    if (matching_)
        line("_compilerClauseMatching.purgeChildsAfterPosition(_compilerClauseLocation_" + number + ");");
    putBack("_compilerClauseLocation_" + number, "_compilerClauseImplicitCopy_" + number);
}

// With a copy position of 120 and an output grown to 134, the last 14 characters go. A negative
// position leaves the output alone.
void CppBNFTranslator::putBack(const std::string& location, const std::string& copy) {
    line("KXRuntime::setInputLocation(" + location + ");");
    line("if (" + copy + " >= 0) KXRuntime::resizeOutputStream(" + copy + ");");
}

// Begins with `else`, so it must be written directly after `failure`, whose `if` it continues; a
// line between the two would break the generated code.
void CppBNFTranslator::copyWhenMatched(int n, const std::string& data) {
    line("else if (_compilerClauseImplicitCopy_" + std::to_string(n) +
         " >= 0) theEnvironment.writeBinaryData(" + data + ");");
}

void CppBNFTranslator::bindWhenMatched(const BNFBinding& binding, const std::string& value) {
    if (binding.isSet()) whenMatched([&] { bind(binding, value); });
}

// Returns the rest of a condition already begun: the constants `a` and `b` give ` && (c == 97 || c
// == 98)`. Only a constant's first byte counts, taken as unsigned to agree with `readCharAsInt`.
// An empty list adds nothing, whereas a list of empty constants gives `false`, which no byte
// passes.
std::string CppBNFTranslator::byteChoices(const BNFConstants& constants, const std::string& c) {
    if (constants.empty()) return std::string();
    std::string any;
    for (const std::string& constant : constants.list())
        if (!constant.empty())
            any += (any.empty() ? "" : " || ") + c +
                   " == " + std::to_string(static_cast<unsigned char>(constant[0]));
    return " && (" + (any.empty() ? std::string("false") : any) + ")";
}

// A list binding is tested first and so wins over concatenation; without either, the value
// replaces the old one.
void CppBNFTranslator::bind(const BNFBinding& binding, const std::string& value) {
    if (!binding.isSet()) return;
    std::string target = node(*binding.variable(), true);
    if (binding.returnType() == LIST_CLAUSE_RETURN_TYPE)
        line("(void)" + target + ".pushItem(" + value + ");");
    else if (binding.concatenates())
        line(target + ".concatenateValue(" + value + ");");
    else
        line(target + ".setValue(" + value + ");");
}

// Returns comparisons joined by `||`. An empty list gives an empty text, which would leave the
// generated assignment without a right side, so callers test `empty()` first.
std::string CppBNFTranslator::constantTest(const BNFConstants& constants, const std::string& text,
                                           bool noCase) {
    std::string test;
    for (const std::string& constant : constants.list()) {
        if (!test.empty()) test += " || ";
        test += noCase ? "(stricmp(" + text + ".c_str(), " + literal(constant) + ".c_str()) == 0)"
                       : "(" + text + " == " + literal(constant) + ")";
    }
    return test;
}

void CppBNFTranslator::visit(const GrfBlock& block) {
    // The redirections are no plain braces.
    if (auto* redirected = dynamic_cast<const GrfRedirectionBlock*>(&block)) {
        redirection(*redirected);
        return;
    }
    CppScriptTranslator::visit(block);
}

void CppBNFTranslator::redirectedBody(const GrfBlock& block) {
    // In a rule the block holds the elements after the directive, which stop
    // at the first failure; statements leave the flag as it is, and only
    // statements declare locals of the block.
    if (clause_ == nullptr || block.hasLocalVariables()) {
        CppScriptTranslator::redirectedBody(block);
        return;
    }
    sequence(block);
}

void CppBNFTranslator::visit(const GrfReturn& statement) {
    if (clause_ != nullptr) refuse("return inside a rule");
    CppScriptTranslator::visit(statement);
}

std::string CppBNFTranslator::leave() const {
    // A rule's action holds no `return`, so no walk in it comes back with
    // the code of one; the line stays only because the walk's form has it.
    bool inLambda = std::any_of(loops_.begin(), loops_.end(), [](Loop loop) { return loop != Loop::Native; });
    if (clause_ != nullptr && function_ == nullptr && !inLambda)
        return "throw UtlException(\"return inside a rule\");";
    return CppScriptTranslator::leave();
}

std::string CppBNFTranslator::jump(bool isBreak) const {
    // Outside any loop, a jump in a rule's action ends the action as a failed
    // match, which a C++ statement cannot do from the middle of the action.
    if (clause_ != nullptr && function_ == nullptr && loops_.empty())
        refuse(std::string(isBreak ? "break" : "continue") + " outside a loop in the action of a rule");
    return CppScriptTranslator::jump(isBreak);
}

void CppBNFTranslator::visit(const GrfPredefinedProcedure& statement) {
    // A jump that ends the text would end the rule's action, where a jump
    // decides the match.
    if (clause_ != nullptr && std::string_view(statement.getRow().name) == "executeString")
        refuse("executeString inside a rule");
    CppScriptTranslator::visit(statement);
}

} // namespace Quarnefold
