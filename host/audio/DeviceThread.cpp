/*
 * Queues slow SDL audio calls as jobs and runs them in order on a detached worker thread. Open and
 * Close go through Ask, which starts Serve if no worker is running. Serve performs the front job
 * with the mutex released, then stores the result and pops the job. Opened reads that result
 * without waiting for the job, while Finish waits for the queue to empty or its time limit to
 * pass. Everything both sides touch lives in Shared under its mutex.
 */
#include "host/audio/DeviceThread.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <system_error>

namespace numirax::audio {

namespace {

// Spans the whole process and is never set back, whereas Shared::givenUp concerns one
// DeviceThread.
std::atomic<bool> givenUp{false};

// Around the calls that load sound back ends: what they write on standard error (the screen,
// often) goes nowhere.
class QuietErrors {
public:
    QuietErrors() {
        std::fflush(stderr);
        savedError = dup(STDERR_FILENO);
        int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Without a saved descriptor the redirection could not be undone, so standard error is
        // then left as it was.
        if (savedError >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
        if (nowhere >= 0) close(nowhere);
    }
    ~QuietErrors() {
        // Flushed while the descriptor still leads to /dev/null, so that buffered text does not
        // surface after the restore.
        std::fflush(stderr);
        if (savedError >= 0) {
            dup2(savedError, STDERR_FILENO);
            close(savedError);
        }
    }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    int savedError = -1;
};

void LogNothing(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

struct DeviceThread::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> jobs;  // the front one is being done
    bool running = false;
    bool givenUp = false;
    // Cleared when an open is asked for and set with its outcome; Opened says Waiting in between.
    bool answered = false;
    OpenedDevice opened;
};

bool DeviceThread::GivenUp() { return givenUp.load(); }

// The thread lives while it has something to do: an idle output has no thread.
void DeviceThread::Ask(const Job& job) {
    if (!shared) shared = std::make_shared<Shared>();
    std::lock_guard lock(shared->mutex);
    if (shared->givenUp) return;
    if (job.open) shared->answered = false;
    shared->jobs.push_back(job);
    // Serve checks for an empty queue and clears `running` under this same mutex, so a worker seen
    // running here is sure to find the new job.
    if (shared->running) return;
    try {
        // The new thread stops at the mutex held here, so it cannot clear `running` before the
        // next line sets it.
        std::thread(Serve, shared).detach();
        shared->running = true;
    } catch (const std::system_error&) {  // no thread to be had: no sound
        shared->jobs.clear();
        shared->opened = {};
        shared->answered = true;
    }
}

void DeviceThread::Open(int preferredRate, std::uint16_t bufferSamples) {
    Ask({true, 0, preferredRate, bufferSamples});
}

void DeviceThread::Close(std::uint32_t device) { Ask({false, device, 0, 0}); }

DeviceThread::Answer DeviceThread::Opened(OpenedDevice& device) {
    if (!shared) return Answer::Failed;
    std::lock_guard lock(shared->mutex);
    if (!shared->answered) return Answer::Waiting;
    device = shared->opened;
    return device.id != 0 ? Answer::Opened : Answer::Failed;
}

bool DeviceThread::Finish(std::int64_t timeoutNs) {
    if (!shared) return true;
    std::unique_lock lock(shared->mutex);
    if (shared->givenUp) return shared->jobs.empty();  // held: not waited for again
    if (shared->changed.wait_for(lock, std::chrono::nanoseconds(timeoutNs), [&] { return shared->jobs.empty(); }))
        return true;
    // GiveUp locks the same mutex, which is not recursive.
    lock.unlock();
    GiveUp();
    return false;
}

void DeviceThread::GiveUp() {
    givenUp = true;
    if (!shared) return;
    std::lock_guard lock(shared->mutex);
    shared->givenUp = true;
}

// The thread keeps the shared state alive: it may outlive the output that started it.
void DeviceThread::Serve(std::shared_ptr<Shared> shared) {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    std::unique_lock lock(shared->mutex);
    for (;;) {
        if (shared->jobs.empty()) {
            shared->running = false;
            lock.unlock();
            SDL_TLSCleanup();  // SDL keeps its error text per thread; this thread is not SDL's
            return;
        }
        const Job job = shared->jobs.front();
        // Released for the length of the SDL call; otherwise Ask and Opened would block behind a
        // stuck back end.
        lock.unlock();
        OpenedDevice opened;
        if (job.open)
            opened = DoOpen(job);
        else
            DoClose(job.device);
        lock.lock();
        if (job.open && shared->givenUp && opened.id != 0) {  // too late: nobody plays it
            lock.unlock();
            DoClose(opened.id);
            lock.lock();
            opened = {};
        }
        if (job.open) {
            shared->opened = opened;
            shared->answered = true;
        }
        // Popped only once the work is done, so an empty queue also tells Finish that no job is in
        // progress.
        shared->jobs.pop_front();
        if (shared->givenUp) shared->jobs.clear();
        shared->changed.notify_all();
    }
}

OpenedDevice DeviceThread::DoOpen(const Job& job) {
    QuietErrors quiet;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_LogSetOutputFunction(LogNothing, nullptr);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return {};
    SDL_AudioSpec wanted{};
    SDL_AudioSpec deviceOwn{};
    wanted.freq = job.preferredRate;
    // The device's own rate wins over the preferred one: a 44100 Hz device is asked for 44100 even
    // when 48000 was preferred.
    if (SDL_GetDefaultAudioInfo(nullptr, &deviceOwn, 0) == 0 && deviceOwn.freq > 0) wanted.freq = deviceOwn.freq;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = job.bufferSamples;
    SDL_AudioSpec obtained{};
    // Only the rate may differ from what was asked; SDL converts format and channels itself. The
    // caller must therefore render at `obtained.freq`.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        // Balances the SDL_InitSubSystem above; after a successful open, DoClose does this
        // instead.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return {};
    }
    // SDL opens a device paused.
    SDL_PauseAudioDevice(device, 0);
    return {device, obtained.freq};
}

void DeviceThread::DoClose(std::uint32_t device) {
    QuietErrors quiet;
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace numirax::audio
