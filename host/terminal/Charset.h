#pragma once
// The character set the terminal speaks, as the locale names it. UTF-8 shows every code page
// 437 picture; Latin-1 and ASCII show those they have, and a plain stand-in of one column for
// the others (a box corner as '+', an arrow as '>', é as 'e' in ASCII).
#include <cstdint>
#include <optional>
#include <string>

namespace numirax {

enum class Charset : std::uint8_t { Utf8, Latin1, Ascii };

// The character set of the locale the environment chooses (LC_ALL, LC_CTYPE, LANG). Any set
// other than UTF-8 and Latin-1 is spoken as ASCII, which every terminal understands. Nothing
// where the locale names no set: unset, "C", "POSIX", plain ASCII, or a locale not installed
// (a login over ssh or a container often has one of those, whatever the terminal speaks).
std::optional<Charset> CharsetOfLocale();

// Appends `code` as the terminal of `charset` shows it.
void AppendInCharset(std::string& out, char32_t code, Charset charset);

// A printable ASCII character that stands in for `code` (itself when it is printable ASCII).
char PlainStandIn(char32_t code);

}  // namespace numirax
