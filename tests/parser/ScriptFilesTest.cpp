// Script files: the file name in parse errors and the checksums that
// #attach writes back into the script that was read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "UtlException.h"
#include "core/context/ConsoleHandlers.h"
#include "core/files/VirtualFiles.h"
#include "parser/DtaScript.h"

namespace Quarnefold {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file) {
    // Binary mode keeps line ends as they are stored. A file that is missing or empty gives an
    // empty string.
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

class ScriptFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's folder.
        directory = fs::temp_directory_path() / ("qf-script-files-" + std::to_string(::getpid()));
        fs::create_directories(directory);
    }
    void TearDown() override { fs::remove_all(directory); }
    void write(const std::string& name, const std::string& content) {
        // The stream is a temporary, closed at the end of the statement, so the content is on disk
        // before a script reads it. The folder must exist already, because ofstream creates none.
        std::ofstream(directory / name, std::ios::binary) << content;
    }
    fs::path directory;
};

TEST_F(ScriptFiles, AttachWritesTheChecksumAfterItsKeyInTheFileThatOpened) {
    write("ref.qfs", "#reference k\nab\n#end k\n");
    // Two attachments show that positions are corrected: writing ", 96265" after the first key
    // moves the rest of the file by 7 characters, and the second checksum must still land after
    // its own key.
    write("main.qfs", "#attach \"ref.qfs\" : k\n#attach \"ref.qfs\" : k\n");
    KXQuietOutput quiet;
    {
        DtaScript script(nullptr, nullptr);
        fs::path saved = fs::current_path();
        // The scripts name each other by relative paths, so the parse runs from their folder. The
        // former directory is restored before TearDown removes that folder.
        fs::current_path(directory);
        script.parseFile("main.qfs");
        fs::current_path(saved);
    }
    EXPECT_EQ(readAll(directory / "main.qfs"),
              "#attach \"ref.qfs\" : k, 96265\n#attach \"ref.qfs\" : k, 96265\n");
    EXPECT_EQ(quiet.getOutput(), "");
}

TEST_F(ScriptFiles, AnIncludedFileKeepsItsOwnAttachPositions) {
    write("ref.qfs", "#reference k\nab\n#end k\n");
    write("inner.qfs", "#attach \"ref.qfs\" : k\n");
    // The two #attach lines stand at different offsets in different files. Each checksum must go
    // into the file that holds the line, and the #include line must stay as it was.
    write("main.qfs", "#include \"inner.qfs\"\n#attach \"ref.qfs\" : k\n");
    KXQuietOutput quiet;
    {
        DtaScript script(nullptr, nullptr);
        fs::path saved = fs::current_path();
        fs::current_path(directory);
        script.parseFile("main.qfs");
        fs::current_path(saved);
    }
    EXPECT_EQ(readAll(directory / "inner.qfs"), "#attach \"ref.qfs\" : k, 96265\n");
    EXPECT_EQ(readAll(directory / "main.qfs"), "#include \"inner.qfs\"\n#attach \"ref.qfs\" : k, 96265\n");
}

TEST_F(ScriptFiles, ParsingPutsTheCurrentDirectoryBackAfterAnError) {
    fs::create_directories(directory / "sub");
    write("sub/bad.qfs", "local = 1;\n");
    fs::path before = fs::current_path();
    DtaScript script(nullptr, nullptr);
    try {
        script.parseFile((directory / "sub" / "bad.qfs").c_str());
        FAIL() << "no error";
    } catch (const UtlException& error) {
        // What precedes "):" depends on the machine's temporary folder, so the comparison starts
        // there. If the marker were absent, substr would throw and the test would still fail.
        EXPECT_EQ(error.getMessage().substr(error.getMessage().find("):")),
                  "):\r\nline 1, syntax error: name of the local variable expected");
    }
    EXPECT_EQ(fs::current_path(), before);
}

TEST_F(ScriptFiles, AVirtualFileShadowsTheDisk) {
    // The copy on disk does not parse, so a parse that succeeds with one command can only have
    // read the virtual file.
    write("v.qfs", "local = 1;\n");
    UtlVirtualFiles::createVirtualFile((directory / "v.qfs").string(), "traceLine(\"virtual\");");
    KXQuietOutput quiet;
    DtaScript script(nullptr, nullptr);
    script.parseFile((directory / "v.qfs").c_str());
    EXPECT_EQ(script.getBlock().getCommandCount(), 1);
    UtlVirtualFiles::removeVirtualFile((directory / "v.qfs").string());
}

} // namespace
} // namespace Quarnefold
