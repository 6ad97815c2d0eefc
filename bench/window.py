"""Figures of the window host on a virtual X display: the program's CPU on the idle menu (goal
below 0.1 % of a core) and its threads; on the animated screens (the title with its tune, the
name prompt's blinking cursor, the rules page's changing numbers; goal below 0.5 %, as in the
terminal); and the time from a changed frame to the window showing it at 960 x 720 and
1920 x 1440 (goals below 1 ms and 3 ms).

usage: /usr/bin/python3 bench/window.py build-directory [idle-seconds]
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from processes import CpuSeconds, StartDisplay  # noqa: E402

idleSeconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0


def Share(pid, seconds):
    """The share of a core `pid` takes over the next `seconds`, in per cent."""
    before, start = CpuSeconds(pid), time.monotonic()
    time.sleep(seconds)
    return (CpuSeconds(pid) - before) / (time.monotonic() - start) * 100


def Keys(display, *keys):
    subprocess.run(["xdotool", "key", "--delay", "100"] + list(keys), env={"DISPLAY": display}, check=True)


def Started(program, environment, display, *arguments):
    game = subprocess.Popen([program, "--window"] + list(arguments), env=environment, stdin=subprocess.DEVNULL)
    subprocess.run(["xdotool", "search", "--sync", "--name", "^NUMIRAX$"], env={"DISPLAY": display},
                   capture_output=True, timeout=20)
    time.sleep(1.0)
    return game


def main(build):
    program = os.path.join(build, "numirax")
    frameBench = os.path.join(build, "bench", "window_frame_bench")
    server, display = StartDisplay("2048x1536x24")
    environment = {"DISPLAY": display, "PATH": os.environ.get("PATH", "/usr/bin:/bin"), "SDL_AUDIODRIVER": "dummy"}
    figures = []
    # With sound (SDL's dummy device): the title's tune, then the idle menu and the name prompt.
    game = Started(program, environment, display)
    try:
        figures.append(("title with its tune", Share(game.pid, idleSeconds)))
        Keys(display, "space")
        time.sleep(2.0)  # the menu is drawn
        idle = Share(game.pid, idleSeconds)
        threads = len(os.listdir("/proc/%d/task" % game.pid))
        print("idle menu in a 960 x 720 window: %.3f %% of a core over %.0f s (goal below 0.1 %%), %d thread(s)"
              % (idle, idleSeconds, threads))
        Keys(display, "Return")  # Jouer: the name prompt
        time.sleep(1.5)
        figures.append(("name prompt", Share(game.pid, idleSeconds)))
    finally:
        game.terminate()
        game.wait()
    game = Started(program, environment, display, "--mute")
    try:
        Keys(display, "space")
        time.sleep(2.0)
        Keys(display, "Down", "Return")  # Régles
        time.sleep(1.5)
        figures.append(("rules page", Share(game.pid, idleSeconds)))
    finally:
        game.terminate()
        game.wait()
    for screen, share in figures:
        print("%-20s %.3f %% of a core over %.0f s (goal below 0.5 %%)" % (screen + ":", share, idleSeconds))
    try:
        for size in ((960, 720), (1920, 1440)):
            for session in ("menu", "hint"):  # the text mode's tall pixels; the 640 x 480 mode
                subprocess.run([frameBench, str(size[0]), str(size[1]), session], env=environment, check=True)
    finally:
        server.terminate()
        server.wait()


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "build")
