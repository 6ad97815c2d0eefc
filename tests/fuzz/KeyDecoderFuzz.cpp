// The terminal's key decoder fed any bytes, at any times.
// Input: one byte choosing the erase character (bit 0), the terminal's character set
// (bits 1-2: UTF-8, Latin-1, ASCII, UTF-8) and whether a cursor report is awaited (bit 3), as
// at the start, then chunks, each a header byte (its length
// in the low 5 bits, the pause before it in the high 3) and the bytes themselves.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/Console.h"
#include "tests/fuzz/Require.h"
#include "host/Cp437.h"
#include "host/terminal/KeyDecoder.h"
#include "host/terminal/TerminalKeys.h"

using namespace numirax;
using numirax::fuzz::Require;

namespace {

struct Chunk {
    std::int64_t pauseNs;
    std::string bytes;
};

// Around the Esc wait, so that sequences are cut just before, at and just after it.
constexpr std::array<std::int64_t, 8> pauses = {
    0, 1'000'000, 10'000'000, KeyDecoder::escapeWaitNs - 1, KeyDecoder::escapeWaitNs,
    KeyDecoder::escapeWaitNs + 1, 100'000'000, 2'000'000'000,
};

constexpr std::int64_t farFutureNs = 1'000'000'000'000;

// The extended keystrokes of the PC keyboard that a poll drops: Alt with Esc, Backspace,
// Enter and Tab, Ctrl with the cursor block's Up, Down, Ins, Del and with Tab, and Alt with
// the cursor block.
bool IsDroppedPcKey(std::uint8_t scan) {
    constexpr std::array<std::uint8_t, 19> dropped = {1,   14,  28,  141, 145, 146, 147, 148, 151, 152,
                                                      153, 155, 157, 159, 160, 161, 162, 163, 165};
    for (std::uint8_t s : dropped)
        if (s == scan) return true;
    return false;
}

// A keystroke the PC keyboard can deliver to the console.
bool IsPcKeystroke(Keystroke key) {
    if (key.character != 0) return true;
    return key == ctrlBreak || IsReturnedExtendedKey(key.scan) || IsDroppedPcKey(key.scan);
}

// The length of the well-formed UTF-8 sequence at `at`, or 0 when it is ill-formed there.
std::size_t WellFormedLength(const std::string& bytes, std::size_t at) {
    auto byte = [&](std::size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u; };
    auto in = [](unsigned value, unsigned low, unsigned high) { return value >= low && value <= high; };
    unsigned lead = byte(at);
    unsigned low = 0x80, high = 0xBF;
    std::size_t length = 0;
    if (in(lead, 0xC2, 0xDF)) length = 2;
    else if (in(lead, 0xE0, 0xEF)) length = 3, low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
    else if (in(lead, 0xF0, 0xF4)) length = 4, low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
    else return 0;
    if (!in(byte(at + 1), low, high)) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!in(byte(at + i), 0x80, 0xBF)) return 0;
    return length;
}

// What bytes without Esc must decode to: each byte below 128 by itself; above, in UTF-8 each
// well-formed character as its key and nothing for ill-formed UTF-8, in Latin-1 each
// character from 0xA0 up, in ASCII nothing.
std::vector<Keystroke> ExpectedWithoutEscape(const std::string& bytes, std::uint8_t eraseByte, Charset charset) {
    std::vector<Keystroke> keys;
    std::size_t at = 0;
    while (at < bytes.size()) {
        auto lead = static_cast<unsigned char>(bytes[at]);
        if (lead < 0x80) {
            if (auto key = terminal::FromLegacyByte(lead, eraseByte)) keys.push_back(*key);
            ++at;
            continue;
        }
        if (charset != Charset::Utf8) {
            if (charset == Charset::Latin1 && lead >= 0xA0)
                if (auto key = terminal::FromCharacterKey(lead, 0)) keys.push_back(*key);
            ++at;
            continue;
        }
        std::size_t length = WellFormedLength(bytes, at);
        if (length == 0) {
            ++at;
            continue;
        }
        char32_t code = lead & (0xFF >> (length + 1));
        for (std::size_t i = 1; i < length; ++i) code = (code << 6) | (static_cast<unsigned char>(bytes[at + i]) & 0x3F);
        if (auto key = terminal::FromCharacterKey(code, 0)) keys.push_back(*key);
        at += length;
    }
    return keys;
}

void RequirePcKeys(const std::vector<Keystroke>& keys) {
    for (Keystroke key : keys) Require(IsPcKeystroke(key), "every decoded keystroke is one the PC keyboard gives");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t eraseByte = (data[0] & 1) ? 8 : 127;
    constexpr std::array<Charset, 4> charsets = {Charset::Utf8, Charset::Latin1, Charset::Ascii, Charset::Utf8};
    const Charset charset = charsets[(data[0] >> 1) & 3];
    const bool cursorReportAwaited = (data[0] & 8) != 0;
    auto Decoder = [&] {
        KeyDecoder decoder(eraseByte, charset);
        if (cursorReportAwaited) decoder.AwaitCursorReport(farFutureNs);
        return decoder;
    };
    std::vector<Chunk> chunks;
    std::string whole;
    for (std::size_t at = 1; at < size;) {
        std::size_t length = data[at] & 0x1F;
        std::int64_t pause = pauses[data[at] >> 5];
        ++at;
        length = std::min(length, size - at);
        chunks.push_back({pause, std::string(reinterpret_cast<const char*>(data + at), length)});
        whole += chunks.back().bytes;
        at += length;
    }

    // All at once, and the same bytes in their chunks at the same moment: the cuts between
    // reads of the terminal must not change the keys.
    std::vector<Keystroke> atOnce;
    KeyDecoder once = Decoder();
    once.Feed(whole, 0, atOnce);
    once.Expire(farFutureNs, atOnce);
    Require(!once.Deadline(), "nothing waits once its time is past");
    RequirePcKeys(atOnce);

    std::vector<Keystroke> chunked;
    KeyDecoder inChunks = Decoder();
    for (const Chunk& chunk : chunks) inChunks.Feed(chunk.bytes, 0, chunked);
    inChunks.Expire(farFutureNs, chunked);
    Require(chunked == atOnce, "bytes read in pieces at one moment decode as when read at once");

    if (whole.find('\x1b') == std::string::npos)
        Require(atOnce == ExpectedWithoutEscape(whole, eraseByte, charset),
                "bytes without Esc decode as ASCII and the terminal's characters, ill-formed UTF-8 as nothing");

    // With the pauses between the chunks: Esc and cut sequences settle by time.
    std::vector<Keystroke> timed;
    KeyDecoder paced = Decoder();
    std::int64_t nowNs = 0;
    for (const Chunk& chunk : chunks) {
        nowNs += chunk.pauseNs;
        paced.Expire(nowNs, timed);
        if (auto deadline = paced.Deadline()) Require(*deadline > nowNs, "an expired wait is settled");
        paced.Feed(chunk.bytes, nowNs, timed);
        if (auto deadline = paced.Deadline()) Require(*deadline > nowNs, "a fresh wait ends in the future");
    }
    paced.Expire(nowNs + KeyDecoder::escapeWaitNs, timed);
    Require(!paced.Deadline(), "nothing waits once its time is past");
    RequirePcKeys(timed);
    return 0;
}
