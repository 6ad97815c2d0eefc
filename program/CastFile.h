#pragma once
// A terminal without a terminal: the frames of a replay rendered by the terminal's own screen
// writer, each at the virtual time it was shown, as an asciicast (version 2) recording.
#include <cstdint>
#include <string>

#include "host/Host.h"
#include "host/terminal/ScreenWriter.h"

namespace numirax {

class CastFile : public Host {
public:
    // The terminal's size: the largest grid, its 40 columns drawn two wide.
    static constexpr int width = 80;
    static constexpr int height = 30;

    CastFile();
    // The whole recording, header line first; the frame still held is written at the last time.
    std::string Text();

    void Present(const Frame& frame) override;
    void KeyWanted(std::int64_t nowNs) override { Reach(nowNs); }
    std::int64_t WaitUntil(std::int64_t nowNs, std::int64_t deadlineNs, bool) override;
    TimeOfDay LocalTime(std::int64_t) override { return {}; }

private:
    // Virtual time has come to `nowNs`: the frame held is shown when it was, and the blinking
    // on it until then.
    void Reach(std::int64_t nowNs);
    void Show(std::int64_t atNs, bool blinkShown);
    void Event(std::int64_t atNs, const std::string& output);

    ScreenWriter writer;
    std::string cast;
    std::string output;
    Frame held;
    Palette palette{};
    bool holding = false;   // a frame presented and not yet written
    bool haveFrame = false;
    std::int64_t lastNs = 0;
    std::int64_t shownNs = 0;
};

}  // namespace numirax
