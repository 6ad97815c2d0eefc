#include "host/audio/ToneOutput.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace numirax::audio {

namespace {

// After the queue runs dry, the device still holds a buffer or two: let them play out.
constexpr std::int64_t drainMarginNs = 150'000'000;
constexpr int preferredRate = 48000;
constexpr std::uint16_t bufferSamples = 1024;

// Around the calls that load sound back ends and start their threads: what the back ends
// write on standard error (the screen, often) goes nowhere, and the threads they start are
// born with every signal blocked, so the terminal's signal handlers run on the program's thread.
class DeviceCall {
public:
    DeviceCall() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &signalsBefore);
        std::fflush(stderr);
        savedError = dup(STDERR_FILENO);
        int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (savedError >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
        if (nowhere >= 0) close(nowhere);
    }
    ~DeviceCall() {
        std::fflush(stderr);
        if (savedError >= 0) {
            dup2(savedError, STDERR_FILENO);
            close(savedError);
        }
        pthread_sigmask(SIG_SETMASK, &signalsBefore, nullptr);
    }
    DeviceCall(const DeviceCall&) = delete;
    DeviceCall& operator=(const DeviceCall&) = delete;

private:
    sigset_t signalsBefore{};
    int savedError = -1;
};

void LogNothing(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

void ToneOutput::Mute() {
    Close();
    muted = true;
}

bool ToneOutput::Open() {
    if (device != 0) {
        // Played out but not yet closed: the device has been playing its own silence since,
        // so the stream starts again from now.
        if (track->Finished() && SDL_GetQueuedAudioSize(device) == 0) track.emplace(track->SampleRate(), MonotonicNs());
        return true;
    }
    if (muted || failed) return false;
    DeviceCall call;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_LogSetOutputFunction(LogNothing, nullptr);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failed = true;
        return false;
    }
    SDL_AudioSpec wanted{};
    SDL_AudioSpec deviceOwn{};
    wanted.freq = preferredRate;
    if (SDL_GetDefaultAudioInfo(nullptr, &deviceOwn, 0) == 0 && deviceOwn.freq > 0) wanted.freq = deviceOwn.freq;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = bufferSamples;
    SDL_AudioSpec obtained{};
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        failed = true;
        return false;
    }
    SDL_PauseAudioDevice(device, 0);
    track.emplace(obtained.freq, MonotonicNs());
    closeAtNs.reset();
    return true;
}

void ToneOutput::Close() {
    if (device == 0) return;
    DeviceCall call;
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device = 0;
    track.reset();
    closeAtNs.reset();
}

// Everything known is queued at once: the device plays it in real time from its own buffer.
void ToneOutput::Feed() {
    samples.clear();
    if (track->Render(samples) == 0) return;
    SDL_QueueAudio(device, samples.data(), static_cast<std::uint32_t>(samples.size() * sizeof samples[0]));
}

void ToneOutput::Sound(const Tone& tone, std::int64_t realStartNs) {
    if (!Open()) return;
    track->Sound(tone, realStartNs);
    closeAtNs.reset();
    Feed();
}

void ToneOutput::Silence() {
    if (device == 0) return;
    track->Silence();
    Feed();
    Service(MonotonicNs());
}

bool ToneOutput::Bell(std::int64_t realNs) {
    if (muted) return true;
    if (!Open()) return false;
    track->Bell(realNs);
    closeAtNs.reset();
    Feed();
    Service(MonotonicNs());
    return true;
}

void ToneOutput::Service(std::int64_t realNs) {
    if (device == 0 || !track->Finished()) return;
    std::uint32_t queuedBytes = SDL_GetQueuedAudioSize(device);
    if (queuedBytes > 0 || !closeAtNs) {
        std::int64_t queuedNs = static_cast<std::int64_t>(queuedBytes / sizeof samples[0]) * 1'000'000'000 / track->SampleRate();
        closeAtNs = realNs + queuedNs + drainMarginNs;
        return;
    }
    if (realNs >= *closeAtNs) Close();
}

std::optional<std::int64_t> ToneOutput::NextServiceNs() const { return device != 0 ? closeAtNs : std::nullopt; }

}  // namespace numirax::audio
