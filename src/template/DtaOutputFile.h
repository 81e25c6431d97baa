// The writer of generated outputs. A generation opens on an output file: the
// former content of the file is loaded and its protected areas read, the new
// text is written into a stream that becomes the current output, and when the
// template is done the areas it did not place are appended, the new text is
// compared with the former one and the file is written only when something
// changed, through a temporary copy and the writefile and readonly hooks.
//
// Every open generation has its own state, stacked on the output file, so a
// template that re-enters its own script while a generation is open keeps
// the areas of each file apart. Every way out of a generation, failures
// included, puts back the current output, the active list and the depth, and
// forgets the areas read.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/node/DtaScriptVariable.h"
#include "template/DtaProtectedAreasBag.h"

namespace Quarnefold {

class DtaPatternScript;
class GrfAspectAdvice;
class GrfJointPoint;
struct DtaAspectAdvicesBag;
class UtlException;
class UtlTextStream;
struct DtaGeneration;

class DtaOutputFile {
public:
    /// What runs the template: answers its interruption code.
    using Body = std::function<int()>;
    /// Runs the template for one markup of an expansion: the markup's embedded
    /// script (empty: the template itself) and the output position of the markup.
    using MarkupBody = std::function<int(const std::string& scriptText, int position)>;

    /// Unless the project runs fast, a named copy of each new text is kept in
    /// the directory that TEMP, else TMP, names.
    explicit DtaOutputFile(DtaPatternScript* script = nullptr);
    ~DtaOutputFile();
    DtaOutputFile(const DtaOutputFile&) = delete;
    DtaOutputFile& operator=(const DtaOutputFile&) = delete;

    DtaPatternScript* getScript() const { return script_; }
    /// The template's file, written into generation headers and records.
    const std::string& getScriptFileName() const { return scriptFileName_; }
    void setScriptFileName(const std::string& name) { scriptFileName_ = name; }

    // --- opening and closing -----------------------------------------------------

    /// Opens a generation into `outputFile` (null: into a string) and answers
    /// its output stream. With `makeCurrent`, the current output goes into
    /// `previousOutput` and the new one takes its place. A former file that
    /// exists but cannot be read stops the generation, as does a directory;
    /// only a missing file counts as new.
    UtlTextStream* openGenerate(bool makeCurrent, const char* outputFile, UtlTextStream*& previousOutput);
    /// Opens a generation that appends to `outputFile`: no areas, no header.
    UtlTextStream* openAppend(bool makeCurrent, const char* outputFile, UtlTextStream*& previousOutput);
    /// Appends the unplaced areas, writes the file when it changed, and closes
    /// the generation; answers the generated text for a string (cut at its
    /// first NUL), else "".
    std::string closeGenerate(bool restoreOutput, const char* outputFile, UtlTextStream* previousOutput);
    /// Abandons the innermost generation without writing anything; with an
    /// exception, throws a copy of it. Answers "".
    std::string onCatchedException(bool restoreOutput, UtlTextStream* previousOutput,
                                   const UtlException* exception);

    // --- whole generations ---------------------------------------------------------

    /// Generates `outputFile` with `body`; answers its interruption code.
    int generate(const char* outputFile, const Body& body);
    /// `output` holds the former text on entry and the generated text on
    /// return; interruption codes 1 to 3 are answered as 0. The former text's
    /// protected areas are read only when `keepFormerAreas` is set, for a
    /// caller that regenerates a text it holds as a file would be.
    int generateString(std::string& output, const Body& body, bool keepFormerAreas = false);
    /// Regenerates the text after each markup of an existing file, keeping
    /// the rest of the file; answers the code of the last markup.
    int expand(const char* outputFile, const MarkupBody& body);

    // --- protected areas of the innermost generation ------------------------------

    /// Places the area at the output location. Throws "protected area called
    /// \"N\" has already been generated".
    void writeProtectedArea(const std::string& name);
    void populateProtectedArea(const std::string& name, const std::string& text);
    std::string getProtectedArea(const std::string& name);
    void setProtectedArea(const std::string& name, const std::string& text);
    bool removeProtectedArea(const std::string& name);
    void getProtectedAreaKeys(std::list<std::string>& names);
    void remainingProtectedAreas(std::list<std::string>& names);
    /// Places every area not placed yet at the end of the output, after the
    /// banner, then forgets them all.
    void appendRemainingProtectedAreas();

    /// The write-back of the innermost generation into `outputFile`.
    void writeGeneratedFile(const char* outputFile);

    // --- coverage -------------------------------------------------------------

    /// The node that output commands record their coverage into; it is held
    /// pinned, and once scripts removed it nothing is recorded any more.
    void setCoverageNode(DtaScriptVariable* node) {
        coverageNode_ = DtaNodePin(node);
        coverageSlot_ = node;
    }
    /// Where the commands parsed for this output file find the coverage node;
    /// the node stays pinned while it is there.
    DtaScriptVariable** getCoverageSlot() { return &coverageSlot_; }
    /// Null without coverage, or when the node was removed meanwhile.
    DtaScriptVariable* getCoverageNode() const;
    /// Appends an entry: `kind` ("R", "W", "I", "O" or "P") wrote text at
    /// `outputPosition`, by the command at `scriptLocation` (-1: unknown). The
    /// recorded output position is relative to the node's value.
    void recordCoverage(const char* kind, int scriptLocation, int outputPosition);
    /// Records `length` bytes put at `position` (negative: taken away): the
    /// entries from there on move by `length`, and the new one goes before them.
    void recordInsertion(const char* kind, int scriptLocation, int length, int position);

    // --- aspects ------------------------------------------------------------------

    /// Lists the advice under its kind, in parse order.
    void registerAdvice(GrfAspectAdvice* advice);
    /// Runs the advices of one kind whose pointcut matches; only the first
    /// "around" one runs. Answers whether one ran.
    bool applyAdvices(int kind, GrfJointPoint& jointPoint, DtaScriptVariable& context);
    bool applyBeforeAdvices(GrfJointPoint& jointPoint, DtaScriptVariable& context);
    bool applyAroundAdvices(GrfJointPoint& jointPoint, DtaScriptVariable& context);
    bool applyAfterAdvices(GrfJointPoint& jointPoint, DtaScriptVariable& context);
    bool applyBeforeIterationAdvices(GrfJointPoint& jointPoint, DtaScriptVariable& context);
    bool applyAroundIterationAdvices(GrfJointPoint& jointPoint, DtaScriptVariable& context);
    bool applyAfterIterationAdvices(GrfJointPoint& jointPoint, DtaScriptVariable& context);

    /// Whether a generation is open on this output file.
    bool isOpen() const { return !generations_.empty(); }

    // --- process-wide state ------------------------------------------------------

    /// Generations open at a time; it numbers the temporary copies.
    static int generationDepth;
    /// Generations that may be open at a time: the "-stack" limit.
    static int maximumDepth;
    /// The current output stream of the runtime; the runtime may point it at
    /// its own variable.
    static UtlTextStream*& currentOutput();
    static void setCurrentOutputSlot(UtlTextStream** slot);
    /// The output files whose output is current, innermost last; the runtime's
    /// area procedures act on the last one.
    static const std::vector<DtaOutputFile*>& activeOutputFiles();

private:
    /// With the report asking for the coverage of every output, a template
    /// without "#coverage" of its own records into the report's variable, under
    /// the file's canonical path; answers whether such a target was made.
    bool startTemplateCoverage(const std::string& canonicalPath);
    /// After a generation that succeeded: the target made for it goes, and the
    /// coverage of the template's own "#coverage" is copied for the report.
    void stopTemplateCoverage(bool& started, const std::string& canonicalPath);
    /// The target made for the report goes (every way out).
    void dropTemplateCoverage(bool& started);
    /// Runs the body of the innermost generation; an error abandons the
    /// generation and passes on.
    int runBody(const Body& body, UtlTextStream* previousOutput);
    static void checkDepth();
    /// Pushes an open generation; made current, its output becomes the
    /// current output and `previousOutput` receives the one it replaces.
    UtlTextStream* install(std::unique_ptr<DtaGeneration> generation, bool makeCurrent,
                           UtlTextStream*& previousOutput);
    DtaGeneration& innermost();
    /// Reads the areas again when the markers changed since they were read.
    void refreshAreas(DtaGeneration& generation);
    void writeArea(DtaGeneration& generation, const std::string& name);
    /// Puts back what the innermost generation installed and drops it.
    void finish(bool restoreOutput, UtlTextStream* previousOutput);
    /// Copies the former content into the output, each markup followed by
    /// its text generated anew; answers the code of the last markup.
    int expandMarkups(DtaGeneration& generation, const MarkupBody& body);
    void loadFormerContent(DtaGeneration& generation, const std::string& outputFile, bool forExpansion);
    void writeBack(DtaGeneration& generation, const std::string& outputFile);

    DtaPatternScript* script_;
    std::string scriptFileName_;
    std::vector<std::unique_ptr<DtaGeneration>> generations_;
    DtaNodePin coverageNode_;
    DtaScriptVariable* coverageSlot_ = nullptr;
    std::unique_ptr<DtaAspectAdvicesBag> advices_;
};

} // namespace Quarnefold
