#pragma once
// What the game asks the terminal as it starts, in one write and one bounded wait: whether it
// has kitty's keyboard protocol and, where the locale names no character set, whether it
// speaks UTF-8. The answers come in among the keys, and the key decoder tells them apart, so
// that an answer is never typed, however late it comes.
#include <cstdint>
#include <string>
#include <vector>

#include "host/Keystroke.h"
#include "host/terminal/Charset.h"
#include "host/terminal/KeyDecoder.h"

namespace numirax::terminal {

// How long the start waits for the answers, and how long a late cursor position still counts
// as the probe's answer (a terminal over a slow link answers late).
constexpr std::int64_t answerPatienceNs = 100'000'000;
constexpr std::int64_t lateProbeAnswerNs = 2'000'000'000;

// Kitty's flags, the character set probe when `probe`, and last the device attributes, which
// every terminal answers, after the others. The probe writes a character of two UTF-8 bytes in
// the first column of the second row (where no report of the cursor is F3 with modifiers),
// asks where the cursor went, and erases the row again.
std::string StartQueries(bool probe);

// The character set of a terminal whose cursor stood at `column` after the probe: UTF-8 when
// its two bytes made one character.
Charset CharsetOfProbe(int column);

// Sends the queries and waits for the device attributes, at most `answerPatienceNs`, handing
// everything the terminal sends on `answerFd` to `decoder`; keys typed meanwhile go to `typed`.
void AskAtStart(int answerFd, bool probe, KeyDecoder& decoder, std::vector<Keystroke>& typed);

}  // namespace numirax::terminal
