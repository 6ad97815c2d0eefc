#include "host/reading/ScreenReader.h"

#include <algorithm>
#include <limits>

#include "host/Cp437.h"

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

void ScreenReader::Settle(Row& row, int index, std::vector<Announcement>& said) {
    row.settled = true;
    const bool news = !Blank(row.candidate) && !OnlyBlanked(row.known, row.candidate);
    row.known = row.candidate;
    if (!news) return;
    std::string spoken = Spoken(row.candidate);
    if (spoken == lastSaid) return;
    lastSaid = spoken;
    said.push_back({std::move(spoken), index, freshScreen});
    freshScreen = false;
}

std::vector<Announcement> ScreenReader::See(const Frame& frame, std::int64_t nowNs) {
    std::vector<Announcement> said;
    if (frame.cells.size() != static_cast<std::size_t>(frame.rows) * frame.columns) return said;
    // A new grid: everything on it is new.
    if (static_cast<int>(rows.size()) != frame.rows || columns != frame.columns) {
        rows.assign(static_cast<std::size_t>(frame.rows), Row{});
        columns = frame.columns;
        for (Row& row : rows) row.sinceNs = nowNs;
        freshScreen = true;
    }
    if (frame.mode != mode) {
        mode = frame.mode;
        freshScreen = true;
    }
    bool cleared = true;
    // The line just typed is the player's own: its row is known as it stands, not news.
    const bool lineEnded = lineInput != LineInput::None && frame.lineInput == LineInput::None;
    // A prompt is news even when the screen showed it before: the line is asked for again.
    const bool lineStarted = frame.lineInput != LineInput::None && lineInput == LineInput::None;
    for (int index = 1; index <= frame.rows; ++index) {
        Row& row = rows[static_cast<std::size_t>(index - 1)];
        std::string text = Heard(frame, index);
        cleared = cleared && Blank(text);
        if (lineEnded && index == lineRow) {
            row.known = row.candidate = row.away = text;
            row.awayNs = -1;
            row.settled = true;
            continue;
        }
        if (lineStarted && index == frame.lineRow) {
            row.known.clear();
            row.candidate = row.away = text;
            row.sinceNs = nowNs;
            row.awayNs = -1;
            row.settled = Blank(text);
        }
        if (text == row.candidate) {
            row.awayNs = -1;
        } else if (OnlyBlanked(text, row.candidate)) {
            // The row grew: what it shows holds all that was timed. A row that keeps coming
            // back to the fuller text shows that text, and its blanks are the flicker.
            row.candidate = row.away = std::move(text);
            row.sinceNs = nowNs;
            row.awayNs = -1;
            row.settled = row.candidate == row.known;
        } else {
            if (row.awayNs < 0) row.awayNs = nowNs;
            if (text != row.away) {
                row.away = text;
                row.awaySinceNs = nowNs;
            }
            // Away from the candidate for longer than a flicker: the row shows something new,
            // timed from when it first showed it.
            if (nowNs - row.awayNs >= flickerNs) {
                row.candidate = std::move(text);
                row.sinceNs = row.awaySinceNs;
                row.awayNs = -1;
                row.settled = row.candidate == row.known;
            }
        }
        if (!row.settled && nowNs - row.sinceNs >= stableNs) Settle(row, index, said);
    }
    if (cleared) freshScreen = true;
    lineInput = frame.lineInput;
    lineRow = frame.lineRow;
    return said;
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
