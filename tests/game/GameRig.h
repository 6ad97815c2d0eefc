#pragma once
// Playing the whole program on the headless host: scripting the player, watching the frames
// it is shown, and reading back what a game drew.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/Game.h"
#include "tests/support/GameScreens.h"
#include "tests/support/Screen.h"

namespace numirax::gametest {

using namespace numirax::testing;

constexpr std::int64_t seconds = 1'000'000'000;

enum class Stop { OutOfScript, ProgramEnd };

// Runs the program on the rig's console until it ends or the script has nothing more to say.
inline Stop Play(Rig& rig) {
    Game game(*rig.console);
    try {
        game.Run();
    } catch (const HeadlessHost::OutOfScript&) {
        return Stop::OutOfScript;
    } catch (const ProgramEnd&) {
        return Stop::ProgramEnd;
    }
}

inline bool Shows(const Frame& frame, int row, const std::string& text) {
    return row <= frame.rows && RowText(frame, row).find(text) != std::string::npos;
}

inline bool IsBlank(const Frame& frame) {
    for (const Cell& cell : frame.cells)
        if (cell.character != ' ') return false;
    return true;
}

// The colour a cell shows: its attribute's foreground in the text mode, its index otherwise.
inline int ColourAt(const Frame& frame, int row, int column) {
    int colour = frame.At(row, column).colour;
    return frame.mode == ScreenMode::Text ? colour & 15 : colour;
}

// The secret of the game in progress, peeked from the generator for a player that plays to
// a plan: the last draw left its state there, and nothing draws again before the game ends.
// Tests of the draw itself work the secret out from the clock instead.
inline float SecretDrawn(const Console& console) {
    return static_cast<float>(std::floor(1000.0 * console.RandomState() / 16777216.0) + 1);
}

// A guess as the player types it, ending with Enter.
inline std::string Typed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g\r", value);
    return text;
}

inline void TypeLine(HeadlessHost& host, const std::string& line) { host.TypeTextOnTake(line); }

// From the start of the program to the first menu: any key ends the title screen.
inline void PassTitle(HeadlessHost& host) { host.TypeOnTake({Key('x')}); }

// From the menu into a game, up to its first guess.
inline void StartGame(HeadlessHost& host, const std::string& name) {
    host.TypeOnTake({keys::enter});
    TypeLine(host, name + "\r");
}

// What the player saw during a run, gathered from every presented frame. A frame may be
// presented in the middle of a print, so a hint is taken as it grows from column 30 and
// each 40-column message by its last frame.
struct Watch {
    std::vector<std::string> hints;    // each message shown at row 17, in order
    std::vector<int> hintColours;      // and its colour
    std::vector<Frame> messageFrames;  // each win or loss screen, as last shown
    std::vector<float> secrets;        // each game's secret, read when its turns begin
    // Called once per game when its turns begin, with the secret: the player's plan.
    std::function<void(float secret)> onGame;
    // Called for every presented frame, after the above.
    std::function<void(const Frame&)> onFrame;

    void Attach(Rig& rig) {
        rig.host.onPresent = [this, &rig](const Frame& frame) { See(rig, frame); };
    }

private:
    std::string lastHint;
    bool greeted = false;
    bool inMessage = false;

    void See(Rig& rig, const Frame& frame) {
        bool message = frame.mode == ScreenMode::Graphics320;
        if (message) {
            if (inMessage) messageFrames.back() = frame;
            else messageFrames.push_back(frame);
        }
        inMessage = message;
        if (frame.mode == ScreenMode::Graphics640) {
            std::string hint = frame.At(17, 30).character == ' ' ? "" : Trimmed(CellsText(frame, 17, 30, 80));
            if (!hint.empty() && !lastHint.empty() && hint.starts_with(lastHint)) {
                hints.back() = hint;
            } else if (!hint.empty() && hint != lastHint) {
                hints.push_back(hint);
                hintColours.push_back(ColourAt(frame, 17, 30));
            }
            lastHint = hint;
            bool greeting = Shows(frame, 12, "A toi de jouer,");
            if (greeting && !greeted) {
                secrets.push_back(SecretDrawn(*rig.console));
                if (onGame) onGame(secrets.back());
            }
            greeted = greeting;
        } else {
            greeted = false;
        }
        if (onFrame) onFrame(frame);
    }
};

inline std::vector<Keystroke> KeysOf(const std::string& cp437) {
    std::vector<Keystroke> keystrokes;
    for (unsigned char c : cp437) keystrokes.push_back(c == '\r' ? keys::enter : Key(c));
    return keystrokes;
}

// Types each guess once the game waits for it: the turn shows its count of tries and an empty
// guess line. Typed any earlier, the first key would go to the turn's own poll.
struct Guesser {
    HeadlessHost& host;
    int triesLeft = 10;

    void Guess(const std::string& line) {
        int tries = triesLeft--;
        host.When([tries](const Frame& frame) { return AwaitsGuess(frame, tries); }, KeysOf(line));
    }
    void Guess(double value) { Guess(Typed(value)); }
};

// A rig whose runs stop within a bounded stretch of virtual time, so that a screen that
// redraws on every pass cannot keep a test waiting.
struct GameRig : Rig {
    explicit GameRig(std::int64_t limitNs = 600 * seconds) { host.timeLimitNs = limitNs; }
};

}  // namespace numirax::gametest
