#include "core/context/ShortCuts.h"

#include <string>

#include "platform/Environment.h"

namespace Quarnefold {

bool shortCutsEnabled() noexcept {
    static const bool enabled = [] {
        std::string value;
        return !platform::getEnvironment("QUARNEFOLD_SHORTCUTS", value) || value != "off";
    }();
    return enabled;
}

} // namespace Quarnefold
