// Every file-system call of a regeneration made to fail in turn, for generate,
// expand and append: each failure is reported, and the hand-written text stays
// whole in the file or in the copy that the message names.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "GenerationFixture.h"
#include "UtlException.h"

namespace Quarnefold::testing {

namespace fs = std::filesystem;
using platform::SystemCall;

namespace {

const std::string hand = "    hand-written line that no failure may lose\n";

/// The texts between double quotes in a message: the files it names.
std::vector<std::string> quotedNames(const std::string& message) {
    std::vector<std::string> names;
    for (std::size_t open = message.find('"'); open != std::string::npos;) {
        std::size_t close = message.find('"', open + 1);
        if (close == std::string::npos) break;
        names.push_back(message.substr(open + 1, close - open - 1));
        open = message.find('"', close + 1);
    }
    return names;
}

bool holds(const std::string& file, const std::string& text) {
    std::ifstream in(file, std::ios::binary);
    std::string content(std::istreambuf_iterator<char>(in), {});
    return content.find(text) != std::string::npos;
}

} // namespace

class FailingFileSystemTest : public GenerationTest {
protected:
    using Run = std::function<void()>;

    /// Fails the n-th call of `call` for n = 0, 1, ... until a run no longer
    /// reaches it; `former` is put back before each run.
    void sweep(const std::string& name, const std::string& former, const Run& run) {
        std::string path = folder.path(name);
        for (SystemCall call : {SystemCall::open, SystemCall::read, SystemCall::write, SystemCall::close}) {
            for (int error : {ENOSPC, EACCES}) {
                for (int skip = 0;; ++skip) {
                    SCOPED_TRACE(::testing::Message() << "call " << static_cast<int>(call) << ", error "
                                                      << error << ", skip " << skip);
                    folder.write(name, former);
                    fs::remove_all(folder.path("copies"));
                    fs::create_directories(folder.path("copies"));
                    std::string message;
                    platform::injectFailure(call, error, skip);
                    try {
                        run();
                    } catch (const UtlException& failure) {
                        message = failure.what();
                    }
                    bool reached = platform::detail::activeInjections == 0;
                    platform::clearInjectedFailures();
                    EXPECT_EQ(DtaOutputFile::generationDepth, 0);
                    if (!reached) {
                        EXPECT_EQ(message, "");
                        EXPECT_TRUE(holds(path, hand));
                        break;
                    }
                    EXPECT_NE(message, "") << "a failed call went unreported";
                    bool kept = holds(path, hand);
                    for (const std::string& named : quotedNames(message))
                        if (named != path) kept = kept || holds(named, hand);
                    EXPECT_TRUE(kept) << message;
                    ++runs;
                }
            }
        }
    }

    int runs = 0;
};

TEST_F(FailingFileSystemTest, Generate) {
    auto body = [&](UtlTextStream& out) {
        out.writeString("generated anew, longer than before\n");
        output.writeProtectedArea("hand");
        out.writeString("end\n");
    };
    generate("g.txt", body);
    std::string former = folder.read("g.txt");
    std::string marker = "//##protect##\"hand\"\r\n";
    former.insert(former.find(marker) + marker.size(), hand);
    sweep("g.txt", former, [&] { generate("g.txt", body); });
    EXPECT_GT(runs, 4);
}

TEST_F(FailingFileSystemTest, Expand) {
    auto body = [&](const std::string&, int) {
        DtaOutputFile::currentOutput()->writeString("expanded anew, longer than before\r\n");
        output.writeProtectedArea("hand");
        return 0;
    };
    folder.write("m.txt", "head\r\n//##markup##k\r\ntail\r\n");
    std::string path = folder.path("m.txt");
    output.expand(path.c_str(), body);
    std::string former = folder.read("m.txt");
    std::string marker = "//##protect##\"hand\"\r\n";
    former.insert(former.find(marker) + marker.size(), hand);
    former.replace(former.find("expanded anew"), 8, "old");
    sweep("m.txt", former, [&] { output.expand(path.c_str(), body); });
    EXPECT_GT(runs, 4);
}

TEST_F(FailingFileSystemTest, Append) {
    std::string path = folder.path("a.txt");
    sweep("a.txt", "former\n" + hand, [&] {
        UtlTextStream* previous = nullptr;
        output.openAppend(true, path.c_str(), previous);
        DtaOutputFile::currentOutput()->writeString("appended\n");
        output.closeGenerate(true, path.c_str(), previous);
    });
    EXPECT_GT(runs, 2);
}

// A process killed while it rewrites a file leaves the hand-written text in
// the file or the whole new text in the copy, wherever the kill lands: while
// the copy is written, while the file grows, or while its former bytes change.
TEST_F(FailingFileSystemTest, AProcessKilledDuringTheWriteLeavesTheTextOnDisk) {
    const std::string big(48 << 20, 'x');
    auto body = [&](UtlTextStream& out) {
        out.writeString("head\n");
        output.writeProtectedArea("hand");
        out.writeString(big);
    };
    generate("k.txt", [&](UtlTextStream& out) {
        out.writeString("head\n");
        output.writeProtectedArea("hand");
    });
    std::string former = folder.read("k.txt");
    std::string marker = "//##protect##\"hand\"\r\n";
    former.insert(former.find(marker) + marker.size(), hand);
    std::string path = folder.path("k.txt");
    int kills = 0;
    // When to kill: once the copy exists, once the file has grown, once the
    // growth is written and the head is being rewritten.
    for (int moment = 0; moment < 3; ++moment) {
        SCOPED_TRACE(moment);
        folder.write("k.txt", former);
        fs::remove_all(folder.path("copies"));
        fs::create_directories(folder.path("copies"));
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                generate("k.txt", body);
            } catch (...) {
                ::_exit(2);
            }
            ::_exit(0);
        }
        std::error_code ignored;
        for (int status = 0; ::waitpid(child, &status, WNOHANG) == 0;) {
            bool copyStarted = fs::exists(copyPath(), ignored);
            auto size = fs::file_size(path, ignored);
            if ((moment == 0 && copyStarted) || (moment == 1 && size > former.size()) ||
                (moment == 2 && size >= big.size())) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                kills += WIFSIGNALED(status) ? 1 : 0;
                break;
            }
        }
        bool inFile = holds(path, hand);
        std::string copy = folder.read("copies/~generator1.tmp");
        bool inCopy = copy.size() > big.size() && copy.find(hand) != std::string::npos;
        EXPECT_TRUE(inFile || inCopy);
    }
    EXPECT_GT(kills, 0) << "every write ended before its kill";
}

} // namespace Quarnefold::testing
