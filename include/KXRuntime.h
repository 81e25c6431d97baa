// The runtime API: one static function per predefined procedure and function,
// called alike by script commands, by the Java natives and by generated C++.
// Public header: C++17, standard headers only; nodes are opaque.
#ifndef QUARNEFOLD_KXRUNTIME_H
#define QUARNEFOLD_KXRUNTIME_H

#include <string>

#include "UtlException.h"

namespace Quarnefold {

class DtaScriptVariable;

class KXRuntime {
public:
    KXRuntime() = delete;

    // --- numbers ---

    // --- strings ---

    // --- encodings and conversions ---

    // --- MD5 and UUID ---

    // --- files ---

    // --- paths and current directory ---

    // --- directories ---

    // --- virtual files ---

    // --- dates, environment and process ---

    // --- sockets ---

    // --- HTTP ---
};

} // namespace Quarnefold

#endif
