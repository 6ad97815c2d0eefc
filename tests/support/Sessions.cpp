#include "tests/support/Sessions.h"

#include <cmath>
#include <functional>
#include <memory>

#include "game/Game.h"
#include "host/headless/HeadlessHost.h"

namespace numirax::snapshot {

namespace {

constexpr Keystroke enter{13, 28}, down{0, 80};
constexpr std::int64_t seconds = 1'000'000'000;

std::string RowText(const Frame& frame, int row) {
    std::string text;
    if (row < 1 || row > frame.rows) return text;
    for (int column = 1; column <= frame.columns; ++column) text += static_cast<char>(frame.At(row, column).character);
    return text;
}

bool Shows(const Frame& frame, int row, const std::string& text) { return RowText(frame, row).find(text) != std::string::npos; }

bool RowBlank(const Frame& frame, int row) { return RowText(frame, row).find_first_not_of(' ') == std::string::npos; }

// The player, who sees every presented frame and answers. `Picture` ends the session on a frame.
struct Player {
    HeadlessHost host;
    std::unique_ptr<Console> console;
    std::optional<Frame> picture;
    struct Done {};

    Player() { console = std::make_unique<Console>(host); }

    void Picture(const Frame& frame) {
        picture = frame;
        throw Done{};
    }

    // Runs the program until the script is spent or a picture is taken; the screen shown last
    // is the picture when none was taken.
    Frame Play() {
        Game game(*console);
        try {
            game.Run();
        } catch (const Done&) {
        } catch (const HeadlessHost::OutOfScript&) {
        } catch (const ProgramEnd&) {
        }
        return picture ? *picture : host.Latest();
    }

    // The secret of the game in progress: the last draw left it in the generator.
    int Secret() const { return static_cast<int>(std::floor(1000.0 * console->RandomState() / 16777216.0) + 1); }
};

// From the title into a game, to its first guess prompt; then `turn` hears every frame.
void IntoGame(Player& player, std::function<void(const Frame&)> turn) {
    player.host.TypeOnTake({Key('x'), enter});
    player.host.TypeTextOnTake("Jean\r");
    player.host.onPresent = [&player, turn = std::move(turn), playing = false](const Frame& frame) mutable {
        if (!playing && frame.mode == ScreenMode::Graphics640 && Shows(frame, 12, "A toi de jouer,")) {
            playing = true;
            player.host.TypeTextOnTake(std::to_string(player.Secret() > 500 ? 250 : 750) + "\r");
        }
        if (playing) turn(frame);
    };
}

Frame Title() {
    Player player;
    return player.Play();
}

Frame Menu() {
    Player player;
    player.host.TypeOnTake({Key('x')});
    return player.Play();
}

Frame Rules() {
    Player player;
    player.host.TypeOnTake({Key('x'), down, enter});
    // The rules page runs its number columns until Esc: a picture a few seconds in.
    player.host.timeLimitNs = 6 * seconds;
    return player.Play();
}

// The first hint, as it stands when complete: the last frame before it is blanked again.
Frame Hint() {
    Player player;
    std::optional<Frame> shown;
    IntoGame(player, [&](const Frame& frame) {
        if (!RowBlank(frame, 17)) shown = frame;
        else if (shown) player.Picture(*shown);
    });
    return player.Play();
}

// A far guess first, so that a hint has been shown, then the secret: the win message as it
// stands last in the 40-column mode.
Frame Win() {
    Player player;
    std::optional<Frame> message;
    bool guessed = false;
    IntoGame(player, [&](const Frame& frame) {
        if (!guessed && !RowBlank(frame, 17)) {
            guessed = true;
            // Typed while the hint shows: the next turn's poll takes the blank, the line the rest.
            player.host.TypeText(" " + std::to_string(player.Secret()) + "\r");
        }
        if (frame.mode == ScreenMode::Graphics320) message = frame;
        else if (message) player.Picture(*message);
    });
    return player.Play();
}

struct Entry {
    Session session;
    Frame (*run)();
};

const std::vector<Entry>& Entries() {
    static const std::vector<Entry> entries = {
        {{"title", "the title screen, waiting for a key"}, Title},
        {{"menu", "the main menu in the text mode"}, Menu},
        {{"hint", "the first hint of a game"}, Hint},
        {{"win", "the win message in the 40-column mode"}, Win},
        {{"rules", "the rules page, a few seconds in"}, Rules},
    };
    return entries;
}

}  // namespace

const std::vector<Session>& Sessions() {
    static const std::vector<Session> sessions = [] {
        std::vector<Session> list;
        for (const Entry& entry : Entries()) list.push_back(entry.session);
        return list;
    }();
    return sessions;
}

std::optional<Frame> RunSession(const std::string& name) {
    for (const Entry& entry : Entries())
        if (name == entry.session.name) return entry.run();
    return std::nullopt;
}

}  // namespace numirax::snapshot
