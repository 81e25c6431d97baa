/*
 * Drives a generation from opening to closing and keeps the shared output state in step with it.
 * generate, generateString and expand push a DtaGeneration through install, run the template's
 * callback while its stream is current, then write the result and pop the entry through finish.
 * finish works on the back of generations_, so generations close in the reverse of the order they
 * opened. The current output, the active list and generationDepth are shared by all output files,
 * which is why errors after install go through finish before they travel on.
 */
#include "template/DtaOutputFile.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "UtlException.h"
#include "commands/ExprScriptVariable.h"
#include "commands/GrfCommand.h"
#include "commands/GrfFunction.h"
#include "core/files/CanonicalPath.h"
#include "core/project/DtaGlobalProject.h"
#include "core/project/GenerationHeader.h"
#include "core/stream/UtlTextStream.h"
#include "platform/FileSystem.h"
#include "platform/WorkingDirectory.h"
#include "template/Aspects.h"
#include "template/DtaGeneration.h"
#include "template/DtaPatternScript.h"
#include "template/DtaSharpTagsHandler.h"

namespace Quarnefold {

int DtaOutputFile::generationDepth = 0;
int DtaOutputFile::maximumDepth = 1000;

namespace {

UtlTextStream* ownCurrentOutput = nullptr;
UtlTextStream** currentOutputSlot = &ownCurrentOutput;
// Raw pointers; an output file whose script re-enters itself stands here once for each of its
// current generations.
std::vector<DtaOutputFile*> active;

/// The name under which the report records a generated file. Only a missing
/// name is looked up along the include paths: opening an existing one to test
/// it would block on a FIFO.
std::string canonicalPathOf(const std::string& name) {
    // A virtual file keeps its name. The test is repeated after the include-path search, since the
    // path found there may be virtual too. When the working directory cannot be read, the path
    // goes back as it is, without an error.
    if (UtlTextStream::existVirtualFile(name)) return name;
    std::string path = name;
    std::string found;
    if (!platform::existsPath(name) && UtlTextStream::existInputFileFromIncludePath(name, found))
        path = found;
    if (UtlTextStream::existVirtualFile(path)) return path;
    std::string directory;
    int error = 0;
    if (!platform::getCurrentDirectory(directory, error)) return path;
    return computeCanonicalPath(path, directory);
}

} // namespace

UtlTextStream*& DtaOutputFile::currentOutput() {
    return *currentOutputSlot;
}

void DtaOutputFile::setCurrentOutputSlot(UtlTextStream** slot) {
    // The stream held in the old slot is not carried over, and finish writes to whichever slot is
    // set at that time.
    currentOutputSlot = slot != nullptr ? slot : &ownCurrentOutput;
}

const std::vector<DtaOutputFile*>& DtaOutputFile::activeOutputFiles() {
    return active;
}

DtaOutputFile::DtaOutputFile(DtaPatternScript* script) : script_(script) {}

DtaOutputFile::~DtaOutputFile() {
    // An output file that dies with generations open (its script was freed by
    // a failure further up) must leave nothing of them installed.
    while (!generations_.empty())
        finish(generations_.back()->madeCurrent, generations_.back()->previousOutput);
}

void DtaOutputFile::finish(bool restoreOutput, UtlTextStream* previousOutput) {
    DtaGeneration& generation = *generations_.back();
    // Both conditions must hold: a generation that was never made current has no entry in the
    // active list, and erasing one for it would hit an outer generation of the same output file.
    if (restoreOutput && generation.madeCurrent) {
        currentOutput() = previousOutput;
        // The search runs from the back so that the innermost entry goes. next(found).base() is
        // the forward iterator to the element found: with active = {A, B, A} and this = A, index 2
        // is erased and {A, B} remains.
        auto found = std::find(active.rbegin(), active.rend(), this);
        if (found != active.rend()) active.erase(std::next(found).base());
    }
    --generationDepth;
    generations_.pop_back();
}

// The count covers all output files together: with a maximum of 1000 the check passes while 999
// generations are open and throws once 1000 are.
void DtaOutputFile::checkDepth() {
    // A template that generates itself would otherwise nest until the native stack ends.
    if (generationDepth >= maximumDepth)
        throw UtlException(
            "stack overflow! You may increase the stack reserved for function calls with option "
            "'-stack'.");
    // Under a huge "-stack" the native stack ends first.
    checkNativeStack();
}

UtlTextStream* DtaOutputFile::openGenerate(bool makeCurrent, const char* outputFile,
                                           UtlTextStream*& previousOutput) {
    checkDepth();
    auto generation = std::make_unique<DtaGeneration>();
    generation->output = std::make_unique<UtlTextStream>();
    if (outputFile != nullptr) {
        generation->toFile = true;
        generation->fileName = outputFile;
        generation->output->setFileName(outputFile);
        loadFormerContent(*generation, outputFile, false);
        generation->rescanFormerContent = true;
    } else {
        // A string generation gets an empty stream instead of none, because generateString writes
        // the former text into it without a null test.
        generation->formerContent = std::make_unique<UtlTextStream>();
    }
    generation->areaOutput = generation->output.get();
    // Must come before install, which can make this very stream the current output and so its own
    // owner.
    generation->output->setOwner(currentOutput());
    generation->headerCommentBegin = DtaGlobalProject::getInstance().getCommentBegin();
    generation->output->writeString(composeGenerationHeader(scriptFileName_));
    return install(std::move(generation), makeCurrent, previousOutput);
}

UtlTextStream* DtaOutputFile::openAppend(bool makeCurrent, const char* outputFile,
                                         UtlTextStream*& previousOutput) {
    auto generation = std::make_unique<DtaGeneration>();
    generation->headerCommentBegin = DtaGlobalProject::getInstance().getCommentBegin();
    generation->output = std::make_unique<UtlTextStream>();
    if (outputFile != nullptr) {
        generation->toFile = true;
        generation->fileName = outputFile;
        generation->output->setFileName(outputFile);
        loadFormerContent(*generation, outputFile, true);
        // New text follows the former content already in the output; without former content the
        // output starts empty.
        if (generation->formerContent != nullptr) generation->output->copy(*generation->formerContent, 0, -1);
    }
    generation->areaOutput = generation->output.get();
    return install(std::move(generation), makeCurrent, previousOutput);
}

UtlTextStream* DtaOutputFile::install(std::unique_ptr<DtaGeneration> generation, bool makeCurrent,
                                      UtlTextStream*& previousOutput) {
    // Taken before the move below empties the pointer. The generation keeps owning the stream, so
    // the answered pointer lasts only until finish.
    UtlTextStream* output = generation->output.get();
    generation->madeCurrent = makeCurrent;
    // Saved in every case for the destructor, while the caller's previousOutput is left untouched
    // unless the output is made current.
    generation->previousOutput = currentOutput();
    if (makeCurrent) {
        previousOutput = currentOutput();
        currentOutput() = output;
        active.push_back(this);
    }
    generation->depth = ++generationDepth;
    generations_.push_back(std::move(generation));
    return output;
}

std::string DtaOutputFile::closeGenerate(bool restoreOutput, const char* outputFile,
                                         UtlTextStream* previousOutput) {
    std::string result;
    try {
        DtaGeneration& generation = innermost();
        // The areas must be in the output before it is written, and the string must be copied
        // before finish destroys the stream.
        appendRemainingProtectedAreas();
        writeGeneratedFile(outputFile);
        if (outputFile == nullptr) {
            std::string_view text = generation.output->view();
            // Without a NUL, find answers npos, the largest size, and min picks the whole length.
            // For the five bytes "ab", NUL, "cd" it picks 2 and the result is "ab".
            result.assign(text.substr(0, std::min(text.size(), text.find('\0'))));
        }
        generation.output->close();
    } catch (...) {
        if (!generations_.empty()) finish(restoreOutput, previousOutput);
        throw;
    }
    finish(restoreOutput, previousOutput);
    return result;
}

std::string DtaOutputFile::onCatchedException(bool restoreOutput, UtlTextStream* previousOutput,
                                              const UtlException* exception) {
    if (!generations_.empty()) finish(restoreOutput, previousOutput);
    if (exception != nullptr) throw UtlException(exception->getTraceStack(), exception->getMessage(), false);
    return std::string();
}

namespace {

/// The report's variable of template coverage, an item per generated file.
const char* const templateCoverageVariable = "_FINAL_INFO_TEMPLATE_COVERAGE";
/// Report flags: the coverage that "#coverage" records, and that of every output.
constexpr int reportTemplateCoverage = 4;
// The flags are separate bits. With 4, a template's own coverage is copied at the end and a
// template without any gets none; with 16, only the latter gets a target; 20 does both.
constexpr int reportEveryOutputCoverage = 16;

/// Drops the target made for the report on every way out.
struct TemplateCoverageScope {
    // May run after stopTemplateCoverage has dropped the target already; dropTemplateCoverage
    // clears its flag first, so a second call does nothing.
    std::function<void()> drop;
    ~TemplateCoverageScope() { drop(); }
};

} // namespace

bool DtaOutputFile::startTemplateCoverage(const std::string& canonicalPath) {
    if (script_ == nullptr || script_->getCoverageTarget() != nullptr) return false;
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    if ((project.getReportFlags() & reportEveryOutputCoverage) == 0) return false;
    if (project.getGlobalVariable(templateCoverageVariable) == nullptr)
        project.setGlobalVariable(templateCoverageVariable, PARAMETER_NODE);
    auto target = std::make_unique<ExprScriptVariable>(templateCoverageVariable);
    target->setKey(std::make_unique<ExprScriptConstant>(canonicalPath));
    script_->setCoverageTarget(std::move(target));
    return true;
}

void DtaOutputFile::dropTemplateCoverage(bool& started) {
    if (!started) return;
    started = false;
    script_->setCoverageTarget(nullptr);
    setCoverageNode(nullptr);
}

void DtaOutputFile::stopTemplateCoverage(bool& started, const std::string& canonicalPath) {
    // A target made by startTemplateCoverage lies in the report's variable already, so only a
    // template's own coverage needs the copy below.
    if (started) return dropTemplateCoverage(started);
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    if (script_ == nullptr || script_->getCoverageTarget() == nullptr ||
        (project.getReportFlags() & reportTemplateCoverage) == 0)
        return;
    DtaScriptVariable* node = getCoverageNode();
    if (node == nullptr) return;
    DtaScriptVariable* coverage = project.getGlobalVariable(templateCoverageVariable);
    if (coverage == nullptr) coverage = &project.setGlobalVariable(templateCoverageVariable, PARAMETER_NODE);
    coverage->addItem(canonicalPath)->setAll(node, false);
}

int DtaOutputFile::runBody(const Body& body, UtlTextStream* previousOutput) {
    try {
        return body();
    } catch (const UtlException& error) {
        // Given an exception, onCatchedException throws, so this branch ends here; given null it
        // returns, and the rethrow below passes on the original error.
        onCatchedException(true, previousOutput, &error);
    } catch (...) {
        onCatchedException(true, previousOutput, nullptr);
        throw;
    }
    return 0;
}

int DtaOutputFile::generate(const char* outputFile, const Body& body) {
    if (outputFile == nullptr)
        throw UtlException("internal error in 'DtaOutputFile::generate()': no output file");
    std::string canonicalPath = canonicalPathOf(outputFile);
    bool coverage = startTemplateCoverage(canonicalPath);
    // The lambda refers to coverage, which is declared first and therefore still exists when the
    // scope's destructor runs.
    TemplateCoverageScope coverageScope{[&] { dropTemplateCoverage(coverage); }};
    UtlTextStream* previous = nullptr;
    openGenerate(true, outputFile, previous);
    int code = runBody(body, previous);
    closeGenerate(true, outputFile, previous);
    // A failing body or write-back throws past this point, so neither the coverage copy nor the
    // generated-file record is made for it.
    stopTemplateCoverage(coverage, canonicalPath);
    if (!canonicalPath.empty() && !scriptFileName_.empty())
        DtaGlobalProject::getInstance().addGeneratedFile(canonicalPath, scriptFileName_);
    return code;
}

int DtaOutputFile::generateString(std::string& output, const Body& body, bool keepFormerAreas) {
    UtlTextStream* previous = nullptr;
    openGenerate(true, nullptr, previous);
    // The reference survives nested generations: the vector may move its unique_ptrs, but not the
    // objects they own.
    DtaGeneration& generation = *generations_.back();
    if (!output.empty()) generation.formerContent->writeString(output);
    // A script's variable is no former file: what it held last time must not
    // come back as areas and a banner.
    if (keepFormerAreas && !output.empty()) {
        // Notes the markers in force for this reading, against which a later change of markers can
        // be told.
        generation.areasReadWith = DtaMarkerSettings::current();
        try {
            generation.areas.recoverProtectedAreas(*generation.formerContent);
        } catch (const UtlException& error) {
            onCatchedException(true, previous, &error);
        }
        generation.formerContent->setInputLocation(0);
    }
    int code = runBody(body, previous);
    if (code >= 1 && code <= 3) code = 0;
    // The caller's string is replaced only here, so a failing body leaves the former text in it.
    output = closeGenerate(true, nullptr, previous);
    return code;
}

int DtaOutputFile::expand(const char* outputFile, const MarkupBody& body) {
    if (outputFile == nullptr)
        throw UtlException("internal error in 'DtaOutputFile::expand()': no output file");
    checkDepth();
    std::string canonicalPath = canonicalPathOf(outputFile);
    bool coverage = startTemplateCoverage(canonicalPath);
    TemplateCoverageScope coverageScope{[&] { dropTemplateCoverage(coverage); }};
    auto owned = std::make_unique<DtaGeneration>();
    owned->toFile = true;
    owned->fileName = outputFile;
    loadFormerContent(*owned, outputFile, true);
    // Thrown before install, so there is no generation to undo yet.
    if (owned->formerContent == nullptr)
        throw UtlException("unable to open marked file \"" + std::string(outputFile) + "\"");
    owned->headerCommentBegin = DtaGlobalProject::getInstance().getCommentBegin();
    owned->output = std::make_unique<UtlTextStream>();
    owned->output->setFileName(outputFile);
    owned->areaOutput = owned->output.get();
    UtlTextStream* previous = nullptr;
    install(std::move(owned), true, previous);
    DtaGeneration& generation = *generations_.back();
    int code = 0;
    try {
        code = expandMarkups(generation, body);
        // Written back under its canonical path, which the writefile hook sees.
        writeGeneratedFile(canonicalPath.empty() ? outputFile : canonicalPath.c_str());
        generation.output->close();
    } catch (const UtlException& error) {
        // Ends the generation before the message is composed; the reference to it must not be used
        // from here on.
        finish(true, previous);
        std::string script = scriptFileName_.empty() ? std::string("(unknown)") : scriptFileName_;
        throw UtlException(error.getTraceStack(),
                           "\"" + script + "\":" + UtlTextStream::endOfLine + error.getMessage(), false);
    } catch (...) {
        finish(true, previous);
        throw;
    }
    // Calls finish directly instead of closeGenerate, so this method does not append the areas
    // left unplaced.
    finish(true, previous);
    stopTemplateCoverage(coverage, canonicalPath);
    if (!canonicalPath.empty() && !scriptFileName_.empty())
        DtaGlobalProject::getInstance().addGeneratedFile(canonicalPath, scriptFileName_);
    return code;
}

} // namespace Quarnefold
