#include "tools/DebuggerScripts.h"

#include "UtlException.h"
#include "commands/GrfBlock.h"
#include "core/context/Tracing.h"
#include "core/stream/UtlTextStream.h"
#include "parser/DtaScript.h"
#include "template/DtaPatternScript.h"

namespace Quarnefold {

namespace {

// The parse of debugger text: no source locations, and the reading script.
class DebuggerParse {
public:
    explicit DebuggerParse(GrfBlock* block) : saved_(GrfCommand::recordSourceLocations) {
        GrfCommand::recordSourceLocations = false;
        script_ = block != nullptr ? block->getScript() : nullptr;
        pattern_ = dynamic_cast<DtaPatternScript*>(script_);
        if (pattern_ != nullptr) {
            savedMode_ = pattern_->isScriptMode();
            pattern_->setScriptMode(true);
        } else if (script_ == nullptr || script_->getType() != COMMON_SCRIPT) {
            // A grammar reads rules where statements are meant: a plain
            // script reads them in the same scope.
            scratch_ = std::make_unique<DtaScript>(nullptr, nullptr);
            script_ = scratch_.get();
        }
    }
    ~DebuggerParse() {
        if (pattern_ != nullptr) pattern_->setScriptMode(savedMode_);
        GrfCommand::recordSourceLocations = saved_;
    }
    DebuggerParse(const DebuggerParse&) = delete;
    DebuggerParse& operator=(const DebuggerParse&) = delete;

    DtaScript& script() { return *script_; }

private:
    bool saved_;
    DtaScript* script_ = nullptr;
    DtaPatternScript* pattern_ = nullptr;
    bool savedMode_ = false;
    std::unique_ptr<DtaScript> scratch_;
};

} // namespace

void traceDebuggerFailure(const UtlException& error) {
    traceLine(error.getMessage());
    traceText(error.getTraceStack());
}

GrfBlock* debuggerBlockOf(GrfCommand* command) {
    if (command == nullptr) return nullptr;
    if (GrfBlock* parent = command->getParent()) return parent;
    return dynamic_cast<GrfBlock*>(command);
}

ExprPtr parseDebuggerExpression(GrfBlock* block, UtlTextStream& stream) {
    DebuggerParse parse(block);
    GrfBlock scratch;
    return parse.script().parseExpression(block != nullptr ? *block : scratch, stream);
}

std::unique_ptr<ExprScriptVariable> parseDebuggerVariable(GrfBlock* block, UtlTextStream& stream) {
    DebuggerParse parse(block);
    GrfBlock scratch;
    return parse.script().parseVariableExpression(block != nullptr ? *block : scratch, stream);
}

void parseDebuggerStatements(GrfBlock& block, const std::string& text) {
    DebuggerParse parse(block.getParent());
    UtlTextStream stream{std::string_view(text)};
    parse.script().parseBlock(stream, block);
}

} // namespace Quarnefold
