// Reads an arbitrary CGI request: the first byte chooses GET (the rest is the
// query string) or POST (the rest is the body, read from the standard input).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "UtlException.h"
#include "core/files/VirtualFiles.h"
#include "tools/DtaCommandScript.h"

using namespace Quarnefold;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    if (size == 0) return 0;
    fuzzing::enterScratchFolder();
    KXQuietOutput quiet;
    ::setenv("GATEWAY_INTERFACE", "CGI/1.1", 1);
    ::setenv("PATH_TRANSLATED", "page.qfs", 1);
    std::string rest(fuzzing::textOf(data + 1, size - 1));
    const bool post = (data[0] & 1) != 0;
    FILE* formerInput = stdin;
    FILE* body = nullptr;
    if (post) {
        // The announced length may be more or less than what is sent.
        std::string length = std::to_string((data[0] & 2) != 0 ? rest.size() + data[0] / 4 : rest.size());
        ::setenv("CONTENT_LENGTH", length.c_str(), 1);
        body = rest.empty() ? std::fopen("/dev/null", "r") : ::fmemopen(rest.data(), rest.size(), "r");
        if (body == nullptr) std::abort();
        stdin = body;
    } else {
        ::setenv("QUERY_STRING", rest.c_str(), 1);
    }
    try {
        DtaCommandScript script;
        ::setenv("REQUEST_METHOD", post ? "POST" : "GET", 1);
        char program[] = "quarnefold";
        char* argv[] = {program, nullptr};
        script.checkArguments(1, argv, nullptr);
    } catch (const UtlException&) {
    }
    if (body != nullptr) {
        stdin = formerInput;
        std::fclose(body);
    }
    UtlVirtualFiles::clear();
    return 0;
}
