/*
 * Translates between a script's session node and an HTTP request, in both directions. Before a
 * request, readHttpSession turns the node into a checked option struct, its helpers raising on
 * input they refuse. Afterwards buildHTTPResult returns the body and records the headers in the
 * node, handing Set-Cookie values to parseHTTPCookie. That function stores each cookie with the
 * "name" and "value" children that readCookies looks for, so a node kept between requests can
 * carry cookies from one to the next.
 */
#include "runtime/HttpSession.h"

#include <string_view>

#include "UtlException.h"
#include "core/node/DtaScriptVariable.h"
#include "runtime/UtlCurlClient.h"
#include "runtime/UtlCurlResponse.h"

namespace Quarnefold {

namespace {

void refuseLineBreaks(std::string_view text, const char* what) {
    // The length 3 is explicit because a view built from the bare literal would stop at the NUL
    // and leave that byte out of the search.
    if (text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
        throw UtlException(std::string("CR, LF or NUL byte not allowed in ") + what + " of the HTTP session");
    }
}

std::string textOf(const DtaScriptVariable* node) {
    return node != nullptr ? std::string(node->getValueView()) : std::string();
}

void readProxy(DtaScriptVariable& proxy, HttpSessionOptions& options) {
    DtaScriptVariable* host = proxy.getNode("host");
    DtaScriptVariable* port = proxy.getNode("port");
    if (host == nullptr || port == nullptr) {
        throw UtlException("'proxy.host' and 'proxy.port' expected into the HTTP session");
    }
    if (host->getValue() == nullptr)
        throw UtlException("non empty 'proxy.host' expected into the HTTP session");
    options.hasProxy = true;
    options.proxyHost = host->getValueView();
    options.proxyPort = port->getIntValue();
    // The credentials are optional, but once the node exists its text must hold a colon. The flag
    // is set only after that check.
    if (DtaScriptVariable* userPassword = proxy.getNode("userpwd")) {
        options.proxyUserPassword = userPassword->getValueView();
        if (options.proxyUserPassword.find(':') == std::string::npos) {
            throw UtlException("'proxy.userpwd' must write the user and the password like 'user:pwd'");
        }
        options.hasProxyUserPassword = true;
    }
}

void readCookies(DtaScriptVariable& cookies, HttpSessionOptions& options) {
    DtaArrayContainer* array = cookies.getArray();
    // A "cookies" node without an array counts as no cookies, not as an error.
    if (array == nullptr) return;
    for (DtaScriptVariable* item : *array) {
        DtaScriptVariable* name = item->getNode("name");
        if (name == nullptr)
            throw UtlException("attribute 'name' of a cookie expected into the HTTP session");
        if (name->getValue() == nullptr) {
            throw UtlException("attribute 'name' of a cookie should be populated into the HTTP session");
        }
        // A missing "value" node gives an empty text, so the cookie is sent as "name=".
        const std::string value = textOf(item->getNode("value"));
        refuseLineBreaks(name->getValueView(), "a cookie");
        refuseLineBreaks(value, "a cookie");
        // The separator goes before every pair but the first: a=1 and b=2 give "a=1; b=2".
        if (!options.cookies.empty()) options.cookies += "; ";
        options.cookies += name->getValueView();
        options.cookies += '=';
        options.cookies += value;
    }
}

// Returns the text from "from" up to the nearest stop character, and sets end to that character's
// index, or to the text's size when there is none. "from" may equal the size, which gives an empty
// view, but must not exceed it.
std::string_view upTo(std::string_view text, std::size_t from, std::string_view stops, std::size_t& end) {
    end = text.find_first_of(stops, from);
    if (end == std::string_view::npos) end = text.size();
    return text.substr(from, end - from);
}

} // namespace

HttpSessionOptions readHttpSession(DtaScriptVariable* session) {
    HttpSessionOptions options;
    if (session == nullptr) return options;
    DtaScriptVariable* agent = session->getNode("agent");
    // An agent node without a value keeps the default agent of the struct.
    if (agent != nullptr && agent->getValue() != nullptr) options.agent = agent->getValueView();
    refuseLineBreaks(options.agent, "'agent'");
    if (DtaScriptVariable* referer = session->getNode("referer")) {
        // The node's presence alone sets the flag, whatever its value.
        options.hasReferer = true;
        options.referer = referer->getValueView();
        refuseLineBreaks(options.referer, "'referer'");
    }
    if (DtaScriptVariable* proxy = session->getNode("proxy")) readProxy(*proxy, options);
    if (DtaScriptVariable* cookies = session->getNode("cookies")) readCookies(*cookies, options);
    return options;
}

// Splits one Set-Cookie value into an item of the session's "cookies" array. "sid=a1; Path=/;
// Secure" gives name "sid" and value "a1", then the children "Path" with "/" and "Secure" with an
// empty value. A text with neither '=' nor ';' is ignored.
void UtlCurlClient::parseHTTPCookie(const std::string& value, DtaScriptVariable& session) {
    const std::string_view text(value);
    std::size_t p = text.find_first_of("=;");
    if (p == std::string_view::npos) return;
    const std::string name(text.substr(0, p));
    std::string cookieValue;
    std::size_t next = p + 1;
    if (text[p] == '=') {
        std::size_t end;
        cookieValue = upTo(text, p + 1, ";", end);
        next = end + 1;
    }
    DtaScriptVariable* cookie = session.insertNode("cookies")->getFinalNode()->addItem(name);
    cookie->insertNode("name")->setValue(name);
    cookie->insertNode("value")->setValue(cookieValue);

    while (next < text.size()) {
        // Skips the blank after a semicolon; only blanks left means no more attributes.
        next = text.find_first_not_of(' ', next);
        if (next == std::string_view::npos) break;
        std::size_t end;
        const std::string_view attribute = upTo(text, next, "=;", end);
        std::string_view attributeValue;
        // "from" is taken by value, so end can be both the start and the result. The value stops
        // only at ';', so it may itself contain '='.
        if (end < text.size() && text[end] == '=') attributeValue = upTo(text, end + 1, ";", end);
        next = end + 1;
        if (!attribute.empty()) cookie->insertNode(attribute)->setValue(attributeValue);
    }
}

std::string buildHTTPResult(DtaScriptVariable* session, UtlCurlResponse& response) {
    const bool binary = response.isBinary();
    std::string result = binary ? response.getHexBody() : response.getBody();
    if (session == nullptr) return result;
    // From here on the session is not null. Both outcomes of each test write to the node, so a
    // reused session keeps no binary_data or header_lines from an earlier response.
    DtaScriptVariable* node = session->getFinalNode();
    if (binary) {
        node->insertNode("binary_data")->setValue("true");
    } else {
        node->removeAttribute("binary_data");
    }
    const auto& headers = response.getHeaders();
    if (headers.empty()) {
        node->removeAttribute("header_lines");
        return result;
    }
    DtaScriptVariable* lines = node->insertNode("header_lines")->getFinalNode();
    // Emptied first, because addItem and pushItem below would otherwise add to the lines of the
    // previous response.
    lines->clearArray();
    for (const auto& [name, values] : headers) {
        DtaScriptVariable* header = lines->addItem(name);
        for (const std::string& value : values) {
            header->pushItem(value);
            if (name == "Set-Cookie") UtlCurlClient::parseHTTPCookie(value, *node);
        }
    }
    return result;
}

} // namespace Quarnefold
