// The rows of the socket and HTTP built-ins. The nodes that a call writes
// (the text flag of a receive, the session and arguments of a GET) are
// created when missing; those it only reads are not.
#include <string>

#include "KXRuntime.h"
#include "commands/Builtin.h"
#include "core/node/DtaScriptVariable.h"
#include "runtime/TopicTables.h"

namespace Quarnefold {

namespace {

std::string receiveFromSocket(int socket, DtaScriptVariable& isText) {
    return KXRuntime::receiveFromSocket(socket, &isText);
}
std::string getHTTPRequest(const std::string& URL, DtaScriptVariable& session, DtaScriptVariable& arguments) {
    return KXRuntime::getHTTPRequest(URL, &session, &arguments);
}

const Builtin functionRows[] = {
    function<&KXRuntime::createINETClientSocket>("createINETClientSocket"),
    function<&KXRuntime::createINETServerSocket>("createINETServerSocket"),
    function<&KXRuntime::acceptSocket>("acceptSocket"),
    function<&KXRuntime::receiveTextFromSocket>("receiveTextFromSocket"),
    function<&KXRuntime::receiveBinaryFromSocket>("receiveBinaryFromSocket"),
    function<&receiveFromSocket>("receiveFromSocket"),
    function<&KXRuntime::sendTextToSocket>("sendTextToSocket"),
    function<&KXRuntime::sendBinaryToSocket>("sendBinaryToSocket"),
    function<&getHTTPRequest>("getHTTPRequest"),
    function<&KXRuntime::postHTTPRequest>("postHTTPRequest"),
    function<&KXRuntime::sendHTTPRequest>("sendHTTPRequest"),
};

const Builtin procedureRows[] = {
    procedure<&KXRuntime::closeSocket>("closeSocket"),
};

} // namespace

std::span<const Builtin> networkFunctions() {
    return functionRows;
}

std::span<const Builtin> networkProcedures() {
    return procedureRows;
}

} // namespace Quarnefold
