// The readonly and writefile hooks: functions of a script that the project
// calls before it writes a generated file. Each registers itself in the
// project while it lives, so a hook lasts as long as its script.
#pragma once

#include <string>

#include "commands/GrfFunction.h"

namespace Quarnefold {

class GrfReadonlyHook : public GrfFunction {
public:
    explicit GrfReadonlyHook(GrfBlock* parent);
    ~GrfReadonlyHook() override;
    /// Calls the hook on the file; its errors pass to the caller.
    int executeHook(DtaScriptVariable& visibility, const std::string& fileName);
};

class GrfWritefileHook : public GrfFunction {
public:
    explicit GrfWritefileHook(GrfBlock* parent);
    ~GrfWritefileHook() override;
    /// The hook's answer; an empty one means that the file is not written.
    std::string executeHook(DtaScriptVariable& visibility, const std::string& fileName, int position,
                            bool creation);
};

/// Installs the hook factory of the parser and the hooks of the generations.
void installGenerationHooks();

} // namespace Quarnefold
