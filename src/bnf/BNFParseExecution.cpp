// Running a grammar: the three entry points (a file, a text, an open
// stream), the run itself with its fresh parse state, the matching areas and
// the tree stored afterwards, the parse coverage of the execution report, and
// the error that points into the input.
#include <utility>

#include "KXRuntime.h"
#include "bnf/ASTBuilder.h"
#include "bnf/Clauses.h"
#include "bnf/DtaBNFScript.h"
#include "commands/VariableLookup.h"
#include "core/context/KXExecutionContext.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "platform/FileSystem.h"

namespace Quarnefold {

namespace {

// Two bits of the project's report flags. Bit 32 covers file inputs whose run stores nothing of
// its own; bit 8 covers runs that have a matching variable. execute() makes sure that one run is
// never entered under both.
constexpr int COVERAGE_OF_EVERY_INPUT = 32;
constexpr int COVERAGE_BY_MATCHING = 8;
const char* const PARSE_COVERAGE = "_FINAL_INFO_PARSE_COVERAGE";

// Creates the global as a parameter node on first use, so callers get a reference and need no null
// test.
DtaScriptVariable& parseCoverage() {
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    DtaScriptVariable* global = project.getGlobalVariable(PARSE_COVERAGE);
    return global != nullptr ? *global : project.setGlobalVariable(PARSE_COVERAGE, PARAMETER_NODE);
}

/// The name of a found input: canonical unless it is a virtual file.
std::string foundName(const std::string& name) {
    // A name that the include path search does not find comes back unchanged; no error is raised
    // here.
    std::string found;
    if (!UtlTextStream::existInputFileFromIncludePath(name, found)) return name;
    if (UtlTextStream::existVirtualFile(found)) return found;
    return KXRuntime::canonizePath(found);
}

} // namespace

// A null inputFile runs as an empty name. The null output stream makes outputMark() answer -1 and
// writeBinaryData() return at once, so implicit copying writes nothing during a parse.
int DtaBNFScript::generate(const char* inputFile, DtaScriptVariable& thisNode) {
    KXOutputStreamSwitch noOutput(nullptr);
    parsingRules_ = true;
    inputName_ = foundName(inputFile != nullptr ? inputFile : "");
    inputIsFile_ = true;
    inputStream_ = nullptr;
    int code = execute(thisNode);
    // Reached after a BNF_NO_MATCH as well, but not when execute() throws.
    if (getFilenamePtr() != nullptr)
        DtaGlobalProject::getInstance().addParsedFile(inputName_, getFilenamePtr());
    return code;
}

// inputName_ holds the whole text here, not a name. Only inputIsFile_ tells execute() which of the
// two it is.
int DtaBNFScript::generateString(std::string& text, DtaScriptVariable& thisNode) {
    KXOutputStreamSwitch noOutput(nullptr);
    parsingRules_ = true;
    inputName_ = text;
    inputIsFile_ = false;
    inputStream_ = nullptr;
    return execute(thisNode);
}

// The stream stays the caller's. The other two entry points reset inputStream_ to null because
// execute() looks at it before inputIsFile_ and would read this stream instead of their input.
int DtaBNFScript::parseStream(UtlTextStream& input, DtaScriptVariable& thisNode) {
    KXOutputStreamSwitch noOutput(nullptr);
    parsingRules_ = true;
    inputName_.clear();
    inputIsFile_ = false;
    inputStream_ = &input;
    return execute(thisNode);
}

// Only leaves a note: execute() reads and clears the flag once the grammar has returned.
void KXRuntime::entryRuleDidNotMatch() {
    DtaBNFScript::compiledEntryFailed_ = true;
}

// Picks the input, runs the grammar, then stores areas and tree while the run state still exists.
// Opening a stream happens before the try block, so an error raised there keeps its own message
// without a location.
int DtaBNFScript::execute(DtaScriptVariable& thisNode) {
    std::unique_ptr<UtlTextStream> owned;
    UtlTextStream* input = inputStream_;
    if (input == nullptr) {
        if (inputIsFile_) {
            owned = std::make_unique<UtlTextStream>(inputName_, UtlTextStream::READ_FILE |
                                                                    UtlTextStream::SEARCH_INCLUDE_PATHS);
        } else {
            owned = std::make_unique<UtlTextStream>(std::string_view(inputName_));
        }
        input = owned.get();
    }
    // What the run is asked to store, decided afresh by each run.
    const ExprScriptVariable* matching = matchingVariable_.get();
    std::unique_ptr<ExprScriptVariable> coverage;
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    // Applies only when the run would store nothing else; a matching or tree variable of its own
    // switches it off.
    if ((project.getReportFlags() & COVERAGE_OF_EVERY_INPUT) != 0 && inputIsFile_ && matching == nullptr &&
        buildASTVariable_ == nullptr) {
        // Called for its side effect: the global must exist before insertVariable() resolves the
        // same name below. The key is the input name, so each file gets an entry of its own.
        parseCoverage();
        coverage = std::make_unique<ExprScriptVariable>(PARSE_COVERAGE);
        coverage->setKey(std::make_unique<ExprScriptConstant>(inputName_));
        matching = coverage.get();
    }
    int line = 0;
    int column = 0;
    try {
        KXInputStreamSwitch installed(input);
        BNFParseRun run(grammar_);
        // Must be set before the grammar runs, since openArea() answers -1 and records nothing
        // without it.
        run.state().recordAreas = matching != nullptr || buildASTVariable_ != nullptr;
        int code = 0;
        try {
            // Both are reset first: a run that throws then leaves lastRunMatched_ false, and a
            // flag from an earlier run is not taken for this one's answer. A code of 0 with
            // compiledEntryFailed_ set still counts as no match.
            lastRunMatched_ = false;
            compiledEntryFailed_ = false;
            code = DtaPatternScript::execute(thisNode);
            // A compiled grammar tells its failed entry rule through the runtime;
            // an inner run has read and cleared its own answer by now.
            lastRunMatched_ = code != BNF_NO_MATCH && !std::exchange(compiledEntryFailed_, false);
            // Does not depend on lastRunMatched_: whatever areas are still recorded after a failed
            // entry rule are stored too.
            if (run.state().recordAreas) {
                KXThisTreeSwitch thisScope(&thisNode);
                std::vector<const BNFClause*> rules = getAllClauses();
                if (matching != nullptr) {
                    if (DtaScriptVariable* target = insertVariable(thisNode, *matching))
                        storeMatchingAreas(*target, rules, run.state());
                }
                if (buildASTVariable_ != nullptr) {
                    if (DtaScriptVariable* target = insertVariable(thisNode, *buildASTVariable_)) {
                        BNFRuleCallTable table = collectRuleCalls(rules);
                        writeRules(table, *target);
                        buildAST(table, *target, run.state(), *input);
                    }
                }
                // With `coverage` set, the areas have already gone to the global through
                // `matching`, so this test avoids a second entry. For a text input the item is
                // named by the text itself.
                if (coverage == nullptr && (project.getReportFlags() & COVERAGE_BY_MATCHING) != 0 &&
                    matching != nullptr) {
                    DtaScriptVariable* item = parseCoverage().addItem(inputName_);
                    storeMatchingAreas(*item, rules, run.state());
                }
            }
        } catch (...) {
            // The position is read here, before the outer handler, because `run` and `installed`
            // are destroyed on the way there.
            line = input->getLineNumber();
            column = input->getColumnNumber();
            throw;
        }
        return code;
    } catch (const UtlException& error) {
        std::string location;
        const std::string& eol = UtlTextStream::endOfLine;
        if (inputIsFile_) {
            location = inputName_ + "(" + std::to_string(line) + "," + std::to_string(column) + "):";
        } else if (inputStream_ == nullptr && !inputName_.empty()) {
            location = eol + "----------------- content -----------------" + eol + inputName_ + eol +
                       "-------------------------------------------" + eol + "line " + std::to_string(line) +
                       ", col " + std::to_string(column) + ":";
        }
        throw UtlException(error.getTraceStack(), location + eol + error.getMessage(), false);
    }
}

} // namespace Quarnefold
