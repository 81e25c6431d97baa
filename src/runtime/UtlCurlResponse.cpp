/*
 * Collects what libcurl delivers during one transfer and answers questions about it afterwards.
 * The static callbacks get the object back from their target pointer and pass the bytes to
 * addBodyBytes or addHeaderLine. When one of these throws, the exception is stored and the
 * transfer aborted, so rethrowCallbackFailure should be asked before the content is used. isBinary
 * may alter the stored body, so it has to run before getBody if NUL bytes are to be gone from
 * expected text.
 */
#include "runtime/UtlCurlResponse.h"

#include <algorithm>

#include "core/text/HexText.h"

namespace Quarnefold {

namespace {

std::string_view cutAtLineEnd(std::string_view text) {
    const std::size_t end = text.find_first_of("\r\n");
    return end == std::string_view::npos ? text : text.substr(0, end);
}

} // namespace

UtlCurlResponse::UtlCurlResponse(std::string_view url) {
    // The comparison is exact: "page.html" expects text, while "page.HTML" and "page.html?x=1" do
    // not. A URL without a dot expects none either.
    const std::size_t dot = url.rfind('.');
    if (dot != std::string_view::npos) {
        const std::string_view tail = url.substr(dot);
        textExpected_ = tail == ".html" || tail == ".htm" || tail == ".txt";
    }
}

bool UtlCurlResponse::isBinary() {
    // Decided over the whole body before any NUL is removed.
    bool hasNul = false;
    for (const UtlCurlResponseChunk& chunk : chunks_) {
        for (char c : chunk.bytes) {
            // One such byte settles it, before anything is erased. UTF-16 text that opens with the
            // bytes FF FE therefore counts as binary even for a ".txt" address.
            if (c == '\x01' || c == '\xff') return true;
            if (c == '\0') hasNul = true;
        }
    }
    if (!hasNul) return false;
    if (!textExpected_) return true;
    // Only NUL bytes stood against the expected text. A body "a", NUL, "b" becomes "ab", and a
    // second call then finds nothing to remove.
    for (UtlCurlResponseChunk& chunk : chunks_)
        chunk.bytes.erase(std::remove(chunk.bytes.begin(), chunk.bytes.end(), '\0'), chunk.bytes.end());
    return false;
}

std::string UtlCurlResponse::getBody() const {
    std::size_t total = 0;
    for (const UtlCurlResponseChunk& chunk : chunks_)
        total += chunk.bytes.size();
    std::string body;
    body.reserve(total);
    for (const UtlCurlResponseChunk& chunk : chunks_)
        body += chunk.bytes;
    return body;
}

std::string UtlCurlResponse::getHexBody() const {
    std::string hex;
    for (const UtlCurlResponseChunk& chunk : chunks_)
        appendHex(hex, chunk.bytes);
    return hex;
}

void UtlCurlResponse::addBodyBytes(const char* data, std::size_t length) {
    // libcurl's buffer is valid only during the callback and has no terminating NUL, so the bytes
    // are copied by length.
    chunks_.push_back(UtlCurlResponseChunk{std::string(data, length)});
}

void UtlCurlResponse::addHeaderLine(std::string_view line) {
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
        // "Server: x" with its line end is filed as "Server" -> "x". For "Name:" followed directly
        // by the line end, the search stops at the '\r' and the value becomes "".
        const std::size_t start = line.find_first_not_of(' ', colon + 1);
        if (start != std::string_view::npos) {
            headers_[std::string(line.substr(0, colon))].emplace_back(cutAtLineEnd(line.substr(start)));
            return;
        }
    }
    // The status line and headers without a value keep their name alone; the
    // empty line that ends the headers is dropped.
    const std::string_view name = cutAtLineEnd(line.substr(0, colon));
    if (!name.empty()) headers_[std::string(name)].emplace_back();
}

std::size_t UtlCurlResponse::writeHTTPBodyCallback(char* data, std::size_t size, std::size_t count,
                                                   void* target) noexcept {
    auto* response = static_cast<UtlCurlResponse*>(target);
    try {
        response->addBodyBytes(data, size * count);
        return size * count;
    } catch (...) {
        // Any other answer than the size makes libcurl abort the transfer.
        response->callbackFailure_ = std::current_exception();
        return 0;
    }
}

std::size_t UtlCurlResponse::writeHTTPHeaderCallback(char* data, std::size_t size, std::size_t count,
                                                     void* target) noexcept {
    auto* response = static_cast<UtlCurlResponse*>(target);
    try {
        // libcurl hands over one complete header line per call, so no line has to be pieced
        // together here.
        response->addHeaderLine(std::string_view(data, size * count));
        return size * count;
    } catch (...) {
        response->callbackFailure_ = std::current_exception();
        return 0;
    }
}

void UtlCurlResponse::rethrowCallbackFailure() const {
    if (callbackFailure_) std::rethrow_exception(callbackFailure_);
}

} // namespace Quarnefold
