"""The program keeps a run in a window too: a game recorded in a window on a virtual X display
replays headless with the same screens before every key and at every hint, --verify states its
outcome, and a run cut short by SIGTERM there replays in a terminal to the same last screen; a
run recorded in a terminal replays in a window with the same screens, the viewer's keys do
nothing there, and Esc stops it. The window's screen is read back as text in each mode.
Usage: test_window_keeping.py PROGRAM RECORD_FRAMES CHECK"""
import collections
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window"))
from keeping import CheckWonRecord, Main, RecordCutShort, Replayed, Shown, Verify  # noqa: E402
from harness import CheckGivenBack, Terminal  # noqa: E402
from halving import SideOf, WinByHalving  # noqa: E402
from processes import StartDisplay  # noqa: E402
import window_screen  # noqa: E402
import xwd  # noqa: E402

CURSOR = "█_?"  # what a cell under the window's cursor reads as, where no cursor is in the grid


def ModeOf(rows):
    """The mode a screen of the headless replay is in, by its grid: 40 columns, or 30 rows."""
    if max(len(row) for row in rows) == 40:
        return "320"
    return "640" if len(rows) == 30 else "text"


def Difference(shown, expected):
    """Where the window's rows `shown` differ from the grid's rows `expected`, as a message, or
    None when they are the same but for one cell under the cursor."""
    shown, expected = Shown(shown), Shown(expected)
    if len(shown) != len(expected):
        return "%d rows with text, not %d" % (len(shown), len(expected))
    cursor = None
    for row, (seen, wanted) in enumerate(zip(shown, expected)):
        width = max(len(seen), len(wanted))
        for column, (a, b) in enumerate(zip(seen.ljust(width), wanted.ljust(width))):
            if a == b:
                continue
            if cursor is None and a in CURSOR:
                cursor = (row, column)
                continue
            return "row %d reads %r, not %r" % (row + 1, seen, wanted)
    return None


def Check(picture, rows, what):
    """The window's picture shows the grid's rows, in the rows' mode."""
    shown = window_screen.WindowText(picture).Text(ModeOf(rows)).split("\n")
    problem = Difference(shown, rows)
    assert problem is None, "%s: %s; the window shows\n%s\nnot\n%s" % (what, problem, "\n".join(shown), "\n".join(rows))


class Window:
    """The program in a window on a virtual X display of its own, large enough that every mode
    reads back (a window of 960 x 720)."""

    def __init__(self, arguments):
        self.server, self.display = StartDisplay("1024x768x24")
        environment = {"DISPLAY": self.display, "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
                       "SDL_AUDIODRIVER": "dummy"}
        environment.update({name: value for name, value in os.environ.items() if name.endswith("SAN_OPTIONS")})
        self.process = subprocess.Popen(arguments, env=environment, stdin=subprocess.DEVNULL)
        try:
            found = subprocess.run(["xdotool", "search", "--sync", "--name", "^NUMIRAX$"], env={"DISPLAY": self.display},
                                   capture_output=True, text=True, timeout=20, check=True)
            self.window = found.stdout.split()[0]
            subprocess.run(["xdotool", "windowfocus", "--sync", self.window], env={"DISPLAY": self.display},
                           check=True, timeout=20)
        except BaseException:
            self.Close()
            raise

    def Grab(self):
        try:
            return xwd.grab(self.display, self.window)
        except subprocess.CalledProcessError:
            if self.process.poll() is None:
                raise
            raise AssertionError("the window closed: the program ended with status %d" % self.process.returncode)

    def Settled(self, timeout=10.0):
        """The picture once two grabs a frame or two apart agree: nothing is being drawn."""
        end, before = time.monotonic() + timeout, self.Grab()
        while time.monotonic() < end:
            time.sleep(0.04)
            now = self.Grab()
            if now._data == before._data:
                return now
            before = now
        raise AssertionError("the window never settled")

    def WaitUntil(self, test, what, mode=None, timeout=20.0):
        """Waits until `test(rows)` holds of the window's rows read in `mode` (or in every mode, one
        after the other); returns its result."""
        end = time.monotonic() + timeout
        while True:
            text = window_screen.WindowText(self.Grab())
            rows = (text.Text(mode) if mode else text.Any()).split("\n")
            result = test(rows)
            if result:
                return result
            if time.monotonic() > end:
                raise AssertionError("no %s; the window reads:\n%s" % (what, "\n".join(rows)))
            time.sleep(0.03)

    def WaitFor(self, text, mode=None, timeout=20.0):
        self.WaitUntil(lambda rows: text in "\n".join(rows), repr(text), mode, timeout)

    def Key(self, name):
        subprocess.run(["xdotool", "key", name], env={"DISPLAY": self.display}, check=True, timeout=10)

    def Type(self, character):
        subprocess.run(["xdotool", "type", character], env={"DISPLAY": self.display, "LC_ALL": "C.UTF-8"},
                       check=True, timeout=10)

    def Exit(self, timeout=20.0):
        code = self.process.wait(timeout=timeout)
        self.process = None
        return code

    def Ended(self, timeout=20.0):
        """The program ended with status 0."""
        code = self.Exit(timeout)
        assert code == 0, "the program ended with status %d" % code

    def Close(self):
        if self.process:
            self.process.kill()
            self.process.wait()
        self.server.terminate()
        self.server.wait()


class Player:
    """Types into the window, keeping its picture before each key and at each hint."""

    def __init__(self, window):
        self.window, self.keys, self.beforeKeys, self.hints = window, 0, {}, []

    def _Send(self, send, key):
        picture = self.window.Settled()
        self.keys += 1
        self.beforeKeys[self.keys] = picture
        send(key)

    def Press(self, *names):
        for name in names:
            self._Send(self.window.Key, name)

    def Type(self, text):
        for character in text:
            self._Send(self.window.Type, character)

    def Guess(self, number):
        window = self.window
        window.WaitUntil(lambda rows: rows[13].rstrip().endswith("?"), "the guess prompt", "640")
        self.Type(str(number))
        self.Press("Return")

        def Outcome(rows):
            return SideOf(rows[16]) or ("Voulez vous rejouer(o/n)" in "\n".join(rows) and "right")
        outcome = window.WaitUntil(Outcome, "a hint", "640")
        if outcome != "right":
            self.hints.append(window.Settled())
            window.WaitUntil(lambda rows: not rows[16].strip(), "the hint blanked", "640")
        return outcome


def Start(player, name):
    window = player.window
    window.WaitFor("Appuyez sur une touche pour commencer", "text")
    player.Press("a")
    window.WaitFor("Quitter", "text")
    player.Press("Return")
    window.WaitFor("quel est ton nom", "640")
    player.Type(name)
    player.Press("Return")
    window.WaitFor("A toi de jouer, " + name, "640")


def test_a_win_recorded_in_the_window_replays_the_same(program):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "win.numirax")
        window = Window([program, "--window", "--mute", "--record", path])
        player = Player(window)
        guesses = []
        try:
            Start(player, "Zoé")
            outcome = WinByHalving(lambda number: guesses.append(number) or player.Guess(number))
            assert outcome == "right", "halving did not win"
            player.Press("n")
            window.WaitFor("Quitter")
            player.Press("Up", "Return")
            window.WaitFor("M  E  R  C  I")
            player.Press("Return")
            window.Ended()
        finally:
            window.Close()
        blocks, keyBlocks = CheckWonRecord(program, path, guesses, player.keys, "in the window")
        for key, picture in player.beforeKeys.items():
            if key != player.keys:  # the farewell's address moves on while the key travels
                Check(picture, keyBlocks[key], "before key %d" % key)
        hintBlocks = [rows for heading, rows in blocks if heading.startswith("hint")]
        assert len(hintBlocks) == len(player.hints), "%d hints replayed, %d shown" % (len(hintBlocks), len(player.hints))
        for number, (rows, picture) in enumerate(zip(hintBlocks, player.hints), 1):
            Check(picture, rows, "hint %d" % number)


def test_a_run_cut_short_in_the_window_replays_in_the_terminal(program):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "cut.numirax")
        window = Window([program, "--window", "--mute", "--record", path])
        player = Player(window)
        try:
            Start(player, "Léa")
            player.Guess(500)
            window.WaitUntil(lambda rows: rows[13].rstrip().endswith("?"), "the next prompt", "640")
            last = window.Settled()
            window.process.send_signal(signal.SIGTERM)
            assert window.Exit() == -signal.SIGTERM, "not ended by the signal"
        finally:
            window.Close()
        assert os.listdir(folder) == ["cut.numirax"], "left behind: %s" % os.listdir(folder)
        verified = Verify(program, path)
        assert verified.returncode == 0, verified.stderr
        assert re.fullmatch(r"Léa : partie interrompue après 1 essai sur 10, nombre secret \d+\n", verified.stdout), \
            verified.stdout
        blocks = Replayed(path)
        Check(player.hints[0], [rows for heading, rows in blocks if heading.startswith("hint")][0], "the hint")
        Check(last, [rows for heading, rows in blocks if heading == "end"][0], "the end")

        # In a terminal: the window's hint, then its last screen, and the terminal given back.
        hint, ending = (window_screen.WindowText(picture).Text("640").split("\n") for picture in (player.hints[0], last))
        terminal = Terminal([program, "--replay", path, "--mute"])
        try:
            terminal.WaitUntil(lambda: SideOf(terminal.Lines()[16]), what="the hint", timeout=30)
            problem = Difference(hint, terminal.Lines())
            assert problem is None, "the terminal's hint differs from the window's: " + problem
            terminal.WaitUntil(lambda: Difference(ending, terminal.Lines()) is None, what="the window's last screen",
                               timeout=30)
            assert terminal.Exit(timeout=30) == 0
            CheckGivenBack(terminal, terminal.before)
        finally:
            terminal.Close()


def test_a_run_recorded_in_the_terminal_replays_in_the_window(program):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "cut.numirax")
        # The player stays a second at the last prompt, so that the window shows it that long.
        player = RecordCutShort(program, path, idle=1.0)
        window = Window([program, "--window", "--mute", "--replay", path])
        try:
            window.WaitFor("Appuyez sur une touche pour commencer", "text")
            for key in ("5", "x", "Return", "Down"):  # the viewer's keys are not the player's
                window.Key(key)
            window.WaitFor("A toi de jouer, Léa", "640", timeout=30)
            window.WaitUntil(lambda rows: SideOf(rows[16]), "the hint", "640", timeout=30)
            Check(window.Settled(), player.hints[0], "the hint")
            # The last screen is the last one read before the window closed.
            pictures = collections.deque(maxlen=3)
            while window.process.poll() is None:
                try:
                    pictures.append(window.Grab())
                except (subprocess.CalledProcessError, AssertionError):  # the window has gone
                    pass
                time.sleep(0.03)
            window.Ended()
            shown = [picture for picture in pictures if window_screen.WindowText(picture).Text("640").strip()]
            assert shown, "the window closed unread"
            Check(shown[-1], player.last, "the end")
        finally:
            window.Close()

        window = Window([program, "--window", "--mute", "--replay", path])
        try:
            window.WaitFor("Appuyez sur une touche pour commencer", "text")
            window.Key("Escape")
            window.Ended(timeout=5)
        finally:
            window.Close()


if __name__ == "__main__":
    Main()
