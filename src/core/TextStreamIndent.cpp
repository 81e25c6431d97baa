#include "core/UtlTextStream.h"

namespace Quarnefold {

bool UtlTextStream::indentAsCpp() {
    return false;
}

} // namespace Quarnefold
