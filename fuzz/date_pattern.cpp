// Reads, writes and shifts dates with arbitrary patterns: the input is a
// pattern, a NUL, and the text to read.
#include "FuzzSupport.h"
#include "UtlException.h"
#include "core/text/UtlDate.h"

using namespace Quarnefold;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    std::string_view input = fuzzing::textOf(data, size);
    std::size_t nul = input.find('\0');
    std::string_view pattern = input.substr(0, nul);
    std::string_view text = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
    UtlDate date(29, 2, 2024, 23, 59, 59, 999);
    try {
        date.formatDate(pattern);
    } catch (const UtlException&) {
    }
    try {
        UtlDate read = UtlDate::getDateFromFormat(text, pattern);
        if (!read.isUndated()) read.formatDate("%d%b%Y %H:%M:%S.%L");
    } catch (const UtlException&) {
    }
    try {
        date.addDateFromFormat(text, pattern);
        date.toString();
    } catch (const UtlException&) {
    }
    return 0;
}
