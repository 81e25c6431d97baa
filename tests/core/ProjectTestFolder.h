// A fresh scratch directory per test, removed at the end.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace Quarnefold::testing {

class ProjectTestFolder {
public:
    ProjectTestFolder() {
        std::random_device seed;
        // The random suffix keeps tests that run at the same time in separate processes from
        // sharing a folder.
        path_ = std::filesystem::temp_directory_path() / ("qf-project-" + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~ProjectTestFolder() {
        std::error_code ignored;
        // The overload with an error code does not throw when removal fails, as an exception
        // leaving a destructor would end the program.
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would delete the folder while the other object still uses it.
    ProjectTestFolder(const ProjectTestFolder&) = delete;
    ProjectTestFolder& operator=(const ProjectTestFolder&) = delete;

    std::string path(std::string_view name) const { return (path_ / name).string(); }

    std::string write(std::string_view name, std::string_view content) const {
        std::string full = path(name);
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        // The temporary stream closes at the end of this statement, so the content can be read
        // back on return.
        std::ofstream(full, std::ios::binary) << content;
        return full;
    }

    std::string read(std::string_view name) const {
        // A missing file reads as an empty string.
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path path_;
};

} // namespace Quarnefold::testing
