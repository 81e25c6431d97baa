// The commands that only template scripts build: a run of literal text, and
// the blocks that send their body's output to another file or to a string.
#pragma once

#include <memory>
#include <string>

#include "commands/ExprScriptExpression.h"
#include "commands/ExprScriptVariable.h"
#include "commands/GrfBlock.h"
#include "commands/GrfPredefinedProcedure.h"

namespace Quarnefold {

class DtaOutputFile;
class DtaPatternScript;

/// Literal template text, written as it stands into the current output.
class GrfText : public GrfCommand {
public:
    explicit GrfText(std::string text, DtaOutputFile* coverage = nullptr)
        : text_(std::move(text)), coverage_(coverage) {}
    const std::string& getText() const { return text_; }
    const char* getFunctionName() const override { return "__RAW_TEXT_TO_WRITE"; }
    std::string toString() const override { return "@" + text_ + "@"; }
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    std::string text_;
    /// The output file whose coverage node records this text, when it has one.
    DtaOutputFile* coverage_;
};

/// An output procedure that puts text into the output (writeText, the
/// insertions, overwritePortion, the area writes): with a coverage node, it
/// records which stretch of the output it wrote; without one it is the plain
/// procedure of its row.
class GrfCoveredOutputProcedure : public GrfPredefinedProcedure {
public:
    GrfCoveredOutputProcedure(const Builtin& row, DtaOutputFile* coverage);
    /// Whether the procedure of that name records coverage.
    static bool recordsCoverage(std::string_view name);
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    int executeCovered(DtaScriptVariable& visibility);

    DtaOutputFile* coverage_;
};

/// What the three redirection blocks share: the body runs with a temporary
/// output file of the script installed, and the previous one comes back on
/// every way out.
class GrfRedirectionBlock : public GrfBlock {
public:
    GrfRedirectionBlock(DtaPatternScript* script, GrfBlock* parent) : GrfBlock(parent), script_(script) {}
    void setArgument(ExprPtr argument) { argument_ = std::move(argument); }
    const ExprScriptExpression* getArgument() const { return argument_.get(); }

protected:
    DtaPatternScript* script_;
    ExprPtr argument_;
};

class GrfGeneratedFile : public GrfRedirectionBlock {
public:
    using GrfRedirectionBlock::GrfRedirectionBlock;
    int executeInternal(DtaScriptVariable& visibility) override;
};

class GrfAppendedFile : public GrfRedirectionBlock {
public:
    using GrfRedirectionBlock::GrfRedirectionBlock;
    int executeInternal(DtaScriptVariable& visibility) override;
};

/// The argument is a variable path; the generated text becomes the value of
/// the node it designates, when that node exists after the body ran.
class GrfGeneratedString : public GrfRedirectionBlock {
public:
    using GrfRedirectionBlock::GrfRedirectionBlock;
    int executeInternal(DtaScriptVariable& visibility) override;
};

} // namespace Quarnefold
