#pragma once
// Draws the console's frames on a terminal by damage: it remembers what the terminal shows
// and sends only the cells and colour changes that differ, as one synchronized update.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/Host.h"
#include "host/terminal/Charset.h"

namespace numirax {

enum class ColourDepth : std::uint8_t { Ansi16, TrueColour };

class ScreenWriter {
public:
    explicit ScreenWriter(ColourDepth colourDepth, Charset terminalCharset = Charset::Utf8)
        : depth(colourDepth), charset(terminalCharset) {}

    // The terminal's size in character cells; 0 for unknown (the grid is then assumed to fit).
    // A change redraws everything.
    void SetWindowSize(int rows, int columns);
    // The character set found out after the start; what the terminal shows is drawn again in it.
    void SetCharset(Charset terminalCharset) {
        if (terminalCharset == charset) return;
        charset = terminalCharset;
        ForgetScreen();
    }
    // The terminal's contents are no longer known (after a stop or a cut write): the next
    // render clears and draws everything.
    void ForgetScreen() {
        known = false;
        cursorStyle = -1;
    }

    // Appends to `out` what turns the terminal's picture into `frame`; nothing at all when
    // the picture is already right. `blinkVisible`: the phase of blinking characters.
    void Render(const Frame& frame, bool blinkVisible, std::string& out);

    // The grid row a screen reader last heard. Terminal screen readers follow the terminal's
    // cursor even while it is hidden: from now on the hidden cursor waits at the start of that
    // row, whatever the frames change elsewhere. Appends to `out` the move that takes it there.
    void Park(int row, std::string& out);

    // Whether the frame shows blinking characters, so the blink phase matters.
    static bool HasBlinking(const Frame& frame);

private:
    // A cell as the terminal shows it.
    struct Look {
        std::uint8_t glyph = 0;
        bool underline = false;
        bool valid = false;
        Rgb foreground, background;
        bool operator==(const Look&) const = default;
    };
    struct Pen {
        Rgb foreground, background;
        bool underline = false;
        bool known = false;
    };

    // A cell changed by the frame being rendered, in grid coordinates.
    struct Change {
        int row = 0, column = 0;
        std::size_t index = 0;
    };

    Look LookOf(const Frame& frame, int row, int column, bool blinkVisible) const;
    // Whether the terminal shows `look` where it shows `old`: with `anyInk`, a blank shows
    // only its background, whatever its foreground.
    static bool LooksAlike(const Look& look, const Look& old, bool anyInk);
    bool PenFits(const Look& look, bool anyInk) const;
    void EmitChanges(const Frame& frame, bool anyInk, std::string& out);
    void WriteCell(const Frame& frame, const Change& change, bool anyInk, std::string& out);
    // The cheapest way from where the terminal's cursor is to a terminal position, in bytes;
    // with `out`, the bytes are written and the cursor taken there.
    int Route(int row, int column, std::string* out);
    void MoveTo(int row, int column, std::string& out) { Route(row, column, &out); }
    // Bytes that rewrite the cells from the cursor up to `column` on its row as they are
    // already shown, with the pen as it is; -1 where that is not possible.
    int RewriteCost(int column) const;
    void EraseWindow(int gridRows, std::string& out);
    void SetPen(const Look& look, std::string& out);
    void AppendColour(const Rgb& colour, bool background, std::string& out) const;
    void RenderTooSmall(const Frame& frame, int width, std::string& out);
    void PlaceCursor(const Frame& frame, std::string& out);
    // Takes the hidden cursor to the row parked on, if any.
    void ParkCursor(std::string& out);
    // Whether the frame is shown with the terminal's own cursor (the text mode's line input).
    static bool TerminalCursorWanted(const Frame& frame);

    ColourDepth depth;
    Charset charset;
    int windowRows = 0, windowColumns = 0;
    bool known = false;
    bool tooSmallShown = false;
    ScreenMode shownMode = ScreenMode::Text;
    int shownRows = 0, shownColumns = 0;
    std::vector<Look> shown;
    // The frame last rendered, so that unchanged cells are passed over without being looked at.
    std::vector<Cell> renderedCells;
    Palette renderedPalette{};
    std::array<std::uint8_t, 256> nearestStandard{};  // of each entry of the palette rendered
    bool renderedBlinkVisible = true;
    int renderedCursorRow = 0, renderedCursorColumn = 0;
    Pen pen;
    int originRow = 1, originColumn = 1;   // terminal position of the grid's top left cell
    int atRow = 0, atColumn = 0;           // where the terminal's cursor is; 0 for unknown
    int terminalRows = 0;                  // rows of the terminal as rendered to
    const Frame* rendering = nullptr;      // the frame being rendered, for rewrites
    bool renderingAnyInk = false;
    // Changed cells side by side on a row that one pen draws; `ink` is what its letters need.
    struct Run {
        std::size_t first = 0, length = 0;
        bool inked = false;
        Rgb ink;
        bool written = false;
    };
    std::vector<Change> changes;           // kept from frame to frame: no allocation per frame
    std::vector<Run> runs;
    bool erasedOnce = false;               // the first frame has cleared the terminal
    bool cursorVisible = false;
    int cursorStyle = -1;                  // DECSCUSR value in force; -1 unknown
    int parkRow = 0;                       // grid row the hidden cursor waits on; 0: none yet
};

}  // namespace numirax
