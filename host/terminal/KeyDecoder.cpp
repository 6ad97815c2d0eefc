#include "host/terminal/KeyDecoder.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "host/keys/Utf8.h"
#include "host/terminal/TerminalKeys.h"

namespace numirax {
namespace {

using keys::NamedKey;

constexpr std::size_t longestSequence = 64;

// The numbers of "CSI n ~" (xterm, VT220, Linux console and rxvt agree on most of them).
struct TildeKey {
    int number;
    NamedKey key;
    unsigned modifiers;
};
constexpr std::array<TildeKey, 28> tildeKeys = {{
    {1, NamedKey::Home, 0},     {2, NamedKey::Insert, 0},   {3, NamedKey::Delete, 0},
    {4, NamedKey::End, 0},      {5, NamedKey::PageUp, 0},   {6, NamedKey::PageDown, 0},
    {7, NamedKey::Home, 0},     {8, NamedKey::End, 0},      {11, NamedKey::F1, 0},
    {12, NamedKey::F2, 0},      {13, NamedKey::F3, 0},      {14, NamedKey::F4, 0},
    {15, NamedKey::F5, 0},      {17, NamedKey::F6, 0},      {18, NamedKey::F7, 0},
    {19, NamedKey::F8, 0},      {20, NamedKey::F9, 0},      {21, NamedKey::F10, 0},
    {23, NamedKey::F11, 0},     {24, NamedKey::F12, 0},
    // rxvt's Shift+F3 to Shift+F10 (its Shift+F1 and F2 collide with F11 and F12).
    {25, NamedKey::F3, keys::shift}, {26, NamedKey::F4, keys::shift},
    {28, NamedKey::F5, keys::shift}, {29, NamedKey::F6, keys::shift},
    {31, NamedKey::F7, keys::shift}, {32, NamedKey::F8, keys::shift},
    {33, NamedKey::F9, keys::shift}, {34, NamedKey::F10, keys::shift},
}};

// The final letters of "CSI [1;m] X" and "SS3 X"; rxvt's lower-case arrows are Shift after
// CSI and Ctrl after SS3 (the callers add those).
struct LetterKey {
    char letter;
    NamedKey key;
};
constexpr std::array<LetterKey, 14> letterKeys = {{
    {'A', NamedKey::Up},      {'B', NamedKey::Down},   {'C', NamedKey::Right},
    {'D', NamedKey::Left},    {'H', NamedKey::Home},   {'F', NamedKey::End},
    {'P', NamedKey::F1},      {'Q', NamedKey::F2},     {'R', NamedKey::F3},
    {'S', NamedKey::F4},
    {'a', NamedKey::Up},      {'b', NamedKey::Down},   {'c', NamedKey::Right},
    {'d', NamedKey::Left},
}};

// The kitty protocol's code for Pause, and its keypad keys from KP_0 on, by their places.
constexpr int kittyPause = 57362;
constexpr int kittyKeypadZero = 57399;
constexpr int kittyKeypadEnter = 57414;
constexpr std::array<std::string_view, 28> kittyKeypad = {
    "Numpad0", "Numpad1", "Numpad2", "Numpad3", "Numpad4", "Numpad5", "Numpad6", "Numpad7", "Numpad8", "Numpad9",
    "NumpadDecimal", "NumpadDivide", "NumpadMultiply", "NumpadSubtract", "NumpadAdd", "", "NumpadEqual",
    "NumpadComma",
    // KP_LEFT to KP_DELETE: the same places without Num Lock.
    "Numpad4", "Numpad6", "Numpad8", "Numpad2", "Numpad9", "Numpad3", "Numpad7", "Numpad1", "Numpad0",
    "NumpadDecimal",
};
constexpr int kittyKeypadLeft = kittyKeypadZero + 18;

// A key of the keypad as kitty reports it.
std::optional<Keystroke> FromKittyKeypad(int code, unsigned modifiers) {
    if (code == kittyKeypadEnter) return keys::FromNamedKey(keys::NamedKey::Enter, modifiers);
    const keys::Place* place = keys::PlaceOfCode(kittyKeypad[static_cast<std::size_t>(code - kittyKeypadZero)]);
    if (!place) return std::nullopt;
    if (code >= kittyKeypadLeft)
        return place->numLockOff ? keys::FromNamedKey(*place->numLockOff, modifiers) : std::nullopt;
    return keys::WithModifiers(*place, static_cast<unsigned char>(place->typed), modifiers);
}

std::optional<NamedKey> TildeKeyOf(int number) {
    for (const TildeKey& entry : tildeKeys)
        if (entry.number == number) return entry.key;
    return std::nullopt;
}
unsigned TildeModifiersOf(int number) {
    for (const TildeKey& entry : tildeKeys)
        if (entry.number == number) return entry.modifiers;
    return 0;
}
std::optional<NamedKey> LetterKeyOf(char letter) {
    for (const LetterKey& entry : letterKeys)
        if (entry.letter == letter) return entry.key;
    return std::nullopt;
}

// A parameter's modifier bits: xterm sends 1 + the bits, and 1 or nothing for none.
unsigned ModifierBits(int parameter) { return parameter > 1 ? static_cast<unsigned>(parameter - 1) : 0; }

// The numeric parameters of a control sequence: "1;5" gives {1, 5}; a sub-parameter after
// ':' is dropped; a missing number counts as 0.
std::vector<int> Parameters(std::string_view text) {
    std::vector<int> numbers{0};
    bool inSub = false;
    for (char c : text) {
        if (c == ';') {
            numbers.push_back(0);
            inSub = false;
        } else if (c == ':') {
            inSub = true;
        } else if (c >= '0' && c <= '9' && !inSub) {
            int& last = numbers.back();
            if (last < 1'000'000) last = last * 10 + (c - '0');
        }
    }
    return numbers;
}

int ParameterAt(const std::vector<int>& numbers, std::size_t index) {
    return index < numbers.size() ? numbers[index] : 0;
}

// The kitty protocol reports a key release as event type 3 after the modifiers ("5:3").
bool IsRelease(std::string_view parameters) {
    std::size_t semicolon = parameters.find(';');
    if (semicolon == std::string_view::npos) return false;
    std::string_view modifiers = parameters.substr(semicolon + 1);
    modifiers = modifiers.substr(0, modifiers.find(';'));
    std::size_t colon = modifiers.find(':');
    return colon != std::string_view::npos && modifiers.substr(colon + 1) == "3";
}

void PushKey(std::optional<Keystroke> key, std::vector<Keystroke>& out) {
    if (key) out.push_back(*key);
}

// What the readers go by besides the bytes, and what they note: the terminal's erase character
// and character set, whether more bytes can still come, and the answers met on the way.
struct Reading {
    std::uint8_t eraseByte;
    Charset charset;
    bool final;
    bool& cursorReportAwaited;
    TerminalAnswers& answers;
    KeyDecoder::Passing& passing;
    std::u32string& pasteText;
    std::vector<PastedText>& pastes;
};

bool IsIntermediate(char c) { return c >= 0x20 && c <= 0x2F; }

// Answers that start with a marker: the device attributes, kitty's flags, mode reports, mouse
// reports. Noted where the game asked for them, never keys.
void NoteMarkedAnswer(std::string_view parameters, char final, Reading& reading) {
    if (parameters[0] != '?') return;
    if (final == 'u') reading.answers.keyFlags = true;
    if (final == 'c') {
        reading.answers.attributes = true;
        reading.cursorReportAwaited = false;  // the position, if it comes at all, came first
    }
}

// "CSI row ; column R": the cursor's position, or F3 with modifiers ("CSI 1 ; modifiers R").
// True when it is a position: the one awaited, or one somebody else asked for, which F3
// cannot be once the row is past the first.
bool IsCursorReport(const std::vector<int>& numbers, Reading& reading) {
    if (numbers.size() != 2) return false;
    if (reading.cursorReportAwaited) {
        reading.cursorReportAwaited = false;
        reading.answers.cursorRow = numbers[0];
        reading.answers.cursorColumn = numbers[1];
        return true;
    }
    return numbers[0] > 1;
}

// A complete control sequence "ESC [ parameters intermediates final".
void DecodeCsi(std::string_view parameters, char final, Reading& reading, std::vector<Keystroke>& out) {
    if (!parameters.empty() && (parameters[0] == '?' || parameters[0] == '>' || parameters[0] == '<' ||
                                parameters[0] == '=')) {
        NoteMarkedAnswer(parameters, final, reading);
        return;
    }
    // Keys have no intermediates; answers do ("CSI 2026 ; 2 $ y", a mode's report).
    if (std::any_of(parameters.begin(), parameters.end(), IsIntermediate)) return;
    std::vector<int> numbers = Parameters(parameters);
    if (final == 'R' && IsCursorReport(numbers, reading)) return;
    unsigned modifiers = ModifierBits(ParameterAt(numbers, 1));
    switch (final) {
        case '~':
        case '^':
        case '$':
        case '@': {
            int number = numbers[0];
            if (number == 200 && final == '~' && numbers.size() == 1) {  // a bracketed paste begins
                reading.passing = KeyDecoder::Passing::Paste;
                reading.pasteText.clear();
                return;
            }
            if (number == 27) {  // xterm modifyOtherKeys: CSI 27 ; modifiers ; code ~
                PushKey(terminal::FromCharacterKey(static_cast<char32_t>(ParameterAt(numbers, 2)), modifiers), out);
                return;
            }
            std::optional<NamedKey> key = TildeKeyOf(number);
            if (!key) return;
            modifiers |= TildeModifiersOf(number);
            if (final == '^') modifiers |= keys::ctrl;  // rxvt's suffixes
            if (final == '$') modifiers |= keys::shift;
            if (final == '@') modifiers |= keys::ctrl | keys::shift;
            PushKey(keys::FromNamedKey(*key, modifiers), out);
            return;
        }
        case 'u': {  // kitty: CSI code[:alternates] ; modifiers[:event] u
            if (IsRelease(parameters)) return;
            int code = numbers[0];
            if (code == kittyPause) {
                out.push_back(ctrlBreak);
                return;
            }
            if (code >= kittyKeypadZero && code < kittyKeypadZero + static_cast<int>(kittyKeypad.size())) {
                PushKey(FromKittyKeypad(code, modifiers), out);
                return;
            }
            PushKey(terminal::FromCharacterKey(static_cast<char32_t>(code), modifiers), out);
            return;
        }
        case 'Z':
            out.push_back(Keystroke{0, 15});  // Shift+Tab
            return;
        case 'a': case 'b': case 'c': case 'd':
            modifiers |= keys::shift;
            [[fallthrough]];
        default:
            if (std::optional<NamedKey> key = LetterKeyOf(final))
                PushKey(keys::FromNamedKey(*key, modifiers), out);
    }
}

// "ESC O final": xterm's F1 to F4 and application-mode cursor keys, rxvt's Ctrl+arrows.
void DecodeSs3(std::string_view parameters, char final, std::vector<Keystroke>& out) {
    std::vector<int> numbers = Parameters(parameters);
    // Old xterms put the modifier alone ("ESC O 5 P"), newer ones "ESC O 1;5P".
    unsigned modifiers = ModifierBits(numbers.size() > 1 ? numbers[1] : numbers[0]);
    if (final >= 'a' && final <= 'd') modifiers |= keys::ctrl;
    if (std::optional<NamedKey> key = LetterKeyOf(final))
        PushKey(keys::FromNamedKey(*key, modifiers), out);
}

// Applies Alt to a keystroke decoded after an Esc prefix.
std::optional<Keystroke> WithAlt(Keystroke key) {
    if (key.character == 0) {
        // Alt+F1 to Alt+F10 and Alt+F11, Alt+F12; the cursor block with Alt has no PC form.
        if (key.scan >= 59 && key.scan <= 68) return Keystroke{0, static_cast<std::uint8_t>(key.scan + 45)};
        if (key.scan == 133 || key.scan == 134) return Keystroke{0, static_cast<std::uint8_t>(key.scan + 6)};
        return std::nullopt;
    }
    char32_t code = key.character;
    if (key.character < 32 || key.character == 127) {
        if (key == Keystroke{27, 1} || key == Keystroke{13, 28} || key == Keystroke{9, 15} ||
            key.scan == 14)
            return terminal::FromCharacterKey(code, keys::alt);
        return std::nullopt;
    }
    return terminal::FromCharacterKey(code, keys::alt);
}

// Each reader below looks at the bytes at the front of `rest` and returns how many of them make
// one key, its keystrokes appended to `out`; or 0, appending nothing, when they could still grow
// into a longer key. With `final`, nothing more will come to complete them.
constexpr std::size_t needMore = 0;

// "ESC [ [ A" to "ESC [ [ E": the Linux console's F1 to F5.
std::size_t ReadLinuxNamedKey(std::string_view rest, bool final, std::vector<Keystroke>& out) {
    if (rest.size() == 3) return final ? 3 : needMore;  // cut: dropped
    char letter = rest[3];
    if (letter >= 'A' && letter <= 'E')
        PushKey(keys::FromNamedKey(static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + (letter - 'A')), 0), out);
    return 4;
}

// rxvt ends its Shift forms of the cursor block and function keys with '$' ("CSI 2 $"): after a
// plain number, '$' is that final; after anything else it is an intermediate of an answer.
bool IsRxvtNumber(std::string_view parameters) {
    return !parameters.empty() && parameters.find_first_not_of("0123456789") == std::string_view::npos;
}

// "ESC [ parameters final" and "ESC O parameters final".
std::size_t ReadControlSequence(std::string_view rest, Reading& reading, std::vector<Keystroke>& out) {
    const char kind = rest[1];
    if (kind == '[' && rest.size() >= 3 && rest[2] == '[') return ReadLinuxNamedKey(rest, reading.final, out);
    std::size_t end = 2;
    // Parameters and intermediates.
    while (end < rest.size()) {
        auto c = static_cast<unsigned char>(rest[end]);
        if (c < 0x20 || c > 0x3F) break;
        if (c == '$' && kind == '[' && IsRxvtNumber(rest.substr(2, end - 2))) break;
        ++end;
    }
    // Too long to be a key, though it may be an answer: cut where it is cut when it comes in
    // pieces, and the rest passed over up to its final byte.
    if (end >= longestSequence) {
        reading.passing = KeyDecoder::Passing::Sequence;
        return longestSequence;
    }
    if (end == rest.size()) {
        if (!reading.final) return needMore;
        if (rest.size() > 2) return rest.size();  // cut: dropped
        PushKey(terminal::FromCharacterKey(static_cast<char32_t>(kind), keys::alt), out);  // Alt+[ or Alt+O
        return 2;
    }
    auto finalByte = static_cast<unsigned char>(rest[end]);
    // A control byte inside a sequence cuts it: the prefix is dropped, the byte read next.
    if (finalByte < 0x20 || finalByte == 0x7F) return end;
    std::string_view parameters = rest.substr(2, end - 2);
    if (kind == '[')
        DecodeCsi(parameters, static_cast<char>(finalByte), reading, out);
    else
        DecodeSs3(parameters, static_cast<char>(finalByte), out);
    return end + 1;
}

// The control strings terminals answer with: OSC (colours, titles, the clipboard), DCS (settings,
// capabilities, versions) and kitty's APC for its pictures. "ESC ]", "ESC P" and "ESC _" are
// also Alt with a key: the byte after them tells a string's start from a key typed next.
bool StartsString(char kind, char next) {
    auto c = static_cast<unsigned char>(next);
    switch (kind) {
        case ']': return c >= 0x20 && c < 0x7F;  // a number, or xterm's title reports' 'l' and 'L'
        case 'P': return c >= 0x20 && c <= 0x3F;  // parameters and intermediates: "1$r", ">|", "!|"
        case '_': return next == 'G';
        default: return false;
    }
}

// Inside a control string: everything up to its end is dropped. It ends with BEL or ST
// ("ESC \"), and is cut by CAN, SUB or an Esc that starts something else (read next).
std::size_t PassString(std::string_view rest, Reading& reading) {
    for (std::size_t at = 0; at < rest.size(); ++at) {
        const char c = rest[at];
        if (c == '\a' || c == '\x18' || c == '\x1a') {
            reading.passing = KeyDecoder::Passing::Keys;
            return at + 1;
        }
        if (c != '\x1b') continue;
        if (at + 1 == rest.size()) {
            if (at > 0) return at;
            if (!reading.final) return needMore;
            reading.passing = KeyDecoder::Passing::Keys;  // the first half of a cut ST
            return 1;
        }
        reading.passing = KeyDecoder::Passing::Keys;
        return rest[at + 1] == '\\' ? at + 2 : at;
    }
    return rest.size();
}

// The rest of a sequence too long to be a key: dropped up to its final byte, or up to the
// control byte that cuts it (read next).
std::size_t PassSequence(std::string_view rest, Reading& reading) {
    for (std::size_t at = 0; at < rest.size(); ++at) {
        auto c = static_cast<unsigned char>(rest[at]);
        if (c >= 0x20 && c <= 0x3F) continue;
        reading.passing = KeyDecoder::Passing::Keys;
        return c >= 0x40 && c <= 0x7E ? at + 1 : at;
    }
    return rest.size();
}

// Inside a bracketed paste: its text, read in the terminal's character set, up to the marker
// that ends it (which may come cut in two). Control bytes and Esc are text here: what a paste
// types is decided by the paste's own rule, never by the key decoding.
constexpr std::string_view pasteEnd = "\x1b[201~";

void EndPaste(Reading& reading, const std::vector<Keystroke>& out) {
    reading.pastes.push_back({out.size(), std::move(reading.pasteText)});
    reading.pasteText.clear();
    reading.passing = KeyDecoder::Passing::Keys;
}

std::size_t ReadPaste(std::string_view rest, Reading& reading, const std::vector<Keystroke>& out) {
    std::size_t at = 0;
    while (at < rest.size()) {
        const std::string_view tail = rest.substr(at);
        if (tail.starts_with(pasteEnd)) {
            EndPaste(reading, out);
            return at + pasteEnd.size();
        }
        if (pasteEnd.starts_with(tail)) return at;  // the end may be cut: wait for the rest
        const auto byte = static_cast<unsigned char>(tail[0]);
        std::size_t length = 1;
        std::optional<char32_t> code = byte;
        if (byte >= 0x80 && reading.charset == Charset::Utf8) {
            const keys::Utf8Character character = keys::ReadUtf8(tail);
            if (character.length == 0) return at;  // cut inside a character
            length = character.length;
            code = character.code;
        } else if (byte >= 0x80 && reading.charset == Charset::Ascii) {
            code.reset();
        }
        if (code && reading.pasteText.size() < KeyDecoder::longestPaste) reading.pasteText += *code;
        at += length;
    }
    return at;
}

// A UTF-8 character; an ill-formed sequence types nothing and is dropped up to the first byte
// that cannot continue it.
std::size_t ReadUtf8(std::string_view rest, bool final, std::vector<Keystroke>& out) {
    keys::Utf8Character character = keys::ReadUtf8(rest);
    if (character.length == 0) return final ? rest.size() : needMore;
    if (character.code) PushKey(terminal::FromCharacterKey(*character.code, 0), out);
    return character.length;
}

// A byte from 0x80 up where the terminal speaks no UTF-8: a Latin-1 character, or in ASCII
// nothing at all (as are Latin-1's C1 controls).
std::size_t ReadEightBit(std::string_view rest, Charset charset, std::vector<Keystroke>& out) {
    auto byte = static_cast<unsigned char>(rest[0]);
    if (charset == Charset::Latin1 && byte >= 0xA0) PushKey(terminal::FromCharacterKey(byte, 0), out);
    return 1;
}

std::size_t ReadKey(std::string_view rest, Reading& reading, std::vector<Keystroke>& out);

// Alt as an Esc prefix: the key after the Esc, with Alt.
std::size_t ReadAltKey(std::string_view rest, Reading& reading, std::vector<Keystroke>& out) {
    std::vector<Keystroke> inner;
    std::size_t length;
    if (rest[1] == '\x1b' && !(rest.size() >= 3 && (rest[2] == '[' || rest[2] == 'O'))) {
        // ESC ESC: Alt+Esc, unless a sequence follows (rxvt's Alt with a cursor key).
        if (rest.size() == 2 && !reading.final) return needMore;
        inner.push_back(Keystroke{27, 1});
        length = 1;
    } else {
        length = ReadKey(rest.substr(1), reading, inner);
        if (length == needMore) return needMore;
    }
    for (Keystroke key : inner) PushKey(WithAlt(key), out);
    return 1 + length;
}

// Whatever begins with Esc: the Esc key itself, a control sequence, a control string, or Alt
// with a key.
std::size_t ReadEscape(std::string_view rest, Reading& reading, std::vector<Keystroke>& out) {
    if (rest.size() == 1) {
        if (!reading.final) return needMore;
        out.push_back(Keystroke{27, 1});
        return 1;
    }
    if (rest[1] == '[' || rest[1] == 'O') return ReadControlSequence(rest, reading, out);
    if (rest[1] == ']' || rest[1] == 'P' || rest[1] == '_') {
        if (rest.size() == 2 && !reading.final) return needMore;  // what follows tells
        if (rest.size() > 2 && StartsString(rest[1], rest[2])) {
            reading.passing = KeyDecoder::Passing::String;
            return 2;
        }
    }
    return ReadAltKey(rest, reading, out);
}

// One reader for each kind of lead byte.
std::size_t ReadKey(std::string_view rest, Reading& reading, std::vector<Keystroke>& out) {
    auto lead = static_cast<unsigned char>(rest[0]);
    if (lead == 27) return ReadEscape(rest, reading, out);
    if (lead >= 0x80)
        return reading.charset == Charset::Utf8 ? ReadUtf8(rest, reading.final, out)
                                                : ReadEightBit(rest, reading.charset, out);
    PushKey(terminal::FromLegacyByte(lead, reading.eraseByte), out);
    return 1;
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, std::int64_t nowNs, std::vector<Keystroke>& out) {
    Expire(nowNs, out);
    if (bytes.empty()) return;
    if (pending.empty()) pendingSinceNs = nowNs;
    if (passing != Passing::Keys) answerHeardNs = nowNs;
    pending.append(bytes);
    Decode(false, nowNs, out);
}

void KeyDecoder::Expire(std::int64_t nowNs, std::vector<Keystroke>& out) {
    StopAwaitingAt(nowNs);
    if (passing == Passing::Paste) {
        // A paste only ends with its marker, or once it has paused so long that it lost it.
        if (nowNs - answerHeardNs < pasteWaitNs) return;
        pending.clear();
        pastes.push_back({out.size(), std::move(pasteText)});
        pasteText.clear();
        passing = Passing::Keys;
        return;
    }
    // An answer that has paused that long was cut: what comes next is keys.
    const bool answerCut = passing != Passing::Keys && nowNs - answerHeardNs >= escapeWaitNs;
    if (!pending.empty() && nowNs - pendingSinceNs >= escapeWaitNs) Decode(true, nowNs, out);
    if (answerCut) passing = Passing::Keys;
}

std::optional<std::int64_t> KeyDecoder::Deadline() const {
    if (passing == Passing::Paste) return answerHeardNs + pasteWaitNs;
    std::optional<std::int64_t> deadline;
    if (!pending.empty()) deadline = pendingSinceNs + escapeWaitNs;
    if (passing != Passing::Keys) {
        const std::int64_t answerCutNs = answerHeardNs + escapeWaitNs;
        deadline = deadline ? std::min(*deadline, answerCutNs) : answerCutNs;
    }
    return deadline;
}

void KeyDecoder::StopAwaitingAt(std::int64_t nowNs) {
    if (cursorReportAwaited && nowNs >= cursorReportUntilNs) cursorReportAwaited = false;
}

void KeyDecoder::Decode(bool final, std::int64_t nowNs, std::vector<Keystroke>& out) {
    StopAwaitingAt(nowNs);
    Reading reading{eraseByte, charset, final, cursorReportAwaited, answers, passing, pasteText, pastes};
    std::string_view rest = pending;
    while (!rest.empty()) {
        const Passing before = passing;
        std::size_t length = passing == Passing::String     ? PassString(rest, reading)
                             : passing == Passing::Sequence ? PassSequence(rest, reading)
                             : passing == Passing::Paste    ? ReadPaste(rest, reading, out)
                                                            : ReadKey(rest, reading, out);
        if (passing != Passing::Keys && before == Passing::Keys) answerHeardNs = nowNs;
        // Nothing read and nothing changed: more bytes are needed.
        if (length == needMore && passing == before) break;
        rest.remove_prefix(length);
    }
    pending.erase(0, pending.size() - rest.size());
    if (final && passing != Passing::Paste) passing = Passing::Keys;  // an answer still open after the wait was cut
}

}  // namespace numirax
