// Loads arbitrary text as a tree file, then saves the tree it gave.
#include <sstream>

#include "FuzzSupport.h"
#include "UtlException.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/ParseTreeFiles.h"

using namespace Quarnefold;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    fuzzing::enterScratchFolder();
    DtaScriptVariable root(nullptr, "root");
    try {
        loadParseTree(fuzzing::textOf(data, size), root);
    } catch (const UtlException&) {
        // A malformed file is refused; what it loaded so far stays.
    }
    std::ostringstream saved;
    saveParseTreeToText(saved, root);
    return 0;
}
