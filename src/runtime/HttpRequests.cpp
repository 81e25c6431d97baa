// The HTTP built-ins: one request each through libcurl.
#include "KXRuntime.h"
#include "runtime/UtlCurlClient.h"

namespace Quarnefold {

// The client is a temporary that ends with the return statement, so none of its members carry over
// to the next call. The session node belongs to the caller and outlives it, and is what successive
// requests can share.
std::string KXRuntime::getHTTPRequest(const std::string& URL, DtaScriptVariable* session,
                                      DtaScriptVariable* arguments) {
    return UtlCurlClient().getRequest(URL, session, arguments);
}

std::string KXRuntime::postHTTPRequest(const std::string& URL, DtaScriptVariable* session,
                                       DtaScriptVariable* arguments) {
    return UtlCurlClient().postRequest(URL, session, arguments);
}

std::string KXRuntime::sendHTTPRequest(const std::string& URL, DtaScriptVariable* session) {
    return UtlCurlClient().sendRequest(URL, session);
}

} // namespace Quarnefold
