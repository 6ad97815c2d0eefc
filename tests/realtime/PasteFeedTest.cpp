// A paste on a real-time surface, met by the real console and its PC keyboard buffer: the
// surface's clock is the test's, and its sleeps move it.
#include "host/realtime/PasteFeed.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/Console.h"
#include "host/keys/Paste.h"
#include "host/realtime/RealTimeHost.h"

namespace numirax::realtime {
namespace {

constexpr std::int64_t ms = 1'000'000;

struct FakeClock {
    std::int64_t nowNs = 1000 * ms;
};

class PastingSurface : public RealTimeHost<PastingSurface> {
    friend class RealTimeHost<PastingSurface>;
    static constexpr Pace pace{};

public:
    explicit PastingSurface(FakeClock& fakeClock) : RealTimeHost(fakeClock.nowNs), clock(fakeClock) {}
    TimeOfDay LocalTime(std::int64_t) override { return {}; }

    // Letters and Enter as the keyboard types them: the character and the PC key's scan code.
    void Type(std::string_view text) {
        for (char c : text) Arrive(c == '\r' ? Keystroke{13, 28} : Keystroke{static_cast<std::uint8_t>(c), 0});
    }
    void PasteText(std::u32string_view text) {
        std::array<Keystroke, PasteFeed::longest> pasted;
        Paste(std::span(pasted).first(keys::PastedKeys(text, pasted)));
    }

    // Runs once, during the next sleep that awaits a key, as an event of the page would.
    std::function<void()> duringSleep;

private:
    std::int64_t ClockNs() const { return clock.nowNs; }
    void Poll(std::int64_t, bool) {}
    Drawn Draw(const Frame&, std::int64_t) { return {}; }
    bool Sleep(std::int64_t realNs, std::int64_t wakeNs, bool untilKey) {
        if (++sleeps > 100'000) throw std::runtime_error("the console waits without end");
        if (duringSleep && untilKey) {
            std::function<void()> event = std::move(duringSleep);
            duringSleep = nullptr;
            clock.nowNs = realNs + ms;  // the event comes a millisecond into the sleep and ends it
            event();
            return false;
        }
        clock.nowNs = std::max(realNs, wakeNs);
        return false;
    }

    FakeClock& clock;
    int sleeps = 0;
};

// What the game's polls take, until one finds nothing.
std::string Polled(Console& console) {
    std::string taken;
    for (KeyString key = console.PollKey(); !key.empty(); key = console.PollKey()) taken += key;
    return taken;
}

std::string Letters(std::size_t count) {
    std::string letters;
    for (std::size_t i = 0; i < count; ++i) letters += static_cast<char>('a' + i % 26);
    return letters;
}
std::u32string Wide(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

class Pasting : public ::testing::Test {
protected:
    FakeClock clock;
    PastingSurface surface{clock};
    Console console{surface};
};

// The buffer keeps 15 keys typed ahead, as the PC's did; a paste comes whole, also behind keys
// typed ahead that fill the buffer, and keys typed during it come after it.
TEST_F(Pasting, TypedAheadKeepsTheBufferAPasteComesWhole) {
    surface.Type(Letters(20));
    EXPECT_EQ(Polled(console), Letters(15));

    surface.PasteText(Wide(Letters(60)));
    EXPECT_EQ(Polled(console), Letters(60));

    surface.Type(Letters(15));
    surface.PasteText(U"0123456789");
    surface.Type("XY");
    EXPECT_EQ(Polled(console), Letters(15) + "0123456789XY");
}

// The line input takes a pasted name of 60 letters whole, and the Enter typed after it ends
// the line; a paste longer than the longest line keeps that line's 255.
TEST_F(Pasting, ALineTakesThePasteWhole) {
    surface.Type("N");
    surface.PasteText(Wide(Letters(60)));
    surface.Type("\r");
    EXPECT_EQ(console.InputText("nom ", false), "N" + Letters(60));

    surface.PasteText(Wide(Letters(300)));
    surface.Type("\r");
    EXPECT_EQ(console.InputText("nom ", false), Letters(255));
}

// A paste that comes while the console waits for a key ends the wait at once.
TEST_F(Pasting, APasteEndsAWaitForAKey) {
    std::int64_t pastedNs = 0;
    surface.duringSleep = [&] {
        pastedNs = clock.nowNs;
        surface.PasteText(U"Zoe");
        surface.Type("\r");
    };
    EXPECT_EQ(console.InputText("nom ", false), "Zoe");
    EXPECT_LT(clock.nowNs - pastedNs, 100 * ms) << "the wait went on after the paste";
}

}  // namespace
}  // namespace numirax::realtime
