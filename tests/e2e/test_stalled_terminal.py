"""A terminal that stops taking output (a slow link, a reader that stopped) costs no CPU, and
an end reached meanwhile still gives the terminal back."""
import os
import select
import signal
import time

from harness import (CheckGivenBack, CpuSeconds, DOWN, ENTER, ESC, PassTitle, Run, Terminal, UP)


def TakesOutput(terminal):
    """Whether the program's side of the terminal would take a byte now."""
    slave = os.open(terminal.slaveName, os.O_WRONLY | os.O_NOCTTY | os.O_NONBLOCK)
    try:
        return bool(select.select([], [slave], [], 0)[1])
    finally:
        os.close(slave)


def StallOnRules(terminal):
    """Opens the rules screen, whose numbers change all the time, then reads nothing until the
    program can write no more. Resizing the window between 29 and 30 rows makes it send whole
    screens, which fill the terminal in a moment; it ends at its own size."""
    PassTitle(terminal)
    terminal.Send(DOWN, ENTER)
    terminal.WaitFor("Computing process")
    end = time.monotonic() + 20
    rows, columns = terminal.screen.lines, terminal.screen.columns
    resizes = 0
    while TakesOutput(terminal) or resizes % 2:
        assert time.monotonic() < end, "the output never filled up"
        resizes += 1
        terminal.Resize(rows - resizes % 2, columns, terminal.master)
        time.sleep(0.02)


def WaitForExitUnread(terminal, timeout=10.0):
    end = time.monotonic() + timeout
    while terminal.process.poll() is None:
        assert time.monotonic() < end, "did not end while its output was stalled"
        time.sleep(0.02)
    return terminal.process.returncode


def test_stalled_output_sleeps(program):
    terminal = Terminal([program])
    try:
        StallOnRules(terminal)
        pid = terminal.process.pid
        before, start = CpuSeconds(pid), time.monotonic()
        time.sleep(2.0)
        share = (CpuSeconds(pid) - before) / (time.monotonic() - start)
        assert share < 0.25, "%.0f %% of a core while the terminal took nothing" % (share * 100)
    finally:
        terminal.Close()


def test_end_while_stalled_gives_back(program):
    def Terminate(terminal):
        os.kill(terminal.process.pid, signal.SIGTERM)
        return -signal.SIGTERM

    def QuitWithKeys(terminal):
        for key in (ESC, UP, ENTER, ENTER):  # to the menu, onto Quitter, the farewell, the end
            os.write(terminal.master, key)
            time.sleep(0.1)
        return 0

    for end in (Terminate, QuitWithKeys):
        terminal = Terminal([program])
        try:
            StallOnRules(terminal)
            expected = end(terminal)
            assert WaitForExitUnread(terminal) == expected, end.__name__
            CheckGivenBack(terminal, terminal.before)
        except AssertionError as error:
            raise AssertionError("%s: %s" % (end.__name__, error))
        finally:
            terminal.Close()


if __name__ == "__main__":
    Run()
