"""A flood of typed characters that no key carries, in a window on a virtual X display: xdotool
remaps a key for each, and back. The window keeps up: once a key typed after the flood has
moved the menu's marker, it is idle at once, and its memory is where it was.

usage: test_window_flood.py PROGRAM [--sanitized]
(a sanitizer's allocator keeps what is freed: the memory is then not compared)
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import window_screen  # noqa: E402
from processes import CpuSeconds, ResidentKb, StartDisplay  # noqa: E402

CHARACTERS = 5000
GROWTH_KB = 3000


def WaitForMenu(display, window, unlike=None, timeout=60.0):
    """The menu's text once it shows, and differs from `unlike` if given."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        text = window_screen.Grab(display, window).Text("text")
        if "Quitter" in text and text != unlike:
            return text
        time.sleep(0.05)
    raise AssertionError("no menu%s" % (" changed" if unlike else ""))


def main(program, sanitized):
    server, display = StartDisplay("1024x768x24")  # a window of 960 x 720, whose text mode reads back
    environment = {"DISPLAY": display, "PATH": os.environ.get("PATH", "/usr/bin:/bin"), "SDL_AUDIODRIVER": "dummy"}
    for copied in ("LSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS"):
        if copied in os.environ:
            environment[copied] = os.environ[copied]
    game = subprocess.Popen([program, "--window", "--mute"], env=environment, stdin=subprocess.DEVNULL)
    try:
        found = subprocess.run(["xdotool", "search", "--sync", "--name", "^NUMIRAX$"], env={"DISPLAY": display},
                               capture_output=True, text=True, timeout=20, check=True)
        window = found.stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env={"DISPLAY": display}, check=True, timeout=20)
        subprocess.run(["xdotool", "key", "space"], env={"DISPLAY": display}, check=True)
        menu = WaitForMenu(display, window)
        before = ResidentKb(game.pid)
        with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt") as text:
            text.write("".join(chr(0x4E00 + i % 2000) for i in range(CHARACTERS)))
            text.flush()
            subprocess.run(["xdotool", "type", "--delay", "0", "--file", text.name],
                           env={"DISPLAY": display, "LC_ALL": "C.UTF-8"}, check=True, timeout=120)
        # A key after the flood: once the menu's marker has moved, the window has taken all of it.
        subprocess.run(["xdotool", "key", "Down"], env={"DISPLAY": display}, check=True)
        WaitForMenu(display, window, unlike=menu)
        cpu, start = CpuSeconds(game.pid), time.monotonic()
        time.sleep(2.0)
        share = (CpuSeconds(game.pid) - cpu) / (time.monotonic() - start)
        grown = ResidentKb(game.pid) - before
        assert game.poll() is None, "the window ended"
        assert share < 0.1, "%.0f %% of a core after the flood" % (share * 100)
        assert sanitized or grown < GROWTH_KB, "%d KB more after the flood" % grown
    finally:
        game.terminate()
        game.wait()
        server.terminate()
        server.wait()
    print("ok   a flood of %d characters: idle after it, %+d KB" % (CHARACTERS, grown))


if __name__ == "__main__":
    main(sys.argv[1], "--sanitized" in sys.argv[2:])
