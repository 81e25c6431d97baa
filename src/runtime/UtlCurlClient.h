// HTTP requests through libcurl's easy interface. libcurl is loaded by name
// at the first request and never unloaded; when it cannot be loaded, that
// request fails and the next one tries again.
//
// A session node carries the request's options (agent, referer, proxy,
// cookies) and receives what the response says about itself (binary_data,
// header_lines, and the cookies that the server set).
#pragma once

#include <string>

namespace Quarnefold {

class DtaScriptVariable;

class UtlCurlClient {
public:
    /// Loads libcurl and its six entry points unless that is done already.
    /// Raises "libcURL error: unable to locate the dynamic library ..." or
    /// "libcURL error: unable to find function '...' in dynamic library ...".
    UtlCurlClient();

    /// GET on the URL followed by "?" and the escaped arguments joined by
    /// "&". A null session sends no options and receives nothing; a null
    /// arguments node sends no arguments.
    std::string getRequest(const std::string& url, DtaScriptVariable* session, DtaScriptVariable* arguments);
    /// POST of the escaped arguments as form fields (set even when empty).
    std::string postRequest(const std::string& url, DtaScriptVariable* session, DtaScriptVariable* arguments);
    /// GET on the URL as it is.
    std::string sendRequest(const std::string& url, DtaScriptVariable* session);

    /// The text of a libcurl result code, "" for 0; a code beyond the table
    /// raises "internal error: unrecognized 'libcURL' error code (N)".
    static std::string getCurlErrorText(int code);
    /// Files one Set-Cookie value into the session's cookies.
    static void parseHTTPCookie(const std::string& value, DtaScriptVariable& session);

    /// The file loaded on first use, "libcurl.so.4". Tests name a missing
    /// file to play a machine without libcurl.
    static void setLibraryName(const std::string& name);
    static const std::string& getLibraryName();

private:
    enum class Method { get, post };
    std::string perform(const std::string& url, const std::string& query, DtaScriptVariable* session,
                        Method method, const std::string* postFields);
    /// The arguments escaped and joined by "&".
    std::string encodeArguments(DtaScriptVariable* arguments);
};

} // namespace Quarnefold
