// The state of a parse run by a parser compiled to C++ or driven from Java:
// there is no grammar object, so the ignore mode, the implicit copy and the
// matching areas travel in one environment handed to every compiled clause.
// Translated grammars use it, so its declarations are those of the public
// runtime header.
#pragma once

#include "KXRuntime.h"
