// A scratch folder and a project set to its defaults for each generation test;
// temporary copies land in a folder of their own inside it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>

#include "core/ProjectTestFolder.h"
#include "core/files/VirtualFiles.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "platform/FaultInjection.h"
#include "template/DtaGenerationHooks.h"
#include "template/DtaOutputFile.h"

namespace Quarnefold::testing {

/// Hooks whose behaviour a test sets; every call is recorded.
class RecordingHooks : public DtaGenerationHooks {
public:
    // Tells the generator whether a hook exists, independently of onWritefile: with true and no
    // function, calls are still recorded and answered with "true".
    bool writefile = false;
    bool readonly = false;
    std::function<std::string(const std::string&, int, bool)> onWritefile;
    std::function<void(const std::string&)> onReadonly;
    std::vector<std::tuple<std::string, int, bool>> writefileCalls;
    int readonlyCalls = 0;

    bool hasWritefileHook() const override { return writefile; }
    std::string callWritefileHook(const std::string& file, int position, bool creation) override {
        // Recorded before the test's function runs, so the call is kept even when that function
        // throws.
        writefileCalls.emplace_back(file, position, creation);
        return onWritefile ? onWritefile(file, position, creation) : std::string("true");
    }
    bool hasReadonlyHook() const override { return readonly; }
    void callReadonlyHook(const std::string& file) override {
        ++readonlyCalls;
        if (onReadonly) onReadonly(file);
    }
};

// Holds what a generation test shares with the rest of the process to known values: project
// settings, environment, hooks and output state. Derived fixtures have to call this SetUp first
// and this TearDown last.
class GenerationTest : public ::testing::Test {
protected:
    void SetUp() override {
        DtaGlobalProject& project = DtaGlobalProject::getInstance();
        project.setCommentBegin("//");
        project.setCommentEnd("\n");
        project.setTextMode(DtaGlobalProject::DOS_MODE);
        project.setGenerationHeader("");
        project.setFast(false);
        project.setMarkupKey("");
        std::filesystem::create_directories(folder.path("copies"));
        // The copies are directed into the scratch folder. The last argument replaces an inherited
        // TEMP, and TMP is removed so that it cannot offer another place.
        setenv("TEMP", folder.path("copies").c_str(), 1);
        unsetenv("TMP");
        formerHooks = DtaGenerationHooks::install(&hooks);
    }
    void TearDown() override {
        // The installed hooks are a member of this fixture, so the former ones must be back before
        // it is destroyed.
        DtaGenerationHooks::install(formerHooks);
        platform::clearInjectedFailures();
        unsetenv("TEMP");
        DtaGlobalProject& project = DtaGlobalProject::getInstance();
        project.setCommentBegin("//");
        project.setCommentEnd("\n");
        project.setTextMode(DtaGlobalProject::DOS_MODE);
        project.setGenerationHeader("");
        UtlVirtualFiles::clear();
        // A run that fails must unwind as fully as one that succeeds: no nesting depth, current
        // output or registered file may remain. A test that sets the current output itself has to
        // clear it.
        EXPECT_EQ(DtaOutputFile::generationDepth, 0);
        EXPECT_EQ(DtaOutputFile::currentOutput(), nullptr);
        EXPECT_TRUE(DtaOutputFile::activeOutputFiles().empty());
    }

    /// Generates `name` of the scratch folder with `body`, which writes
    /// through the current output.
    int generate(const std::string& name, const std::function<void(UtlTextStream&)>& body) {
        std::string path = folder.path(name);
        return output.generate(path.c_str(), [&] {
            // The current output is looked up inside the callback, because it is the generation
            // that sets it just before the body runs.
            body(*DtaOutputFile::currentOutput());
            return 0;
        });
    }

    // The number in the name is the nesting depth, so an outermost generation uses
    // "copies/~generator1.tmp".
    std::string copyPath(int depth = 1) const {
        return folder.path("copies/~generator" + std::to_string(depth) + ".tmp");
    }

    // In nanoseconds, so that two writes within the same second can be told apart: 2 s and 5 ns
    // give 2000000005.
    static std::int64_t modificationTime(const std::string& path) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    }

    // Declared first and so destroyed last, after the output and the hooks that may refer to its
    // files.
    ProjectTestFolder folder;
    RecordingHooks hooks;
    DtaGenerationHooks* formerHooks = nullptr;
    DtaOutputFile output;
};

} // namespace Quarnefold::testing
