// The one place where the floors meet: every entry point that a lower floor
// reaches upwards is filled here.
#include "commands/Language.h"

namespace Quarnefold {

Language& language() {
    static Language table = [] {
        Language l;
        return l;
    }();
    return table;
}

} // namespace Quarnefold
