/*
 * Executes a block's statements in a temporarily changed context and hands back their return code.
 * Five of the modifiers pass the body as a callback to a hook taken from language(), and throw
 * before the body starts if that hook is null. The two parsed ones open an input scope themselves
 * and rethrow a failure with a message built by that scope.
 */
#include "commands/BlockModifiers.h"

#include "UtlException.h"
#include "commands/GrfVisitor.h"
#include "commands/Language.h"
#include "commands/VariableLookup.h"
#include "core/context/KXExecutionContext.h"
#include "core/node/DtaScriptVariable.h"

namespace Quarnefold {

namespace {
// A template because the hooks differ in signature; it hands the hook back so that a caller can
// check and fetch it in one expression.
template <class Hook>
Hook require(Hook hook, const char* modifier) {
    if (hook == nullptr)
        throw UtlException(std::string("the statement modifier '") + modifier +
                           "' is not available in this build");
    return hook;
}
} // namespace

void GrfDelay::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

int GrfDelay::executeInternal(DtaScriptVariable& visibility) {
    auto run = require(language().runDelay, "delay");
    // The qualified call runs the plain block; an unqualified one would be dispatched to this
    // method again and recurse without end.
    return run([&] { return GrfBlock::executeInternal(visibility); });
}

void GrfNewProject::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

int GrfNewProject::executeInternal(DtaScriptVariable& visibility) {
    auto run = require(language().runNewProject, "new_project");
    return run([&] { return GrfBlock::executeInternal(visibility); });
}

void GrfQuiet::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

int GrfQuiet::executeInternal(DtaScriptVariable& visibility) {
    auto run = require(language().runQuiet, "quiet");
    std::string captured;
    int code = run([&] { return GrfBlock::executeInternal(visibility); }, captured);
    if (!variable_) return code;
    // Looked up only after the body has run, so an undeclared variable is reported when the body's
    // effects have already taken place. If the body throws, the variable isn't assigned.
    DtaScriptVariable* node = getExistingVariable(visibility, *variable_);
    if (node == nullptr)
        throw UtlException("runtime error: variable '" + variable_->toString() +
                           "' should have been declared before using it in the 'quiet' statement modifier");
    node->setValue(captured);
    return code;
}

std::string GrfInputModifier::argument(DtaScriptVariable& visibility) const {
    return expression_ ? expression_->getValue(visibility) : std::string();
}

void GrfFileAsStandardInput::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

int GrfFileAsStandardInput::executeInternal(DtaScriptVariable& visibility) {
    auto run = require(language().runWithInputFile, "file_as_standard_input");
    // The argument is evaluated before the hook is entered, so the expression still sees the
    // previous standard input.
    return run(argument(visibility), [&] { return GrfBlock::executeInternal(visibility); });
}

void GrfStringAsStandardInput::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

int GrfStringAsStandardInput::executeInternal(DtaScriptVariable& visibility) {
    auto run = require(language().runWithInputText, "string_as_standard_input");
    return run(argument(visibility), [&] { return GrfBlock::executeInternal(visibility); });
}

void GrfParsedFile::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

int GrfParsedFile::executeInternal(DtaScriptVariable& visibility) {
    // Stands outside the try block because the handler needs the scope alive to build its message.
    // An exception from evaluating the argument or opening the scope therefore passes on
    // unchanged.
    KXInputFileScope scope(argument(visibility));
    try {
        return GrfBlock::executeInternal(visibility);
    } catch (UtlException& exception) {
        // The message names the place of the input where scanning failed.
        throw UtlException(exception.getTraceStack(), scope.buildErrorMessage(exception), false);
    }
}

void GrfParsedString::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

int GrfParsedString::executeInternal(DtaScriptVariable& visibility) {
    KXInputStringScope scope(argument(visibility));
    try {
        return GrfBlock::executeInternal(visibility);
    } catch (UtlException& exception) {
        // Keeps the original trace stack and replaces the message. When parsed blocks are nested,
        // the outer one catches this new exception and builds its own message from it.
        throw UtlException(exception.getTraceStack(), scope.buildErrorMessage(exception), false);
    }
}

} // namespace Quarnefold
