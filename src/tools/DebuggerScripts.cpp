/*
 * Parses text typed at the debugger prompt into expressions, variables and statements. Each parse
 * function first builds a DebuggerParse, which picks the script that reads the text and switches
 * the global location flag and that script's mode. The same object puts both back when the
 * function returns or throws. The text is then read into the block given, or into a scratch block
 * when there is none.
 */
#include "tools/DebuggerScripts.h"

#include "UtlException.h"
#include "bnf/DtaBNFScript.h"
#include "commands/GrfBlock.h"
#include "core/context/Tracing.h"
#include "core/stream/UtlTextStream.h"
#include "parser/DtaScript.h"
#include "template/DtaPatternScript.h"

namespace Quarnefold {

namespace {

// The parse of debugger text: no source locations, and the script that owns
// the block, made to read statements.
class DebuggerParse {
public:
    explicit DebuggerParse(GrfBlock* block) : saved_(GrfCommand::recordSourceLocations) {
        GrfCommand::recordSourceLocations = false;
        script_ = block != nullptr ? block->getScript() : nullptr;
        // With no block, or a block that no script owns, a plain script held by this object does
        // the reading. Neither cast below matches it, so no mode is changed.
        if (script_ == nullptr) {
            scratch_ = std::make_unique<DtaScript>(nullptr, nullptr);
            script_ = scratch_.get();
        }
        // A grammar reads rules at its top level, a template literal text.
        if ((grammar_ = dynamic_cast<DtaBNFScript*>(script_)) != nullptr) {
            savedRules_ = grammar_->isParsingRules();
            grammar_->setParsingRules(false);
        }
        if ((template_ = dynamic_cast<DtaPatternScript*>(script_)) != nullptr) {
            savedMode_ = template_->isScriptMode();
            template_->setScriptMode(true);
        }
    }
    // Runs when a syntax error throws as well, so bad input at the prompt can't leave the debugged
    // script in the wrong mode.
    ~DebuggerParse() {
        if (template_ != nullptr) template_->setScriptMode(savedMode_);
        if (grammar_ != nullptr) grammar_->setParsingRules(savedRules_);
        GrfCommand::recordSourceLocations = saved_;
    }
    DebuggerParse(const DebuggerParse&) = delete;
    DebuggerParse& operator=(const DebuggerParse&) = delete;

    DtaScript& script() { return *script_; }

private:
    bool saved_;
    DtaScript* script_ = nullptr;
    DtaBNFScript* grammar_ = nullptr;
    bool savedRules_ = true;
    DtaPatternScript* template_ = nullptr;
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
    // A command with neither a parent nor the type of a block gives null, which the parse
    // functions accept.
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
    // The reading script is looked up through the parent, while the statements go into the block
    // itself.
    DebuggerParse parse(block.getParent());
    UtlTextStream stream{std::string_view(text)};
    parse.script().parseBlock(stream, block);
}

} // namespace Quarnefold
