// addGenerationTagsHandler: a grammar that reads protected-area markers and
// a template that writes them, registered under a key.
#pragma once

#include <span>

namespace Quarnefold {

struct Builtin;

std::span<const Builtin> generationTagsFunctionTable();

} // namespace Quarnefold
