#include "host/speech/Voice.h"

#include <signal.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "host/realtime/RealClock.h"
#include "host/speech/ClientLibrary.h"
#include "host/speech/ScreenReaderRunning.h"

namespace numirax::speech {
namespace {

// Starting the session's service is a program starting, not a service answering: it is
// allowed longer.
constexpr std::int64_t startDeadlineNs = 3'000'000'000;
// What the desktop says is asked with a timeout of its own; nothing waits for it meanwhile.
constexpr int desktopTimeoutMs = 500;
// Words waiting for the service beyond this are dropped: a new screen drops them all anyway.
constexpr std::size_t waitingLimit = 64;

struct Job {
    enum class Kind : std::uint8_t { Speak, Cancel, Close } kind;
    std::string text;
};

}  // namespace

struct Voice::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> jobs;
    // Nothing more is asked: the service is missing, failed, hung or closed.
    bool over = false;
    bool ended = false;  // the thread has finished
    // The request the thread awaits an answer to, since when and for how long at most; -1: none.
    std::int64_t askedNs = -1;
    std::int64_t allowedNs = 0;

    // With the mutex held.
    bool Hung() const { return askedNs >= 0 && MonotonicNs() - askedNs > allowedNs; }
    void GiveUp() {
        over = true;
        jobs.clear();
    }
    // Whether the service may still be asked; gives it up when it has kept the thread too long.
    bool Usable() {
        if (!over && Hung()) GiveUp();
        return !over;
    }
};

namespace {

// Runs `call` as a request to the service, watched by the program's thread; false when the
// service was given up on meanwhile.
template <class Call>
bool Ask(Voice::Shared& shared, std::int64_t allowedNs, Call call) {
    {
        std::lock_guard lock(shared.mutex);
        if (shared.over) return false;
        shared.askedNs = MonotonicNs();
        shared.allowedNs = allowedNs;
    }
    call();
    std::lock_guard lock(shared.mutex);
    shared.askedNs = -1;
    return !shared.over;
}

SPDConnection* OpenConnection(const ClientLibrary& speechd, SPDConnectionAddress* address, bool start) {
    char* error = nullptr;
    SPDConnection* connection = speechd.open("numirax", "main", nullptr, SPD_MODE_SINGLE, address, start ? 1 : 0, &error);
    std::free(error);
    return connection;
}

// The service SPEECHD_ADDRESS names is used as it is; the session's own is started when it
// does not run yet.
SPDConnection* Connect(const ClientLibrary& speechd, Voice::Shared& shared) {
    char* error = nullptr;
    SPDConnectionAddress* address = speechd.getDefaultAddress(&error);
    std::free(error);
    if (!address) return nullptr;
    const char* named = std::getenv("SPEECHD_ADDRESS");
    SPDConnection* connection = nullptr;
    bool asked = Ask(shared, Voice::answerDeadlineNs, [&] { connection = OpenConnection(speechd, address, false); });
    if (asked && !connection && !(named && *named))
        asked = Ask(shared, startDeadlineNs, [&] { connection = OpenConnection(speechd, address, true); });
    speechd.freeAddress(address);
    // The game's words are French.
    if (asked && connection) asked = Ask(shared, Voice::answerDeadlineNs, [&] { speechd.setLanguage(connection, "fr"); });
    if (!asked && connection) {  // given up meanwhile: nobody speaks through it
        speechd.close(connection);
        connection = nullptr;
    }
    return connection;
}

bool Do(const ClientLibrary& speechd, SPDConnection* connection, const Job& job) {
    switch (job.kind) {
    case Job::Kind::Speak: return speechd.say(connection, SPD_TEXT, job.text.c_str()) >= 0;
    case Job::Kind::Cancel: return speechd.cancel(connection) == 0;
    case Job::Kind::Close: return true;
    }
    return true;
}

// The thread keeps the shared state alive: it may outlive the voice that started it.
void Serve(std::shared_ptr<Voice::Shared> shared, Wanted wanted) {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    SPDConnection* connection = nullptr;
    const ClientLibrary* speechd = nullptr;
    if (wanted == Wanted::Always || ScreenReaderRunning(desktopTimeoutMs)) speechd = LoadClientLibrary();
    if (speechd) connection = Connect(*speechd, *shared);
    std::unique_lock lock(shared->mutex);
    while (connection && !shared->over) {
        shared->changed.wait(lock, [&] { return !shared->jobs.empty() || shared->over; });
        if (shared->over) break;
        const Job job = std::move(shared->jobs.front());
        shared->jobs.pop_front();
        if (job.kind == Job::Kind::Close) break;
        lock.unlock();
        bool answered = true;
        const bool asked = Ask(*shared, Voice::answerDeadlineNs, [&] { answered = Do(*speechd, connection, job); });
        lock.lock();
        if (asked && !answered) shared->GiveUp();  // the service went away
    }
    shared->over = true;
    lock.unlock();
    if (connection) speechd->close(connection);
    lock.lock();
    shared->ended = true;
    shared->changed.notify_all();
}

}  // namespace

Voice::Voice(Wanted wanted) : shared(std::make_shared<Shared>()) {
    try {
        std::thread(Serve, shared, wanted).detach();
    } catch (const std::system_error&) {  // no thread to be had: no speech
        shared->over = true;
        shared->ended = true;
    }
}

Voice::~Voice() {
    std::unique_lock lock(shared->mutex);
    if (!shared->Usable()) return;
    shared->jobs.push_back({Job::Kind::Close, {}});
    shared->changed.notify_all();
    if (!shared->changed.wait_for(lock, std::chrono::nanoseconds(answerDeadlineNs), [&] { return shared->ended; }))
        shared->GiveUp();
}

void Voice::Speak(std::string text) {
    std::lock_guard lock(shared->mutex);
    if (!shared->Usable() || shared->jobs.size() >= waitingLimit) return;
    shared->jobs.push_back({Job::Kind::Speak, std::move(text)});
    shared->changed.notify_all();
}

void Voice::Cancel() {
    std::lock_guard lock(shared->mutex);
    if (!shared->Usable()) return;
    shared->jobs.clear();
    shared->jobs.push_back({Job::Kind::Cancel, {}});
    shared->changed.notify_all();
}

}  // namespace numirax::speech
