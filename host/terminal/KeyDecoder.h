#pragma once
// Turns what a terminal sends for its keys into PC keystrokes. Fed bytes together with the
// time they arrived, so that a lone Esc (which starts every escape sequence too) is told
// apart by time alone, and the decoding can be tested without a terminal.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/Keystroke.h"
#include "host/terminal/Charset.h"

namespace numirax {

class KeyDecoder {
public:
    // How long an Esc may wait for the rest of a sequence before it counts as the Esc key.
    static constexpr std::int64_t escapeWaitNs = 25'000'000;

    // `erase`: the terminal's erase character (127 or 8), which is Backspace; `terminalCharset`:
    // what its bytes from 0x80 up mean.
    explicit KeyDecoder(std::uint8_t erase = 127, Charset terminalCharset = Charset::Utf8)
        : eraseByte(erase), charset(terminalCharset) {}

    // Bytes that arrived at `nowNs`; decoded keystrokes are appended to `out`.
    void Feed(std::string_view bytes, std::int64_t nowNs, std::vector<Keystroke>& out);
    // Settles what has waited past its time: a lone Esc, Alt+[ and the like, a cut sequence.
    void Expire(std::int64_t nowNs, std::vector<Keystroke>& out);
    // When an incomplete sequence will be settled, if one is waiting.
    std::optional<std::int64_t> Deadline() const;

private:
    void Decode(bool final, std::vector<Keystroke>& out);

    std::uint8_t eraseByte;
    Charset charset;
    std::string pending;
    std::int64_t pendingSinceNs = 0;
};

}  // namespace numirax
