// Runs a command line through the entry point in this process, with the
// console captured, on scripts written into the temporary directory.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "KXRuntime.h"
#include "core/context/ConsoleHandlers.h"

namespace Quarnefold {

inline int runCommandLine(std::vector<std::string> words, std::string* output = nullptr,
                          EXECUTE_FUNCTION* compiledScript = nullptr) {
    words.insert(words.begin(), "quarnefold");
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    KXQuietOutput quiet;
    int code = KXRuntime::entryPoint(static_cast<int>(argv.size()), argv.data(), compiledScript);
    if (output) *output = quiet.getOutput();
    return code;
}

/// A file of that name, holding the text, in a folder of the temporary
/// directory that belongs to this process: test runs side by side on one
/// machine must not overwrite each other's scripts.
inline std::string temporaryScript(const std::string& name, const std::string& text) {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qf-tests-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::path file = folder / name;
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
}

} // namespace Quarnefold
