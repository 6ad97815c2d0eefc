"""The window on a virtual X display shows exactly the pixel renderer's picture through the
scaler, in each mode, at whole-number and other scales, whether the whole window was drawn or
only the cells that changed. The X server's own copy is read with xwd, so whatever lies between
the scaled picture and the screen (the texture, the window's surface, the partial updates) is
checked with its real colours."""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xwd  # noqa: E402
from processes import StartDisplay  # noqa: E402

CASES = [  # width, height, session: the screens each mode ends on
    (960, 720, "menu"),    # 720 x 400 text, 1.33 x 1.8
    (960, 720, "hint"),    # 640 x 480, 1.5
    (960, 720, "win"),     # 320 x 200, 3 x 3.6
    (1280, 960, "hint"),   # 640 x 480, twice: nearest
    (1280, 960, "win"),    # 320 x 200, 4 x 4.8
    (1600, 1200, "win"),   # 320 x 200, 5 x 6: nearest
    (1000, 720, "menu"),   # bars at the sides
]


def Differences(shown, expected, width):
    """How many pixels differ, and the first few of them with both colours."""
    wrong = [i for i in range(0, len(expected), 3) if shown[i:i + 3] != expected[i:i + 3]]
    return len(wrong), [((i // 3) % width, (i // 3) // width, tuple(shown[i:i + 3]), tuple(expected[i:i + 3]))
                        for i in wrong[:5]]


def Show(program, display, width, height, session, path, expected_path, check_screen):
    shower = subprocess.Popen([program, str(width), str(height), session, path, expected_path],
                              env=dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy"),
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        answer = shower.stdout.readline().split()
        assert answer and answer[0] == "ready", "%s %s at %dx%d did not show" % (session, path, width, height)
        window = int(answer[1])
        picture = xwd.grab(display, window)
        assert (picture.width, picture.height) == (width, height), (picture.width, picture.height)
        with open(expected_path, "rb") as source:
            expected = source.read()
        count, first = Differences(picture.rgb(), expected, width)
        if count:
            where = os.path.join(tempfile.gettempdir(), "numirax-window-%s-%dx%d-%s.png" % (session, width, height, path))
            picture.write_png(where)
        assert count == 0, "%s %s at %dx%d: %d pixels differ (x, y, shown, expected): %s; the window is in %s" % (
            session, path, width, height, count, first, where)
        if check_screen:
            # The whole screen, as xwd reads it in its other pixel layout, shows the same.
            geometry = subprocess.run(["xwininfo", "-id", str(window)], env={"DISPLAY": display}, check=True,
                                      capture_output=True, text=True).stdout
            left = int(geometry.split("Absolute upper-left X:")[1].split()[0])
            top = int(geometry.split("Absolute upper-left Y:")[1].split()[0])
            screen = xwd.grab(display)
            for y in range(0, height, 7):
                for x in range(0, width, 3):
                    assert screen.pixel(left + x, top + y) == picture.pixel(x, y), ("screen", x, y)
        shower.stdin.close()
        assert shower.wait(timeout=20) == 0, "exit code"
        shower = None
    finally:
        if shower:
            shower.kill()
            shower.wait()


def main(program):
    server, display = StartDisplay("1600x1200x24")
    try:
        with tempfile.TemporaryDirectory() as scratch:
            expected_path = os.path.join(scratch, "expected.rgb")
            for number, (width, height, session) in enumerate(CASES):
                for path in ("whole", "partial"):
                    Show(program, display, width, height, session, path, expected_path, number == 0 and path == "whole")
    finally:
        server.terminate()
        server.wait()


if __name__ == "__main__":
    main(sys.argv[1])
    print("every mode shown exactly, drawn whole and by damage")
