// The texts of libcurl's result codes, as the system has always worded them.
// They describe the codes of the libcurl that the system was first built
// on; newer codes beyond the table are reported by number.
#include "runtime/UtlCurlClient.h"

#include <iterator>

#include "UtlException.h"

namespace Quarnefold {

namespace {

const char* const curlErrorTexts[] = {
    "",
    "Unsupported protocol",
    "Failed init",
    "URL malformated",
    "URL malformated - user",
    "Couldn't resolve proxy",
    "Couldn't resolve host",
    "Couldn't connect",
    "FTP weird server reply",
    "FTP access denied",
    "FTP password incorrect",
    "FTP weird password reply",
    "FTP weird user reply",
    "FTP weird PASV reply",
    "FTP weird 227 format",
    "FTP can't get host",
    "FTP can't reconnect",
    "FTP can't set binary",
    "FTP partial file",
    "FTP couldn't retrieve file",
    "FTP write error",
    "FTP quote error",
    "FTP returned error",
    "FTP write error",
    "User name is illegally specified",
    "Failed FTP upload",
    "Couldn't open/read from file",
    "Out of memory",
    "The timeout time was reached",
    "FTP couldn't set ASCII",
    "FTP PORT operation failed",
    "FTP couldn't use REST",
    "FTP couldn't get size",
    "HTTP RANGE 'command' didn't work",
    "HTTP POST error",
    "HTTP SSL connection error",
    "Bad download resume",
    "Couldn't read file",
    "LDAP cannot bind",
    "LDAP search failed",
    "Library not found",
    "Function not found",
    "Aborted by callback",
    "Bad function argument",
    "Bad calling order",
    "HTTP Interface operation failed",
    "Bad password entered",
    "Catch endless re-direct loops",
    "Unknown TELNET option",
    "Malformed TELNET option",
    "Obsolete cURL error (50), removed after version 7.7.3",
    "SSL peer's certificate wasn't ok",
    "Got nothing",
    "SSL crypto engine not found",
    "Cannot set SSL crypto engine as default",
    "Failed sending network data",
    "Failure in receiving network data",
    "Share is in use",
    "Problem with the local certificate",
    "Couldn't use specified cipher",
    "Problem with the CA cert (path?)",
    "Unrecognized transfer encoding",
};

static_assert(std::size(curlErrorTexts) == 62);

} // namespace

std::string UtlCurlClient::getCurlErrorText(int code) {
    if (code < 0 || code >= static_cast<int>(std::size(curlErrorTexts))) {
        throw UtlException("internal error: unrecognized 'libcURL' error code (" + std::to_string(code) +
                           ")");
    }
    return curlErrorTexts[code];
}

} // namespace Quarnefold
