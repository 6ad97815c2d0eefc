// The guessing game: the name, the drawing of the secret, the turns with their hints, the
// win or loss message and the replay prompt; and the pause prompt between turns.
#include <array>

#include "game/Game.h"

namespace numirax {

namespace {

// One row of the hint ladder: the guess is below s + offset (a too-small hint) or above it
// (a too-large one). The first row whose condition holds is shown.
struct Hint {
    enum class Side : std::uint8_t { Below, Above } side;
    float offset;
    int colour;
    std::string_view message;
    int blanks;  // what erases the message
};

using enum Hint::Side;

constexpr std::array<Hint, 14> hintLadder = {{
    {Below, -200, 14, "Trop petit recommencez ", 47},
    {Below, -100, 14, "pas assez grand recommencez ", 47},
    {Below, -50, 14, "Trop petit,assez proche recommencez ", 47},
    {Below, -25, 14, "Trop petit, pas très loin recommencez "_cp437View, 47},
    {Below, -10, 14, "Trop petit, très proche recommencez "_cp437View, 47},
    {Below, -5, 14, "vous avez été legerement avard "_cp437View, 47},
    {Below, -0.1f, 14, "Trop petit, mais c'est aquit ", 47},
    {Above, 200, 4, "Trop grand recommencez", 47},
    {Above, 100, 4, "Trop grand,pas trop loin recommencez", 47},
    {Above, 50, 4, "Trop grand  on est proche !, recommencez", 48},
    {Above, 25, 4, "simplement plus grand recommencez", 47},
    {Above, 10, 4, "un petit effort de retranchement", 47},
    {Above, 5, 4, "Aïlle presque. Un petit peu Trop grand "_cp437View, 47},
    {Above, 0.1f, 4, "quelques unités près au dessus"_cp437View, 47},
}};

// The sums s + offset are formed in double, where they are exact, and compared exactly.
const Hint* HintLadder(float guess, float secret) {
    double g = guess;
    double s = secret;
    for (const Hint& hint : hintLadder) {
        double bound = s + static_cast<double>(hint.offset);
        if (hint.side == Below ? g < bound : g > bound) return &hint;
    }
    return nullptr;
}

constexpr float computingPause = 900000;
constexpr float hintPause = 900000;
constexpr float lossPause = 2800000;
constexpr float winPause = 2200000;

}  // namespace

NextScreen Game::PlayGame() {
    console.SetScreenMode(ScreenMode::Graphics640);
    console.ClearScreen();
    const Text playerName = console.InputText("quel est ton nom  ", false);
    for (;;) {
        const float secret = DrawSecret(playerName);
        const Outcome outcome = PlayTurns(secret);
        if (outcome == Outcome::Left) return NextScreen::MainMenu;
        ShowOutcome(outcome, secret);
        if (!AskYesOrNo(15, 20, "Voulez vous rejouer(o/n)")) return NextScreen::MainMenu;
        // O: a new draw for the same player, with the tries as they are set now.
    }
}

// Every draw restarts the generator from the clock, and the last one stands. Ends with the
// greeting.
float Game::DrawSecret(const Text& playerName) {
    float secret = 0;
    console.ClearScreen();
    console.MoveCursor(12, 28);
    console.PrintText(" Computing process...", LineEnd::NewLine);
    Delay(computingPause);
    for (float draw = 0; draw <= 200; ++draw) {
        console.Reseed(console.ClockSeconds());
        secret = RandomWhole(1000);
        console.BusyCount(0, 8000);
        console.MoveCursor(15, 35);
        console.PrintSingle(secret, LineEnd::NewLine);
    }
    console.MoveCursor(15, 20);
    console.PrintText(Blanks(47), LineEnd::NewLine);
    console.MoveCursor(12, 20);
    console.PrintText("      j'ai fais mon choix             ", LineEnd::NewLine);
    Delay(computingPause);
    console.MoveCursor(12, 20);
    console.PrintText(Blanks(39), LineEnd::Stay);
    console.MoveCursor(12, 20);
    console.PrintText("          A toi de jouer, ", LineEnd::Stay);
    console.PrintText(playerName, LineEnd::NewLine);
    return secret;
}

Game::Outcome Game::PlayTurns(float secret) {
    for (std::int16_t triesLeft = console.RoundToInt16(triesSetting); triesLeft != 0; --triesLeft) {
        // Only one keystroke is taken here; keys typed beyond it start the guess line.
        const KeyString turnKey = console.PollKey();
        if (TextEquals(turnKey, keyText::escape)) {
            // The pause prompt, printed in whatever colour is in force.
            if (!AskYesOrNo(1, 20, "Voulez vous continuer(o/n)")) {
                console.ClearScreen();
                return Outcome::Left;
            }
            console.MoveCursor(1, 19);
            console.PrintText(Blanks(29), LineEnd::NewLine);
        }
        console.SetForeground(14);
        console.MoveCursor(15, 50);
        console.PrintText(Blanks(24), LineEnd::NewLine);
        console.SetForeground(9);
        console.MoveCursor(3, 20);
        console.PrintText("    Essais restants", LineEnd::Stay);
        console.PrintInteger(triesLeft, LineEnd::NewLine);
        console.MoveCursor(14, 20);
        console.PrintText(Blanks(36), LineEnd::NewLine);
        console.SetForeground(7);
        console.MoveCursor(14, 20);
        const float guess = console.InputSingle("", true);

        if (const Hint* hint = HintLadder(guess, secret)) {
            console.SetForeground(hint->colour);
            console.MoveCursor(17, 30);
            console.PrintText(hint->message, LineEnd::NewLine);
            Delay(hintPause);
            console.MoveCursor(17, 30);
            console.PrintText(Blanks(hint->blanks), LineEnd::NewLine);
        } else if (guess == secret) {
            console.ClearScreen();
            return Outcome::Won;  // a right guess does not count as a try
        }
    }
    return Outcome::Lost;
}

void Game::ShowOutcome(Outcome outcome, float secret) {
    if (outcome == Outcome::Won) {
        console.ClearScreen();
        console.SetScreenMode(ScreenMode::Graphics320);
        console.SetForeground(2);
        console.MoveCursor(12, 20);
        console.PrintText("           Bravo tu as gagné"_cp437, LineEnd::NewLine);
        Delay(winPause);
    } else {
        console.SetScreenMode(ScreenMode::Graphics320);
        console.SetForeground(4);
        console.MoveCursor(12, 20);
        console.PrintText("    tu as perdu la réponse était:"_cp437, LineEnd::Stay);
        console.PrintSingle(secret, LineEnd::NewLine);
        Delay(lossPause);
    }
    console.SetScreenMode(ScreenMode::Graphics640);
}

bool Game::AskYesOrNo(int row, int column, const Text& question) {
    Text answer;
    do {
        answer = ToUpper(console.PollKey());
        console.MoveCursor(row, column);
        console.PrintText(question, LineEnd::NewLine);
    } while (!TextEquals(answer, "O") && !TextEquals(answer, "N"));
    return TextEquals(answer, "O");
}

}  // namespace numirax
