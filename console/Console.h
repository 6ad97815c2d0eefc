#pragma once
// The PC the game ran on: display, text output, keyboard, chance, clock, tunes, program end
// and line input. The game talks only to this object; this object talks only to a Host.
#include <cstdint>
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "console/FailSite.h"
#include "console/KeyboardQueue.h"
#include "console/Text.h"
#include "console/Timing.h"
#include "host/EndRun.h"
#include "host/Host.h"

namespace numirax {

enum class LineEnd : std::uint8_t { NewLine, Stay };

// What PollKey returns: empty, one character, or NUL followed by a scan code.
using KeyString = Text;

struct NoteSettings {
    int tempo = 120;    // quarter notes per minute
    int length = 4;     // 1 whole note ... 64
    int octave = 4;     // 0 to 6
    bool playInForeground = true;
};

// One stretch of the note player: a tone (frequencyHz > 0) or a silence.
struct NoteEntry {
    int frequencyHz = 0;
    int durationTicks = 0;
    std::int64_t startTick = 0;  // on the player's clock
};

class Console {
public:
    explicit Console(Host& surface);
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Display modes, colours, cursor and clearing.
    void SetScreenMode(ScreenMode mode);
    void ClearScreen();
    void SetForeground(int colour);
    void MoveCursor(int row, int column);
    void ToggleKeyLine();
    void RestoreStartDisplay();

    // Text output.
    void PrintText(std::string_view text, LineEnd lineEnd);
    void PrintInteger(std::int16_t value, LineEnd lineEnd);
    void PrintSingle(float value, LineEnd lineEnd);
    void WriteChar(std::uint8_t character);
    void WriteText(std::string_view text);
    void NextLine();

    // Keyboard and the text operations that can fail.
    KeyString PollKey();
    Text CharFromCode(int code);
    Text Concat(const Text& first, const Text& second);

    // Chance, clock and tunes.
    float RandomUnit();
    void Reseed(double value);
    float ClockSeconds();
    std::int16_t RoundToInt16(double value);
    void PlayNotes(const Text& notes);

    // A busy counting loop of the game, from `first` to `last` in steps of 1.
    void BusyCount(float first, float last);

    // Program end. Each throws ProgramEnd when done.
    [[noreturn]] void EndProgram();
    [[noreturn]] void FatalError(const Text& message, FailSite site);
    [[noreturn]] void BreakEnd();
    // The end when memory has run out: FatalError's, allocating nothing on its way.
    [[noreturn]] void OutOfMemory();

    // Line input.
    Text InputText(const Text& prompt, bool questionMark);
    float InputSingle(const Text& prompt, bool questionMark);

    // State, as tests and hosts read it.
    const Frame& Screen() const { return frame; }
    ScreenMode Mode() const { return frame.mode; }
    int Columns() const { return frame.columns; }
    int Rows() const { return frame.rows; }
    int CursorRow() const { return cursorRow; }
    int CursorColumn() const { return cursorColumn; }
    int Foreground() const { return foreground; }
    std::uint8_t TextAttribute() const { return textAttribute; }
    bool KeyLineShown() const { return keyLineShown; }
    std::uint32_t RandomState() const { return randomState; }
    void SetRandomState(std::uint32_t state) { randomState = state & 0xFFFFFF; }
    std::int64_t NowNs() const { return nowNs; }
    const KeyboardQueue& Keys() const { return keys; }

private:
    // Virtual time: spends `ns`, sounds the notes that come due, keeps pace with the host.
    // Every printed character spends: the common case stays in line.
    void Spend(std::int64_t ns) {
        nowNs += ns;
        if (playerBusy) AdvanceNotes();
        if (nowNs >= nextSyncNs) Sync();
    }

    // Display internals (display unit).
    void BeginDisplayOperation() {
        if (!displayUsed) CompleteStartUp();
    }
    void CompleteStartUp();
    void LoadModeSettings(ScreenMode mode, int columns, int rows);
    void BlankRow(int row);
    void DrawKeyLineRow();
    void ScrollWindow();
    void DrawCell(int row, int column, std::uint8_t character);
    void Changed() { ++frame.version; }
    std::uint8_t BlankColour() const;
    std::uint8_t DrawnColour() const;  // of a character drawn now
    [[noreturn]] void IllegalCall(FailSite site);
    bool IsGraphics() const { return frame.mode != ScreenMode::Text; }

    // Text output internals.
    void WriteGlyph(std::uint8_t character);
    void PrintItem(std::string_view item, LineEnd lineEnd);

    // Keyboard internals: takes the next keystroke, waiting for it when `wait`.
    std::optional<Keystroke> TakeKeystroke(bool wait);
    void Sync();
    // Moves what the host received into the keyboard buffer, which drops what does not fit.
    void ReceiveKeys();
    void Idle();
    void Present();
    void PlaceFrameCursor();

    // Note player internals.
    void AdvanceNotes();
    void StopNotes();
    std::int64_t NextNoteEventNs() const;
    std::int64_t TickNs(std::int64_t tick) const;

    // Program end internals.
    void WriteStdout(std::string_view text);
    [[noreturn]] void Report(std::string_view message, FailSite site);
    [[noreturn]] void PauseForKeyAndRestore();
    [[noreturn]] void FinishEnd();

    // Line input internals.
    class LineEditor;  // one line typed and edited in place, up to Enter
    Text AskLine(const Text& prompt, bool questionMark, FailSite site);
    Text EditLine(FailSite site);
    void AskAgain(const Text& message);

    Host& host;
    StartDisplay start;
    // Freed when memory runs out, so that the host has room to show the report.
    std::unique_ptr<std::byte[]> spareMemory;

    // Display state.
    Frame frame;
    int cursorRow = 1;
    int cursorColumn = 1;
    int foreground = 7;
    int background = 0;
    std::uint8_t textAttribute = 7;
    bool keyLineShown = false;
    bool displayUsed = false;
    bool owedSwitch = false;
    bool owedScroll = false;

    // Keyboard.
    KeyboardQueue keys;
    std::vector<Keystroke> arrived;  // kept to spare an allocation per pump

    // Chance.
    std::uint32_t randomState = 327680;

    // Note player: entries not yet started, and when the one now playing ends.
    NoteSettings noteSettings;
    std::deque<NoteEntry> noteQueue;
    std::int64_t playerStartNs = 0;    // tick 0 of the player's clock
    std::int64_t nextEntryTick = 0;    // where the next queued entry starts
    NoteEntry playing;                 // the entry now playing, or the last one played
    bool playerBusy = false;

    // Virtual time.
    std::int64_t nowNs = 0;
    std::int64_t nextSyncNs = 0;
    std::uint64_t presentedVersion = ~std::uint64_t{0};
    std::uint64_t versionAtLastPoll = ~std::uint64_t{0};
};

// Whether a poll returns the extended keystroke of this scan code.
bool IsReturnedExtendedKey(std::uint8_t scan);

// Text operations that cannot fail.
Text ToUpper(const Text& text);
inline bool TextEquals(const Text& first, const Text& second) { return first == second; }

// floor: the largest whole number not above the value.
double Floor(double value);

}  // namespace numirax
