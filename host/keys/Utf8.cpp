#include "host/keys/Utf8.h"

namespace numirax::keys {
namespace {

// The length of the sequence a lead byte opens, or 0 for a byte that opens none.
std::size_t LengthOpenedBy(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Whether a byte continues a sequence at `index`: the second byte's range rules out overlong
// forms, surrogates and code points past U+10FFFF.
bool Continues(unsigned char lead, std::size_t index, unsigned char byte) {
    unsigned char low = 0x80, high = 0xBF;
    if (index == 1 && lead == 0xE0) low = 0xA0;
    if (index == 1 && lead == 0xED) high = 0x9F;
    if (index == 1 && lead == 0xF0) low = 0x90;
    if (index == 1 && lead == 0xF4) high = 0x8F;
    return byte >= low && byte <= high;
}

}  // namespace

Utf8Character ReadUtf8(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const std::size_t length = LengthOpenedBy(lead);
    if (length == 0) return {1, std::nullopt};
    std::size_t have = 1;
    while (have < length && have < bytes.size() && Continues(lead, have, static_cast<unsigned char>(bytes[have])))
        ++have;
    if (have < length) return {have == bytes.size() ? 0 : have, std::nullopt};
    char32_t code = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (std::size_t i = 1; i < length; ++i) code = (code << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
    return {length, code};
}

std::optional<char32_t> SingleCharacter(std::string_view text) {
    if (text.empty()) return std::nullopt;
    Utf8Character character = ReadUtf8(text);
    if (character.length != text.size()) return std::nullopt;
    return character.code;
}

}  // namespace numirax::keys
