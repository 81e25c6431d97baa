#include "template/TemplateCommands.h"

#include "UtlException.h"
#include "commands/VariableLookup.h"
#include "core/context/KXExecutionContext.h"
#include "core/node/DtaScriptVariable.h"
#include "core/stream/UtlTextStream.h"
#include "template/DtaOutputFile.h"
#include "template/DtaPatternScript.h"

namespace Quarnefold {

int GrfText::executeInternal(DtaScriptVariable&) {
    UtlTextStream* output = KXExecutionContext::getOutputStream();
    if (output == nullptr) throw UtlException("no output is being generated for the text of a template");
    if (coverage_ != nullptr && *coverage_->getCoverageSlot() != nullptr)
        coverage_->recordCoverage("R", getSourceLocation(), output->getOutputLocation());
    output->writeBinaryData(text_.data(), static_cast<int>(text_.size()));
    return INTERRUPTION_NONE;
}

namespace {

/// The script's temporary output file for the duration of a block.
class TemporaryOutputFile {
public:
    explicit TemporaryOutputFile(DtaPatternScript& script)
        : script_(script), file_(&script), previous_(script.swapOutputFile(&file_)) {
        file_.setScriptFileName(previous_->getScriptFileName());
    }
    ~TemporaryOutputFile() { script_.swapOutputFile(previous_); }
    TemporaryOutputFile(const TemporaryOutputFile&) = delete;
    TemporaryOutputFile& operator=(const TemporaryOutputFile&) = delete;
    DtaOutputFile& file() { return file_; }

private:
    DtaPatternScript& script_;
    DtaOutputFile file_;
    DtaOutputFile* previous_;
};

[[noreturn]] void missingArgument(const char* modifier) {
    throw UtlException(std::string("statement modifier '") + modifier +
                       "' needs its argument in parentheses");
}

/// Opens with `open`, runs the body, closes; the output and the active list
/// are put back on every way out.
template <class Open>
int runRedirected(DtaOutputFile& file, const char* fileName, Open open, GrfBlock& body,
                  DtaScriptVariable& visibility, std::string* text) {
    UtlTextStream* previous = nullptr;
    open(file, fileName, previous);
    int code = 0;
    try {
        code = body.GrfBlock::executeInternal(visibility);
    } catch (const UtlException& error) {
        file.onCatchedException(true, previous, &error);
    } catch (...) {
        file.onCatchedException(true, previous, nullptr);
        throw;
    }
    std::string result = file.closeGenerate(true, fileName, previous);
    if (text != nullptr) *text = std::move(result);
    return code;
}

} // namespace

int GrfGeneratedFile::executeInternal(DtaScriptVariable& visibility) {
    if (!argument_) missingArgument("generated_file");
    TemporaryOutputFile temporary(*script_);
    std::string fileName = argument_->getValue(visibility);
    return runRedirected(
        temporary.file(), fileName.c_str(),
        [](DtaOutputFile& file, const char* name, UtlTextStream*& previous) {
            file.openGenerate(true, name, previous);
        },
        *this, visibility, nullptr);
}

int GrfAppendedFile::executeInternal(DtaScriptVariable& visibility) {
    if (!argument_) missingArgument("appended_file");
    TemporaryOutputFile temporary(*script_);
    std::string fileName = argument_->getValue(visibility);
    return runRedirected(
        temporary.file(), fileName.c_str(),
        [](DtaOutputFile& file, const char* name, UtlTextStream*& previous) {
            file.openAppend(true, name, previous);
        },
        *this, visibility, nullptr);
}

int GrfGeneratedString::executeInternal(DtaScriptVariable& visibility) {
    const ExprScriptVariable* path = argument_ ? argument_->asVariable() : nullptr;
    if (path == nullptr) missingArgument("generated_string");
    // Held by a pin: a body that removes the node loses the text instead of
    // writing into freed memory.
    DtaNodePin target(getExistingVariable(visibility, *path));
    TemporaryOutputFile temporary(*script_);
    std::string text;
    int code = runRedirected(
        temporary.file(), nullptr,
        [](DtaOutputFile& file, const char*, UtlTextStream*& previous) {
            file.openGenerate(true, nullptr, previous);
        },
        *this, visibility, &text);
    if (target && !target->isRemoved()) target->setValue(text);
    return code;
}

} // namespace Quarnefold
