// The calling side of the readonly and writefile hooks. Hooks are functions of
// a script, so the layer that runs scripts installs the object that calls
// them; without one, no hook is defined.
#pragma once

#include <string>

namespace Quarnefold {

class DtaGenerationHooks {
public:
    virtual ~DtaGenerationHooks() = default;

    virtual bool hasWritefileHook() const = 0;
    /// Asked before a file is written (`creation`: it did not exist);
    /// `position` is where the texts first differ, -1 when their lengths do.
    /// An empty answer cancels the write. Failures are UtlExceptions.
    virtual std::string callWritefileHook(const std::string& fileName, int position, bool creation) = 0;
    virtual bool hasReadonlyHook() const = 0;
    /// Called when the file is read-only, so that the script can change that.
    virtual void callReadonlyHook(const std::string& fileName) = 0;

    /// The hooks in force; null when none is installed.
    static DtaGenerationHooks* installed();
    /// Installs `hooks` (null removes them); answers the former ones.
    static DtaGenerationHooks* install(DtaGenerationHooks* hooks);
};

} // namespace Quarnefold
