"""The program in a window on a virtual X display under a tight limit of address space (prlimit
--as), at every megabyte from 8 to 64. Each limit ends one of four ways: the loader's own
message (status 127) before the program runs; the line "numirax: Mémoire insuffisante" with
status 0 when not even a window could be had; the game's own report in the window, "Mémoire
insuffisante dans module NUMIRAX  à l'adresse …", whose key ends the program with status 0;
or the game playing, up to its first game. Never a crash, an abort, or "no display".

Several limits run at once, each worker on a virtual display of its own; the tests give each
process a band of limits. The sweep's vacuity checks hold for the band they can see: the top of
the sweep plays, and a whole sweep reaches the report somewhere.

usage: test_window_memory_limit.py PROGRAM [FIRST_MB LAST_MB]
"""
import concurrent.futures
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import window_screen  # noqa: E402
from processes import StartDisplay  # noqa: E402

REPORT = "Mémoire insuffisante dans module NUMIRAX  à l'adresse "
REPORT_KEY = "Appuyez sur une touche pour retourner au système"
LINE = "numirax: Mémoire insuffisante\n"
WORKERS = 2
# Keys the game may not have taken (before its window had the focus) are sent again after this.
RESEND_S = 2.0


class Run:
    """One limit: the program started in a window, played forward screen by screen."""

    def __init__(self, program, display, limitMb):
        self.display, self.limitMb = display, limitMb
        self.errors = tempfile.TemporaryFile()
        environment = {"DISPLAY": display, "PATH": os.environ.get("PATH", "/usr/bin:/bin"), "SDL_AUDIODRIVER": "dummy"}
        self.game = subprocess.Popen(["prlimit", "--as=%d" % (limitMb << 20), program, "--window", "--mute"],
                                     env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=self.errors)
        self.window = None
        self.stage, self.sentAt = "title", None

    def Errors(self):
        self.errors.seek(0)
        return self.errors.read().decode("utf-8", "replace")

    def Fail(self, what, text=""):
        raise AssertionError("at %d MB, %s (stage %s); standard error: %r%s" % (
            self.limitMb, what, self.stage, self.Errors()[-400:], "\nthe window reads:\n" + text if text else ""))

    def Keys(self, *keys):
        subprocess.run(["xdotool", "key", "--delay", "60"] + list(keys), env={"DISPLAY": self.display},
                       capture_output=True)
        self.sentAt = time.monotonic()

    def Window(self):
        found = subprocess.run(["xdotool", "search", "--name", "^NUMIRAX$"], env={"DISPLAY": self.display},
                               capture_output=True, text=True)
        return found.stdout.split()[0] if found.stdout.split() else None

    def Ended(self, code):
        errors = self.Errors()
        if self.window is None and code == 127 and "error while loading shared libraries" in errors:
            return "loader"
        if code == 0 and errors.endswith(LINE) and self.stage == "title":
            return "line"
        self.Fail("ended with %d" % code)

    def Outcome(self):
        end = time.monotonic() + 60
        while time.monotonic() < end:
            code = self.game.poll()
            if code is not None:
                return self.Ended(code)
            self.window = self.window or self.Window()
            if self.window is None:
                time.sleep(0.05)
                continue
            try:
                text = window_screen.Grab(self.display, self.window).Any()
            except (subprocess.CalledProcessError, ValueError):  # the window went meanwhile
                time.sleep(0.05)
                continue
            if REPORT in text:
                return self.EndReport(text)
            if self.Advance(text):
                return "plays"
            time.sleep(0.05)
        self.Fail("nothing came in time")

    # The title, the menu (Enter chooses "Jouer"), the name, the first game.
    STAGES = [("title", "Appuyez sur une touche pour commencer", ("space",)),
              ("menu", "Quitter", ("Return",)),
              ("name", "quel est ton nom", ("A", "n", "a", "Return")),
              ("game", "A toi de jouer, Ana", None)]

    def Advance(self, text):
        """Answers the screen shown; true once the game has begun."""
        for index, (stage, shown, keys) in enumerate(self.STAGES):
            if stage == self.stage:
                break
        if shown in text:
            if keys is None:
                return True
            if index == 0:
                subprocess.run(["xdotool", "windowfocus", "--sync", self.window], env={"DISPLAY": self.display},
                               capture_output=True, timeout=20)
            self.Keys(*keys)
            self.stage = self.STAGES[index + 1][0]
        elif index > 0 and time.monotonic() - self.sentAt > RESEND_S and self.STAGES[index - 1][1] in text:
            self.Keys(*self.STAGES[index - 1][2])  # still the screen before: the keys went astray
        return False

    def EndReport(self, text):
        """The report's key wait ends the program; keys before its pause do not count."""
        end = time.monotonic() + 30
        while time.monotonic() < end:
            if REPORT_KEY in text:
                break
            time.sleep(0.05)
            text = window_screen.Grab(self.display, self.window).Any()
        else:
            self.Fail("the report without its prompt", text)
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], env={"DISPLAY": self.display},
                       capture_output=True, timeout=20)
        while time.monotonic() < end and self.game.poll() is None:
            self.Keys("space")
            time.sleep(0.3)
        code = self.game.poll()
        if code != 0:
            self.Fail("the report ended with %s" % code, text)
        return "report at the " + self.stage

    def Close(self):
        if self.game.poll() is None:
            self.game.kill()
        self.game.wait()
        self.errors.close()


def Worker(program, limits):
    server, display = StartDisplay("1024x768x24")  # the window opens at 960 x 720
    outcomes = {}
    try:
        for limitMb in limits:
            run = Run(program, display, limitMb)
            try:
                outcomes[limitMb] = run.Outcome()
            except AssertionError as failure:
                outcomes[limitMb] = "FAILED " + str(failure)
            finally:
                run.Close()
    finally:
        server.terminate()
        server.wait()
    return outcomes


def CheckDisplayMissing(program):
    """With memory to spare, a display nobody serves is still told as no display, not as memory."""
    done = subprocess.run([program, "--window", "--mute"], env={"DISPLAY": ":65000", "PATH": os.environ.get(
        "PATH", "/usr/bin:/bin"), "SDL_AUDIODRIVER": "dummy"}, stdin=subprocess.DEVNULL, capture_output=True,
        text=True, timeout=20)
    assert done.returncode == 1 and "no display" in done.stderr and "Mémoire" not in done.stderr, \
        (done.returncode, done.stderr)


def main(program, first, last):
    CheckDisplayMissing(program)
    limits = list(range(first, last + 1))
    outcomes = {}
    with concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
        for done in pool.map(lambda share: Worker(program, limits[share::WORKERS]), range(WORKERS)):
            outcomes.update(done)
    for limitMb in limits:
        print("%3d MB  %s" % (limitMb, outcomes[limitMb]))
    failed = [outcome for outcome in outcomes.values() if outcome.startswith("FAILED")]
    assert not failed, "%d of %d limits failed" % (len(failed), len(limits))
    seen = set(outcomes.values())
    if first <= 23 and last >= 40:
        assert any(outcome.startswith("report") for outcome in seen), "the report was never reached"
    if last >= 64:
        assert outcomes[last] == "plays", "the game does not play at %d MB" % last


if __name__ == "__main__":
    arguments = sys.argv[1:]
    main(os.path.abspath(arguments[0]), *(int(value) for value in arguments[1:3] or (8, 64)))
