#pragma once
// Texts are code page 437 bytes, up to 32767 of them. Literals in the source are UTF-8 and
// become code page 437 at compile time: "Présente..."_cp437.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "host/Cp437.h"

namespace numirax {

using Text = std::string;

inline constexpr std::size_t maxTextLength = 32767;

namespace detail {

void NotInCodePage437();  // never defined: a literal that calls it is refused as it is compiled

template <std::size_t N>
struct Utf8Literal {
    char bytes[N]{};
    consteval Utf8Literal(const char (&text)[N]) {
        for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
    }
};

template <std::size_t N>
struct Cp437Bytes {
    std::array<char, N> bytes{};
    std::size_t length = 0;
};

template <std::size_t N>
consteval Cp437Bytes<N> ToCp437(const Utf8Literal<N>& literal) {
    Cp437Bytes<N> out;
    std::size_t i = 0;
    while (i + 1 < N) {  // the last byte is the terminating NUL
        auto lead = static_cast<unsigned char>(literal.bytes[i]);
        char32_t code = 0;
        int extra = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            code = lead & 0x1F;
            extra = 1;
        } else if ((lead & 0xF0) == 0xE0) {
            code = lead & 0x0F;
            extra = 2;
        } else {
            code = lead & 0x07;
            extra = 3;
        }
        ++i;
        for (int k = 0; k < extra; ++k, ++i)
            code = (code << 6) | (static_cast<unsigned char>(literal.bytes[i]) & 0x3F);
        int byte = code < 0x80 ? static_cast<int>(code) : Cp437FromUnicode(code);
        if (byte < 0) NotInCodePage437();
        out.bytes[out.length++] = static_cast<char>(byte);
    }
    return out;
}

template <Utf8Literal literal>
inline constexpr auto cp437Literal = ToCp437(literal);

}  // namespace detail

template <detail::Utf8Literal literal>
const Text& operator""_cp437() {
    static const Text text(detail::cp437Literal<literal>.bytes.data(), detail::cp437Literal<literal>.length);
    return text;
}

// The same bytes without a Text, for the end taken when memory has run out.
template <detail::Utf8Literal literal>
constexpr std::string_view operator""_cp437View() {
    return {detail::cp437Literal<literal>.bytes.data(), detail::cp437Literal<literal>.length};
}

}  // namespace numirax
