"""A flood of typed characters that no key carries, in a window on a virtual X display: xdotool
remaps a key for each, and back. The window keeps up: once the flood is over it is idle at once,
and its memory is where it was.

usage: test_window_flood.py PROGRAM [--sanitized]
(a sanitizer's allocator keeps what is freed: the memory is then not compared)
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from processes import CpuSeconds, ResidentKb, StartDisplay  # noqa: E402

CHARACTERS = 5000
GROWTH_KB = 3000


def main(program, sanitized):
    server, display = StartDisplay()
    environment = {"DISPLAY": display, "PATH": os.environ.get("PATH", "/usr/bin:/bin"), "SDL_AUDIODRIVER": "dummy"}
    for copied in ("LSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS"):
        if copied in os.environ:
            environment[copied] = os.environ[copied]
    game = subprocess.Popen([program, "--window", "--mute"], env=environment, stdin=subprocess.DEVNULL)
    try:
        subprocess.run(["xdotool", "search", "--sync", "--name", "^NUMIRAX$"], env={"DISPLAY": display},
                       capture_output=True, timeout=20, check=True)
        subprocess.run(["xdotool", "key", "space"], env={"DISPLAY": display}, check=True)
        time.sleep(2.0)  # the menu, idle
        before = ResidentKb(game.pid)
        with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt") as text:
            text.write("".join(chr(0x4E00 + i % 2000) for i in range(CHARACTERS)))
            text.flush()
            subprocess.run(["xdotool", "type", "--delay", "0", "--file", text.name],
                           env={"DISPLAY": display, "LC_ALL": "C.UTF-8"}, check=True, timeout=120)
        time.sleep(0.5)  # what the server still held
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
