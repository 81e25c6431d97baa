// The rows of the project-settings built-ins. addGenerationTagsHandler is not
// among them: it parses a grammar and a template, so its row lives with the
// grammar scripts.
#include "KXRuntime.h"
#include "commands/Builtin.h"
#include "core/node/DtaScriptVariable.h"
#include "runtime/TreeTables.h"

namespace Quarnefold {

namespace {

// The three outputs are created when missing.
std::string extractGenerationHeader(const std::string& file, DtaScriptVariable& generator,
                                    DtaScriptVariable& version, DtaScriptVariable& date) {
    return KXRuntime::extractGenerationHeader(file, &generator, &version, &date);
}

// The row of a setting read without arguments.
template <std::string (*read)()>
Builtin getter(const char* name) {
    Builtin row;
    row.name = name;
    row.resultType = CPP_RESULT_STRING;
    row.invoke = [](DtaScriptVariable&, Builtin::Arguments, std::string& out) { out += read(); };
    return row.calledAs("");
}

const Builtin functionRows[] = {
    getter<&KXRuntime::getCommentBegin>("getCommentBegin"),
    getter<&KXRuntime::getCommentEnd>("getCommentEnd"),
    getter<&KXRuntime::getGenerationHeader>("getGenerationHeader"),
    getter<&KXRuntime::getVersion>("getVersion"),
    getter<&KXRuntime::getWorkingPath>("getWorkingPath"),
    getter<&KXRuntime::getTextMode>("getTextMode"),
    getter<&KXRuntime::getWriteMode>("getWriteMode"),
    getter<&KXRuntime::getIncludePath>("getIncludePath"),
    function<&KXRuntime::getProperty>("getProperty"),
    function<&KXRuntime::removeGenerationTagsHandler>("removeGenerationTagsHandler"),
    function<&KXRuntime::selectGenerationTagsHandler>("selectGenerationTagsHandler"),
    function<&extractGenerationHeader>("extractGenerationHeader"),
};

const Builtin procedureRows[] = {
    procedure<&KXRuntime::setCommentBegin>("setCommentBegin"),
    procedure<&KXRuntime::setCommentEnd>("setCommentEnd"),
    procedure<&KXRuntime::setGenerationHeader>("setGenerationHeader"),
    procedure<&KXRuntime::setVersion>("setVersion"),
    procedure<&KXRuntime::setWorkingPath>("setWorkingPath"),
    procedure<&KXRuntime::setTextMode>("setTextMode"),
    procedure<&KXRuntime::setWriteMode>("setWriteMode"),
    procedure<&KXRuntime::setIncludePath>("setIncludePath"),
    procedure<&KXRuntime::setProperty>("setProperty"),
    procedure<&KXRuntime::listAllGeneratedFiles>("listAllGeneratedFiles"),
    procedure<&KXRuntime::produceHTML>("produceHTML"),
};

} // namespace

std::span<const Builtin> settingsFunctions() {
    return functionRows;
}

std::span<const Builtin> settingsProcedures() {
    return procedureRows;
}

} // namespace Quarnefold
