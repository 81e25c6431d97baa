/*
 * Measures a run: openSession clears the counters, executes its children under a timer and then
 * reports on the console or in an HTML page. During the run the hooks only count executions and
 * time function calls on the commands themselves. The figures are gathered afterwards by walking
 * the command trees, once for each script as it finishes and once for this context's own block,
 * and are merged before the report. The walk's callback receives nothing but the command, so
 * collect passes it the target through the variable `collecting`.
 */
#include "tools/GrfQuantifyExecution.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "UtlException.h"
#include "bnf/Clauses.h"
#include "bnf/DtaBNFScript.h"
#include "commands/Builtin.h"
#include "commands/ExprScriptFunction.h"
#include "core/context/Tracing.h"
#include "core/files/FileOpeners.h"
#include "core/text/Ascii.h"
#include "core/text/UtlTimer.h"
#include "tools/SourceText.h"

namespace Quarnefold {

namespace {

// Rounds down, so 2 of 3 gives 66 and 100 means that every command ran. The 64-bit product matters
// from about 21 million commands on, where covered * 100 no longer fits an int. A total of zero
// gives 0.
int percentage(int covered, int total) {
    if (total <= 0) return 0;
    return static_cast<int>(static_cast<std::int64_t>(covered) * 100 / total);
}

// Gives 1 for 0 to 9, 2 for 10 to 99 and so on; the report uses it to line up the counts.
int decimalDigits(int value) {
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

// Letter case is ignored, so "report.HTM" passes. The size is compared first because the unsigned
// subtraction would wrap on a name shorter than the suffix.
bool hasHTMLExtension(const std::string& file) {
    auto endsWith = [&file](std::string_view suffix) {
        return file.size() >= suffix.size() &&
               Ascii::equalsIgnoreCase(std::string_view(file).substr(file.size() - suffix.size()), suffix);
    };
    return endsWith(".html") || endsWith(".htm");
}

// Picks a colour on a scale from blue for few runs to red for the most, relative to max. Count
// must lie between 0 and max; the test for 0 comes first and also covers a max of 0, which has no
// row.
const char* colourOf(int count, int max) {
    if (count == 0) return "#808080";
    static const char* const rows[5][5] = {
        {"#ff0000"},
        {"#0000ff", "#ff0000"},
        {"#0000ff", "#ffff00", "#ff0000"},
        {"#0000ff", "#ffff00", "#ff8000", "#ff0000"},
        {"#0000ff", "#00ff00", "#ffff00", "#ff8000", "#ff0000"},
    };
    // Up to five distinct counts have a row of their own, so the highest count is red in each: max
    // 3 and count 2 gives the second entry of the third row.
    if (max <= 5) return rows[max - 1][count - 1];
    static const char* const six[6] = {"#0000ff", "#00ff00", "#ffff00", "#ff8000", "#ff00ff", "#ff0000"};
    // Splits 1 to max into six equal bands. With max 12 a band is 2 wide: counts 1 and 2 give
    // index 0, count 3 gives 1 and count 12 gives 5.
    auto index = static_cast<int>(static_cast<double>(count - 1) / (static_cast<double>(max) / 6.0));
    return six[std::clamp(index, 0, 5)];
}

// Works in one pass, so the ampersands it writes are not escaped again. Quotes stay as they are,
// which suits text between tags but not attribute values.
void appendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
}

// Leaves the heading row open: the caller may add further cells and has to write the closing tag
// of the row itself.
void appendTableHead(std::string& out, const char* width, const char* first, const char* firstWidth,
                     const char* secondWidth) {
    out += std::string("<TABLE BORDER CELLSPACING=1 CELLPADDING=7 WIDTH=") + width + ">\n";
    out += "  <TR>\n";
    out += std::string("    <TD WIDTH=\"") + firstWidth +
           "\" VALIGN=\"TOP\"><B><FONT SIZE=3><P ALIGN=\"CENTER\">" + first + "</B></FONT></TD>\n";
    out += std::string("    <TD WIDTH=\"") + secondWidth +
           "\" VALIGN=\"TOP\"><B><FONT SIZE=3><P ALIGN=\"CENTER\">Occurence</B></FONT></TD>\n";
}

void appendCountTable(std::string& out, const char* title, const char* first,
                      const std::vector<std::pair<std::string, int>>& rows) {
    out += std::string("<H1>") + title + "</H1>\n";
    appendTableHead(out, "360", first, "69%", "31%");
    // Two columns are enough here, so the row left open by appendTableHead is closed at once.
    out += "  </TR>\n";
    for (const auto& [name, count] : rows) {
        out += "  <TR>\n";
        out += "    <TD WIDTH=\"69%\" VALIGN=\"TOP\"><B><FONT SIZE=2><P>" + name + "(...) </B></FONT></TD>\n";
        out += "    <TD WIDTH=\"31%\" VALIGN=\"TOP\"><FONT SIZE=2><P>" + std::to_string(count) +
               "</FONT></TD>\n";
        out += "  </TR>\n";
    }
    out += "</TABLE>\n";
}

// The blanks that begin a line, as the browser keeps them.
std::size_t appendIndentation(std::string& out, std::string_view line) {
    std::size_t i = 0;
    for (; i < line.size() && (line[i] == ' ' || line[i] == '\t'); ++i)
        out += line[i] == ' ' ? "&nbsp;" : "&nbsp;&nbsp;&nbsp;&nbsp;";
    // The offset of the first character that is not a blank. The caller escapes only from there,
    // as the entities written above would be spoilt by appendEscaped.
    return i;
}

// Reads the counters of the function register, which openSession sets to zero before the run, and
// leaves out functions that were not called.
std::vector<std::pair<std::string, int>> calledPredefinedFunctions() {
    std::vector<std::pair<std::string, int>> called;
    for (const Builtin* row : ExprScriptFunction::getFunctionRegister())
        if (row->counter != 0) called.emplace_back(row->name, row->counter);
    return called;
}

// The statistics that `collectStatistics` fills during one walk.
GrfQuantifyExecution::Statistics* collecting = nullptr;

} // namespace

// Procedure counts and command totals add up across scripts, whereas a user function or a location
// already present takes the other side's figure instead of a sum.
void GrfQuantifyExecution::Statistics::merge(const Statistics& other) {
    for (const auto& [name, count] : other.procedures)
        procedures[name] += count;
    for (const auto& [file, records] : other.userFunctions)
        for (const auto& [name, record] : records)
            userFunctions[file][name] = record;
    for (const auto& [file, entries] : other.coverage)
        for (const auto& [location, count] : entries)
            coverage[file][location] = count;
    coveredCommands += other.coveredCommands;
    totalCommands += other.totalCommands;
}

GrfQuantifyExecution::GrfQuantifyExecution(GrfBlock* parent, ExprPtr reportFile)
    : GrfExecutionContext(parent), htmlFile_(std::move(reportFile)) {}

GrfQuantifyExecution::~GrfQuantifyExecution() = default;

// The report is made only after a run that ends without an exception; otherwise the exception goes
// on to the caller and nothing is collected from this block.
int GrfQuantifyExecution::openSession(DtaScriptVariable& visibility) {
    traceLine("-- quantify session --");
    std::string file;
    int code = INTERRUPTION_NONE;
    try {
        procedures_.clear();
        userFunctions_.clear();
        scripts_.clear();
        activations_.clear();
        ExprScriptFunction::clearCounters();
        coveredCommands_ = 0;
        totalCommands_ = 0;
        if (htmlFile_) {
            // The name is evaluated and checked before the children run, so that a wrong extension
            // fails at once and not after a long execution.
            file = htmlFile_->getValue(visibility);
            if (!hasHTMLExtension(file))
                throw UtlException("HTML file must have extension '.htm' or '.html'");
        }
        UtlTimer timer;
        // Only the children are timed; collecting and reporting stay outside the figure.
        timer.start();
        code = executeChildren(visibility);
        timer.stop();
        traceLine("quantify execution time = " + std::to_string(timer.getTimeInMillis()) + "ms");
    } catch (UtlException&) {
        traceLine("-- quantify session interrupted by an exception --");
        throw;
    }
    // The block of this context comes first, then the figures put aside for each script that ran
    // below it.
    Statistics statistics = collect(*this);
    for (const auto& [block, script] : scripts_)
        statistics.merge(script);
    scripts_.clear();
    procedures_ = std::move(statistics.procedures);
    userFunctions_ = std::move(statistics.userFunctions);
    // Copied entry by entry, not moved like the maps above: a location already in coverage_ takes
    // the new count and the others stay.
    for (const auto& [name, entries] : statistics.coverage)
        for (const auto& [location, count] : entries)
            coverage_[name][location] = count;
    coveredCommands_ = statistics.coveredCommands;
    totalCommands_ = statistics.totalCommands;
    if (htmlFile_)
        generateHTMLFile(file, visibility);
    else
        displayResults(visibility);
    traceLine("-- end of quantify session --");
    return code;
}

void GrfQuantifyExecution::handleBeforeExecution(GrfCommand* command, DtaScriptVariable& visibility) {
    GrfExecutionContext::handleBeforeExecution(command, visibility);
    // Counted before the execution, so a command that throws still counts as covered.
    command->incrementExecutionCount();
}

void GrfQuantifyExecution::handleAfterException(GrfCommand* command, DtaScriptVariable&, UtlException&) {
    auto found = activations_.find(command);
    // A function left by an exception is closed here like one that returns. Otherwise its
    // activation count would stay above zero and its timer would not be started by later calls.
    if (found != activations_.end() && found->second > 0) handleEndingFunction(command);
}

void GrfQuantifyExecution::handleStartingFunction(GrfCommand* callee) {
    GrfExecutionContext::handleStartingFunction(callee);
    // Only the outermost activation starts the timer. In a recursion three deep the count goes 1,
    // 2, 3 and back to 0, and the whole is measured as one interval instead of three overlapping
    // ones.
    if (activations_[callee]++ == 0) callee->startTimer();
}

void GrfQuantifyExecution::handleEndingFunction(GrfCommand* callee) {
    auto found = activations_.find(callee);
    // An end without a matching start leaves the count and the timer alone; the base class is told
    // in both cases.
    if (found != activations_.end() && found->second > 0 && --found->second == 0) callee->stopTimer();
    GrfExecutionContext::handleEndingFunction(callee);
}

void GrfQuantifyExecution::handleAfterScriptExecution(GrfBlock& rootBlock, DtaScriptVariable&) {
    // The commands keep counting over the runs of one script, so its latest
    // figures hold every run.
    scripts_[&rootBlock] = collect(rootBlock);
}

// Copies the figures out of a command tree, so the result can be used without going back to the
// block.
GrfQuantifyExecution::Statistics GrfQuantifyExecution::collect(GrfBlock& block) {
    Statistics statistics;
    // The previous target is restored on the way out, even by an exception, so `collecting` never
    // keeps pointing at the local statistics after they are gone.
    Statistics* outer = collecting;
    collecting = &statistics;
    struct Restore {
        Statistics* outer;
        ~Restore() { collecting = outer; }
    } restore{outer};
    block.applyRecursively(collectStatistics);
    // A grammar's rules belong to its script, not to its root block.
    if (const auto* grammar = dynamic_cast<const DtaBNFScript*>(block.getScript()))
        for (const auto& [name, rules] : grammar->getProductionRules())
            for (BNFClause* rule : rules)
                rule->applyRecursively(collectStatistics);
    return statistics;
}

// Sorts each command that the walk meets: named ones go to the procedures or to the user
// functions, and all of them count for the coverage as well.
void GrfQuantifyExecution::collectStatistics(GrfCommand* command) {
    if (collecting == nullptr) return;
    if (command->getFunctionName() != nullptr) {
        if (command->isPredefinedProcedure())
            registerProcedure(*collecting, command);
        else
            registerUserFunction(*collecting, command);
    }
    registerCoverage(*collecting, command);
}

void GrfQuantifyExecution::registerProcedure(Statistics& statistics, GrfCommand* command) {
    // Each call in a script is a command of its own, so the counts are summed by name: two calls
    // run 3 and 4 times give 7. No source file is needed here, unlike in the two methods below.
    statistics.procedures[command->getFunctionName()] += command->getExecutionCount();
}

void GrfQuantifyExecution::registerUserFunction(Statistics& statistics, GrfCommand* command) {
    if (command->getSourceFile() == nullptr) return;
    FunctionRecord& record = statistics.userFunctions[command->getSourceFile()][command->getFunctionName()];
    // An empty name marks a record just created. The location stays that of the first command met,
    // while the count and time below are taken from the latest one.
    if (record.name.empty()) {
        record.name = command->getFunctionName();
        record.file = command->getSourceFile();
        record.location = command->getSourceLocation();
    }
    record.occurrences = command->getExecutionCount();
    record.timeInMillis = command->getTimeInMillis();
}

void GrfQuantifyExecution::registerCoverage(Statistics& statistics, GrfCommand* command) {
    if (command->getSourceFile() == nullptr) return;
    // Totals count commands, but the map keeps one count per location: when two commands share a
    // location, both enter the percentage and the one visited last gives the count shown.
    ++statistics.totalCommands;
    if (command->getExecutionCount() > 0) ++statistics.coveredCommands;
    statistics.coverage[command->getSourceFile()][command->getSourceLocation()] =
        command->getExecutionCount();
}

void GrfQuantifyExecution::displayResults(DtaScriptVariable&) {
    if (!userFunctions_.empty()) {
        traceLine("User defined functions:");
        for (const auto& [file, records] : userFunctions_) {
            // Opened only to turn offsets into line numbers; when the file cannot be read, the
            // functions are still listed, without a line.
            SourceText source(file);
            for (const auto& [name, record] : records) {
                traceText("  " + name + "(...) file \"" + file);
                if (source.isOpen())
                    traceText("\" at " + std::to_string(source.getLineNumber(record.location)));
                else
                    traceText("\"");
                traceLine(": " + std::to_string(record.occurrences) + " occurences in " +
                          std::to_string(record.timeInMillis) + "ms");
            }
        }
    }
    traceLine("Predefined functions:");
    // The heading above is written even when no predefined function was called, while the HTML
    // page drops the whole table.
    for (const auto& [name, count] : calledPredefinedFunctions()) {
        traceText("  " + name + "(...): ");
        traceLine(std::to_string(count) + " occurrences");
    }
    if (!procedures_.empty()) {
        traceLine("Procedures:");
        for (const auto& [name, count] : procedures_) {
            traceText("  " + name + "(...): ");
            traceLine(std::to_string(count) + " occurrences");
        }
    }
    traceLine("Covered source code: " + std::to_string(percentage(coveredCommands_, totalCommands_)) + "%");
}

// Builds the page in memory and writes it in one go. Each source file is printed line by line,
// with the count of its least executed command in front and a colour relative to the busiest
// command of that file.
void GrfQuantifyExecution::generateHTMLFile(const std::string& file, DtaScriptVariable&) {
    platform::File output = createIOFileStream(file, true);
    traceLine("Generating HTML file \"" + file + "\"");
    std::string out = "<HTML>\n<HEAD>\n<TITLE>Covered source code</TITLE>\n</HEAD>\n<BODY>\n";
    auto functions = calledPredefinedFunctions();
    if (!functions.empty()) appendCountTable(out, "Predefined functions:", "Function name", functions);
    if (!procedures_.empty())
        appendCountTable(out, "Procedures:", "Instruction name", {procedures_.begin(), procedures_.end()});
    for (const auto& [name, entries] : coverage_) {
        SourceText source(name);
        // A source that cannot be opened is left out of the page, though its commands still count
        // in the final percentage.
        if (!source.isOpen()) continue;
        out += "<H1>File \"" + name + "\":</H1>\n";
        auto records = userFunctions_.find(name);
        if (records != userFunctions_.end() && !records->second.empty()) {
            appendTableHead(out, "480", "User defined function", "60%", "20%");
            out += "    <TD WIDTH=\"20%\" VALIGN=\"TOP\"><B><FONT SIZE=3><P ALIGN=\"CENTER\">Time in "
                   "ms</B></FONT></TD>\n";
            out += "  </TR>\n";
            for (const auto& [function, record] : records->second) {
                out += "  <TR>\n";
                out += "    <TD WIDTH=\"60%\" VALIGN=\"TOP\"><B><FONT SIZE=2><P>" + function + "(...) at " +
                       std::to_string(source.getLineNumber(record.location)) + "</B></FONT></TD>\n";
                out += "    <TD WIDTH=\"20%\" VALIGN=\"TOP\"><FONT SIZE=2><P>" +
                       std::to_string(record.occurrences) + "</FONT></TD>\n";
                out += "    <TD WIDTH=\"20%\" VALIGN=\"TOP\"><FONT SIZE=2><P>" +
                       std::to_string(record.timeInMillis) + "</FONT></TD>\n";
                out += "  </TR>\n";
            }
            out += "</TABLE>\n";
        }
        int max = 0;
        for (const auto& [location, count] : entries)
            max = std::max(max, count);
        // Sets the width of the count column: a line without a count gets as many blanks as the
        // widest count has digits, plus two for the brackets.
        const int maxDigits = decimalDigits(max);
        std::string pad;
        for (int i = 0; i < maxDigits; ++i)
            pad += "&nbsp;";
        const std::string& text = source.text();
        const auto& starts = source.lineStarts();
        // One iterator serves the whole file and only moves forward, which relies on the entries
        // being ordered by location like the lines.
        auto entry = entries.begin();
        for (std::size_t line = 0; line < starts.size(); ++line) {
            std::size_t begin = starts[line];
            std::size_t next = line + 1 < starts.size() ? starts[line + 1] : text.size();
            while (entry != entries.end() && entry->first < static_cast<std::int64_t>(begin))
                ++entry;
            // One more than max stands for "no command starts on this line", a value that no real
            // count can reach.
            int smallest = max + 1;
            for (; entry != entries.end() && entry->first < static_cast<std::int64_t>(next); ++entry)
                smallest = std::min(smallest, entry->second);
            std::string_view content(text.data() + begin, next - begin);
            // The line feed goes first and then the carriage return, so both kinds of line ending
            // are stripped.
            if (!content.empty() && content.back() == '\n') content.remove_suffix(1);
            if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
            out += "<FONT FACE=\"Courier New\" SIZE=2><BR>";
            // Zero fails this test too, so a line that was not run shows no number and is told
            // apart by its colour alone. With a max of 120, a count of 7 gets two blanks after the
            // bracket, then "7]".
            if (smallest >= 1 && smallest <= max) {
                out += '[';
                for (int i = decimalDigits(smallest); i < maxDigits; ++i)
                    out += "&nbsp;";
                out += std::to_string(smallest) + "]";
            } else {
                out += "&nbsp;&nbsp;" + pad;
            }
            out += "</FONT>";
            // A line on which no command starts, such as a comment or a lone brace, is printed
            // plain; the others are bold and coloured, grey for 0.
            if (smallest == max + 1) {
                std::size_t rest = appendIndentation(out, content);
                out += "<FONT SIZE=2>";
                appendEscaped(out, content.substr(rest));
                out += "</FONT>";
            } else {
                out += std::string("<B><FONT SIZE=2 COLOR=\"") + colourOf(smallest, max) + "\">";
                std::size_t rest = appendIndentation(out, content);
                appendEscaped(out, content.substr(rest));
                out += "</B></FONT>";
            }
            out += "\n";
        }
    }
    out += "<H1>Covered source code: <FONT COLOR=\"#ff0000\">" +
           std::to_string(percentage(coveredCommands_, totalCommands_)) + "%</FONT></H1>\n";
    out += "</BODY>\n</HTML>\n";
    int error = 0;
    bool written = output.writeAll(out, error);
    // The file is closed even after a failed write, as close is evaluated first, and a failure of
    // either one raises the exception.
    if (!output.close(error) || !written) throw UtlException("Unable to create file \"" + file + "\"");
}

} // namespace Quarnefold
