"""The real program under a tight limit of address space (prlimit --as), in a pseudo-terminal.
Below some limit the loader itself cannot start it; from there up, each limit ends one of three
ways: a line on standard error with the terminal untouched (too little even to begin), the
game's own "Mémoire insuffisante" report with the terminal given back, or the game playing.
Never an abort, whatever allocation is the one that fails.

usage: test_memory_limit.py PROGRAM
"""
import os
import signal
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from harness import CheckGivenBack, Run, Terminal  # noqa: E402

TAKEN = b"\x1b[?1049h"  # the alternate screen: the terminal has been taken
STEP_KB = 20
SPAN_KB = 1200


def Outcome(program, limitKb):
    terminal = Terminal(["prlimit", "--as=%d" % (limitKb * 1024), program], environment={"SDL_AUDIODRIVER": "dummy"})
    try:
        end = time.monotonic() + 10
        while time.monotonic() < end:
            terminal.Pump(0.05)
            text, received, code = terminal.Text(), bytes(terminal.received), terminal.process.poll()
            if "Mémoire insuffisante dans module NUMIRAX" in text:
                terminal.WaitFor("Appuyez sur une touche pour retourner au système")
                # Keys typed before the pause has begun do not count: one key until one does.
                until = time.monotonic() + 10
                while terminal.process.poll() is None and time.monotonic() < until:
                    terminal.Send(b" ", gap=0.3)
                code = terminal.Exit()
                assert code == 0, "at %d KB the report ended with %d" % (limitKb, code)
                CheckGivenBack(terminal, terminal.before)
                return "report"
            if "Appuyez sur une touche pour commencer" in text:
                return "plays"
            if code is not None:
                terminal.Pump(0.1)
                received = bytes(terminal.received)
                assert b"terminate" not in received and code != -signal.SIGABRT, \
                    "at %d KB: ended with %d: %r" % (limitKb, code, received[-300:])
                if "numirax: Mémoire insuffisante" in terminal.Text():
                    assert TAKEN not in received, "at %d KB the terminal was taken, then no report" % limitKb
                    assert code == 0
                    return "line"
                # The loader's own failures: a message and 127, or a fault before it prints.
                assert TAKEN not in received and code in (127, -signal.SIGSEGV), \
                    "at %d KB: ended with %d: %r" % (limitKb, code, received[-300:])
                return "loader"
        raise AssertionError("at %d KB nothing came: %r" % (limitKb, bytes(terminal.received)[-300:]))
    finally:
        terminal.Close()


def LoaderFloor(program):
    """The lowest limit, to a step, at which the program gets past the loader: by bisection."""
    low, high = 1024, 256 * 1024
    assert Outcome(program, low) == "loader" and Outcome(program, high) == "plays"
    while high - low > STEP_KB:
        middle = (low + high) // 2
        if Outcome(program, middle) == "loader":
            low = middle
        else:
            high = middle
    return high


def test_every_limit_ends_in_the_report_a_line_or_play(program):
    floor = LoaderFloor(program)
    seen = {}
    for limitKb in range(floor - 2 * STEP_KB, floor + SPAN_KB, STEP_KB):
        seen.setdefault(Outcome(program, limitKb), []).append(limitKb)
    assert "report" in seen, "the report was never reached between %d and %d KB: %s" % (floor, floor + SPAN_KB, seen)
    assert "plays" in seen, seen


if __name__ == "__main__":
    Run([test_every_limit_ends_in_the_report_a_line_or_play])
