#pragma once
// What the screen reader says, spoken through the speech service (speech-dispatcher, over
// SSIP). Every call to the service is made on a thread of its own: a service that is missing,
// slow or hung holds that thread and no other, and the program's thread only ever hands it
// words. A request the service has not answered within `answerDeadlineNs` (the sound device's
// deadline) gives the service up for the rest of the run, as a missing one is: the game goes
// on silently. The thread is born with every signal blocked; the program's thread alone takes
// them.
//
// The service is the one SPEECHD_ADDRESS names, used as it is; without it, the session's own,
// started by the client library when it is not running yet.
#include <cstdint>
#include <memory>
#include <string>

namespace numirax::speech {

enum class Wanted : std::uint8_t {
    Never,
    ReaderRuns,  // only when the desktop says a screen reader runs
    Always,      // asked for
};

class Voice {
public:
    static constexpr std::int64_t answerDeadlineNs = 120'000'000;

    // Starts looking for the service at once, on the voice's thread.
    explicit Voice(Wanted wanted);
    // Lets the service finish what it was handed, waiting for it at most `answerDeadlineNs`.
    ~Voice();
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    // Says `text` after what is being said.
    void Speak(std::string text);
    // Stops what is being said and drops what waits to be: a new screen began.
    void Cancel();

    // What the voice and its thread share.
    struct Shared;

private:
    std::shared_ptr<Shared> shared;
};

}  // namespace numirax::speech
