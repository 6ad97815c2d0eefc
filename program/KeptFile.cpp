/*
 * Writes a run's record through a temporary file that is renamed over the target, and reads one
 * back. Prepare sets both names, so it has to come before Write or WriteNow. The signal handler
 * reaches the file and the recorder through pointers at file scope, set by the two
 * KeepOnEndSignals, and does nothing but end the program while either is null.
 */
#include "program/KeptFile.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/record/RecordingHost.h"

namespace numirax {
namespace {

// A record is a few hundred bytes a game; anything far larger is not one.
constexpr std::size_t largestRecordBytes = 16 * 1024 * 1024;

// write may take only part of the bytes, so the loop moves on by what went out. An interrupted
// call is tried again; a zero result counts as failure, which keeps the loop from spinning.
bool WriteAll(int fd, const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t written = write(fd, bytes, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

// A fresh temporary file: never one that is there already, nor through a link.
int OpenTemporary(const std::string& path) {
    unlink(path.c_str());
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

struct FdSink {
    int fd;
    bool ok = true;
};

void ToFd(void* context, const char* text, std::size_t length) {
    auto* sink = static_cast<FdSink*>(context);
    // After one failed piece the rest are dropped, and `ok` stays false for WriteNow to see.
    if (sink->ok) sink->ok = WriteAll(sink->fd, text, length);
}

const record::RecordingHost* signalRecorder = nullptr;
const KeptFile* signalFile = nullptr;
volatile sig_atomic_t keptOnSignal = 0;
constexpr int endSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

void OnEndSignal(int signal) {
    const int savedErrno = errno;
    if (!keptOnSignal && signalRecorder && signalFile) {
        // Set before writing, so that the record is written by one signal at most.
        keptOnSignal = 1;
        signalFile->WriteNow(*signalRecorder);
    }
    struct sigaction standard {};
    // With the default action back and the signal unblocked (it is blocked while its handler
    // runs), raise ends the program with the status the signal would have given.
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    errno = savedErrno;
}

}  // namespace

bool KeptFile::Prepare(const std::string& path, std::string& problem) {
    target = path;
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // "runs/a.txt" in process 42 gives "runs/.a.txt.42.tmp"; without a slash the folder is empty
    // and the file lands in the current one.
    temporary = folder + "." + name + "." + std::to_string(getpid()) + ".tmp";
    const int fd = OpenTemporary(temporary);
    if (fd < 0) {
        problem = "cannot write to " + path + ": " + std::strerror(errno);
        return false;
    }
    // Only the temporary name was tried; a file already at the target is left as it was.
    close(fd);
    unlink(temporary.c_str());
    return true;
}

bool KeptFile::Write(std::string_view text, std::string& problem) const {
    const int fd = OpenTemporary(temporary);
    bool ok = fd >= 0 && WriteAll(fd, text.data(), text.size());
    // close stands first in the condition so that it runs even after a failed write; its own
    // failure also keeps the rename from happening.
    if (fd >= 0) ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        problem = "cannot write " + target + ": " + std::strerror(errno);
        unlink(temporary.c_str());
    }
    return ok;
}

// The handler's way of writing: the line goes to the descriptor piece by piece through ToFd, and
// failure is a plain false with no message built.
bool KeptFile::WriteNow(const record::RecordingHost& recorder) const {
    const int fd = OpenTemporary(temporary);
    if (fd < 0) return false;
    FdSink sink{fd};
    recorder.WriteLine(ToFd, &sink);
    bool ok = sink.ok && WriteAll(fd, "\n", 1);
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) unlink(temporary.c_str());
    return ok;
}

void KeepOnEndSignals(const record::RecordingHost* recorder) { signalRecorder = recorder; }

void KeepOnEndSignals(const KeptFile& file) {
    signalFile = &file;
    for (int signal : endSignals) {
        struct sigaction found {};
        sigaction(signal, nullptr, &found);
        if (found.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = OnEndSignal;
        sigemptyset(&action.sa_mask);
        // The other end signals wait while the handler runs, so none cuts into the writing.
        for (int other : endSignals) sigaddset(&action.sa_mask, other);
        sigaction(signal, &action, nullptr);
    }
}

bool ReadRecordText(const std::string& argument, std::string& text, std::string& problem) {
    if (argument.find(record::linkMark) != std::string::npos) {
        text = argument;
        return true;
    }
    std::FILE* file = std::fopen(argument.c_str(), "rb");
    if (!file) {
        problem = "cannot read " + argument + ": " + std::strerror(errno);
        return false;
    }
    char buffer[4096];
    std::size_t got = 0;
    // The file's bytes are added to `text`, which therefore has to come in empty. Reading stops
    // once the limit is passed, at most one buffer beyond it.
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() <= largestRecordBytes)
        text.append(buffer, got);
    const bool failed = std::ferror(file);
    std::fclose(file);
    if (failed) {
        problem = "cannot read " + argument;
        return false;
    }
    if (text.size() > largestRecordBytes) text.clear();  // refused as no record
    return true;
}

}  // namespace numirax
