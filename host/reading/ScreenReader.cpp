#include "host/reading/ScreenReader.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "host/Cp437.h"
#include "host/reading/ListenerWords.h"

namespace numirax::reading {
namespace {

std::string Utf8Of(const Frame& frame, int row, int fromColumn, int toColumn) {
    std::string text;
    for (int column = fromColumn; column <= toColumn; ++column)
        AppendUtf8(text, cp437Unicode[frame.At(row, column).character]);
    return text;
}

std::string TrimEnd(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Speech does not need the screen's layout: leading blanks go, runs of blanks become one.
std::string Spoken(const std::string& text) {
    std::string spoken;
    for (char c : text) {
        if (c == ' ' && (spoken.empty() || spoken.back() == ' ')) continue;
        spoken += c;
    }
    return TrimEnd(spoken);
}

// The code point at `i` of UTF-8 `text`, moving `i` past it.
char32_t NextPoint(const std::string& text, std::size_t& i) {
    auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) code = (code << 6) | (text[i + k] & 0x3F);
    i += length;
    return code;
}

// Whether `now` is `before` with some of its characters blanked and nothing new. Both are the
// UTF-8 of cells, compared cell by cell.
bool OnlyBlanked(const std::string& before, const std::string& now) {
    std::size_t i = 0, j = 0;
    while (j < now.size()) {
        const char32_t was = i < before.size() ? NextPoint(before, i) : U' ';
        const char32_t is = NextPoint(now, j);
        if (is != U' ' && is != was) return false;
    }
    return true;
}

bool Blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// Byte 0 shows as a blank too.
bool BlankCell(std::uint8_t character) { return character == ' ' || character == 0; }

// The words, for telling whether the same were just said: a closing full stop does not count.
std::string Words(std::string text) {
    while (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

std::string RowText(const Frame& frame, int row) { return TrimEnd(Utf8Of(frame, row, 1, frame.columns)); }

std::string ScreenText(const Frame& frame) {
    std::string text;
    if (frame.cells.size() != static_cast<std::size_t>(frame.rows) * frame.columns) return text;
    for (int row = 1; row <= frame.rows; ++row) {
        if (row > 1) text += '\n';
        text += Utf8Of(frame, row, 1, frame.columns);
    }
    return text;
}

// The row as it is heard: the row of a line being typed up to where the typing starts.
std::string ScreenReader::Heard(const Frame& frame, int row) const {
    if (frame.lineInput != LineInput::None && row == frame.lineRow)
        return TrimEnd(Utf8Of(frame, row, 1, std::clamp(frame.lineColumn - 1, 0, frame.columns)));
    return RowText(frame, row);
}

void ScreenReader::SurfaceSaid(const std::string& text) {
    surfaceSaid = Words(Spoken(text));
    surfaceSaidScreens = 1;
}

// Something appeared: not a blank, not what stood there with cells blanked; what the row said
// last only once the rest of the screen moved on.
bool ScreenReader::News(const Row& row, const std::string& text) const {
    if (Blank(text)) return false;
    if (text == row.said) return row.movedOn;
    return !OnlyBlanked(row.known, text);
}

void ScreenReader::Say(Row& row, int index, const std::string& text, std::int64_t sinceNs) {
    row.said = row.known = text;
    row.movedOn = false;
    due.push_back({text, index, sinceNs});
}

void ScreenReader::Settle(Row& row, int index) {
    row.settled = true;
    if (News(row, row.candidate)) Say(row, index, row.candidate, row.sinceNs);
    row.known = row.candidate;
}

void ScreenReader::Track(Row& row, int index, std::string text, std::int64_t nowNs) {
    if (text == row.candidate) {
        // Back after a moment away: the same words, shown again once the screen moved on
        // (a hint after the tries left changed), are news again.
        if (row.awayNs >= 0 && row.settled && row.movedOn && row.candidate == row.said) {
            row.sinceNs = nowNs;
            row.settled = false;
        }
        row.awayNs = -1;
    } else if (OnlyBlanked(text, row.candidate)) {
        // The row grew: what it shows holds all that was timed. A row that keeps coming
        // back to the fuller text shows that text, and its blanks are the flicker.
        row.candidate = row.away = std::move(text);
        row.sinceNs = nowNs;
        row.awayNs = -1;
        row.settled = false;
    } else {
        if (row.awayNs < 0) row.awayNs = nowNs;
        if (text != row.away) {
            row.away = text;
            row.awaySinceNs = nowNs;
        }
        // Away from the candidate for longer than a flicker: the row shows something new,
        // timed from when it first showed it.
        if (nowNs - row.awayNs >= flickerNs) {
            // Blanked before it held still: it was on the screen all the same.
            if (!row.settled && OnlyBlanked(row.candidate, text) && News(row, row.candidate))
                Say(row, index, row.candidate, row.sinceNs);
            row.candidate = std::move(text);
            row.sinceNs = row.awaySinceNs;
            row.awayNs = -1;
            row.settled = false;
        }
    }
    if (!row.settled && nowNs - row.sinceNs >= stableNs) Settle(row, index);
}

bool ScreenReader::NewScreen(const Frame& frame) {
    const bool sameCells = lastContent.size() == frame.cells.size();
    std::size_t before = 0, changed = 0;  // cells not blank before, and those now different
    bool blank = true;
    for (std::size_t i = 0; i < frame.cells.size(); ++i) {
        const std::uint8_t character = frame.cells[i].character;
        blank = blank && BlankCell(character);
        if (!sameCells || BlankCell(lastContent[i])) continue;
        ++before;
        if (character != lastContent[i]) ++changed;
    }
    // A cleared screen is judged by what comes on it: a row blinking off is no new screen.
    if (blank) return false;
    const bool replaced = frame.mode != mode || !sameCells || (before > 0 && changed * 4 >= before * 3);
    lastContent.resize(frame.cells.size());
    for (std::size_t i = 0; i < frame.cells.size(); ++i) lastContent[i] = frame.cells[i].character;
    return replaced;
}

void ScreenReader::BeginScreen(const Frame& frame, std::int64_t nowNs, std::vector<Announcement>& out) {
    // Leaving some screens chooses what was marked on them: said before the new screen's rows.
    if (markedRow > 0 && markedRow <= static_cast<int>(rows.size())) {
        const std::string entry = Entry(Spoken(rows[static_cast<std::size_t>(markedRow - 1)].shown));
        for (const Row& row : rows)
            if (std::optional<std::string> chosen = Chosen(Spoken(row.shown), entry)) {
                due.clear();
                screenBegun = true;
                Emit(*chosen, markedRow, out);
                break;
            }
    }
    due.clear();
    screenBegun = true;
    for (Row& row : rows) {
        row = Row{};
        row.sinceNs = nowNs;
    }
    markedRow = 0;
    mode = frame.mode;
    lastContent.resize(frame.cells.size());
    for (std::size_t i = 0; i < frame.cells.size(); ++i) lastContent[i] = frame.cells[i].character;
    if (surfaceSaidScreens-- <= 0) surfaceSaid.clear();
}

void ScreenReader::Emit(const std::string& shown, int row, std::vector<Announcement>& out) {
    std::string text = ForListener(Spoken(shown));
    const std::string words = Words(text);
    if (words == lastSaid) return;
    if (!surfaceSaid.empty() && words == surfaceSaid) {
        surfaceSaid.clear();
        return;
    }
    lastSaid = words;
    out.push_back({std::move(text), row, screenBegun});
    screenBegun = false;
}

void ScreenReader::Release(std::vector<Announcement>& out) {
    while (!due.empty()) {
        // The earliest shown first, with what was shown together with it; all of that waits
        // while a row of it has yet to hold still.
        std::int64_t first = due.front().sinceNs;
        for (const Due& item : due) first = std::min(first, item.sinceNs);
        const std::int64_t until = first + togetherNs;
        for (const Row& row : rows)
            if (!row.settled && !Blank(row.candidate) && row.sinceNs < until) return;
        // Top down; each row once at most, as a row says one thing at a time.
        for (int index = 1; index <= static_cast<int>(rows.size()); ++index)
            for (const Due& item : due)
                if (item.row == index && item.sinceNs < until) Emit(item.text, item.row, out);
        std::erase_if(due, [&](const Due& item) { return item.sinceNs < until; });
    }
}

std::vector<Announcement> ScreenReader::See(const Frame& frame, std::int64_t nowNs) {
    std::vector<Announcement> out;
    if (frame.cells.size() != static_cast<std::size_t>(frame.rows) * frame.columns) return out;
    // A new grid: everything on it is new.
    if (static_cast<int>(rows.size()) != frame.rows || columns != frame.columns) {
        rows.assign(static_cast<std::size_t>(frame.rows), Row{});
        columns = frame.columns;
        BeginScreen(frame, nowNs, out);
    } else if (NewScreen(frame)) {
        BeginScreen(frame, nowNs, out);
    }
    // The line just typed is the player's own: its row is known as it stands, not news.
    const bool lineEnded = lineInput != LineInput::None && frame.lineInput == LineInput::None;
    // A prompt is news even when the screen showed it before: the line is asked for again.
    const bool lineStarted = frame.lineInput != LineInput::None && lineInput == LineInput::None;
    for (int index = 1; index <= frame.rows; ++index) {
        Row& row = rows[static_cast<std::size_t>(index - 1)];
        std::string text = Heard(frame, index);
        // Something new on this row: whatever the others show again after it is news again.
        if (text != row.shown && !Blank(text) && text != row.candidate && !OnlyBlanked(row.candidate, text))
            for (Row& other : rows)
                if (&other != &row) other.movedOn = true;
        if (Marked(Spoken(text)) && !Marked(Spoken(row.shown))) markedRow = index;
        row.shown = text;
        if (lineEnded && index == lineRow) {
            row.known = row.candidate = row.away = std::move(text);
            row.awayNs = -1;
            row.settled = true;
            continue;
        }
        if (lineStarted && index == frame.lineRow) {
            row.known.clear();
            row.said.clear();
            row.candidate = row.away = text;
            row.sinceNs = nowNs;
            row.awayNs = -1;
            row.settled = Blank(text);
        }
        Track(row, index, std::move(text), nowNs);
    }
    lineInput = frame.lineInput;
    lineRow = frame.lineRow;
    Release(out);
    return out;
}

std::int64_t ScreenReader::NextDueNs() const {
    std::int64_t next = std::numeric_limits<std::int64_t>::max();
    for (const Row& row : rows) {
        if (row.awayNs >= 0) next = std::min(next, row.awayNs + flickerNs);
        if (!row.settled) next = std::min(next, row.sinceNs + stableNs);
    }
    return next;
}

}  // namespace numirax::reading
