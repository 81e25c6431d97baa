// The report that "-report" asks for: the files that templates wrote and that
// parse scripts scanned during the run, each with its scripts, and on request
// the coverage that was recorded for each of them.
#include <set>
#include <string>
#include <string_view>

#include "KXRuntime.h"
#include "core/node/DtaArrayContainer.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "tools/DtaCommandScript.h"

namespace Quarnefold {

namespace {

constexpr int reportGeneratedFiles = 1;
constexpr int reportParsedFiles = 2;
constexpr int reportTemplateCoverage = 4;
constexpr int reportParseCoverage = 8;

std::string quoted(const std::string& text) {
    return "\"" + KXRuntime::composeCLikeString(text) + "\"";
}

// The item of a global array keyed by a file name, null when either is missing.
DtaScriptVariable* coverageItem(const char* global, const std::string& file) {
    DtaScriptVariable* variable = DtaGlobalProject::getInstance().getGlobalVariable(global);
    return variable == nullptr ? nullptr : variable->getArrayNodeFromKey(file);
}

// Each piece of output text as its output position, its kind and its template
// position, eight to a line.
void writeTemplateCoverage(UtlTextStream& report, DtaScriptVariable* fileItem) {
    if (fileItem == nullptr) return;
    DtaArrayContainer* entries = fileItem->getArray();
    if (entries == nullptr) return;
    int written = 0;
    for (DtaScriptVariable* entry : *entries) {
        DtaScriptVariable* output = entry->getAttribute(std::string_view("output"));
        DtaScriptVariable* script = entry->getAttribute(std::string_view("script"));
        if (output == nullptr || script == nullptr) continue;
        std::string text(output->getValueView());
        text += entry->getValueView();
        text += script->getValueView();
        text += ' ';
        report.writeString(text);
        if (++written % 8 == 0) report.writeEndl();
    }
}

// One line per matching area, "signature [begin, end]", in the order of the
// areas and of the ends of each, from the first area up to the first area that
// begins where that one ends.
void writeMatchingAreas(UtlTextStream& report, DtaArrayContainer& areas) {
    bool first = true;
    std::string_view end;
    for (DtaScriptVariable* area : areas) {
        if (!first && area->getNameView() == end) return;
        DtaScriptVariable* begin = area->getAttribute(std::string_view("begin"));
        DtaArrayContainer* ends = begin == nullptr ? nullptr : begin->getArray();
        if (ends == nullptr || ends->empty()) {
            if (first) return;
            continue;
        }
        for (DtaScriptVariable* element : *ends) {
            if (!first && area->getNameView() == end) return;
            std::string line;
            if (DtaArrayContainer* rules = element->getArray(); rules != nullptr && !rules->empty())
                line = rules->at(0)->getValueView();
            line += " [";
            line += area->getNameView();
            line += ", ";
            line += element->getNameView();
            line += "]";
            report.writeString(line);
            report.writeEndl();
            if (first) end = element->getNameView();
            first = false;
        }
    }
}

/// A file of the report and the scripts that generated or parsed it: " = "
/// and the script for one, else a block of them. `margin` begins each line,
/// after the stream's own indentation.
void writeFileAndScripts(UtlTextStream& report, const std::string& margin, const std::string& file,
                         const std::set<std::string>& scripts) {
    report.writeString(margin + quoted(file));
    if (scripts.size() == 1) {
        report.writeString(" = " + quoted(*scripts.begin()));
        return;
    }
    report.writeString("{");
    report.writeEndl();
    for (const std::string& script : scripts) {
        report.writeString(margin + "\t" + quoted(script));
        report.writeEndl();
    }
    report.writeString(margin + "}");
}

} // namespace

void DtaCommandScript::writeExecutionReport() {
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    const int flags = project.getReportFlags();
    UtlTextStream report(2000000);
    if ((flags & reportGeneratedFiles) != 0) {
        report.writeString("generated_files {");
        report.writeEndl();
        for (const auto& [file, scripts] : project.getGeneratedFiles()) {
            writeFileAndScripts(report, "\t", file, scripts);
            if ((flags & reportTemplateCoverage) != 0) {
                report.writeString(" {");
                report.writeEndl();
                report.incrementIndentLevel();
                writeTemplateCoverage(report, coverageItem("_FINAL_INFO_TEMPLATE_COVERAGE", file));
                report.decrementIndentLevel();
                report.writeString("}");
            }
            report.writeEndl();
        }
        report.writeString("}");
        report.writeEndl();
    }
    if ((flags & reportParsedFiles) != 0) {
        report.writeString("parsed_files {");
        report.writeEndl();
        report.incrementIndentLevel();
        for (const auto& [file, scripts] : project.getParsedFiles()) {
            writeFileAndScripts(report, "", file, scripts);
            if ((flags & reportParseCoverage) != 0) {
                report.writeString(" {");
                report.writeEndl();
                report.incrementIndentLevel();
                if (DtaScriptVariable* item = coverageItem("_FINAL_INFO_PARSE_COVERAGE", file)) {
                    DtaScriptVariable* areas = item->getAttribute(std::string_view("areas"));
                    if (DtaArrayContainer* array = areas == nullptr ? nullptr : areas->getArray())
                        writeMatchingAreas(report, *array);
                }
                report.decrementIndentLevel();
                report.writeString("}");
            }
            report.writeEndl();
        }
        report.decrementIndentLevel();
        report.writeString("}");
        report.writeEndl();
    }
    report.saveIntoFile(project.getReportFile(), true);
}

} // namespace Quarnefold
