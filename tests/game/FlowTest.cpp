// How the screens lead to one another, and the end of the run.
#include "tests/game/GameRig.h"
#include "tests/support/MenuTrips.h"

namespace numirax::gametest {
namespace {

TEST(ScreenFlow, EnterOnTheFarewellEndsTheRunWhateverLedThere) {
    {
        SCOPED_TRACE("straight from the first menu");
        GameRig rig;
        PassTitle(rig.host);
        rig.host.TypeOnTake({keys::up, keys::enter, keys::enter});
        Console& c = rig.Make();
        EXPECT_EQ(Play(rig), Stop::ProgramEnd);
        EXPECT_EQ(c.Mode(), ScreenMode::Text);
    }
    {
        SCOPED_TRACE("after difficulty, a lost game, a game left by Esc, and the rules");
        GameRig rig;
        Watch watch;
        watch.Attach(rig);
        HeadlessHost& host = rig.host;
        PassTitle(host);
        host.TypeOnTake({keys::down, keys::down, keys::enter, keys::down, keys::down, keys::enter});  // Chanceux
        StartGame(host, "Bob");
        Guesser first{host, 5};
        for (int i = 0; i < 5; ++i) first.Guess(5000);
        host.TypeOnTake({Key('n')});
        StartGame(host, "Bob");
        Guesser second{host, 5};
        second.Guess(5000);
        host.When([](const Frame& frame) { return Shows(frame, 17, "Trop grand"); }, {keys::escape});
        host.TypeOnTake({Key('n')});
        host.TypeOnTake({keys::down, keys::enter, keys::escape});  // rules
        host.TypeOnTake({keys::up, keys::enter, Key('x'), keys::enter});
        Console& c = rig.Make();
        EXPECT_EQ(Play(rig), Stop::ProgramEnd);

        EXPECT_EQ(watch.messageFrames.size(), 1u);
        EXPECT_EQ(watch.secrets.size(), 2u);
        // The display is given back: the start's text mode, blank after the games.
        EXPECT_EQ(c.Mode(), ScreenMode::Text);
        EXPECT_EQ(host.Latest().mode, ScreenMode::Text);
        EXPECT_TRUE(IsBlank(host.Latest())) << ScreenDump(host.Latest());
    }
}

// Menu -> options -> Enter -> menu, over and over: every trip returns to one loop, so the
// memory in use after 100,000 trips is what it was after 1,000.
TEST(ScreenFlow, AnyNumberOfTripsToTheMenuKeepsMemoryFlat) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's quarantine keeps freed memory resident";
#endif
    constexpr int trips = 100'000;
    GameRig rig(24LL * 3600 * seconds);
    HeadlessHost& host = rig.host;
    int menus = 0;
    std::size_t residentAt1000 = 0, residentAtEnd = 0;
    ScriptMenuTrips(host, trips, [&](int arrivals) {
        menus = arrivals;
        if (menus == 1'000) residentAt1000 = ResidentBytes();
        if (menus == trips) residentAtEnd = ResidentBytes();
    });
    PassTitle(host);
    rig.Make();
    ASSERT_EQ(Play(rig), Stop::OutOfScript);
    ASSERT_EQ(menus, trips);
    EXPECT_LT(residentAtEnd, residentAt1000 + 4 * 1024 * 1024)
        << "resident after 1,000 trips: " << residentAt1000 << ", after " << trips << ": " << residentAtEnd;
}

}  // namespace
}  // namespace numirax::gametest
