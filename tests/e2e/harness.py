"""Checks shared by the end-to-end tests of the real program in a pseudo-terminal."""
import os
import signal
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from pseudo_terminal import (BACKSPACE, CTRL_C, DELETE, DOWN, END, ENTER, ESC, HOME, INSERT, LEFT,  # noqa: E402,F401
                             RIGHT, UP, Children, CpuSeconds, MarkedEntry, MarkMenuEntry, ProcessState, Settings,
                             Terminal)


def CheckGivenBack(terminal, before):
    """The terminal is as it was: same settings, cursor shown, every mode switched off."""
    terminal.Pump(0.2)
    assert Settings(terminal) == before, "terminal settings differ"
    assert not terminal.screen.cursor.hidden, "cursor left hidden"
    received = bytes(terminal.received)
    tail = received[received.rfind(b"\x1b[?1049h"):]
    assert b"\x1b[?1049l" in tail, "alternate screen left on"
    for switchedOff in (b"\x1b[?25h", b"\x1b[>4m", b"\x1b[0m", b"\x1b[?7h", b"\x1b[?2026l"):
        assert switchedOff in tail, "missing %r at the end" % switchedOff


def PassTitle(terminal, key=b" "):
    """Waits for the title, presses `key` and waits for the menu."""
    terminal.WaitFor("Appuyez sur une touche pour commencer")
    terminal.Send(key)
    terminal.WaitFor("Quitter")


def QuitAndCheck(terminal, *keysToQuit):
    """From the menu: `keysToQuit` choose Quitter, Enter on the farewell ends the run with 0
    and the terminal is as it was."""
    terminal.Send(*keysToQuit, ENTER)
    terminal.WaitFor("M  E  R  C  I")
    terminal.Send(ENTER)
    assert terminal.Exit() == 0
    CheckGivenBack(terminal, terminal.before)


def ReadFile(path, timeout=10.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if os.path.exists(path) and os.path.getsize(path) > 0:
            time.sleep(0.05)
            with open(path) as f:
                return f.read().strip()
        time.sleep(0.02)
    raise AssertionError("no " + path)


def Wide(line):
    """A row of the 40-column mode, whose cells are two terminal columns wide."""
    return line[0::2]


def Run(tests):
    """Runs each test function with the program's path; exit code 1 on any failure."""
    program = os.path.abspath(sys.argv[1])
    failures = 0
    for test in tests:
        try:
            test(program)
            print("ok   " + test.__name__)
        except Exception as error:  # report every test, not just the first failure
            failures += 1
            print("FAIL " + test.__name__ + ": " + str(error))
    sys.exit(1 if failures else 0)


signal.signal(signal.SIGPIPE, signal.SIG_DFL)
