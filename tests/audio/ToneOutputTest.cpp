#include "host/audio/ToneOutput.h"

#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace numirax::audio {
namespace {

std::int64_t NowNs() { return MonotonicNs(); }

void Pause(std::int64_t ns) {
    timespec pause{0, static_cast<long>(std::clamp<std::int64_t>(ns, 0, 999'999'999))};
    nanosleep(&pause, nullptr);
}

// Services the output as a host does while `going` holds, at most five seconds.
template <typename Going>
void ServeWhile(ToneOutput& output, Going going, const char* what) {
    const std::int64_t giveUpNs = NowNs() + 5'000'000'000;
    while (going()) {
        ASSERT_LT(NowNs(), giveUpNs) << what;
        std::optional<std::int64_t> next = output.NextServiceNs();
        Pause(std::min<std::int64_t>(next ? *next - NowNs() : 1'000'000, 1'000'000));
        output.Service(NowNs());
    }
}

// Until the device has answered the open.
void Answered(ToneOutput& output) {
    ServeWhile(output, [&] { return output.Opening(); }, "the device never answered");
}

// Until the device has closed, and its thread is done with it (the recording is whole).
void PlayOut(ToneOutput& output) {
    ServeWhile(output, [&] { return output.NextServiceNs().has_value(); }, "the device never closed");
    output.Close();
}

class ToneOutputTest : public testing::Test {
protected:
    void SetUp() override {
        recording = std::filesystem::temp_directory_path() / ("tone-output-" + std::to_string(getpid()) + ".raw");
        std::filesystem::remove(recording);
    }
    void TearDown() override {
        std::filesystem::remove(recording);
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("ALSA_CONFIG_PATH");
    }
    void UseDisk() {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    }
    static void UseNoDevice() {
        setenv("SDL_AUDIODRIVER", "alsa", 1);
        setenv("ALSA_CONFIG_PATH", "/dev/null", 1);
    }
    std::vector<std::int16_t> Recorded() const {
        std::ifstream file(recording, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::vector<std::int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }

    std::filesystem::path recording;
};

std::size_t Sounding(const std::vector<std::int16_t>& samples) {
    std::size_t first = 0, last = samples.size();
    while (first < last && samples[first] == 0) ++first;
    while (last > first && samples[last - 1] == 0) --last;
    return last - first;
}

// What the device plays is the stream, sample for sample, and the device closes after it.
TEST_F(ToneOutputTest, TheDeviceOpensForASoundAndClosesOnceItHasPlayed) {
    UseDisk();
    ToneOutput output;
    EXPECT_FALSE(output.NextServiceNs());
    const std::int64_t startNs = NowNs();
    output.Sound({0, 1319, 100}, startNs);
    Answered(output);
    output.Sound({0, 0, 10}, startNs);
    EXPECT_FALSE(output.NextServiceNs()) << "closing amid a tune";
    output.Silence();
    PlayOut(output);
    EXPECT_EQ(Sounding(Recorded()), static_cast<std::size_t>(SampleOfTick(100, 48000)));

    // Closed, it opens again for the bell, which sounds through the same path.
    std::filesystem::remove(recording);
    EXPECT_TRUE(output.Bell(NowNs()));
    PlayOut(output);
    EXPECT_EQ(Sounding(Recorded()), static_cast<std::size_t>(SampleOfTick(bellTicks, 48000)));
}

// Between the end of what was queued and the closing of the device, the device plays its own
// silence: a sound arriving then still starts at its own time, not that much later.
TEST_F(ToneOutputTest, ASoundAfterThePlayedOutStreamStartsOnTime) {
    UseDisk();
    ToneOutput output;
    output.Sound({0, 1319, 20}, NowNs());
    Answered(output);
    const std::int64_t openNs = NowNs();  // the stream starts when the device opens
    output.Silence();
    // Played out, and not yet closed, as nothing serviced it.
    const std::int64_t giveUpNs = NowNs() + 5'000'000'000;
    while (!output.PlayedOut() && NowNs() < giveUpNs) Pause(1'000'000);
    const std::int64_t bellNs = NowNs();
    ASSERT_TRUE(output.NextServiceNs());
    output.Bell(bellNs);
    PlayOut(output);
    std::vector<std::int16_t> samples = Recorded();
    std::size_t bell = static_cast<std::size_t>(SampleOfTick(20, 48000)) + 48000 / 10;
    while (bell < samples.size() && samples[bell] == 0) ++bell;
    const double startedNs = static_cast<double>(bell) * 1e9 / 48000;
    EXPECT_NEAR(startedNs, static_cast<double>(bellNs - openNs + SoundTrack::defaultLeadNs), 50e6);
}

// The device still holds a buffer or two when its queue runs dry: it stays open well past that.
TEST_F(ToneOutputTest, TheDeviceClosesOnlyAfterItsBuffersHavePlayed) {
    constexpr std::int64_t leastDelayNs = 100'000'000;  // a 1024-sample buffer or two, and more
    UseDisk();
    ToneOutput output;
    output.Sound({0, 1319, 20}, NowNs());
    output.Silence();
    Answered(output);
    std::optional<std::int64_t> dryNs;
    ServeWhile(
        output,
        [&] {
            if (!dryNs && output.PlayedOut()) dryNs = NowNs();
            return output.NextServiceNs().has_value();
        },
        "the device never closed");
    ASSERT_TRUE(dryNs);
    EXPECT_GE(NowNs() - *dryNs, leastDelayNs) << "closed as soon as its queue ran dry";
}

TEST_F(ToneOutputTest, NoDeviceMeansSilenceAndNoSecondTry) {
    UseNoDevice();
    ToneOutput output;
    EXPECT_FALSE(output.Bell(NowNs())) << "a bell nobody may hear";
    Answered(output);
    EXPECT_FALSE(output.Bell(NowNs())) << "a bell nobody hears";
    UseDisk();  // a device now: not tried again
    output.Sound({0, 1047, 100}, NowNs());
    output.Silence();
    EXPECT_FALSE(output.Bell(NowNs()));
    EXPECT_FALSE(output.Opening());
    EXPECT_FALSE(output.NextServiceNs());
    EXPECT_FALSE(std::filesystem::exists(recording));
}

TEST_F(ToneOutputTest, MutedNeverOpensTheDeviceAndTheBellIsSilentToo) {
    UseDisk();
    ToneOutput output;
    output.Mute();
    output.Sound({0, 1047, 100}, NowNs());
    EXPECT_TRUE(output.Bell(NowNs()));
    EXPECT_FALSE(output.NextServiceNs());
    EXPECT_FALSE(std::filesystem::exists(recording));
}

}  // namespace
}  // namespace numirax::audio
