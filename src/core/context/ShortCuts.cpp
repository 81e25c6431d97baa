#include "core/context/ShortCuts.h"

#include <string>

#include "platform/Environment.h"

namespace Quarnefold {

namespace {

bool offByEnvironment() {
    std::string value;
    return platform::getEnvironment("QUARNEFOLD_SHORTCUTS", value) && value == "off";
}

} // namespace

bool detail::shortCutsOff = offByEnvironment();

void setShortCutsEnabled(bool enabled) noexcept {
    detail::shortCutsOff = !enabled;
}

} // namespace Quarnefold
