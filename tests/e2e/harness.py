"""Runs the real program in a pseudo-terminal and reads its screen back through pyte."""
import fcntl
import os
import select
import signal
import struct
import subprocess
import sys
import termios
import time

import pyte

UP, DOWN, LEFT, RIGHT = b"\x1b[A", b"\x1b[B", b"\x1b[D", b"\x1b[C"
HOME, END, INSERT, DELETE = b"\x1b[H", b"\x1b[F", b"\x1b[2~", b"\x1b[3~"
ENTER, BACKSPACE, CTRL_C = b"\r", b"\x7f", b"\x03"


class Terminal:
    """A pseudo-terminal of `rows` x `columns` running `command` as its session leader."""

    def __init__(self, command, rows=30, columns=80, environment=None):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        self.slaveName = os.ttyname(slave)
        env = dict(os.environ, TERM="xterm-256color", LC_ALL="C.UTF-8")
        env.pop("COLORTERM", None)
        env.update(environment or {})

        def takeTerminal():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        self.before = None
        with open(self.slaveName) as watched:
            self.before = subprocess.run(["stty", "-g"], stdin=watched, capture_output=True,
                                         text=True).stdout.strip()
        self.process = subprocess.Popen(command, stdin=slave, stdout=slave, stderr=slave, env=env,
                                        preexec_fn=takeTerminal, close_fds=True)
        os.close(slave)
        self.screen = pyte.Screen(columns, rows)
        self.stream = pyte.ByteStream(self.screen)
        self.received = bytearray()

    def Pump(self, seconds=0.05):
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            ready, _, _ = select.select([self.master], [], [], max(0.0, left))
            if ready:
                try:
                    data = os.read(self.master, 65536)
                except OSError:
                    data = b""
                if not data:
                    time.sleep(max(0.0, min(left, 0.01)))
                else:
                    self.received += data
                    self.stream.feed(data)
            if left <= 0:
                return

    def Lines(self):
        return list(self.screen.display)

    def Text(self):
        return "\n".join(self.Lines())

    def WaitFor(self, text, timeout=20.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if text in self.Text():
                return
            self.Pump(0.02)
        raise AssertionError("never showed %r; screen:\n%s" % (text, self.Text()))

    def WaitUntil(self, condition, timeout=20.0, what="condition"):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            result = condition()
            if result:
                return result
            self.Pump(0.02)
        raise AssertionError("never met %s; screen:\n%s" % (what, self.Text()))

    def Send(self, *keys, gap=0.05):
        for key in keys:
            os.write(self.master, key)
            self.Pump(gap)

    def Type(self, text, gap=0.02):
        for character in text:
            self.Send(character.encode("utf-8"), gap=gap)

    def Exit(self, timeout=20.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            self.Pump(0.02)
            code = self.process.poll()
            if code is not None:
                self.Pump(0.1)
                return code
        self.process.kill()
        raise AssertionError("did not end; screen:\n%s" % self.Text())

    def Close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        os.close(self.master)


def Settings(terminal):
    """The pseudo-terminal's line settings as `stty -g` prints them."""
    with open(terminal.slaveName) as slave:
        return subprocess.run(["stty", "-g"], stdin=slave, capture_output=True, text=True).stdout.strip()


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
