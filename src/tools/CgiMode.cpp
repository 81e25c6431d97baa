// The interpreter behind a web server: the request comes from the environment
// and the standard input, the page's output is collected in memory, and the
// answer goes to the standard output as an HTTP header and the generated text,
// or as an HTML page that shows what went wrong.
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

#include "KXRuntime.h"
#include "UtlException.h"
#include "commands/GrfCommand.h"
#include "core/context/ConsoleHandlers.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"
#include "core/text/Ascii.h"
#include "platform/Environment.h"
#include "tools/DtaCommandScript.h"

namespace Quarnefold {

namespace {

// A decimal number in the manner of atoi, on 64 bits: leading blanks, a sign,
// digits up to the first other byte; too large a value stays at the maximum.
std::int64_t readLength(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t value = 0;
    constexpr std::int64_t maximum = std::numeric_limits<std::int64_t>::max();
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        int digit = text[i] - '0';
        if (value > (maximum - digit) / 10) return negative ? 0 : maximum;
        value = value * 10 + digit;
    }
    return negative ? 0 : value;
}

// Names that belong to the interpreter: a request parameter never replaces them.
bool isReservedName(const std::string& name) {
    return name == "_REQUEST" || name == "_ARGS" || name.rfind("_FINAL_INFO_", 0) == 0;
}

// A header value ends at its first line break or NUL, so that nothing that a
// script copies from the request can add a header line.
std::string headerValue(const std::string& name) {
    std::string value = KXRuntime::getProperty(name);
    std::size_t end = value.find_first_of(std::string_view("\r\n\0", 3));
    if (end != std::string::npos) value.erase(end);
    return value;
}

void writeOut(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

std::string statusLine() {
    std::string code = headerValue("HTTP_STATUS_CODE");
    if (code.empty()) return std::string();
    std::string protocol;
    if (!platform::getEnvironment("SERVER_PROTOCOL", protocol) || protocol.empty()) protocol = "HTTP/1.0";
    return protocol + " " + code + " " + headerValue("HTTP_REASON_LINE") + KXRuntime::endl();
}

std::string readBody(const std::string& method) {
    const std::string lengthText = KXRuntime::getEnv("CONTENT_LENGTH");
    const std::int64_t length = readLength(lengthText);
    std::string body;
    char chunk[65536];
    while (static_cast<std::int64_t>(body.size()) < length) {
        std::int64_t wanted = length - static_cast<std::int64_t>(body.size());
        std::size_t size = wanted < static_cast<std::int64_t>(sizeof chunk) ? static_cast<std::size_t>(wanted)
                                                                            : sizeof chunk;
        std::size_t got = std::fread(chunk, 1, size, stdin);
        if (got == 0) {
            std::string message = "CGI processing failed at initialization: ";
            if (body.empty())
                message += "extraction of the " + method + " query didn't work (had " + lengthText +
                           " bytes to read)";
            else
                message += "incomplete extraction of the " + method + " query (have read " +
                           std::to_string(body.size()) + "/" + lengthText + " bytes)";
            throw UtlException(message);
        }
        body.append(chunk, got);
    }
    return body;
}

// One request parameter; the value is null for a bare name.
void addParameter(DtaScriptVariable& request, const std::string& key, const std::string* value) {
    DtaScriptVariable* item = request.addItem(key);
    if (KXRuntime::isIdentifier(key) && !isReservedName(key)) {
        DtaScriptVariable& global = DtaGlobalProject::getInstance().setGlobalVariable(key, PARAMETER_NODE);
        if (value != nullptr) global.setValue(*value);
        item->setValue(&global);
    } else if (value != nullptr) {
        item->setValue(*value);
    }
}

} // namespace

bool DtaCommandScript::readCGIRequest(const std::string& method) {
    quiet_ = true;
    quietOutput_ = std::make_unique<KXQuietOutput>();
    scriptFile_ = KXRuntime::getEnv("PATH_TRANSLATED");
    if (scriptFile_.empty())
        throw UtlException(
            "CGI processing failed at initialization: no page to run, PATH_TRANSLATED is empty");
    mode_ = MODE_GENERATE;
    console_ = false;

    std::string query;
    if (Ascii::equalsIgnoreCase(method, "post") || Ascii::equalsIgnoreCase(method, "put"))
        query = readBody(method);
    else
        platform::getEnvironment("QUERY_STRING", query);

    DtaScriptVariable& request =
        DtaGlobalProject::getInstance().setGlobalVariable("_REQUEST", PARAMETER_NODE);
    std::string_view rest(query);
    for (std::size_t equal = rest.find('='); equal != std::string_view::npos; equal = rest.find('=')) {
        std::string key = KXRuntime::decodeURL(std::string(rest.substr(0, equal)));
        rest.remove_prefix(equal + 1);
        std::size_t ampersand = rest.find('&');
        std::string value = KXRuntime::decodeURL(std::string(rest.substr(0, ampersand)));
        rest = ampersand == std::string_view::npos ? std::string_view() : rest.substr(ampersand + 1);
        addParameter(request, key, &value);
    }
    if (!rest.empty()) addParameter(request, KXRuntime::decodeURL(std::string(rest)), nullptr);

    outputFile_ = KXRuntime::createVirtualTemporaryFile(std::string());
    return true;
}

void DtaCommandScript::writeCGIReply() {
    if (!quietOutput_) return;
    std::string text;
    try {
        text = KXRuntime::loadVirtualFile(outputFile_);
    } catch (const UtlException&) {
        // The page wrote nothing before it ended: the body is empty.
    }
    KXRuntime::deleteVirtualFile(outputFile_);
    KXRuntime::deleteVirtualFile(scriptFile_);
    const std::string endl = KXRuntime::endl();
    std::string header = statusLine();
    std::string location = headerValue("HTTP_LOCATION");
    std::string contentType = headerValue("HTTP_CONTENT_TYPE");
    if (!location.empty())
        header += "Location: " + location + endl;
    else if (contentType.empty())
        contentType = "text/html";
    if (!contentType.empty()) header += "Content-type: " + contentType + endl;
    header += endl;
    console::flush();
    writeOut(header);
    writeOut(text);
    std::fflush(stdout);
    quietOutput_.reset();
}

int DtaCommandScript::writeCGIErrorPage() {
    if (!quietOutput_) return -1;
    KXRuntime::deleteVirtualFile(outputFile_);
    KXRuntime::deleteVirtualFile(scriptFile_);
    const std::string endl = KXRuntime::endl();
    std::string page = statusLine() + "Content-type: text/html" + endl + endl;
    page += "<HTML>\n\t<BODY>\n\t\t";
    for (char c : quietOutput_->getOutput()) {
        switch (c) {
        case '&':
            page += "&amp;";
            break;
        case '<':
            page += "&lt;";
            break;
        case '>':
            page += "&gt;";
            break;
        case '\n':
            page += "<BR/>";
            break;
        case '\r':
            break;
        default:
            page += c;
        }
    }
    page += "\n\t</BODY>\n</HTML>\n";
    quietOutput_.reset();
    console::flush();
    writeOut(page);
    std::fflush(stdout);
    return -1;
}

} // namespace Quarnefold
