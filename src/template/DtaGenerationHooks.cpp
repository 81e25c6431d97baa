/*
 * Holds one pointer shared by the whole program; install swaps it and deletes nothing, leaving
 * ownership outside.
 */
#include "template/DtaGenerationHooks.h"

namespace Quarnefold {

namespace {
DtaGenerationHooks* current = nullptr;
}

DtaGenerationHooks* DtaGenerationHooks::installed() {
    return current;
}

DtaGenerationHooks* DtaGenerationHooks::install(DtaGenerationHooks* hooks) {
    DtaGenerationHooks* former = current;
    current = hooks;
    return former;
}

} // namespace Quarnefold
