// The redirection blocks of translated templates: `generated_file`,
// `appended_file` and `generated_string` run their body with an output file of
// the running template in place of its own, as the interpreted blocks do. The
// generated code leaves a block by its end, by a jump (`return`, `break`,
// `continue`) or by an exception; the first two write the file or the value,
// the last gives the former output back and writes nothing.
#include <exception>
#include <string>

#include "CppParsingTree.h"
#include "KXRuntime.h"
#include "UtlException.h"
#include "core/node/DtaScriptVariable.h"
#include "template/DtaOutputFile.h"
#include "template/DtaPatternScript.h"

namespace Quarnefold {

namespace {

DtaPatternScript& runningTemplate(const char* block) {
    const auto& active = DtaOutputFile::activeOutputFiles();
    DtaPatternScript* script = active.empty() ? nullptr : active.back()->getScript();
    if (script == nullptr)
        throw UtlException(std::string("statement modifier '") + block + "' runs outside of a generation");
    return *script;
}

} // namespace

class KXRuntimeRedirection {
public:
    enum class Kind { file, appendedFile, string };

    KXRuntimeRedirection(Kind kind, const std::string& fileName)
        : kind_(kind), fileName_(fileName),
          script_(runningTemplate(kind == Kind::file           ? "generated_file"
                                  : kind == Kind::appendedFile ? "appended_file"
                                                               : "generated_string")),
          file_(&script_), former_(script_.swapOutputFile(&file_)) {
        file_.setScriptFileName(former_->getScriptFileName());
        try {
            if (kind_ == Kind::appendedFile)
                file_.openAppend(true, fileName_.c_str(), previous_);
            else
                file_.openGenerate(true, kind_ == Kind::string ? nullptr : fileName_.c_str(), previous_);
        } catch (...) {
            script_.swapOutputFile(former_);
            throw;
        }
        exceptions_ = std::uncaught_exceptions();
    }
    ~KXRuntimeRedirection() { script_.swapOutputFile(former_); }
    KXRuntimeRedirection(const KXRuntimeRedirection&) = delete;
    KXRuntimeRedirection& operator=(const KXRuntimeRedirection&) = delete;

    std::string close() {
        closed_ = true;
        return file_.closeGenerate(true, kind_ == Kind::string ? nullptr : fileName_.c_str(), previous_);
    }
    [[noreturn]] void fail(const UtlException& error) {
        closed_ = true;
        file_.onCatchedException(true, previous_, nullptr);
        throw UtlException(error.getTraceStack(), error.getMessage(), false);
    }
    /// At the end of the guard's life: still open means a jump left the block,
    /// unless an exception is passing by, which writes nothing.
    bool leftByJump() {
        if (closed_) return false;
        if (std::uncaught_exceptions() > exceptions_) {
            closed_ = true;
            file_.onCatchedException(true, previous_, nullptr);
            return false;
        }
        return true;
    }

    /// The target of `generated_string`, held so that a body that removes it
    /// loses the text instead of writing into freed memory.
    DtaNodePin target;

private:
    Kind kind_;
    std::string fileName_;
    DtaPatternScript& script_;
    DtaOutputFile file_;
    DtaOutputFile* former_;
    UtlTextStream* previous_ = nullptr;
    int exceptions_ = 0;
    bool closed_ = false;
};

KXRuntimeOutputFile::KXRuntimeOutputFile(const std::string& file, bool append)
    : redirection_(std::make_unique<KXRuntimeRedirection>(
          append ? KXRuntimeRedirection::Kind::appendedFile : KXRuntimeRedirection::Kind::file, file)) {}

KXRuntimeOutputFile::~KXRuntimeOutputFile() noexcept(false) {
    if (redirection_->leftByJump()) redirection_->close();
}

void KXRuntimeOutputFile::onCatchedException(UtlException& exception) {
    redirection_->fail(exception);
}

void KXRuntimeOutputFile::closeGenerate() {
    redirection_->close();
}

KXRuntimeOutputString::KXRuntimeOutputString(const CppParsingTree_var& target)
    : redirection_(
          std::make_unique<KXRuntimeRedirection>(KXRuntimeRedirection::Kind::string, std::string())) {
    // The node that the handle writes: an item's target, one step.
    redirection_->target = DtaNodePin(static_cast<DtaScriptVariable*>(target));
}

KXRuntimeOutputString::~KXRuntimeOutputString() noexcept(false) {
    if (redirection_->leftByJump()) getResult();
}

void KXRuntimeOutputString::onCatchedException(UtlException& exception) {
    redirection_->fail(exception);
}

std::string KXRuntimeOutputString::getResult() {
    std::string text = redirection_->close();
    DtaScriptVariable* target = redirection_->target.get();
    if (target != nullptr && !target->isRemoved()) target->setValue(text);
    return text;
}

} // namespace Quarnefold
