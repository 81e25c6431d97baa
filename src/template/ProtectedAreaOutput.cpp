// Placing protected areas in the output of the innermost generation.
#include "UtlException.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "template/ConditionalLines.h"
#include "template/DtaGeneration.h"
#include "template/DtaOutputFile.h"
#include "template/DtaSharpTagsHandler.h"

namespace Quarnefold {

namespace {

constexpr const char* BANNER[] = {
    "*********************************************************************",
    " Please find below the protected areas that the template-based script",
    " leading the generation hasn't recognized.",
    "*********************************************************************",
};

// The end delimiter is kept in two forms. In DOS mode with a comment end of "\n", end stays "\n"
// while markerEnd becomes "\r\n"; in every other case the two are equal.
DtaCommentDelimiters projectDelimiters() {
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    DtaCommentDelimiters comments{project.getCommentBegin(), project.getCommentEnd(), std::string()};
    comments.markerEnd = (project.getTextMode() == DtaGlobalProject::DOS_MODE && comments.end == "\n")
                             ? std::string("\r\n")
                             : comments.end;
    return comments;
}

// A property whose value is empty counts as not set.
bool propertySet(std::string_view name) {
    return !DtaGlobalProject::getInstance().getProperty(std::string(name)).empty();
}

/// Text read back from the former file goes out as it was: the indentation in
/// force applies to what the template writes, not to the user's lines.
void writeVerbatim(UtlTextStream& output, const std::string& text) {
    // One character of indentation is one level: with two tabs in force, the size is 2 and the
    // same 2 levels are restored after the write.
    int tabs = static_cast<int>(output.getIndentation().size());
    if (tabs == 0) {
        output.writeString(text);
        return;
    }
    // Indentation is only ever made of tabs, so it can be taken off and put back.
    output.decrementIndentLevel(-1);
    output.writeString(text);
    output.incrementIndentLevel(tabs);
}

} // namespace

// A snapshot of the project settings that decide how area markers are read. refreshAreas compares
// it with the one stored in the generation to detect a change made by the script.
DtaMarkerSettings DtaMarkerSettings::current() {
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    return {project.getCommentBegin(), project.getCommentEnd(), project.getCurrentGenerationTagsHandler(),
            project.getTextMode()};
}

// Generations nest, and the last one opened is the one that area operations act on.
DtaGeneration& DtaOutputFile::innermost() {
    if (generations_.empty()) throw UtlException("no generation is open on this output file");
    return *generations_.back();
}

// Scripts can change the comment delimiters or text mode halfway through a generation, so the
// operations below call this before touching the areas. The former content is scanned again only
// if the settings differ from those of the last reading.
void DtaOutputFile::refreshAreas(DtaGeneration& generation) {
    if (!generation.rescanFormerContent || generation.formerContent == nullptr) return;
    DtaMarkerSettings now = DtaMarkerSettings::current();
    if (now == generation.areasReadWith) return;
    // Stored before the scan, so a scan that throws is not repeated under the same settings.
    generation.areasReadWith = now;
    try {
        generation.areas.recoverMissingProtectedAreas(*generation.formerContent);
    } catch (const UtlException& error) {
        // Adds the file name to the message while keeping the trace of the original error.
        throw UtlException(error.getTraceStack(), generation.fileName + ", " + error.getMessage(), false);
    }
}

// Writes begin marker, text and end marker to areaOutput, which during markup expansion is the
// stream of the current markup rather than the file's output. An area with empty text still gets
// both markers.
void DtaOutputFile::writeArea(DtaGeneration& generation, const std::string& name) {
    DtaProtectedArea& area = generation.areas.useProtectedArea(name);
    UtlTextStream& output = *generation.areaOutput;
    // No input stream is needed, as this handler only writes markers.
    DtaSharpTagsHandler handler(nullptr);
    handler->writeProtectBegin(output, name, area);
    if (!area.text.empty()) {
        DtaCommentDelimiters comments = projectDelimiters();
        std::string text;
        // An area without defines is unconditional. One whose condition fails keeps its text as
        // commented-out lines, so the user's code survives in the file.
        if (area.defines.empty() || conditionHolds(area.defines, propertySet)) {
            text = resolveConditionalLines(area.text, comments, propertySet);
        } else {
            // The copies made while the condition held go with it.
            text = commentOutLines(dropTemporaryCopies(area.text, comments), area.defines, comments);
        }
        if (area.recovered) {
            writeVerbatim(output, text);
        } else {
            // Text that was not recovered from the former file follows the indentation in force.
            output.writeString(text);
        }
    }
    handler->writeProtectEnd(output, name, area);
}

void DtaOutputFile::writeProtectedArea(const std::string& name) {
    DtaGeneration& generation = innermost();
    refreshAreas(generation);
    writeArea(generation, name);
}

void DtaOutputFile::populateProtectedArea(const std::string& name, const std::string& text) {
    DtaGeneration& generation = innermost();
    refreshAreas(generation);
    // Set after the refresh and before the write, so the given text is what writeArea finds.
    generation.areas.setProtectedArea(name, text);
    writeArea(generation, name);
}

std::string DtaOutputFile::getProtectedArea(const std::string& name) {
    DtaGeneration& generation = innermost();
    refreshAreas(generation);
    return generation.areas.getProtectedArea(name);
}

// Only stores the text; nothing reaches the output until the area is written.
void DtaOutputFile::setProtectedArea(const std::string& name, const std::string& text) {
    DtaGeneration& generation = innermost();
    refreshAreas(generation);
    generation.areas.setProtectedArea(name, text);
}

bool DtaOutputFile::removeProtectedArea(const std::string& name) {
    DtaGeneration& generation = innermost();
    refreshAreas(generation);
    return generation.areas.removeProtectedArea(name);
}

void DtaOutputFile::getProtectedAreaKeys(std::list<std::string>& names) {
    DtaGeneration& generation = innermost();
    refreshAreas(generation);
    generation.areas.getProtectedAreaKeys(names);
}

void DtaOutputFile::remainingProtectedAreas(std::list<std::string>& names) {
    DtaGeneration& generation = innermost();
    refreshAreas(generation);
    generation.areas.remainingProtectedAreas(names);
}

// Called during markup expansion once the body has run, so areas that the script left unwritten
// land before the markup's end instead of being lost.
void DtaOutputFile::appendRemainingProtectedAreas() {
    DtaGeneration& generation = innermost();
    refreshAreas(generation);
    std::list<std::string> remaining;
    generation.areas.remainingProtectedAreas(remaining);
    if (!remaining.empty()) {
        UtlTextStream& output = *generation.areaOutput;
        // After setOutputLocation the output location may lie anywhere: the
        // areas go at the end, never over generated text.
        output.setOutputLocation(output.getSize());
        DtaCommentDelimiters comments = projectDelimiters();
        // Each banner line is a comment of its own: with begin "//" and end "\n" in DOS mode,
        // every line starts with "//" and ends with "\r\n".
        for (const char* line : BANNER) {
            output.writeString(comments.begin);
            output.writeString(line);
            output.writeString(comments.markerEnd);
        }
        // Walks a list of names collected beforehand, so writing an area cannot disturb the
        // iteration.
        for (const std::string& name : remaining)
            writeArea(generation, name);
    }
    // Cleared even when nothing remained, so no area of this text carries over to what follows.
    generation.areas.clear();
}

} // namespace Quarnefold
