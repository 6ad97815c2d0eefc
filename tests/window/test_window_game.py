"""The program in a window on a virtual X display: past the title, a whole game played by the
hints, then quit; the exit code is 0. The screen is read back with xwd and its 640 x 480 mode
read as text through the font tables the program is built with."""
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xwd  # noqa: E402
from halving import SideOf, WinByHalving  # noqa: E402
from processes import StartDisplay  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def Glyphs():
    """The 8 x 16 glyphs, as the tuple of their rows, to the byte they show."""
    with open(os.path.join(SOURCE, "host", "pixels", "FontTables.cpp")) as source:
        text = source.read()
    table = text[text.index("glyphs8x16[256][16]"):]
    rows = re.findall(r"\{((?:0x[0-9A-Fa-f]{2},?){16})\}", table)[:256]
    glyphs = {}
    for byte in [32] + list(range(256)):
        glyphs.setdefault(tuple(int(value, 16) for value in rows[byte].split(",")), byte)
    return glyphs


class Screen:
    def __init__(self, display, window):
        self.display, self.window, self.glyphs = display, window, Glyphs()
        self.picture = None

    def Grab(self):
        self.picture = xwd.grab(self.display, self.window)
        return self

    def Row(self, row):
        """Row `row` (from 1) of the 80 x 30 grid as text; a cell no glyph matches reads as '?',
        the cursor's block as a blank."""
        picture, out = self.picture, []
        if picture.width != 640 or picture.height != 480:
            return ""
        for column in range(80):
            bits = []
            for y in range(16):
                value = 0
                for x in range(8):
                    value = value << 1 | picture.lit(column * 8 + x, (row - 1) * 16 + y)
                bits.append(value)
            byte = self.glyphs.get(tuple(bits))
            out.append("?" if byte is None else " " if byte == 0xDB else bytes([byte]).decode("cp437"))
        return "".join(out)

    def Text(self):
        return "\n".join(self.Row(row) for row in range(1, 31))

    def WaitUntil(self, test, what, timeout=20.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            result = test(self.Grab())
            if result:
                return result
            time.sleep(0.05)
        path = os.path.join(tempfile.gettempdir(), "numirax-window-e2e.png")
        self.picture.write_png(path)
        raise AssertionError("no %s; the screen is in %s and reads:\n%s" % (what, path, self.Text()))


def Keys(display, *keys):
    subprocess.run(["xdotool", "key", "--delay", "60"] + list(keys), env={"DISPLAY": display}, check=True)


def Type(display, text):
    subprocess.run(["xdotool", "type", "--delay", "60", text], env={"DISPLAY": display, "LC_ALL": "C.UTF-8"}, check=True)


def Guess(display, screen, number):
    screen.WaitUntil(lambda s: s.Row(14).rstrip().endswith("?"), "the guess prompt")
    Type(display, str(number))
    Keys(display, "Return")

    def Outcome(s):
        side = SideOf(s.Row(17))
        if side:
            return side
        if "Voulez vous rejouer(o/n)" in s.Text():
            return "right"
        return None

    outcome = screen.WaitUntil(Outcome, "a hint")
    if outcome != "right":
        screen.WaitUntil(lambda s: not s.Row(17).strip(), "the hint blanked")
    return outcome


def CheckNoDisplay(program):
    """Without X11 or Wayland the window is refused in one line, with a non-zero status."""
    done = subprocess.run([program, "--window"], env={"PATH": os.environ.get("PATH", "/usr/bin:/bin")},
                          stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=20)
    assert done.returncode != 0, "exit code without a display"
    assert done.stdout == "" and done.stderr.count("\n") == 1 and "display" in done.stderr, repr(done.stderr)


def main(program):
    CheckNoDisplay(program)
    # 640 x 480: the window opens at that size and the 640 x 480 mode is shown pixel for pixel.
    server, display = StartDisplay("640x480x24")
    game = None
    try:
        environment = {"DISPLAY": display, "PATH": os.environ.get("PATH", "/usr/bin:/bin"), "SDL_AUDIODRIVER": "dummy"}
        environment.update({name: value for name, value in os.environ.items() if name.endswith("SAN_OPTIONS")})
        game = subprocess.Popen([program, "--window", "--mute"], env=environment, stdin=subprocess.DEVNULL)
        found = subprocess.run(["xdotool", "search", "--sync", "--name", "^NUMIRAX$"], env={"DISPLAY": display},
                               capture_output=True, text=True, timeout=20)
        window = found.stdout.split()[0]
        screen = Screen(display, window)
        # The title and the first menu are in the text mode, smoothed into the window: only
        # that something is shown is read there.
        screen.WaitUntil(lambda s: any(s.picture.lit(x, y) for y in range(0, 480, 4) for x in range(0, 640, 4)),
                         "the title")
        # The keys go to the window once it has the keyboard's focus. The menu is in the text
        # mode, which this reader does not read: Enter chooses "Jouer", its first entry.
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env={"DISPLAY": display}, check=True, timeout=20)
        Keys(display, "space", "Return")
        screen.WaitUntil(lambda s: "quel est ton nom" in s.Row(1), "the name prompt")
        # Accented letters come from the layout's text; Alt+X is a PC key of its own, whose
        # text SDL also sends and the window drops.
        Type(display, "Jér")
        Keys(display, "alt+x")
        Type(display, "ôme")
        Keys(display, "Return")
        screen.WaitUntil(lambda s: "A toi de jouer, Jérôme" in s.Text(), "the game")
        outcome = WinByHalving(lambda number: Guess(display, screen, number))
        assert outcome == "right", "the hints did not lead to the secret"
        Keys(display, "n")
        screen.WaitUntil(lambda s: "Quitter" in s.Text(), "the menu")
        Keys(display, "Up", "Return")
        screen.WaitUntil(lambda s: "M  E  R  C  I" in s.Text(), "the farewell")
        Keys(display, "Return")
        assert game.wait(timeout=20) == 0, "exit code"
        game = None
    finally:
        if game:
            game.kill()
            game.wait()
        server.terminate()
        server.wait()


if __name__ == "__main__":
    main(sys.argv[1])
    print("played to the end and quit")
