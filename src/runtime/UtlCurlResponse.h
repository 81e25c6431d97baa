// What one HTTP response brings: the body in the pieces that arrive, and the
// header lines by name. libcurl feeds it through two callbacks that never
// let an exception through; a failure inside them is kept for the request to
// raise once libcurl has returned.
#pragma once

#include <cstddef>
#include <exception>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Quarnefold {

/// One piece of a body, as libcurl delivered it.
struct UtlCurlResponseChunk {
    std::string bytes;
};

class UtlCurlResponse {
public:
    /// Text is expected when the URL's tail from its last '.' is exactly
    /// ".html", ".htm" or ".txt".
    explicit UtlCurlResponse(std::string_view url);

    /// Binary when the body holds 0x01 or 0xFF, or 0x00 while no text is
    /// expected. A text body that was expected loses its NUL bytes here.
    bool isBinary();
    /// The body's bytes joined.
    std::string getBody() const;
    /// The body as upper-case hexadecimal.
    std::string getHexBody() const;
    /// Header name -> its values in arrival order; names in byte order.
    const std::map<std::string, std::vector<std::string>>& getHeaders() const { return headers_; }

    /// Appends a piece of body.
    void addBodyBytes(const char* data, std::size_t length);
    /// Records one raw header line ("Name: value\r\n", the status line, or
    /// the empty line that ends the headers).
    void addHeaderLine(std::string_view line);

    /// libcurl's body and header callbacks; `target` is the response.
    static std::size_t writeHTTPBodyCallback(char* data, std::size_t size, std::size_t count,
                                             void* target) noexcept;
    static std::size_t writeHTTPHeaderCallback(char* data, std::size_t size, std::size_t count,
                                               void* target) noexcept;
    /// Raises what a callback caught, if anything.
    void rethrowCallbackFailure() const;

private:
    bool textExpected_ = false;
    std::vector<UtlCurlResponseChunk> chunks_;
    std::map<std::string, std::vector<std::string>> headers_;
    std::exception_ptr callbackFailure_;
};

} // namespace Quarnefold
