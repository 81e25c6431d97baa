// The session node of the HTTP requests: what a request reads from it, and
// what the response writes back into it.
#pragma once

#include <string>

namespace Quarnefold {

class DtaScriptVariable;
class UtlCurlResponse;

/// The request options that a session gives, checked.
struct HttpSessionOptions {
    std::string agent = "Quarnefold";
    bool hasReferer = false;
    std::string referer;
    bool hasProxy = false;
    std::string proxyHost;
    long proxyPort = 0;
    bool hasProxyUserPassword = false;
    std::string proxyUserPassword;
    /// "name=value" pairs joined by "; ".
    std::string cookies;
};

/// Reads agent, referer, proxy and cookies; a null session gives the
/// defaults. Raises for an incomplete proxy or cookie, and for a CR, LF or
/// NUL byte in the agent, the referer or a cookie, which would end the
/// header early and let the rest pass for headers of its own.
HttpSessionOptions readHttpSession(DtaScriptVariable* session);

/// The body as the script sees it (text, or hexadecimal when binary), after
/// writing binary_data, header_lines and the cookies set by the server into
/// the session (nothing when it is null).
std::string buildHTTPResult(DtaScriptVariable* session, UtlCurlResponse& response);

} // namespace Quarnefold
