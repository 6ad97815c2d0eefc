"""Checks shared by the end-to-end tests of the real program in a pseudo-terminal."""
import inspect
import os
import signal
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from pseudo_terminal import (BACKSPACE, CTRL_C, DELETE, DOWN, END, ENTER, ESC, HOME, INSERT, LEFT,  # noqa: E402,F401
                             RIGHT, UP, Children, CpuSeconds, MarkedEntry, MarkMenuEntry, ProcessState, Settings,
                             Terminal)
from halving import SideOf  # noqa: E402


def CheckGivenBack(terminal, before):
    """The terminal is as it was: same settings, cursor shown, every mode switched off."""
    terminal.Pump(0.2)
    assert Settings(terminal) == before, "terminal settings differ"
    assert not terminal.screen.cursor.hidden, "cursor left hidden"
    received = bytes(terminal.received)
    tail = received[received.rfind(b"\x1b[?1049h"):]
    assert b"\x1b[?1049l" in tail, "alternate screen left on"
    for switchedOff in (b"\x1b[?25h", b"\x1b[>4m", b"\x1b[0m", b"\x1b[?7h", b"\x1b[?2026l", b"\x1b[?2004l"):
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


def EndAfterBreak(terminal):
    """After "*Rupture*": a key ends the run with 0, and the terminal is as it was. A key typed
    during the short pause before the wait is discarded, as it should be: keep pressing until one
    counts, however long the pause lasts."""
    terminal.WaitFor("Appuyez sur une touche pour retourner au système")
    end = time.monotonic() + 20
    while terminal.process.poll() is None:
        assert time.monotonic() < end, "no key ended the run"
        terminal.Send(b" ", gap=0.1)
    assert terminal.Exit() == 0
    CheckGivenBack(terminal, terminal.before)


def HeldOpen(path):
    """Whether a process other than this one has the file `path` open."""
    target = os.stat(path)
    for pid in os.listdir("/proc"):
        if not pid.isdigit() or int(pid) == os.getpid():
            continue
        try:
            fds = os.listdir("/proc/%s/fd" % pid)
        except OSError:  # ended meanwhile, or not ours to see
            continue
        for fd in fds:
            try:
                opened = os.stat("/proc/%s/fd/%s" % (pid, fd))
            except OSError:
                continue
            if (opened.st_dev, opened.st_ino) == (target.st_dev, target.st_ino):
                return True
    return False


def ReadFile(path, timeout=10.0):
    """The text of `path` once it is whole: made, and open in no other process."""
    end = time.monotonic() + timeout
    while not os.path.exists(path) or HeldOpen(path):
        if time.monotonic() >= end:
            raise AssertionError(("%s still open after %g s" if os.path.exists(path) else "no %s within %g s")
                                 % (path, timeout))
        time.sleep(0.02)
    with open(path) as f:
        return f.read().strip()


def Wide(line):
    """A row of the 40-column mode, whose cells are two terminal columns wide."""
    return line[0::2]


def Checks():
    """The checks of the file being run: its functions named test_..., in the order written."""
    main = sys.modules["__main__"]
    return [value for name, value in vars(main).items()
            if name.startswith("test_") and inspect.isfunction(value) and value.__module__ == "__main__"]


def WideText(terminal):
    return "\n".join(Wide(line) for line in terminal.Lines())


def LargeLetters(terminal):
    """'right' or 'lost' while the large letters of a win or a loss are shown, else None."""
    wide = WideText(terminal)
    if "Bravo tu as gagn" in wide:
        return "right"
    if "tu as perdu" in wide:
        return "lost"
    return None


def Guess(terminal, number):
    """Types a guess and returns 'below', 'above' or 'right'; or 'lost' when the tries had run
    out before it."""
    ended = terminal.WaitUntil(lambda: LargeLetters(terminal) or terminal.Lines()[13].rstrip().endswith("?"),
                               what="the guess prompt")
    if ended == "lost":
        return ended
    terminal.Type(str(number))
    terminal.Send(ENTER)
    outcome = terminal.WaitUntil(lambda: SideOf(terminal.Lines()[16]) or LargeLetters(terminal), what="a hint")
    if outcome in ("below", "above"):  # the hint goes away before the next turn
        terminal.WaitUntil(lambda: not terminal.Lines()[16].strip(), what="the hint blanked")
    return outcome


def GuessOnes(terminal):
    """Guesses 1 until the game ends: 'lost', or 'right' in the 1 game in 1000 whose secret is 1."""
    while True:
        outcome = Guess(terminal, 1)
        if outcome in ("right", "lost"):
            return outcome


class Skipped(Exception):
    """Raised by a check that cannot hold of the program as it is built."""


sanitized = False  # the program is built with the sanitizers (`--sanitized`)


def Run(tests=None):
    """`FILE --list` names the file's checks, one a line (the build registers each as a test of
    its own); `FILE PROGRAM [--sanitized] [CHECK...]` runs the checks named, or all, with the
    program's path. `tests` defaults to the file's own checks. Exit code 1 on any failure, 77
    when every check run was skipped, 2 on a wrong call."""
    global sanitized
    byName = {test.__name__: test for test in (Checks() if tests is None else tests)}
    arguments = [argument for argument in sys.argv[1:] if argument]
    if arguments == ["--list"]:
        print("\n".join(byName))
        sys.exit(0)
    sanitized = "--sanitized" in arguments
    arguments = [argument for argument in arguments if argument != "--sanitized"]
    unknown = [name for name in arguments[1:] if name not in byName]
    if not arguments or unknown:
        print("usage: %s --list | PROGRAM [--sanitized] [CHECK...]%s"
              % (sys.argv[0], "; no check " + ", ".join(unknown) if unknown else ""), file=sys.stderr)
        sys.exit(2)
    program = os.path.abspath(arguments[0])
    chosen = arguments[1:] or list(byName)
    failures = skipped = 0
    for name in chosen:
        try:
            byName[name](program)
            print("ok   " + name)
        except Skipped as reason:
            skipped += 1
            print("skip " + name + ": " + str(reason))
        except Exception as error:  # report every check, not just the first failure
            failures += 1
            print("FAIL " + name + ": " + str(error))
    sys.exit(1 if failures else 77 if skipped == len(chosen) else 0)


signal.signal(signal.SIGPIPE, signal.SIG_DFL)
