#include "template/TemplateCommands.h"

#include "KXRuntime.h"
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

enum class CoveredWay { write, writeOnce, insert, insertOnce, insertFloating, insertOnceFloating, overwrite };

struct CoveredProcedure {
    std::string_view name;
    CoveredWay way;
    const char* kind;
};

constexpr CoveredProcedure coveredProcedures[] = {
    {"writeText", CoveredWay::write, "W"},
    {"writeBytes", CoveredWay::write, "W"},
    {"writeTextOnce", CoveredWay::writeOnce, "W"},
    {"setProtectedArea", CoveredWay::write, "P"},
    {"populateProtectedArea", CoveredWay::write, "P"},
    {"insertText", CoveredWay::insert, "I"},
    {"insertTextOnce", CoveredWay::insertOnce, "I"},
    {"insertTextToFloatingLocation", CoveredWay::insertFloating, "I"},
    {"insertTextOnceToFloatingLocation", CoveredWay::insertOnceFloating, "I"},
    {"overwritePortion", CoveredWay::overwrite, "O"},
};

const CoveredProcedure* findCovered(std::string_view name) {
    for (const CoveredProcedure& p : coveredProcedures)
        if (p.name == name) return &p;
    return nullptr;
}

UtlTextStream& coveredOutput() {
    UtlTextStream* output = KXExecutionContext::getOutputStream();
    if (output == nullptr) throw UtlException("no output is being generated");
    return *output;
}

} // namespace

GrfCoveredOutputProcedure::GrfCoveredOutputProcedure(const Builtin& row, DtaOutputFile* coverage)
    : GrfPredefinedProcedure(row), coverage_(coverage) {}

bool GrfCoveredOutputProcedure::recordsCoverage(std::string_view name) {
    return findCovered(name) != nullptr;
}

int GrfCoveredOutputProcedure::executeInternal(DtaScriptVariable& visibility) {
    if (coverage_ == nullptr || coverage_->getCoverageNode() == nullptr)
        return GrfPredefinedProcedure::executeInternal(visibility);
    return executeCovered(visibility);
}

int GrfCoveredOutputProcedure::executeCovered(DtaScriptVariable& visibility) {
    const CoveredProcedure* covered = findCovered(getRow().name);
    const std::vector<ExprPtr>& arguments = getParameters();
    int where = getSourceLocation();
    if (covered != nullptr && covered->way != CoveredWay::write) ++getRow().counter;
    switch (covered != nullptr ? covered->way : CoveredWay::write) {
    case CoveredWay::write:
        if (covered != nullptr)
            coverage_->recordCoverage(covered->kind, where, coveredOutput().getOutputLocation());
        return GrfPredefinedProcedure::executeInternal(visibility);
    case CoveredWay::writeOnce: {
        std::string text = arguments[0]->getValue(visibility);
        UtlTextStream& output = coveredOutput();
        int location = output.getOutputLocation();
        int size = output.getSize();
        KXRuntime::writeTextOnce(text);
        if (output.getSize() != size) coverage_->recordCoverage("W", where, location);
        return INTERRUPTION_NONE;
    }
    case CoveredWay::insert:
    case CoveredWay::insertOnce: {
        int location = arguments[0]->getIntValue(visibility);
        std::string text = arguments[1]->getValue(visibility);
        UtlTextStream& output = coveredOutput();
        int size = output.getSize();
        if (covered->way == CoveredWay::insert)
            KXRuntime::insertText(location, text);
        else
            KXRuntime::insertTextOnce(location, text);
        if (output.getSize() != size)
            coverage_->recordInsertion("I", where, output.getSize() - size, location);
        return INTERRUPTION_NONE;
    }
    case CoveredWay::insertFloating:
    case CoveredWay::insertOnceFloating: {
        std::string name = arguments[0]->getValue(visibility);
        std::string text = arguments[1]->getValue(visibility);
        UtlTextStream* holder = nullptr;
        int position = coveredOutput().getFloatingLocation(name, holder);
        int size = holder != nullptr ? holder->getSize() : 0;
        if (covered->way == CoveredWay::insertFloating)
            KXRuntime::insertTextToFloatingLocation(name, text);
        else
            KXRuntime::insertTextOnceToFloatingLocation(name, text);
        if (holder != nullptr && holder->getSize() != size)
            coverage_->recordInsertion("I", where, holder->getSize() - size, position);
        return INTERRUPTION_NONE;
    }
    case CoveredWay::overwrite: {
        int location = arguments[0]->getIntValue(visibility);
        std::string text = arguments[1]->getValue(visibility);
        int size = arguments[2]->getIntValue(visibility);
        KXRuntime::overwritePortion(location, text, size);
        coverage_->recordInsertion("O", where, static_cast<int>(text.size()) - std::max(size, 0), location);
        return INTERRUPTION_NONE;
    }
    }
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
