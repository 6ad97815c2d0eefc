#pragma once
// The calls that can keep a caller waiting, made on a thread of their own: loading a sound
// back end, opening and closing the device. A sound server that accepts and never answers, or
// a file that nobody reads, holds that thread and no other; the program's thread only ever
// looks at how far it got. The thread is born with every signal blocked, and so are the back
// ends' threads it starts: the program's thread alone takes the signals.
//
// A back end still busy past its deadline is given up on for the rest of the run, in every
// output of the process: SDL's audio is held by the thread that waits in it.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

namespace numirax::audio {

struct OpenedDevice {
    std::uint32_t id = 0;  // 0: no device
    int sampleRate = 0;
};

class DeviceThread {
public:
    enum class Answer { Waiting, Opened, Failed };

    DeviceThread() = default;
    DeviceThread(const DeviceThread&) = delete;
    DeviceThread& operator=(const DeviceThread&) = delete;

    // Asks for the default device, playing, mono 16-bit at the device's own rate if it has one.
    void Open(int preferredRate, std::uint16_t bufferSamples);
    // How the last open went; `device` is set when it is `Opened`.
    Answer Opened(OpenedDevice& device);
    // Closes the device and lets go of the audio subsystem.
    void Close(std::uint32_t device);
    // Waits at most `timeoutNs` for everything asked to be done; false when the thread is
    // still held, which gives it up.
    bool Finish(std::int64_t timeoutNs);
    // A back end held a thread past its deadline in this run.
    static bool GivenUp();
    // Gives the thread up: nothing more is asked of it, and a device it opens late is closed.
    void GiveUp();

private:
    struct Shared;
    struct Job {
        bool open = false;
        std::uint32_t device = 0;
        int preferredRate = 0;
        std::uint16_t bufferSamples = 0;
    };
    static void Serve(std::shared_ptr<Shared> shared);
    static OpenedDevice DoOpen(const Job& job);
    static void DoClose(std::uint32_t device);
    void Ask(const Job& job);

    std::shared_ptr<Shared> shared;
};

}  // namespace numirax::audio
