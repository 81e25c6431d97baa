// The bodies of template functions written as templates ("{{ ... }}"): a
// missing instantiation is generated from the template body, parsed and kept.
#pragma once

#include <string>

namespace Quarnefold {

class DtaScriptVariable;
class GrfFunction;

/// Generates the body of the instantiation of `templateFunction` for `key`,
/// parses it in the kind of script that declared the function and answers the
/// new instantiation; the generic instantiation when the template body
/// generates nothing. A body that fails to parse leaves no instantiation.
GrfFunction* instantiateTemplateFunction(GrfFunction& templateFunction, DtaScriptVariable& visibility,
                                         const std::string& key);

} // namespace Quarnefold
