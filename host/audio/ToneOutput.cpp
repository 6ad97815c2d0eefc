#include "host/audio/ToneOutput.h"

#include <SDL.h>

#include <algorithm>

namespace numirax::audio {

namespace {

// After the queue runs dry, the device still holds a buffer or two: let them play out.
constexpr std::int64_t drainMarginNs = 150'000'000;
constexpr int preferredRate = 48000;
constexpr std::uint16_t bufferSamples = 1024;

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
    if (DeviceThread::GivenUp()) {
        failed = true;
        return false;
    }
    if (!openAskedNs) {
        openAskedNs = MonotonicNs();
        thread.Open(preferredRate, bufferSamples);
    }
    TakeOpened(MonotonicNs());
    return device != 0;
}

// The device, once open, starts from now: what waited is laid out at its own times, the
// earliest at once.
void ToneOutput::TakeOpened(std::int64_t realNs) {
    if (!openAskedNs) return;
    OpenedDevice opened;
    const DeviceThread::Answer answer = thread.Opened(opened);
    if (answer == DeviceThread::Answer::Waiting) {
        if (realNs - *openAskedNs < openDeadlineNs) return;
        thread.GiveUp();
    }
    openAskedNs.reset();
    if (answer != DeviceThread::Answer::Opened) {
        failed = true;
        waiting.clear();
        return;
    }
    device = opened.id;
    everOpened = true;
    track.emplace(opened.sampleRate, MonotonicNs());
    closeAtNs.reset();
    for (const Waiting& w : waiting) {
        switch (w.kind) {
        case Waiting::Kind::Sound: track->Sound(w.tone, w.realNs); break;
        case Waiting::Kind::Silence: track->Silence(); break;
        case Waiting::Kind::Bell: track->Bell(w.realNs); break;
        }
    }
    waiting.clear();
    Feed();
}

void ToneOutput::Keep(const Waiting& w) {
    if (openAskedNs && waiting.size() < waitingLimit) waiting.push_back(w);
}

void ToneOutput::Close() {
    if (openAskedNs) {  // the answer is not awaited: a device that comes is closed
        openAskedNs.reset();
        waiting.clear();
        thread.GiveUp();
    }
    if (device != 0) {
        thread.Close(device);
        device = 0;
        track.reset();
        closeAtNs.reset();
    }
    thread.Finish(closeDeadlineNs);
}

// Everything known is queued at once: the device plays it in real time from its own buffer.
void ToneOutput::Feed() {
    samples.clear();
    if (track->Render(samples) == 0) return;
    SDL_QueueAudio(device, samples.data(), static_cast<std::uint32_t>(samples.size() * sizeof samples[0]));
}

void ToneOutput::Sound(const Tone& tone, std::int64_t realStartNs) {
    if (!Open()) {
        Keep({Waiting::Kind::Sound, tone, realStartNs});
        return;
    }
    track->Sound(tone, realStartNs);
    closeAtNs.reset();
    Feed();
}

void ToneOutput::Silence() {
    if (device == 0) {
        Keep({Waiting::Kind::Silence, {}, 0});
        return;
    }
    track->Silence();
    Feed();
    Service(MonotonicNs());
}

// While the device opens again the bell waits with the rest. Before the run's first device has
// answered nobody knows whether it will be heard: the host rings its own, and this one is not.
bool ToneOutput::Bell(std::int64_t realNs) {
    if (muted) return true;
    if (!Open()) {
        if (!everOpened) return false;
        Keep({Waiting::Kind::Bell, {}, realNs});
        return openAskedNs.has_value();
    }
    track->Bell(realNs);
    closeAtNs.reset();
    Feed();
    Service(MonotonicNs());
    return true;
}

void ToneOutput::Service(std::int64_t realNs) {
    TakeOpened(realNs);
    if (device == 0 || !track->Finished()) return;
    std::uint32_t queuedBytes = SDL_GetQueuedAudioSize(device);
    if (queuedBytes > 0 || !closeAtNs) {
        std::int64_t queuedNs = static_cast<std::int64_t>(queuedBytes / sizeof samples[0]) * 1'000'000'000 / track->SampleRate();
        closeAtNs = realNs + queuedNs + drainMarginNs;
        return;
    }
    if (realNs >= *closeAtNs) {
        thread.Close(device);
        device = 0;
        track.reset();
        closeAtNs.reset();
    }
}

bool ToneOutput::PlayedOut() const { return device != 0 && track->Finished() && SDL_GetQueuedAudioSize(device) == 0; }

std::optional<std::int64_t> ToneOutput::NextServiceNs() const {
    if (openAskedNs) return std::min(MonotonicNs() + openPollNs, *openAskedNs + openDeadlineNs);
    return device != 0 ? closeAtNs : std::nullopt;
}

}  // namespace numirax::audio
