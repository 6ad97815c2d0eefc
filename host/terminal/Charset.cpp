#include "host/terminal/Charset.h"

#include <langinfo.h>

#include <array>
#include <clocale>
#include <cstring>
#include <string_view>

#include "host/Cp437.h"

namespace numirax {
namespace {

// U+00A0 to U+00FF in plain ASCII: signs by their look, letters without their accents.
constexpr std::string_view latinStandIns =
    " !cL*Y|S\"ca<--r-o+23'uP.,1o>423?"
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYPs"
    "aaaaaaaceeeeiiiidnooooo/ouuuuypy";
static_assert(latinStandIns.size() == 0x60);

// The other pictures of code page 437, beyond the box-drawing and block ranges.
struct StandIn {
    char32_t code;
    char plain;
};
constexpr std::array<StandIn, 57> otherStandIns = {{
    {0x263A, 'o'}, {0x263B, 'o'}, {0x2665, '*'}, {0x2666, '*'}, {0x2663, '*'}, {0x2660, '*'},
    {0x2022, '*'}, {0x25D8, '#'}, {0x25CB, 'o'}, {0x25D9, '#'}, {0x2642, 'o'}, {0x2640, 'o'},
    {0x266A, 'd'}, {0x266B, 'd'}, {0x263C, '*'}, {0x25BA, '>'}, {0x25C4, '<'}, {0x2195, '|'},
    {0x203C, '!'}, {0x25AC, '-'}, {0x21A8, '|'}, {0x2191, '^'}, {0x2193, 'v'}, {0x2192, '>'},
    {0x2190, '<'}, {0x221F, 'L'}, {0x2194, '-'}, {0x25B2, '^'}, {0x25BC, 'v'}, {0x2302, '^'},
    {0x20A7, 'P'}, {0x0192, 'f'}, {0x2310, '-'}, {0x03B1, 'a'}, {0x0393, 'G'}, {0x03C0, 'p'},
    {0x03A3, 'S'}, {0x03C3, 's'}, {0x03C4, 't'}, {0x03A6, 'F'}, {0x0398, 'O'}, {0x03A9, 'O'},
    {0x03B4, 'd'}, {0x221E, '8'}, {0x03C6, 'f'}, {0x03B5, 'e'}, {0x2229, 'n'}, {0x2261, '='},
    {0x2265, '>'}, {0x2264, '<'}, {0x2320, '|'}, {0x2321, '|'}, {0x2248, '~'}, {0x2219, '.'},
    {0x221A, 'v'}, {0x207F, 'n'}, {0x25A0, '#'},
}};

// Box pieces: the plain strokes as themselves, every corner and junction as a cross.
char BoxStandIn(char32_t code) {
    switch (code) {
        case 0x2500: case 0x2501: return '-';
        case 0x2550: return '=';
        case 0x2502: case 0x2503: case 0x2551: return '|';
        default: return '+';
    }
}

// Blocks and shades by how much of the cell they fill.
char BlockStandIn(char32_t code) {
    switch (code) {
        case 0x2591: return '.';
        case 0x2592: return ':';
        default: return '#';
    }
}

// The set that "C" and "POSIX" name, by glibc's name and the others'.
bool NamesPlainAscii(const char* codeset) {
    for (const char* name : {"ANSI_X3.4-1968", "ASCII", "US-ASCII"})
        if (std::strcmp(codeset, name) == 0) return true;
    return false;
}

}  // namespace

std::optional<Charset> CharsetOfLocale() {
    // The program otherwise runs in the "C" locale; it is left as it was found.
    std::string before = std::setlocale(LC_CTYPE, nullptr);
    std::optional<Charset> found;
    if (std::setlocale(LC_CTYPE, "")) {
        const char* codeset = nl_langinfo(CODESET);
        if (std::strcmp(codeset, "UTF-8") == 0)
            found = Charset::Utf8;
        else if (std::strcmp(codeset, "ISO-8859-1") == 0)
            found = Charset::Latin1;
        else if (!NamesPlainAscii(codeset))
            found = Charset::Ascii;
    }
    std::setlocale(LC_CTYPE, before.c_str());
    return found;
}

char PlainStandIn(char32_t code) {
    if (code >= 0x20 && code < 0x7F) return static_cast<char>(code);
    if (code >= 0xA0 && code <= 0xFF) return latinStandIns[code - 0xA0];
    if (code >= 0x2500 && code < 0x2580) return BoxStandIn(code);
    if (code >= 0x2580 && code < 0x25A0) return BlockStandIn(code);
    for (const StandIn& entry : otherStandIns)
        if (entry.code == code) return entry.plain;
    return '?';
}

void AppendInCharset(std::string& out, char32_t code, Charset charset) {
    switch (charset) {
        case Charset::Utf8:
            AppendUtf8(out, code);
            return;
        case Charset::Latin1:
            if ((code >= 0x20 && code < 0x7F) || (code >= 0xA0 && code <= 0xFF)) {
                out += static_cast<char>(code);
                return;
            }
            break;
        case Charset::Ascii:
            break;
    }
    out += PlainStandIn(code);
}

}  // namespace numirax
