#pragma once
// Turns what a terminal sends for its keys into PC keystrokes. Fed bytes together with the
// time they arrived, so that a lone Esc (which starts every escape sequence too) is told
// apart by time alone, and the decoding can be tested without a terminal. The terminal's
// answers to queries (control strings, mode and status reports), whoever asked, are never keys:
// they are dropped, and the few the game asks at start are noted on the way. A bracketed paste
// (between "CSI 200 ~" and "CSI 201 ~") is no keys either: its text is handed over as a paste.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/Keystroke.h"
#include "host/terminal/Charset.h"

namespace numirax {

// What the terminal has answered of what the game asks it at start.
struct TerminalAnswers {
    bool keyFlags = false;    // kitty's keyboard flags: it has the protocol
    bool attributes = false;  // the device attributes, which a terminal answers after the rest
    std::optional<int> cursorRow, cursorColumn;  // the awaited cursor position
};

// A paste the terminal bracketed: its text as the terminal sent it, line breaks and controls
// included, and the number of keystrokes decoded before it (the output's size as it ended).
struct PastedText {
    std::size_t keysBefore = 0;
    std::u32string text;
};

class KeyDecoder {
public:
    // How long an Esc may wait for the rest of a sequence before it counts as the Esc key, and
    // how long an answer may pause before what comes next counts as keys again.
    static constexpr std::int64_t escapeWaitNs = 25'000'000;
    // A paste that pauses this long has lost its end: what comes next is keys again.
    static constexpr std::int64_t pasteWaitNs = 1'000'000'000;
    // The most of a paste's text kept: far more than a line, however much is pasted.
    static constexpr std::size_t longestPaste = 4096;

    // What the decoder is passing over: keys, or the rest of an answer.
    enum class Passing : std::uint8_t { Keys, String, Sequence, Paste };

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
    // The pastes that ended since the last call, in order.
    std::vector<PastedText> TakePastes() { return std::exchange(pastes, {}); }

    // Takes the next "CSI row ; column R" as the cursor's position, until `untilNs` or until the
    // device attributes come (a terminal answers in order, so the position would have come
    // first). Otherwise "CSI 1 ; modifiers R" is F3 with modifiers, as some terminals send it.
    void AwaitCursorReport(std::int64_t untilNs) {
        cursorReportAwaited = true;
        cursorReportUntilNs = untilNs;
    }
    const TerminalAnswers& Answers() const { return answers; }
    // The character set found out after the start, when the terminal was asked.
    void SetCharset(Charset terminalCharset) { charset = terminalCharset; }

private:
    void Decode(bool final, std::int64_t nowNs, std::vector<Keystroke>& out);
    void StopAwaitingAt(std::int64_t nowNs);

    std::uint8_t eraseByte;
    Charset charset;
    std::string pending;
    std::int64_t pendingSinceNs = 0;
    Passing passing = Passing::Keys;
    std::int64_t answerHeardNs = 0;  // when the answer being passed over last sent bytes
    bool cursorReportAwaited = false;
    std::int64_t cursorReportUntilNs = 0;
    TerminalAnswers answers;
    std::u32string pasteText;  // of the paste in progress
    std::vector<PastedText> pastes;
};

}  // namespace numirax
