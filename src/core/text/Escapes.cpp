#include "core/text/Escapes.h"

#include <array>

namespace Quarnefold {

namespace {

// The letter that follows the backslash for each escaped byte, 0 for the rest.
constexpr std::array<char, 256> cEscapes = [] {
    std::array<char, 256> t{};
    t[7] = 'a';
    t[8] = 'b';
    t[9] = 't';
    t[10] = 'n';
    t[11] = 'v';
    t[12] = 'f';
    t[13] = 'r';
    t['"'] = '"';
    t['\\'] = '\\';
    return t;
}();

} // namespace

void appendCLikeString(std::string& out, std::string_view text) {
    if (std::size_t nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
    out.reserve(out.size() + text.size() + 8);
    std::size_t run = 0; // start of the bytes not yet copied
    for (std::size_t i = 0; i < text.size(); ++i) {
        char escape = cEscapes[static_cast<unsigned char>(text[i])];
        if (escape == 0) continue;
        out.append(text, run, i - run);
        out.push_back('\\');
        out.push_back(escape);
        run = i + 1;
    }
    out.append(text, run);
}

std::string composeCLikeString(std::string_view text) {
    std::string out;
    appendCLikeString(out, text);
    return out;
}

void appendLiteralText(std::string& out, std::string_view text) {
    for (char c : text) {
        char escape = c == '\'' ? '\'' : cEscapes[static_cast<unsigned char>(c)];
        if (escape != 0) out.push_back('\\');
        out.push_back(escape != 0 ? escape : c);
    }
}

} // namespace Quarnefold
