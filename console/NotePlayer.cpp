// The note player: tunes in the note language, played on the player's tick clock.
#include <algorithm>
#include <array>

#include "console/Console.h"

namespace numirax {

namespace {

constexpr std::size_t noteQueueCapacity = 38;

// Octave 6, C to B in semitones; the lower octaves halve it, rounding half up.
constexpr std::array<int, 12> octaveSixHz = {4186, 4435, 4699, 4978, 5274, 5588,
                                             5920, 6272, 6645, 7040, 7459, 7902};
// The semitone of each letter A to G.
constexpr std::array<int, 7> letterSemitone = {9, 11, 0, 2, 4, 5, 7};

int NoteFrequency(char letter, int octave) {
    int hz = octaveSixHz[letterSemitone[letter - 'A']];
    int divisor = 1 << (6 - octave);
    return (hz + divisor / 2) / divisor;
}

// A part of value v, in units of 1/400 s, lasts v + v/2 player ticks.
int PartTicks(int units) { return std::min(65535, units + units / 2); }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::int64_t Console::TickNs(std::int64_t tick) const { return playerStartNs + timing::TicksToNs(tick); }

std::int64_t Console::NextNoteEventNs() const {
    return noteQueue.empty() ? TickNs(playing.startTick + playing.durationTicks) : TickNs(noteQueue.front().startTick);
}

// Starts the entries whose tick has come, and stops the player after the last.
void Console::AdvanceNotes() {
    if (!playerBusy) return;
    while (!noteQueue.empty() && TickNs(noteQueue.front().startTick) <= nowNs) {
        playing = noteQueue.front();
        noteQueue.pop_front();
        host.Sound({TickNs(playing.startTick), playing.frequencyHz, playing.durationTicks});
    }
    std::int64_t endTick = playing.startTick + playing.durationTicks;
    if (noteQueue.empty() && TickNs(endTick) <= nowNs) {
        playerBusy = false;
        host.Silence(TickNs(endTick));
    }
}

void Console::StopNotes() {
    noteQueue.clear();
    if (playerBusy) host.Silence(nowNs);
    playerBusy = false;
}

void Console::PlayNotes(const Text& notes) {
    // The whole text is read before anything is queued, so a text that fails is never heard.
    std::vector<NoteEntry> entries;
    const int units = 96000 / (noteSettings.tempo * noteSettings.length);
    for (char c : notes) {
        if (IsBlank(c)) continue;
        char letter = static_cast<char>(ToUpper(Text(1, c))[0]);
        if (letter < 'A' || letter > 'G') FatalError("Appel de fonction interdit"_cp437, FailSite::PlayNotes);
        int toneUnits = std::max(1, units * 7 / 8);
        entries.push_back({NoteFrequency(letter, noteSettings.octave), PartTicks(toneUnits), 0});
        if (int silentUnits = units / 8; silentUnits > 0) entries.push_back({0, PartTicks(silentUnits), 0});
    }
    for (NoteEntry entry : entries) {
        while (noteQueue.size() >= noteQueueCapacity) Spend(std::max<std::int64_t>(1, NextNoteEventNs() - nowNs));
        if (!playerBusy) {
            playerBusy = true;
            playerStartNs = nowNs;
            nextEntryTick = 0;
            playing = {};
        }
        entry.startTick = nextEntryTick;
        nextEntryTick += entry.durationTicks;
        noteQueue.push_back(entry);
    }
    AdvanceNotes();
    if (!noteSettings.playInForeground || !playerBusy) return;

    // Wait while (tones not yet started | ticks left of the entry playing) >= 2: that is, up to
    // the last tick of the first entry after which at most one tone is left to start.
    int tonesAfter = static_cast<int>(std::count_if(noteQueue.begin(), noteQueue.end(),
                                                    [](const NoteEntry& e) { return e.frequencyHz > 0; }));
    std::int64_t returnTick = playing.startTick + playing.durationTicks;
    for (const NoteEntry& entry : noteQueue) {
        if (tonesAfter <= 1) break;
        if (entry.frequencyHz > 0) --tonesAfter;
        returnTick = entry.startTick + entry.durationTicks;
    }
    if (std::int64_t waitNs = TickNs(returnTick) - nowNs; waitNs > 0) Spend(waitNs);
}

}  // namespace numirax
