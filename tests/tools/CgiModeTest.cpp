// Behind a web server: the request read into "_REQUEST" and the globals, and
// the header of the reply. The error page is tried through the launcher.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/VirtualFiles.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"
#include "platform/Environment.h"
#include "tools/DtaCommandScript.h"

namespace Quarnefold {
namespace {

// The tests put a web request into environment variables, let a DtaCommandScript take it in
// through checkArguments, and then look at the global project or at the reply printed on stdout.
// request() comes before item() and reply(), since it is what fills "_REQUEST". The project and
// the environment belong to the whole process, so SetUp blanks the reply's properties and TearDown
// unsets the variables; otherwise one test's values would reach the next.
class CgiMode : public testing::Test {
protected:
    void SetUp() override {
        platform::setEnvironment("GATEWAY_INTERFACE", "CGI/1.1");
        platform::setEnvironment("PATH_TRANSLATED", "page.qft");
        // The reply tests compare the header whole, so a status or location kept from another test
        // would add lines to it.
        for (const char* name :
             {"HTTP_STATUS_CODE", "HTTP_REASON_LINE", "HTTP_LOCATION", "HTTP_CONTENT_TYPE"})
            DtaGlobalProject::getInstance().setProperty(name, "");
    }
    // Variables that a test never set are unset as well. A SERVER_PROTOCOL left behind would turn
    // the expected "HTTP/1.0" of a later reply into another version.
    void TearDown() override {
        for (const char* name : {"GATEWAY_INTERFACE", "REQUEST_METHOD", "PATH_TRANSLATED", "QUERY_STRING",
                                 "CONTENT_LENGTH", "SERVER_PROTOCOL"})
            platform::unsetEnvironment(name);
    }
    // Reads the request as the launcher does; the arguments are never looked at.
    void request(DtaCommandScript& command, const std::string& method) {
        platform::setEnvironment("REQUEST_METHOD", method);
        // The count is 1 but the program name is null, so the call succeeds only by taking its
        // settings from the environment.
        std::vector<char*> argv{nullptr};
        ASSERT_TRUE(command.checkArguments(1, argv.data(), nullptr));
    }
    // The key is a string_view, so a key with a NUL inside is looked up at its full length.
    static DtaScriptVariable& item(std::string_view key) {
        DtaScriptVariable* request = DtaGlobalProject::getInstance().getGlobalVariable("_REQUEST");
        EXPECT_NE(request, nullptr);
        DtaScriptVariable* found = request->getArrayNodeFromKey(key);
        EXPECT_NE(found, nullptr) << key;
        return *found;
    }
    static std::string reply(DtaCommandScript& command, const std::string& body) {
        // The page is stored as a virtual file under the command's output name, which is where
        // writeCGIReply finds the body. Capturing starts after that, so the result is exactly the
        // header and the body.
        UtlVirtualFiles::createVirtualFile(command.getOutputFile(), body);
        testing::internal::CaptureStdout();
        command.writeCGIReply();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(CgiMode, QueryParametersBecomeItemsAndGlobals) {
    // A name runs up to the next '=', even across an '&'. The string therefore gives five items:
    // "a", "b", "a-b", "flag&x" and "last", the last one without '=' and so with an empty value.
    platform::setEnvironment("QUERY_STRING", "a=1&b=x+y%21&a-b=3&flag&x=1&last");
    DtaCommandScript command;
    request(command, "GET");
    EXPECT_EQ(command.getScriptFile(), "page.qft");
    EXPECT_EQ(command.getMode(), MODE_GENERATE);
    EXPECT_TRUE(command.isQuiet());
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    EXPECT_EQ(project.getGlobalVariable("_REQUEST")->getArraySize(), 5);
    EXPECT_EQ(item("a").getValueView(), "1");
    // The item refers to the global variable, so both names lead to one value.
    EXPECT_EQ(item("a").getReference(), project.getGlobalVariable("a"));
    EXPECT_EQ(project.getGlobalVariable("b")->getValueView(), "x y!");
    EXPECT_EQ(item("a-b").getValueView(), "3");
    // "a-b" cannot be written as a variable name, so no global is made and the item itself holds
    // the 3.
    EXPECT_EQ(item("a-b").getReference(), nullptr);
    EXPECT_EQ(item("flag&x").getValueView(), "1");
    EXPECT_EQ(item("last").getReference(), project.getGlobalVariable("last"));
    EXPECT_EQ(item("last").getValueView(), "");
}

TEST_F(CgiMode, TheInterpretersOwnNamesAndKeysWithNulStayPlainItems) {
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    // Set before the request, so that the check below can tell an untouched variable from an
    // overwritten one.
    project.setGlobalVariable("_ARGS", 1).setValue("mine");
    // "%00" decodes to a NUL, which makes the last key three characters long. No global may appear
    // under its shortened form "n".
    platform::setEnvironment("QUERY_STRING", "_REQUEST=1&_ARGS=2&_FINAL_INFO_TEMPLATE_COVERAGE=3&n%00x=4");
    DtaCommandScript command;
    request(command, "GET");
    EXPECT_EQ(project.getGlobalVariable("_REQUEST")->getArraySize(), 4);
    EXPECT_EQ(item("_REQUEST").getValueView(), "1");
    EXPECT_EQ(item("_REQUEST").getReference(), nullptr);
    EXPECT_EQ(project.getGlobalVariable("_ARGS")->getValueView(), "mine");
    EXPECT_EQ(project.getGlobalVariable("_FINAL_INFO_TEMPLATE_COVERAGE"), nullptr);
    EXPECT_EQ(project.getGlobalVariable("n"), nullptr);
    EXPECT_EQ(item(std::string_view("n\0x", 3)).getValueView(), "4");
}

TEST_F(CgiMode, APostBodyIsReadByLengthAndANegativeLengthReadsNothing) {
    std::filesystem::path body =
        std::filesystem::temp_directory_path() / ("qf-cgi-body-" + std::to_string(::getpid()));
    // The explicit length of 15 keeps the bytes after the NUL. The first 11 end at "c=2", so
    // "tail" lies beyond CONTENT_LENGTH and must not show up in the value of "c".
    std::ofstream(body, std::ios::binary) << std::string("b=%3C\0!&c=2tail", 15);
    // The body is read from stdin, which is redirected to the file for the whole process.
    ASSERT_NE(std::freopen(body.string().c_str(), "rb", stdin), nullptr);
    // The leading blank is part of the test: the length still reads as 11.
    platform::setEnvironment("CONTENT_LENGTH", " 11");
    {
        DtaCommandScript command;
        // The mixed case shows that the method is compared without regard to case.
        request(command, "Post");
        EXPECT_EQ(item("b").getValueView(), "<"); // a node's text ends at a NUL
        EXPECT_EQ(item("c").getValueView(), "2");
    }
    platform::setEnvironment("CONTENT_LENGTH", "-5");
    DtaCommandScript command;
    request(command, "put");
    // The items "b" and "c" of the first request are gone too, so a request starts from an empty
    // array.
    EXPECT_EQ(DtaGlobalProject::getInstance().getGlobalVariable("_REQUEST")->getArraySize(), 0);
    std::filesystem::remove(body);
}

TEST_F(CgiMode, TheReplyHeaderComesFromThePropertiesCutAtTheirFirstLineBreak) {
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    {
        DtaCommandScript command;
        request(command, "GET");
        // Without a status code there is no status line, and the content type falls back to
        // text/html.
        EXPECT_EQ(reply(command, "<p>page</p>"), "Content-type: text/html\r\n\r\n<p>page</p>");
    }
    {
        DtaCommandScript command;
        request(command, "GET");
        project.setProperty("HTTP_STATUS_CODE", "302");
        // The cut keeps a property from adding a header line of its own: "Found" and "/next"
        // remain, and neither cookie line is sent.
        project.setProperty("HTTP_REASON_LINE", "Found\r\nSet-Cookie: a=1");
        project.setProperty("HTTP_LOCATION", "/next\nSet-Cookie: b=2");
        // A location takes the place of the content type, and without SERVER_PROTOCOL the status
        // line says HTTP/1.0.
        EXPECT_EQ(reply(command, ""), "HTTP/1.0 302 Found\r\nLocation: /next\r\n\r\n");
    }
    platform::setEnvironment("SERVER_PROTOCOL", "HTTP/1.1");
    DtaCommandScript command;
    request(command, "GET");
    project.setProperty("HTTP_STATUS_CODE", "200");
    project.setProperty("HTTP_REASON_LINE", "OK");
    project.setProperty("HTTP_LOCATION", "");
    // The length of 17 takes in the NUL and the line break behind it. The value ends at the NUL,
    // after the 10 characters of "text/plain".
    project.setProperty("HTTP_CONTENT_TYPE", std::string("text/plain\0\r\nX: y", 17));
    EXPECT_EQ(reply(command, "text"), "HTTP/1.1 200 OK\r\nContent-type: text/plain\r\n\r\ntext");
    // Writing the reply removes the virtual file, so a second call has nothing to print.
    EXPECT_FALSE(UtlVirtualFiles::existVirtualFile(command.getOutputFile()));
    testing::internal::CaptureStdout();
    command.writeCGIReply();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), ""); // answered once
}

} // namespace
} // namespace Quarnefold
