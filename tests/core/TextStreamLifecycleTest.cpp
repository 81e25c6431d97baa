/*
 * Covers the life of a UtlTextStream: creation from text or a file, cutting and restoring its
 * size, counting lines, comparing, closing and saving. The tests of memory streams need no set-up,
 * while the TextStreamFiles tests work in a directory that is rebuilt for each of them. Virtual
 * files and include paths are kept in static registries, so a test that fills them empties them
 * again. Failing system calls are simulated by scoped objects, and error texts are compared in
 * full.
 */
#include "UtlException.h"
#include "core/files/IncludePaths.h"
#include "core/files/VirtualFiles.h"
#include "core/stream/UtlTextStream.h"
#include "platform/FaultInjection.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace Quarnefold;
namespace fs = std::filesystem;

namespace {

class TextStreamFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("qf_stream_" + std::to_string(::getpid()));
        // The process id keeps parallel test programs apart but can be reused, so remains of an
        // earlier run are removed first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // Does not create parent directories, and a failed open goes unnoticed here, so subdirectories
    // have to exist beforehand.
    void put(const std::string& name, const std::string& content) const {
        std::ofstream(path(name), std::ios::binary) << content;
    }
    static std::string slurp(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir_;
};

// Gives a fixed text when nothing is thrown, so a missing exception appears as a plain mismatch.
std::string message(const std::function<void()>& action) {
    try {
        action();
    } catch (const UtlException& e) {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(TextStreamLifecycle, ResizeAndRestore) {
    UtlTextStream stream("0123456789abcdefghij");
    stream.setInputLocation(15);
    stream.setOutputLocation(5);
    // The input location 15 lies beyond the cut and is pulled back to 10, while the output
    // location 5 is inside and stays. The bounds remember what was hidden; cutByte is the byte at
    // index 10, here 'a'.
    UtlTextStreamBounds bounds = stream.resize(10);
    EXPECT_EQ(stream.getSize(), 10);
    EXPECT_EQ(stream.getInputLocation(), 10);
    EXPECT_EQ(stream.getOutputLocation(), 5);
    EXPECT_TRUE(stream.isCut());
    EXPECT_EQ(bounds.cutByte, 'a');

    // Cuts nest and have to be undone in reverse order. Restoring the inner one returns to size
    // 10, where the outer cut is still in force.
    UtlTextStreamBounds inner = stream.resize(3);
    stream.restoreSize(inner);
    EXPECT_EQ(stream.getSize(), 10);
    EXPECT_TRUE(stream.isCut());
    stream.restoreSize(bounds);
    EXPECT_EQ(stream.getText(), "0123456789abcdefghij");
    // Restoring also brings back the input location that the cut had pulled in.
    EXPECT_EQ(stream.getInputLocation(), 15);
    EXPECT_EQ(stream.getOutputLocation(), 5);
    EXPECT_FALSE(stream.isCut());

    // The current size, a negative size and a size beyond the end cut nothing. The bounds then
    // hold -1 as the old size, and restoring them has to leave the stream alone.
    for (int location : {20, -1, 25}) {
        UtlTextStreamBounds none = stream.resize(location);
        EXPECT_FALSE(none.isCut());
        EXPECT_EQ(none.oldSize, -1);
        stream.restoreSize(none);
        EXPECT_EQ(stream.getSize(), 20);
    }
}

TEST(TextStreamLifecycle, CutSurvivesGrowthOfTheStorage) {
    UtlTextStream stream(std::string(300, 'x') + "TAIL");
    UtlTextStreamBounds bounds = stream.resize(300);
    stream.setOutputLocation(0);
    // In overwrite mode the 5000 bytes replace the text from the start and run over the hidden
    // tail at 300 to 303.
    stream.setInsertMode(false);
    std::string big(5000, 'y');
    stream.writeString(big); // overwrites the hidden tail and regrows
    stream.restoreSize(bounds);
    // Restoring goes back to the old size of 304 although the stream had grown to 5000. It must
    // work on the storage as it is now, since the one in use at the cut may have been replaced.
    EXPECT_EQ(stream.getSize(), 304);
}

// Memos of what was scanned are keyed by the content version: it must tell
// apart two streams of the same text, even one made where the other died,
// and change with every change of the content, never with a mere scan.
TEST(TextStreamLifecycle, ContentVersionNamesOneStreamsContent) {
    auto first = std::make_unique<UtlTextStream>("same");
    std::uint64_t firstVersion = first->getContentVersion();
    // Destroyed before the second stream is made, so that the allocator is free to hand out the
    // same address again.
    first.reset();
    auto second = std::make_unique<UtlTextStream>("same");
    EXPECT_NE(second->getContentVersion(), firstVersion);

    UtlTextStream stream("abc def");
    std::uint64_t seen = stream.getContentVersion();
    stream.readChar();
    stream.skipBlanks();
    stream.setInputLocation(4);
    EXPECT_EQ(stream.getContentVersion(), seen) << "scanning";
    UtlTextStreamBounds bounds;
    // The steps run in this order on one stream, and the last one needs the bounds that the cut
    // before it has stored.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"append", [&] { stream.appendData("!", 1); }},
        {"overwrite",
         [&] {
             stream.setOutputLocation(0);
             stream.writeString("x");
         }},
        {"insert", [&] { stream.insertText("yy", 1, 0); }},
        {"cut", [&] { bounds = stream.resize(3); }},
        {"undo the cut", [&] { stream.restoreSize(bounds); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        EXPECT_NE(stream.getContentVersion(), seen) << what;
        // Moves the reference on, so that each step is compared with the state just before it and
        // not with the first version.
        seen = stream.getContentVersion();
    }
}

TEST(TextStreamLifecycle, LinesAndColumns) {
    UtlTextStream stream("abc\ndef\n\nxyz");
    EXPECT_EQ(stream.getColumnNumber(), 1);
    EXPECT_EQ(stream.getLineNumber(), 1);
    stream.setInputLocation(3);
    // Location 3 is the newline itself, which still belongs to the first line, in column 4.
    EXPECT_EQ(stream.getColumnNumber(), 4);
    stream.setInputLocation(4);
    EXPECT_EQ(stream.getColumnNumber(), 1);
    EXPECT_EQ(stream.getLineNumber(), 2);
    stream.setInputLocation(11);
    EXPECT_EQ(stream.getLineNumber(), 4);
    stream.setInputLocation(5); // backwards from the cached count
    EXPECT_EQ(stream.getLineNumber(), 2);
    stream.setInputLocation(0);
    EXPECT_EQ(stream.getLineNumber(), 1);

    stream.setInputLocation(5);
    stream.setLineDirective(100);
    EXPECT_EQ(stream.getLineNumber(), 100);
    stream.setInputLocation(7);
    EXPECT_EQ(stream.getLineNumber(), 100);
    stream.setInputLocation(8);
    EXPECT_EQ(stream.getLineNumber(), 101);
    stream.setInputLocation(2);
    // A location before the directive is not counted down from 100.
    EXPECT_EQ(stream.getLineNumber(), 100);

    stream.setOutputLocation(9);
    // The output line is counted from the start of the text, three newlines before location 9, and
    // the directive does not affect it.
    EXPECT_EQ(stream.getOutputLineNumber(), 4);
}

TEST(TextStreamLifecycle, LineCountFollowsWritesBeforeTheCachedPosition) {
    UtlTextStream stream("a\nb\nc\nd");
    stream.setInputLocation(6);
    EXPECT_EQ(stream.getLineNumber(), 4);
    // Two newlines appear in front of the position whose line was just counted. A cached count
    // that is not corrected would give 4 instead of 6.
    stream.insertText("\n\n", 0, 0);
    stream.setInputLocation(8);
    EXPECT_EQ(stream.getLineNumber(), 6);
    stream.setOutputLocation(0);
    // Overwrites the two inserted newlines without moving the input location, so the count has to
    // drop back to 4.
    stream.writeString("xx");
    EXPECT_EQ(stream.getLineNumber(), 4);
}

TEST(TextStreamLifecycle, LocationPrefix) {
    UtlTextStream stream("12\n3456789");
    stream.setFileName("dir\\sub/file.txt");
    stream.setInputLocation(9);
    // The second line starts at index 3, so location 9 is column 7. The directory part is removed
    // for both kinds of separator, and passing true leaves out the column.
    EXPECT_EQ(stream.getLocationPrefix(false), "file.txt(2,7): ");
    EXPECT_EQ(stream.getLocationPrefix(true), "file.txt(2): ");
    UtlException error(stream, "unexpected token");
    EXPECT_STREQ(error.what(), "line 2, unexpected token");
    UtlException traced(stream, "trace", "bad");
    // The trace is kept apart and does not show up in what().
    EXPECT_EQ(traced.getTraceStack(), "trace");
    EXPECT_STREQ(traced.what(), "line 2, bad");
}

TEST(TextStreamLifecycle, Comparisons) {
    UtlTextStream a, b;
    // Starts at a value that none of the comparisons gives, so a call that leaves the index unset
    // is noticed.
    int index = 7;
    EXPECT_TRUE(a.equals(b, index));
    EXPECT_EQ(index, 0);
    UtlTextStream x("abcd"), y("abXd"), z("abc");
    EXPECT_FALSE(x.equals(y, index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(x.equals(z, index));
    // Streams of different size get -1, even though one is the beginning of the other.
    EXPECT_EQ(index, -1);

    UtlTextStream old("HEAD1body"), fresh("H2body");
    old.setInputLocation(5);
    fresh.setInputLocation(2);
    EXPECT_TRUE(old.equalsFromInputLocation(fresh, index));
    // The index counts in the stream the method is called on: its rest starts at 5 and has 4
    // characters, so equality gives 9. In the next comparison the fourth character differs, which
    // gives 8.
    EXPECT_EQ(index, 9);
    UtlTextStream other("H2bodX");
    other.setInputLocation(2);
    EXPECT_FALSE(old.equalsFromInputLocation(other, index));
    EXPECT_EQ(index, 8);
}

TEST(TextStreamLifecycle, CloseCallback) {
    UtlTextStream stream("payload");
    EXPECT_TRUE(stream.close());
    // Static, so that the callback can use it without a capture; a lambda with a capture would not
    // convert to a function pointer.
    static int seen = 0;
    stream.setCloseCallback(
        [](UtlTextStream& s, int data) {
            seen = data + s.getSize();
            return false;
        },
        3);
    // The callback's result becomes the result of close(), and 10 is the data 3 plus the 7 bytes
    // of the text.
    EXPECT_FALSE(stream.close());
    EXPECT_EQ(seen, 10);
    // A null callback restores the plain close, even with data given.
    stream.setCloseCallback(nullptr, 3);
    EXPECT_TRUE(stream.close());
}

TEST_F(TextStreamFiles, LoadsFilesWholeOrUpToAMaximum) {
    std::string exact(32000, 'e');
    put("exact.txt", exact);
    put("empty.txt", "");
    std::string big(100000, 'b');
    // A null byte in the middle shows whether the length is taken from the file or from the text
    // up to the first zero.
    big[50000] = '\0';
    put("big.bin", big);

    EXPECT_EQ(UtlTextStream(path("exact.txt"), UtlTextStream::READ_FILE).getText(), exact);
    EXPECT_EQ(UtlTextStream(path("empty.txt"), UtlTextStream::READ_FILE).getSize(), 0);
    UtlTextStream loaded(path("big.bin"), UtlTextStream::READ_FILE, 0);
    EXPECT_EQ(loaded.getText(), big);
    EXPECT_EQ(loaded.getInputLocation(), 0);
    EXPECT_EQ(loaded.getOutputLocation(), 0);
    // The last argument limits the bytes read. Zero reads nothing, while a limit above the file
    // size reads the whole file without an error.
    EXPECT_EQ(UtlTextStream(path("big.bin"), UtlTextStream::READ_FILE, 10, 10).getText(), big.substr(0, 10));
    EXPECT_EQ(UtlTextStream(path("big.bin"), UtlTextStream::READ_FILE, 0, 0).getSize(), 0);
    EXPECT_EQ(UtlTextStream(path("exact.txt"), UtlTextStream::READ_FILE, 5, 1 << 20).getSize(), 32000);

    // Without READ_FILE the name is just stored and the file is left unread.
    UtlTextStream nameOnly(path("exact.txt"), 0);
    EXPECT_EQ(nameOnly.getSize(), 0);
    EXPECT_EQ(nameOnly.getFileName(), path("exact.txt"));

    UtlTextStream fromFile("named", std::fopen(path("exact.txt").c_str(), "rb"));
    EXPECT_EQ(fromFile.getSize(), 32000);
    EXPECT_EQ(fromFile.getOpenFlags(), UtlTextStream::READ_FILE);
}

TEST_F(TextStreamFiles, IncludePathsFindRelativeNames) {
    fs::create_directories(path("first"));
    fs::create_directories(path("second"));
    put("second/lib.qfs", "found");
    // The entries are put directly in front of the name, hence the final slash. The file exists in
    // the second directory alone, so the search has to go past the first.
    UtlIncludePaths::setIncludePaths({path("first") + "/", path("second") + "/"});
    UtlTextStream script("lib.qfs", UtlTextStream::READ_FILE | UtlTextStream::SEARCH_INCLUDE_PATHS);
    EXPECT_EQ(script.getText(), "found");
    EXPECT_EQ(script.getFileName(), path("second") + "/lib.qfs");

    std::string found;
    auto opened = UtlTextStream::openInputFileFromIncludePath("lib.qfs", found);
    ASSERT_TRUE(opened);
    EXPECT_EQ(found, path("second") + "/lib.qfs");
    EXPECT_EQ(opened->getFileName(), found);
    EXPECT_EQ(opened->getText(), "found");
    // The plain open does not use the include paths and returns null for a name that can be found
    // through them alone.
    EXPECT_FALSE(UtlTextStream::openInputFile("lib.qfs"));
    EXPECT_FALSE(UtlTextStream::openInputFileFromIncludePath("none.qfs", found));
    EXPECT_TRUE(UtlTextStream::existInputFileFromIncludePath("lib.qfs", found));
    EXPECT_FALSE(UtlTextStream::existVirtualFile("lib.qfs"));
    UtlIncludePaths::setIncludePaths({});

    UtlVirtualFiles::createVirtualFile("lib.qfs", "virtual");
    auto shadowed = UtlTextStream::openInputFile("lib.qfs");
    ASSERT_TRUE(shadowed);
    EXPECT_EQ(shadowed->getText(), "virtual");
    // The registry outlives the test, and a leftover entry would hide a file of this name later
    // on.
    UtlVirtualFiles::removeVirtualFile("lib.qfs");
}

TEST_F(TextStreamFiles, OpeningErrors) {
    std::string missing = path("missing.txt");
    EXPECT_EQ(message([&] { UtlTextStream s(missing, UtlTextStream::READ_FILE); }),
              "impossible to open file \"" + missing + "\" for reading");
    // A missing optional file gives an empty stream instead of an exception.
    EXPECT_EQ(UtlTextStream(missing, UtlTextStream::READ_FILE | UtlTextStream::OPTIONAL_FILE).getSize(), 0);
    // When the include paths are searched, the optional flag does not silence the error.
    EXPECT_EQ(message([&] {
                  UtlTextStream s(missing, UtlTextStream::READ_FILE | UtlTextStream::SEARCH_INCLUDE_PATHS |
                                               UtlTextStream::OPTIONAL_FILE);
              }),
              "impossible to find file \"" + missing + "\" into include paths");
    // A directory cannot be opened for reading.
    EXPECT_EQ(message([&] { UtlTextStream s(dir_.string(), UtlTextStream::READ_FILE); }),
              "impossible to open file \"" + dir_.string() + "\" for reading");
    // On Linux fopen accepts a directory for reading and the first read fails, so the error is
    // about reading and not about opening.
    EXPECT_EQ(message([&] { UtlTextStream s("dir", std::fopen(dir_.string().c_str(), "rb")); }),
              "error [32] has occurred while reading bytes of file \"dir\"");
}

TEST_F(TextStreamFiles, VirtualFilesShadowTheDisk) {
    put("shadow.txt", "disk");
    std::string name = path("shadow.txt");
    // The length is given because the text contains a zero byte: 7 + 1 + 5 = 13.
    UtlVirtualFiles::createVirtualFile(name, std::string_view("virtual\0bytes", 13));
    EXPECT_EQ(UtlTextStream(name, UtlTextStream::READ_FILE).getSize(), 13);
    EXPECT_EQ(UtlTextStream(name, UtlTextStream::READ_FILE, 0, 4).getText(), "virt");

    UtlTextStream out;
    out.writeBinaryData("a\0b", 3);
    // While a virtual file has this name, saving and appending go to it, and the file on disk
    // keeps its content.
    out.saveIntoFile(name, false);
    EXPECT_EQ(*UtlVirtualFiles::findVirtualFile(name), std::string("a\0b", 3));
    out.appendIntoFile(name, false);
    EXPECT_EQ(UtlVirtualFiles::findVirtualFile(name)->size(), 6u);
    EXPECT_EQ(slurp(name), "disk");

    std::string fresh = path("not/created/here.txt");
    // The parent directories do not exist, so a version that went to the disk would have to create
    // them.
    UtlVirtualFiles::createVirtualFile(fresh, "");
    auto created = UtlTextStream::createOutputFile(fresh);
    ASSERT_TRUE(created);
    EXPECT_FALSE(fs::exists(fresh));
    UtlVirtualFiles::removeVirtualFile(fresh);
    UtlVirtualFiles::removeVirtualFile(name);
}

TEST_F(TextStreamFiles, SavingAndAppending) {
    UtlTextStream empty;
    empty.saveIntoFile(path("empty.out"), false);
    EXPECT_TRUE(fs::exists(path("empty.out")));
    EXPECT_EQ(fs::file_size(path("empty.out")), 0u);

    std::string content(70000, 'c');
    content[10] = '\0';
    UtlTextStream stream(content);
    std::string nested = path("a/b/out.bin");
    // The second argument decides whether missing directories are created. Without it the save
    // fails, with it "a/b" is made first.
    EXPECT_EQ(message([&] { stream.saveIntoFile(nested, false); }),
              "unable to copy a stream into file '" + nested + "'");
    stream.saveIntoFile(nested, true);
    EXPECT_EQ(slurp(nested), content);
    stream.appendIntoFile(nested, false);
    EXPECT_EQ(slurp(nested).size(), 140000u);
    std::string other = path("c/app.txt");
    EXPECT_EQ(message([&] { stream.appendIntoFile(other, false); }),
              "unable to append a stream into file '" + other + "'");

    // Creates the missing directories and the empty file at once, before anything is written to
    // the stream.
    auto output = UtlTextStream::createOutputFile(path("d/e/gen.txt"));
    ASSERT_TRUE(output);
    EXPECT_EQ(output->getFileName(), path("d/e/gen.txt"));
    EXPECT_TRUE(fs::exists(path("d/e/gen.txt")));
    EXPECT_EQ(output->getCapacity(), 0);
    EXPECT_FALSE(UtlTextStream::createOutputFile(dir_.string()));
}

TEST_F(TextStreamFiles, InjectedFailuresAreReported) {
    put("in.txt", "content");
    {
        // The file exists and opens, so the failure happens while reading and has a message of its
        // own.
        platform::ScopedFailure failure(platform::SystemCall::read, EIO);
        EXPECT_EQ(message([&] { UtlTextStream s(path("in.txt"), UtlTextStream::READ_FILE); }),
                  "an error has occurred while reading file \"" + path("in.txt") + "\"");
    }
    UtlTextStream stream("some bytes");
    {
        // Write errors can surface as late as the close, so a save whose close fails must be
        // reported as failed too.
        platform::ScopedFailure failure(platform::SystemCall::close, ENOSPC);
        EXPECT_EQ(message([&] { stream.saveIntoFile(path("out.txt"), false); }),
                  "error [32] has occurred while saving bytes into file \"" + path("out.txt") + "\"");
    }
    {
        platform::ScopedFailure failure(platform::SystemCall::write, ENOSPC);
        EXPECT_EQ(message([&] { stream.appendIntoFile(path("out.txt"), false); }),
                  "error [32] has occurred while appending bytes into file \"" + path("out.txt") + "\"");
    }
}

TEST_F(TextStreamFiles, FullDiskIsAnError) {
    // This device exists on Linux but not on every platform. Its writes fail with a real error,
    // without an injected one.
    if (!fs::exists("/dev/full")) GTEST_SKIP();
    UtlTextStream stream("some bytes");
    EXPECT_EQ(message([&] { stream.saveIntoFile("/dev/full", false); }),
              "error [32] has occurred while saving bytes into file \"/dev/full\"");
    EXPECT_EQ(message([&] { stream.appendIntoFile("/dev/full", false); }),
              "error [32] has occurred while appending bytes into file \"/dev/full\"");
}
