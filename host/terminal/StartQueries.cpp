/*
 * Sends the opening queries in one write, then feeds whatever comes back to the key decoder, which
 * ends the wait early once it has seen the device attributes.
 */
#include "host/terminal/StartQueries.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "host/realtime/RealClock.h"
#include "host/terminal/TerminalControl.h"

namespace numirax::terminal {

// The attributes request must stay last, because its answer stops the wait for the others.
std::string StartQueries(bool probe) {
    std::string query = "\x1b[?u";
    if (probe) query += "\x1b[2;1H\xc3\xa9\x1b[6n\x1b[2K";  // é, where it is, gone
    query += "\x1b[c";
    return query;
}

// From column 1, one character leaves the cursor at 2, two single-byte ones at 3; any column but 2
// gives Ascii.
Charset CharsetOfProbe(int column) { return column == 2 ? Charset::Utf8 : Charset::Ascii; }

// The decoder is told of the probe before the query goes out, so no answer can come first. The
// wait is rounded up: 0.4 ms left polls for 1 ms, not 0, which would spin.
void AskAtStart(int answerFd, bool probe, KeyDecoder& decoder, std::vector<Keystroke>& typed) {
    const std::int64_t askedNs = MonotonicNs();
    if (probe) decoder.AwaitCursorReport(askedNs + lateProbeAnswerNs);
    Ask(StartQueries(probe));
    const std::int64_t untilNs = askedNs + answerPatienceNs;
    for (std::int64_t nowNs = askedNs; nowNs < untilNs && !decoder.Answers().attributes; nowNs = MonotonicNs()) {
        pollfd ready{answerFd, POLLIN, 0};
        const int waitMs = static_cast<int>((untilNs - nowNs + 999'999) / 1'000'000);
        if (poll(&ready, 1, waitMs) <= 0) continue;
        char bytes[256];
        const ssize_t count = read(answerFd, bytes, sizeof bytes);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (count <= 0) return;  // hung up: the first read of the game finds out
        decoder.Feed(std::string_view(bytes, static_cast<std::size_t>(count)), MonotonicNs(), typed);
    }
}

}  // namespace numirax::terminal
