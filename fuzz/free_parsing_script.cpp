// Parses arbitrary text as a free-parsing script; nothing runs.
#include "FuzzSupport.h"
#include "UtlException.h"
#include "core/stream/UtlTextStream.h"
#include "parser/DtaDesignScript.h"

using namespace Quarnefold;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    fuzzing::enterScratchFolder();
    KXQuietOutput quiet;
    try {
        DtaDesignScript script(nullptr);
        UtlTextStream stream{fuzzing::textOf(data, size)};
        script.parseStream(stream);
    } catch (const UtlException&) {
        // A refused script is an answer.
    }
    return 0;
}
