#include "console/Console.h"

#include <algorithm>

namespace numirax {

namespace {
bool TextGridAccepted(int columns, int rows) {
    return (columns == 40 || columns == 80) && (rows == 25 || rows == 43 || rows == 50);
}

// About what a terminal needs to redraw the largest grid with a change of colours in every cell.
constexpr std::size_t spareMemoryBytes = 96 * 1024;
}  // namespace

// Adopts the display as the host finds it: no switch and no clearing now; what has to change
// is owed to the first display operation.
Console::Console(Host& surface)
    : host(surface), start(surface.DisplayAtStart()), spareMemory(new std::byte[spareMemoryBytes]) {
    if (start.mode == ScreenMode::Text && !TextGridAccepted(start.columns, start.rows)) {
        start.columns = start.columns == 40 ? 40 : 80;
        start.rows = 25;
        owedSwitch = true;
    }
    if (start.mode != ScreenMode::Text) {
        start.columns = DisplayModeOf(start.mode).columns;
        start.rows = DisplayModeOf(start.mode).rows;
    }

    LoadModeSettings(start.mode, start.columns, start.rows);
    std::size_t cellCount = static_cast<std::size_t>(start.columns) * start.rows;
    if (!owedSwitch && start.contents.size() == cellCount) frame.cells = start.contents;
    if (start.mode == ScreenMode::Text) {
        cursorRow = std::clamp(start.cursorRow, 1, start.rows);
        cursorColumn = std::clamp(start.cursorColumn, 1, start.columns);
    }
    if (cursorRow == frame.rows) {
        cursorRow = frame.rows - 1;
        owedScroll = true;
    }
    frame.cursorShape = start.mode == ScreenMode::Text ? CursorShape::Line : CursorShape::Hidden;
}

// Shows the latest screen and lets real time catch up with virtual time.
void Console::Sync() {
    if (frame.version != presentedVersion) Present();
    host.WaitUntil(nowNs, nowNs, false);
    ReceiveKeys();
    nextSyncNs = nowNs + timing::syncIntervalNs;
}

void Console::ReceiveKeys() {
    host.PumpKeys(arrived);
    for (Keystroke key : arrived) keys.Push(key);
    arrived.clear();
}

// A pending cursor is shown in the last column.
void Console::PlaceFrameCursor() {
    frame.cursorRow = cursorRow;
    frame.cursorColumn = std::min(cursorColumn, frame.columns);
}

void Console::Present() {
    PlaceFrameCursor();
    host.Present(frame);
    presentedVersion = frame.version;
}

// The next keystroke from the queue; with `wait`, the console idles until one comes. Nothing
// is returned only without `wait`, or when redirected standard input has run out.
std::optional<Keystroke> Console::TakeKeystroke(bool wait) {
    if (!start.inputIsConsole) {
        if (!wait) return std::nullopt;
        if (frame.version != presentedVersion) Sync();  // reading may block: show the screen first
        std::optional<std::uint8_t> byte = host.ReadInputByte();
        if (!byte) return std::nullopt;
        return Keystroke{*byte, 0};
    }
    for (;;) {
        host.KeyWanted(nowNs);
        ReceiveKeys();
        if (std::optional<Keystroke> key = keys.Take()) return key;
        if (!wait) return std::nullopt;
        Idle();
    }
}

// Nothing to do until a key comes or a note is due: the host may sleep that long.
void Console::Idle() {
    if (frame.version != presentedVersion) Sync();
    if (!keys.Empty()) return;  // the sync brought a key: nothing to wait for
    std::int64_t deadline = nowNs + timing::idleWaitNs;
    if (playerBusy) deadline = std::min(deadline, NextNoteEventNs());
    nowNs = std::max(nowNs, host.WaitUntil(nowNs, deadline, true));
    AdvanceNotes();
    nextSyncNs = nowNs + timing::syncIntervalNs;
}

}  // namespace numirax
