// The stub of the functions declared `external`: a class whose header and body
// are generated files, so that the hand-written bodies, kept in protected
// areas, survive a regeneration after the scripts changed.
#pragma once

#include <string>

namespace Quarnefold {

/// Writes "<base>.h" and "<base>.cpp" for the file name given, whose
/// extension (a dot in its last component) is dropped; the class is named
/// after the base's last component.
void writeExternalStub(const std::string& file);

} // namespace Quarnefold
