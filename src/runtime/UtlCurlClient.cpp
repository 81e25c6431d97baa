/*
 * Runs one HTTP request per call through function pointers taken from a libcurl loaded at run
 * time. Constructing a client fills the shared entry-point table, which every helper here calls
 * through, so nothing may touch it before a constructor has succeeded. The three public requests
 * differ in where the escaped arguments go (address, form fields or nowhere) and meet in perform.
 * There the session's options are put on a fresh handle, the transfer fills a UtlCurlResponse
 * through callbacks, and buildHTTPResult turns that into the result. Failures surface as
 * UtlException, or as whatever exception a callback kept.
 */
#include "runtime/UtlCurlClient.h"

#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <memory>
#include <string_view>

#include "UtlException.h"
#include "core/node/DtaScriptVariable.h"
#include "platform/DynamicLibrary.h"
#include "runtime/HttpSession.h"
#include "runtime/UtlCurlResponse.h"

namespace Quarnefold {

namespace {

// libcurl's entry points, declared by its own header and found at run time.
struct CurlEntryPoints {
    decltype(&curl_escape) escape = nullptr;
    decltype(&curl_free) free = nullptr;
    decltype(&curl_easy_init) init = nullptr;
    decltype(&curl_easy_setopt) setopt = nullptr;
    decltype(&curl_easy_perform) perform = nullptr;
    decltype(&curl_easy_cleanup) cleanup = nullptr;
};

// One table for the whole program. It is either entirely null or entirely filled, because loadCurl
// assigns it in one step.
CurlEntryPoints curl;
std::string& libraryName() {
    static std::string name = "libcurl.so.4";
    return name;
}

// F is deduced from the table field, so the cast takes its signature from curl's own header. The
// entry is overwritten with null when the symbol is missing.
template <class F>
bool lookUp(void* library, const char* name, F& entry) {
    entry = reinterpret_cast<F>(platform::findSymbol(library, name));
    return entry != nullptr;
}

void loadCurl() {
    // The last pointer looked up stands for the whole table. Once it is set, a later
    // setLibraryName changes the reported name but not the library in use.
    if (curl.cleanup != nullptr) return;
    std::string error;
    void* library = platform::openLibrary(libraryName(), error);
    if (library == nullptr) {
        throw UtlException("libcURL error: unable to locate the dynamic library \"" + libraryName() + "\"");
    }
    CurlEntryPoints found;
    // The chain stops at the first symbol that is not found, so the message names that one even if
    // others are missing too.
    const char* missing = !lookUp(library, "curl_escape", found.escape)          ? "curl_escape"
                          : !lookUp(library, "curl_free", found.free)            ? "curl_free"
                          : !lookUp(library, "curl_easy_init", found.init)       ? "curl_easy_init"
                          : !lookUp(library, "curl_easy_setopt", found.setopt)   ? "curl_easy_setopt"
                          : !lookUp(library, "curl_easy_perform", found.perform) ? "curl_easy_perform"
                          : !lookUp(library, "curl_easy_cleanup", found.cleanup) ? "curl_easy_cleanup"
                                                                                 : nullptr;
    if (missing != nullptr) {
        throw UtlException(std::string("libcURL error: unable to find function '") + missing +
                           "' in dynamic library \"" + libraryName() + "\"");
    }
    // Published only when complete, so that a failed load is retried.
    curl = found;
}

// Cleanup goes through the table, so a Handle may exist only after loadCurl has succeeded.
// unique_ptr skips the call for a null handle.
struct HandleCleanup {
    void operator()(CURL* handle) const { curl.cleanup(handle); }
};
using Handle = std::unique_ptr<CURL, HandleCleanup>;

// A code that getCurlErrorText does not know raises that function's internal error instead of this
// one.
[[noreturn]] void raiseCurlError(int code) {
    throw UtlException("libcURL error: " + UtlCurlClient::getCurlErrorText(code));
}

// libcurl copies every text option but the post fields; a refused option
// (out of memory, or an option this build lacks) fails the request.
void setText(CURL* handle, CURLoption option, const std::string& text) {
    const CURLcode code = curl.setopt(handle, option, text.c_str());
    if (code != CURLE_OK) raiseCurlError(code);
}

// curl_easy_setopt is variadic and reads a long for numeric options. The parameter type forces
// that conversion; an int passed straight through could be read at the wrong width.
void setLong(CURL* handle, CURLoption option, long value) {
    const CURLcode code = curl.setopt(handle, option, value);
    if (code != CURLE_OK) raiseCurlError(code);
}

void setPointer(CURL* handle, CURLoption option, void* value) {
    const CURLcode code = curl.setopt(handle, option, value);
    if (code != CURLE_OK) raiseCurlError(code);
}

std::string escape(std::string_view text) {
    // curl_escape takes length 0 to mean "measure up to the NUL", which would read past an empty
    // view that has no terminator.
    if (text.empty()) return "";
    char* escaped = curl.escape(text.data(), static_cast<int>(text.size()));
    if (escaped == nullptr) raiseCurlError(CURLE_OUT_OF_MEMORY);
    std::string result(escaped);
    // The escaped text was allocated by libcurl and has to go back through its own curl_free, once
    // it has been copied.
    curl.free(escaped);
    return result;
}

void applySession(CURL* handle, const HttpSessionOptions& options, UtlCurlResponse& response) {
    setText(handle, CURLOPT_USERAGENT, options.agent);
    if (options.hasReferer) setText(handle, CURLOPT_REFERER, options.referer);
    // The proxy credentials are looked at only when there is a proxy; without one they are
    // ignored.
    if (options.hasProxy) {
        setText(handle, CURLOPT_PROXY, options.proxyHost);
        setLong(handle, CURLOPT_PROXYPORT, options.proxyPort);
        if (options.hasProxyUserPassword) setText(handle, CURLOPT_PROXYUSERPWD, options.proxyUserPassword);
    }
    if (!options.cookies.empty()) setText(handle, CURLOPT_COOKIE, options.cookies);
    // The two data pointers belong with the two callbacks set below. Without a write function
    // libcurl would take the write data for a FILE*.
    setPointer(handle, CURLOPT_WRITEDATA, &response);
    setPointer(handle, CURLOPT_HEADERDATA, &response);
    const CURLcode header =
        curl.setopt(handle, CURLOPT_HEADERFUNCTION, &UtlCurlResponse::writeHTTPHeaderCallback);
    if (header != CURLE_OK) raiseCurlError(header);
    const CURLcode body = curl.setopt(handle, CURLOPT_WRITEFUNCTION, &UtlCurlResponse::writeHTTPBodyCallback);
    if (body != CURLE_OK) raiseCurlError(body);
    // No signal handler of libcurl's inside a JVM; HTTP/1.1 keeps the header
    // names as servers write them ("Set-Cookie"), which HTTP/2 lower-cases.
    setLong(handle, CURLOPT_NOSIGNAL, 1L);
    setLong(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
}

} // namespace

UtlCurlClient::UtlCurlClient() {
    loadCurl();
}

void UtlCurlClient::setLibraryName(const std::string& name) {
    libraryName() = name;
}

const std::string& UtlCurlClient::getLibraryName() {
    return libraryName();
}

// Names and values are escaped separately, so an "&" or "=" inside them cannot be taken for a
// separator. Arguments a = "1" and "b c" = "x&y" give "a=1&b%20c=x%26y". A null node, or one
// without an array, gives "".
std::string UtlCurlClient::encodeArguments(DtaScriptVariable* arguments) {
    std::string fields;
    DtaArrayContainer* array = arguments != nullptr ? arguments->getArray() : nullptr;
    if (array == nullptr) return fields;
    for (DtaScriptVariable* item : *array) {
        if (!fields.empty()) fields += '&';
        fields += escape(item->getNameView());
        fields += '=';
        fields += escape(item->getValueView());
    }
    return fields;
}

std::string UtlCurlClient::getRequest(const std::string& url, DtaScriptVariable* session,
                                      DtaScriptVariable* arguments) {
    return perform(url, encodeArguments(arguments), session, Method::get, nullptr);
}

std::string UtlCurlClient::postRequest(const std::string& url, DtaScriptVariable* session,
                                       DtaScriptVariable* arguments) {
    const std::string fields = encodeArguments(arguments);
    // The fields stay in this local string until perform returns, because libcurl keeps only the
    // pointer to them.
    return perform(url, "", session, Method::post, &fields);
}

std::string UtlCurlClient::sendRequest(const std::string& url, DtaScriptVariable* session) {
    return perform(url, "", session, Method::get, nullptr);
}

std::string UtlCurlClient::perform(const std::string& url, const std::string& query,
                                   DtaScriptVariable* session, Method method, const std::string* postFields) {
    // libcurl would stop at the NUL and fetch some other address.
    if (url.find('\0') != std::string::npos) raiseCurlError(CURLE_URL_MALFORMAT);
    // Built from the bare URL, not from the target with its query, so arguments cannot disturb the
    // test of the file extension. Declared before the handle, it also outlives the handle when an
    // exception unwinds.
    UtlCurlResponse response(url);
    // Everything the session says is checked before a byte goes out.
    const HttpSessionOptions options = readHttpSession(session);

    Handle handle(curl.init());
    if (!handle) raiseCurlError(CURLE_FAILED_INIT);
    applySession(handle.get(), options, response);
    if (method == Method::post)
        setPointer(handle.get(), CURLOPT_POSTFIELDS, const_cast<char*>(postFields->c_str()));
    std::string target = url;
    if (!query.empty()) target += "?" + query;
    setText(handle.get(), CURLOPT_URL, target);
    const CURLcode code = curl.perform(handle.get());
    handle.reset();

    // Comes before the check of the code: a callback that failed makes libcurl report a mere write
    // error, which would hide the real cause.
    response.rethrowCallbackFailure();
    if (code != CURLE_OK) raiseCurlError(code);
    // Reached for any completed transfer. An answer such as 404 counts as one too, because libcurl
    // is not told to fail on HTTP error statuses.
    return buildHTTPResult(session, response);
}

} // namespace Quarnefold
