// A stop (Ctrl+Z from the shell, SIGTSTP) that comes while a frame is being written: the frame
// goes out whole before the screen is given back, never after it onto the player's screen.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "host/terminal/TerminalControl.h"

namespace numirax {
namespace {

constexpr char screenLeft[] = "\x1b[?1049l";

std::string ReadAvailable(int fd) {
    std::string received;
    char bytes[4096];
    pollfd ready{fd, POLLIN, 0};
    while (poll(&ready, 1, 200) > 0) {
        const ssize_t count = read(fd, bytes, sizeof bytes);
        if (count <= 0) break;
        received.append(bytes, static_cast<std::size_t>(count));
    }
    return received;
}

TEST(StopDuringWrite, TheFrameEndsBeforeTheScreenIsGivenBack) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string slaveName = ptsname(master);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A stop is taken only by a process group with a parent outside it (the shell's jobs),
        // and only where it was not ignored when the test started.
        setpgid(0, 0);
        signal(SIGTSTP, SIG_DFL);
        const int slave = open(slaveName.c_str(), O_RDWR);
        if (slave < 0 || !terminal::Take(slave, slave)) _exit(2);
        {
            terminal::Writing writing;
            raise(SIGTSTP);  // as if it came in the middle of the frame
            (void)!write(slave, "frame-tail", 10);
        }
        (void)!write(slave, "after-continue", 14);
        terminal::GiveBack();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << "exited with " << status;
    const std::string whileStopped = ReadAvailable(master);
    EXPECT_NE(whileStopped.find(screenLeft), std::string::npos) << "the screen was not given back at the stop";

    kill(child, SIGCONT);
    const std::string received = whileStopped + ReadAvailable(master);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Before the stop the frame may have gone out or been dropped with the alternate screen;
    // after it, never.
    const std::size_t left = received.find(screenLeft);
    const std::size_t tail = received.find("frame-tail");
    EXPECT_TRUE(tail == std::string::npos || tail < left) << "the frame's tail came after the screen was given back";
    EXPECT_GT(received.find("after-continue"), left);
    close(master);
}

}  // namespace
}  // namespace numirax
