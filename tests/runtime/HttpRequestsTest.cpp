#include "KXRuntime.h"
#include "LoopbackPeer.h"
#include "core/node/DtaScriptVariable.h"
#include "runtime/UtlCurlClient.h"
#include "runtime/UtlCurlResponse.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

using namespace Quarnefold;
using Quarnefold::testing::LoopbackPeer;
using Quarnefold::testing::peerSend;

namespace {

std::string messageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const UtlException& e) {
        return e.getMessage();
    }
    return "<no error>";
}

// Reads one request (head and Content-Length body) from the connection.
std::string readRequest(int fd) {
    std::string request;
    char buffer[4096];
    std::size_t bodyStart = std::string::npos;
    std::size_t expected = 0;
    for (;;) {
        if (bodyStart == std::string::npos && (bodyStart = request.find("\r\n\r\n")) != std::string::npos) {
            bodyStart += 4;
            const std::size_t length = request.find("Content-Length: ");
            if (length != std::string::npos && length < bodyStart) {
                expected = static_cast<std::size_t>(std::atoi(request.c_str() + length + 16));
            }
        }
        if (bodyStart != std::string::npos && request.size() >= bodyStart + expected) return request;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return request;
        request.append(buffer, static_cast<std::size_t>(n));
    }
}

std::string reply(const std::string& status, const std::string& headers, const std::string& body) {
    return "HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// A tiny HTTP server: answers each of `connections` requests with what
// `respond` makes of it, and keeps the requests for the test to read.
class HttpPeer {
public:
    HttpPeer(std::function<std::string(const std::string&)> respond, int connections)
        : peer_(
              [this, respond](int fd) {
                  const std::string request = readRequest(fd);
                  {
                      std::lock_guard<std::mutex> lock(mutex_);
                      requests_.push_back(request);
                  }
                  peerSend(fd, respond(request));
              },
              connections) {}
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(peer_.port()) + path;
    }
    int port() const { return peer_.port(); }
    std::vector<std::string> requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> requests_;
    LoopbackPeer peer_;
};

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class HttpRequests : public ::testing::Test {
protected:
    void SetUp() override {
        // A proxy from the environment would take the loopback requests away.
        for (const char* name :
             {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            ::unsetenv(name);
    }
    DtaScriptVariable session{nullptr, "session"};
    DtaScriptVariable arguments{nullptr, "arguments"};
};

} // namespace

// First in this file: libcurl is loaded at the first request and then stays.
TEST_F(HttpRequests, MissingLibraryFailsEachRequestUntilItIsFound) {
    const std::string name = UtlCurlClient::getLibraryName();
    EXPECT_EQ(name, "libcurl.so.4");
    UtlCurlClient::setLibraryName("libquarnefold-no-such-curl.so.9");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(messageOf([&] { KXRuntime::sendHTTPRequest("http://127.0.0.1:1/", &session); }),
                  "libcURL error: unable to locate the dynamic library \"libquarnefold-no-such-curl.so.9\"");
    }
    // A library that loads but is no libcurl.
    UtlCurlClient::setLibraryName("libm.so.6");
    EXPECT_EQ(messageOf([&] { KXRuntime::getHTTPRequest("http://127.0.0.1:1/", &session, &arguments); }),
              "libcURL error: unable to find function 'curl_escape' in dynamic library \"libm.so.6\"");
    UtlCurlClient::setLibraryName(name);
    HttpPeer server([](const std::string&) { return reply("200 OK", "", "up"); }, 1);
    EXPECT_EQ(KXRuntime::sendHTTPRequest(server.url("/"), nullptr), "up");
}

TEST_F(HttpRequests, GetSendsSessionAndQueryAndKeepsTheCookieJar) {
    HttpPeer server(
        [](const std::string&) {
            return reply("200 OK",
                         "Set-Cookie: s=1; Path=/\r\nSet-Cookie: s=2; Secure\r\nX-Multi: one\r\n"
                         "X-Multi:   two\r\nX-Empty:\r\n",
                         "hello");
        },
        2);
    session.insertNode("agent")->setValue("TestAgent/1");
    session.insertNode("referer")->setValue("http://ref.example/");
    DtaScriptVariable* cookies = session.insertNode("cookies");
    cookies->addItem("a")->insertNode("name")->setValue("a");
    cookies->getArrayNodeFromKey("a")->insertNode("value")->setValue("1");
    cookies->addItem("b")->insertNode("name")->setValue("b");
    arguments.addItem("q")->setValue("a b");
    arguments.addItem("empty");
    session.insertNode("binary_data")->setValue("true");

    EXPECT_EQ(KXRuntime::getHTTPRequest(server.url("/page"), &session, &arguments), "hello");
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string first = server.requests()[0];
    EXPECT_TRUE(has(first, "GET /page?q=a%20b&empty= HTTP/1.1\r\n")) << first;
    EXPECT_TRUE(has(first, "\r\nUser-Agent: TestAgent/1\r\n")) << first;
    EXPECT_TRUE(has(first, "\r\nReferer: http://ref.example/\r\n")) << first;
    EXPECT_TRUE(has(first, "\r\nCookie: a=1; b=\r\n")) << first;

    EXPECT_EQ(session.getNode("binary_data"), nullptr);
    DtaScriptVariable* lines = session.getNode("header_lines");
    ASSERT_NE(lines, nullptr);
    std::vector<std::string> names;
    for (DtaScriptVariable* item : *lines->getArray())
        names.emplace_back(item->getNameView());
    EXPECT_EQ(names, (std::vector<std::string>{"Connection", "Content-Length", "HTTP/1.1 200 OK",
                                               "Set-Cookie", "X-Empty", "X-Multi"}));
    DtaScriptVariable* multi = lines->getArrayNodeFromKey("X-Multi");
    ASSERT_EQ(multi->getArraySize(), 2);
    EXPECT_EQ(multi->getArrayNodeFromKey("0")->getValueView(), "one");
    EXPECT_EQ(multi->getArrayNodeFromKey("1")->getValueView(), "two");
    EXPECT_EQ(lines->getArrayNodeFromKey("X-Empty")->getArraySize(), 1);

    // Both Set-Cookie headers land on one item, attributes and all.
    ASSERT_EQ(cookies->getArraySize(), 3);
    DtaScriptVariable* s = cookies->getArrayNodeFromKey("s");
    EXPECT_EQ(s->getNode("name")->getValueView(), "s");
    EXPECT_EQ(s->getNode("value")->getValueView(), "2");
    EXPECT_EQ(s->getNode("Path")->getValueView(), "/");
    ASSERT_NE(s->getNode("Secure"), nullptr);
    EXPECT_EQ(s->getNode("Secure")->getValue(), nullptr);

    KXRuntime::sendHTTPRequest(server.url("/again?x=1"), &session);
    ASSERT_EQ(server.requests().size(), 2u);
    const std::string second = server.requests()[1];
    EXPECT_TRUE(has(second, "GET /again?x=1 HTTP/1.1\r\n")) << second;
    EXPECT_TRUE(has(second, "\r\nCookie: a=1; b=; s=2\r\n")) << second;
}

TEST_F(HttpRequests, PostSendsTheArgumentsAsFormFields) {
    HttpPeer server([](const std::string&) { return reply("200 OK", "", "posted"); }, 2);
    arguments.addItem("x")->setValue("1");
    arguments.addItem("y")->setValue(std::string_view("a&b\0c", 5));
    EXPECT_EQ(KXRuntime::postHTTPRequest(server.url("/form"), nullptr, &arguments), "posted");
    EXPECT_EQ(KXRuntime::postHTTPRequest(server.url("/none"), nullptr, nullptr), "posted");
    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(has(requests[0], "POST /form HTTP/1.1\r\n")) << requests[0];
    EXPECT_TRUE(has(requests[0], "\r\nUser-Agent: Quarnefold\r\n")) << requests[0];
    EXPECT_TRUE(has(requests[0], "\r\n\r\nx=1&y=a%26b")) << requests[0];
    EXPECT_TRUE(has(requests[1], "POST /none HTTP/1.1\r\n")) << requests[1];
    EXPECT_TRUE(has(requests[1], "\r\nContent-Length: 0\r\n")) << requests[1];
}

TEST_F(HttpRequests, BinaryBodiesComeBackAsHexadecimal) {
    struct Case {
        const char* path;
        std::string body;
        const char* result;
        bool binary;
    };
    const std::vector<Case> cases = {
        {"/nul.txt", std::string("a\0b", 3), "ab", false},
        {"/nul.bin", std::string("a\0b", 3), "610062", true},
        {"/ff.txt", "x\xff", "78FF", true},
        {"/one.html", "\x01", "01", true},
        {"/plain", "just text", "just text", false},
        {"/missing.htm", "", "", false},
    };
    HttpPeer server(
        [&](const std::string& request) {
            for (const Case& c : cases) {
                if (has(request, std::string("GET ") + c.path + " ")) {
                    return c.body.empty() ? reply("404 Not Found", "", "") : reply("200 OK", "", c.body);
                }
            }
            return reply("500 Oops", "", "");
        },
        static_cast<int>(cases.size()));
    for (const Case& c : cases) {
        EXPECT_EQ(KXRuntime::sendHTTPRequest(server.url(c.path), &session), c.result) << c.path;
        DtaScriptVariable* binary = session.getNode("binary_data");
        EXPECT_EQ(binary != nullptr, c.binary) << c.path;
        if (binary != nullptr) {
            EXPECT_EQ(binary->getValueView(), "true");
        }
    }
    // A 404 is no error: its page comes back, its status line is a header.
    EXPECT_NE(session.getNode("header_lines")->getArrayNodeFromKey("HTTP/1.1 404 Not Found"), nullptr);
}

TEST_F(HttpRequests, BadSessionsFailBeforeAnythingIsSent) {
    HttpPeer server([](const std::string&) { return reply("200 OK", "", ""); }, 1);
    struct Case {
        std::function<void(DtaScriptVariable&)> setUp;
        const char* message;
    };
    const std::vector<Case> cases = {
        {[](DtaScriptVariable& s) { s.insertNode("proxy")->insertNode("host")->setValue("127.0.0.1"); },
         "'proxy.host' and 'proxy.port' expected into the HTTP session"},
        {[](DtaScriptVariable& s) {
             DtaScriptVariable* proxy = s.insertNode("proxy");
             proxy->insertNode("host");
             proxy->insertNode("port")->setValue(8080);
         },
         "non empty 'proxy.host' expected into the HTTP session"},
        {[](DtaScriptVariable& s) {
             DtaScriptVariable* proxy = s.insertNode("proxy");
             proxy->insertNode("host")->setValue("127.0.0.1");
             proxy->insertNode("port")->setValue(8080);
             proxy->insertNode("userpwd");
         },
         "'proxy.userpwd' must write the user and the password like 'user:pwd'"},
        {[](DtaScriptVariable& s) {
             s.insertNode("cookies")->addItem("c")->insertNode("value")->setValue("v");
         },
         "attribute 'name' of a cookie expected into the HTTP session"},
        {[](DtaScriptVariable& s) { s.insertNode("cookies")->addItem("c")->insertNode("name"); },
         "attribute 'name' of a cookie should be populated into the HTTP session"},
        {[](DtaScriptVariable& s) { s.insertNode("agent")->setValue("x\r\nX-Forged: 1"); },
         "CR, LF or NUL byte not allowed in 'agent' of the HTTP session"},
        {[](DtaScriptVariable& s) { s.insertNode("referer")->setValue("r\n"); },
         "CR, LF or NUL byte not allowed in 'referer' of the HTTP session"},
        {[](DtaScriptVariable& s) {
             DtaScriptVariable* cookie = s.insertNode("cookies")->addItem("c");
             cookie->insertNode("name")->setValue("c");
             cookie->insertNode("value")->setValue("1\nX-Forged: 1");
         },
         "CR, LF or NUL byte not allowed in a cookie of the HTTP session"},
    };
    for (const Case& c : cases) {
        DtaScriptVariable bad(nullptr, "session");
        c.setUp(bad);
        EXPECT_EQ(messageOf([&] { KXRuntime::getHTTPRequest(server.url("/"), &bad, nullptr); }), c.message);
        EXPECT_EQ(bad.getNode("header_lines"), nullptr);
    }
    EXPECT_EQ(messageOf([&] { KXRuntime::sendHTTPRequest(server.url(std::string("/\0other", 7)), nullptr); }),
              "libcURL error: URL malformated");
    EXPECT_EQ(
        messageOf([&] { KXRuntime::sendHTTPRequest(std::string("http://127.0.0.1/\0x", 19), nullptr); }),
        "libcURL error: URL malformated");
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpRequests, ProxyOptionsReachTheProxy) {
    HttpPeer proxy([](const std::string&) { return reply("200 OK", "", "via proxy"); }, 1);
    DtaScriptVariable* options = session.insertNode("proxy");
    options->insertNode("host")->setValue("127.0.0.1");
    options->insertNode("port")->setValue(std::to_string(proxy.port()));
    options->insertNode("userpwd")->setValue("u:p");
    EXPECT_EQ(KXRuntime::sendHTTPRequest("http://site.invalid/doc.txt", &session), "via proxy");
    ASSERT_EQ(proxy.requests().size(), 1u);
    const std::string request = proxy.requests()[0];
    EXPECT_TRUE(has(request, "GET http://site.invalid/doc.txt HTTP/1.1\r\n")) << request;
    EXPECT_TRUE(has(request, "\r\nProxy-Authorization: Basic dTpw\r\n")) << request;
}

TEST_F(HttpRequests, TransferFailuresAreReportedWithTheirText) {
    int port = 0;
    ::close(Quarnefold::testing::loopbackListener(port));
    EXPECT_EQ(messageOf([&] {
                  KXRuntime::sendHTTPRequest("http://127.0.0.1:" + std::to_string(port) + "/", &session);
              }),
              "libcURL error: Couldn't connect");
    EXPECT_EQ(session.getNode("header_lines"), nullptr);
    EXPECT_EQ(UtlCurlClient::getCurlErrorText(0), "");
    EXPECT_EQ(UtlCurlClient::getCurlErrorText(61), "Unrecognized transfer encoding");
    EXPECT_EQ(messageOf([] { UtlCurlClient::getCurlErrorText(62); }),
              "internal error: unrecognized 'libcURL' error code (62)");
}

TEST(HttpCookies, SetCookieValuesAreFiledByName) {
    DtaScriptVariable session(nullptr, "session");
    UtlCurlClient::parseHTTPCookie("a=1; Secure; Path=/", session);
    UtlCurlClient::parseHTTPCookie("flag;  max=3;", session);
    UtlCurlClient::parseHTTPCookie("no separator", session);
    DtaScriptVariable* cookies = session.getNode("cookies");
    ASSERT_NE(cookies, nullptr);
    ASSERT_EQ(cookies->getArraySize(), 2);
    DtaScriptVariable* a = cookies->getArrayNodeFromKey("a");
    EXPECT_EQ(a->getNode("name")->getValueView(), "a");
    EXPECT_EQ(a->getNode("value")->getValueView(), "1");
    EXPECT_EQ(a->getNode("Path")->getValueView(), "/");
    ASSERT_NE(a->getNode("Secure"), nullptr);
    DtaScriptVariable* flag = cookies->getArrayNodeFromKey("flag");
    EXPECT_EQ(flag->getNode("value")->getValue(), nullptr);
    EXPECT_EQ(flag->getNode("max")->getValueView(), "3");
    EXPECT_EQ(flag->getAttributeCount(), 3);
}
