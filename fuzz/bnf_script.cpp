// Parses arbitrary text as a grammar (BNF parse script); nothing runs.
#include "FuzzSupport.h"
#include "UtlException.h"
#include "bnf/DtaBNFScript.h"
#include "core/stream/UtlTextStream.h"

using namespace Quarnefold;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    fuzzing::enterScratchFolder();
    KXQuietOutput quiet;
    try {
        DtaBNFScript script;
        UtlTextStream stream{fuzzing::textOf(data, size)};
        // The script's own parseStream runs a grammar over an input.
        static_cast<DtaScript&>(script).parseStream(stream);
    } catch (const UtlException&) {
        // A refused script is an answer.
    }
    return 0;
}
