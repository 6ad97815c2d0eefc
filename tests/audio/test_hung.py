"""The real program with a sound back end that never answers: a sound server that accepts and
stays silent (PULSE_SERVER names its socket), and SDL's disk driver writing into a FIFO nobody
reads. In the terminal and in a window, the game goes on silently: a key at the title brings
the menu as soon as without sound, a key at the menu is answered and SIGTERM, SIGINT and SIGHUP
end the run within 0.2 s, the terminal given back; and the game stops looking at the back end
within an eighth of a second or so, and sleeps.

Everything is measured from outside: the screen, the signals' effect, and /proc.

usage: test_hung.py PROGRAM [CHECK...]
"""
import contextlib
import os
import signal
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from harness import DOWN, CheckGivenBack, MarkedEntry, Run, Terminal  # noqa: E402
from processes import Threads  # noqa: E402

# The game answers within 0.2 s, whatever the device does; the rest is room for a loaded machine.
ACTED_WITHIN = 0.2 + 0.3
# A back end silent for an eighth of a second or so counts as no device; the same room.
GIVEN_UP_WITHIN = 0.125 + 0.3
ENDS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)


@contextlib.contextmanager
def SilentServer():
    """The environment of a sound server that takes connections and never says a word."""
    with tempfile.TemporaryDirectory() as scratch:
        path = os.path.join(scratch, "native")
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        listener.bind(path)
        listener.listen(16)  # the kernel accepts into the backlog; nobody reads
        try:
            yield {"SDL_AUDIODRIVER": "pulseaudio", "PULSE_SERVER": "unix:" + path}
        finally:
            listener.close()


@contextlib.contextmanager
def UnreadFifo():
    with tempfile.TemporaryDirectory() as scratch:
        path = os.path.join(scratch, "sound.raw")
        os.mkfifo(path)
        yield {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": path}


BACK_ENDS = (("a silent sound server", SilentServer), ("an unread FIFO", UnreadFifo))


def Ended(process, number):
    """Sends `number`; the seconds until the process has ended."""
    sent = time.monotonic()
    os.kill(process.pid, number)
    while process.poll() is None and time.monotonic() - sent < 5:
        time.sleep(0.002)
    return time.monotonic() - sent


def test_terminal_plays_on_and_ends_by_signal_at_once(program):
    for name, backEnd in BACK_ENDS:
        for number in ENDS:
            with backEnd() as environment:
                terminal = Terminal([program], environment=environment)
                try:
                    terminal.WaitFor("Appuyez sur une touche pour commencer")  # the tune has begun
                    if number == signal.SIGTERM:
                        asked = time.monotonic()
                        terminal.Send(b" ", gap=0)
                        terminal.WaitFor("Quitter", timeout=5)
                        waited = time.monotonic() - asked
                        # The title lets a second or so pass after the key, device or none.
                        assert waited < 2.5, "with %s the menu came after %.2f s" % (name, waited)
                        # The menu answers at once.
                        asked = time.monotonic()
                        terminal.Send(DOWN, gap=0)
                        terminal.WaitUntil(lambda: MarkedEntry(terminal) == "Régles", timeout=5, what="the marker moved")
                        waited = time.monotonic() - asked
                        assert waited < ACTED_WITHIN, "with %s the menu answered after %.3f s" % (name, waited)
                    seconds = Ended(terminal.process, number)
                    code = terminal.Exit()
                    assert seconds < ACTED_WITHIN, "with %s, signal %d acted after %.3f s" % (name, number, seconds)
                    assert code == -number, "with %s ended with %d by %d" % (name, code, number)
                    CheckGivenBack(terminal, terminal.before)
                finally:
                    terminal.Close()


def Wakes(pid):
    """How many times the program's main thread has gone to sleep and been woken."""
    with open("/proc/%d/task/%d/status" % (pid, pid)) as status:
        for line in status:
            if line.startswith("voluntary_ctxt_switches:"):
                return int(line.split()[1])
    raise AssertionError("no voluntary_ctxt_switches in /proc")


def test_terminal_gives_up_on_the_device_and_sleeps(program):
    """While it waits for a device the game looks at it many times a second; once it counts as
    none it sleeps between the title's few redraws. The device is asked for on a thread that
    the title's first tune starts, which a held back end keeps for the rest of the run."""
    window, quiet = 0.1, 3  # at most `quiet` wakes in `window` seconds: sleeping
    for name, backEnd in BACK_ENDS:
        with backEnd() as environment:
            terminal = Terminal([program], environment=environment)
            try:
                pid = terminal.process.pid
                # The title first: a thread of the start's own, gone by then, is not the device's.
                terminal.WaitFor("Appuyez sur une touche pour commencer")
                terminal.WaitUntil(lambda: Threads(pid) > 1, timeout=20, what="the device asked for")
                asked = time.monotonic()
                samples = []  # (seconds since asked, wakes)
                while True:
                    now = time.monotonic() - asked
                    samples.append((now, Wakes(pid)))
                    recent = [wakes for seconds, wakes in samples if seconds >= now - window]
                    if now >= window and recent[-1] - recent[0] <= quiet:
                        break
                    assert now < 3, "with %s the game never slept: %d wakes in 3 s" % (name, samples[-1][1])
                    terminal.Pump(0.005)
                sleeping = samples[-1][0] - window
                assert sleeping < GIVEN_UP_WITHIN, "with %s the game waited %.3f s for the device" % (name, sleeping)
                assert Threads(pid) > 1, "with %s the held back end's thread went away" % name
            finally:
                terminal.Close()


def StartDisplay():
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-noreset", "-nolisten", "tcp", "-screen", "0",
                               "1024x768x24"], pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as answer:
        number = answer.readline().strip()
    if not number:
        server.kill()
        raise AssertionError("Xvfb did not start")
    return server, ":" + number


def test_window_ends_by_signal_at_once(program):
    server, display = StartDisplay()
    try:
        for name, backEnd in BACK_ENDS:
            for number in ENDS:
                with backEnd() as environment:
                    environment = dict(environment, DISPLAY=display, PATH=os.environ.get("PATH", "/usr/bin:/bin"))
                    for copied in ("LSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS"):
                        if copied in os.environ:
                            environment[copied] = os.environ[copied]
                    game = subprocess.Popen([program, "--window"], env=environment, stdin=subprocess.DEVNULL,
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                    try:
                        subprocess.run(["xdotool", "search", "--sync", "--name", "^NUMIRAX$"], env={"DISPLAY": display},
                                       capture_output=True, timeout=20, check=True)
                        # The title's tune has asked for the device: press on past it.
                        subprocess.run(["xdotool", "key", "space"], env={"DISPLAY": display}, check=True)
                        seconds = Ended(game, number)
                        assert game.poll() is not None, "with %s, signal %d did not end the window" % (name, number)
                        assert seconds < ACTED_WITHIN, "with %s, signal %d acted after %.3f s" % (name, number, seconds)
                    finally:
                        if game.poll() is None:
                            game.kill()
                        game.wait()
    finally:
        server.terminate()
        server.wait()


if __name__ == "__main__":
    Run([test_terminal_plays_on_and_ends_by_signal_at_once, test_terminal_gives_up_on_the_device_and_sleeps,
         test_window_ends_by_signal_at_once])
