// A back end that never answers: a sound server that accepts and stays silent, and SDL's disk
// driver writing into a FIFO nobody reads. The output gives up at its deadline, is silent for
// the rest of the run, and never holds its caller. A held back end holds its thread for good,
// so these run apart from the other tests of the output.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/audio/ToneOutput.h"

namespace numirax::audio {
namespace {

std::int64_t NowNs() { return MonotonicNs(); }

struct HungCase {
    const char* name;
    bool server;  // a silent sound server, or else a FIFO
};

class HungDevice : public testing::TestWithParam<HungCase> {
protected:
    void SetUp() override {
        path = std::filesystem::temp_directory_path() / ("hung-device-" + std::to_string(getpid()));
        std::filesystem::remove(path);
        if (GetParam().server) {
            // Connections are accepted by the kernel into the backlog; nobody ever reads them.
            listener = socket(AF_UNIX, SOCK_STREAM, 0);
            ASSERT_GE(listener, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
            ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            ASSERT_EQ(listen(listener, 8), 0);
            setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
            setenv("PULSE_SERVER", ("unix:" + path.string()).c_str(), 1);
        } else {
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
            setenv("SDL_AUDIODRIVER", "disk", 1);
            setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
        }
    }
    void TearDown() override {
        if (listener >= 0) close(listener);
        std::filesystem::remove(path);
    }

    std::filesystem::path path;
    int listener = -1;
};

TEST_P(HungDevice, GivesUpAtItsDeadlineWithoutHoldingTheCaller) {
    constexpr std::int64_t heldAtMostNs = 20'000'000;
    // A back end silent for an eighth of a second or so counts as none: a slow one that
    // answers is not given up on, and the rest of the bound is room for a loaded machine.
    constexpr std::int64_t waitedAtLeastNs = 100'000'000;
    constexpr std::int64_t givenUpWithinNs = 125'000'000 + 300'000'000;
    ToneOutput output;
    std::int64_t startNs = NowNs();
    output.Sound({0, 1047, 100}, startNs);
    EXPECT_LT(NowNs() - startNs, heldAtMostNs) << "the caller waited for the device";
    EXPECT_TRUE(output.Opening());
    // Served as a host serves it, it gives up once its deadline has passed.
    while (std::optional<std::int64_t> next = output.NextServiceNs()) {
        ASSERT_LT(NowNs() - startNs, 2'000'000'000) << "never gave up";
        timespec pause{0, static_cast<long>(std::max<std::int64_t>(0, *next - NowNs()))};
        nanosleep(&pause, nullptr);
        const std::int64_t serviceNs = NowNs();
        output.Service(serviceNs);
        EXPECT_LT(NowNs() - serviceNs, heldAtMostNs);
    }
    EXPECT_GE(NowNs() - startNs, waitedAtLeastNs);
    EXPECT_LT(NowNs() - startNs, givenUpWithinNs);
    EXPECT_FALSE(output.Opening());

    // Silent from now on, never tried again, and the bell is the host's.
    startNs = NowNs();
    output.Sound({0, 1047, 100}, startNs);
    output.Silence();
    EXPECT_FALSE(output.Bell(NowNs()));
    EXPECT_FALSE(output.Opening());
    EXPECT_FALSE(output.NextServiceNs());
    ToneOutput another;  // the back end is held: no other output of the run tries it
    another.Sound({0, 1047, 100}, NowNs());
    EXPECT_FALSE(another.Opening());
    output.Close();
    EXPECT_LT(NowNs() - startNs, heldAtMostNs);
}

INSTANTIATE_TEST_SUITE_P(Table, HungDevice,
                         testing::Values(HungCase{"SilentServer", true}, HungCase{"UnreadFifo", false}),
                         [](const testing::TestParamInfo<HungCase>& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace numirax::audio
