"""Runs a program in a pseudo-terminal and reads its screen back through pyte: shared by the
end-to-end tests and the terminal benchmark."""
import fcntl
import os
import select
import struct
import subprocess
import termios
import time

from processes import CpuSeconds  # noqa: F401  (for the tests that measure a terminal's program)

UP, DOWN, LEFT, RIGHT = b"\x1b[A", b"\x1b[B", b"\x1b[D", b"\x1b[C"
HOME, END, INSERT, DELETE = b"\x1b[H", b"\x1b[F", b"\x1b[2~", b"\x1b[3~"
ENTER, ESC, BACKSPACE, CTRL_C = b"\r", b"\x1b", b"\x7f", b"\x03"


def ProcessState(pid):
    """The one-letter state of /proc/PID/stat: R, S, T, Z..."""
    with open("/proc/%d/stat" % pid) as stat:
        return stat.read().split(") ")[1][0]


def Children(pid):
    with open("/proc/%d/task/%d/children" % (pid, pid)) as children:
        return [int(child) for child in children.read().split()]


class Terminal:
    """A pseudo-terminal of `rows` x `columns` running `command` as its session leader.
    `prepare` runs in the child before the program starts (after it took the terminal);
    `stty` are arguments of stty(1) that set the terminal up before that."""

    def __init__(self, command, rows=30, columns=80, environment=None, prepare=None, stty=()):
        self.master, slave = os.openpty()
        self.Resize(rows, columns, slave)
        if stty:
            subprocess.run(["stty"] + list(stty), stdin=slave, check=True)
        self.slaveName = os.ttyname(slave)
        env = dict(os.environ, TERM="xterm-256color", LC_ALL="C.UTF-8")
        env.pop("COLORTERM", None)
        env.update(environment or {})

        def takeTerminal():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)
            if prepare:
                prepare()

        self.before = Settings(self)
        self.process = subprocess.Popen(command, stdin=slave, stdout=slave, stderr=slave, env=env,
                                        preexec_fn=takeTerminal, close_fds=True)
        os.close(slave)
        import pyte  # here, so that a test file can name its checks where pyte is not installed
        self.screen = pyte.Screen(columns, rows)
        self.stream = pyte.ByteStream(self.screen)
        self.received = bytearray()

    def Resize(self, rows, columns, fd=None):
        fcntl.ioctl(self.master if fd is None else fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        if fd is None:
            self.screen.resize(rows, columns)

    def Pump(self, seconds=0.05):
        """Reads what the program writes for `seconds`."""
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

    def WaitUntil(self, condition, timeout=20.0, what="condition"):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            result = condition()
            if result:
                return result
            self.Pump(0.02)
        raise AssertionError("never met %s; screen:\n%s" % (what, self.Text()))

    def WaitFor(self, text, timeout=20.0):
        self.WaitUntil(lambda: text in self.Text(), timeout, "%r on the screen" % text)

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
        if self.master >= 0:
            os.close(self.master)
            self.master = -1


def Settings(terminal):
    """The pseudo-terminal's line settings as `stty -g` prints them."""
    with open(terminal.slaveName) as slave:
        return subprocess.run(["stty", "-g"], stdin=slave, capture_output=True, text=True).stdout.strip()


def MarkedEntry(terminal):
    """The menu entry the marker "<" stands after, if one does."""
    for line in terminal.Lines():
        if "<" in line:
            return line.split("<")[0].strip()
    return None


def MarkMenuEntry(terminal, entry):
    """From the main menu, moves the marker down onto `entry`."""
    terminal.WaitFor("Quitter")
    for _ in range(8):
        if terminal.WaitUntil(lambda: MarkedEntry(terminal), what="the menu marker") == entry:
            return
        terminal.Send(DOWN, gap=0.2)
    raise AssertionError("no menu entry " + entry)
