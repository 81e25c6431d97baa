// The report that "-report" asks for: the files that templates wrote and that
// parse scripts scanned during the run, each with its scripts, and on request
// the coverage that was recorded for each of them.
#include <set>
#include <string>
#include <string_view>
#include <vector>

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

// The walk over the stored areas of one input file: the "areas" array, its
// current item and the current item of that area's "begin" array. Moving to
// the next area forgets the "begin" position.
class AreaCursor {
public:
    explicit AreaCursor(const DtaArrayContainer& areas) : areas_(areas) {}

    bool exhausted() const { return area_ >= areas_.size(); }
    std::string_view areaKey() const { return areas_.at(area_)->getNameView(); }
    void nextArea() {
        ++area_;
        end_ = 0;
    }

    /// The current "begin" item of the current area, null when there is none left.
    DtaScriptVariable* element() const {
        if (exhausted()) return nullptr;
        DtaScriptVariable* begin = areas_.at(area_)->getAttribute(std::string_view("begin"));
        DtaArrayContainer* ends = begin == nullptr ? nullptr : begin->getArray();
        return ends == nullptr ? nullptr : ends->atOrNull(end_);
    }
    /// Past the current "begin" item; past the area once its items are done.
    void nextElement() {
        DtaArrayContainer* ends = areas_.at(area_)->getAttribute(std::string_view("begin"))->getArray();
        if (++end_ >= ends->size()) nextArea();
    }

private:
    const DtaArrayContainer& areas_;
    int area_ = 0;
    int end_ = 0;
};

// Writes "signature [begin, end]" for the cursor's current element and moves
// past it; false, writing nothing, when the cursor has no element there.
bool writeArea(UtlTextStream& report, AreaCursor& cursor, std::string& end) {
    DtaScriptVariable* element = cursor.element();
    if (element == nullptr) return false;
    std::string line;
    if (DtaArrayContainer* rules = element->getArray(); rules != nullptr && !rules->empty())
        line = rules->at(0)->getValueView(); // the rule's entry, through the reference
    line += " [";
    line += cursor.areaKey();
    line += ", ";
    line += element->getNameView();
    line += "]";
    report.writeString(line);
    report.writeEndl();
    end = element->getNameView();
    cursor.nextElement();
    return true;
}

// One line per matching area, in the order of the "areas" array and of the
// ends of each: an area is written, then the areas that follow it up to the
// position where it ends, each of which does the same for its own end. The
// recursion of that walk is kept on a stack of end positions, since a deep
// grammar nests its areas as deep as its rules.
void writeMatchingAreas(UtlTextStream& report, const DtaArrayContainer& areas) {
    AreaCursor cursor(areas);
    std::vector<std::string> ends(1);
    if (!writeArea(report, cursor, ends.back()) || cursor.exhausted()) return;
    while (!ends.empty()) {
        const std::string& end = ends.back();
        if (cursor.exhausted() || cursor.areaKey() == end) {
            ends.pop_back();
            continue;
        }
        std::string inner;
        if (writeArea(report, cursor, inner)) {
            if (!cursor.exhausted()) ends.push_back(std::move(inner));
            continue;
        }
        // Nothing begins at this area: it only ends areas.
        cursor.nextArea();
        if (cursor.exhausted()) ends.pop_back();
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
