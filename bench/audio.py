"""Figures of the sound, measured on the real program in a pseudo-terminal: CPU of the title
screen with its tune heard through SDL's disk driver (samples written to a file at the pace of
a real device), muted and with no device; then CPU, bytes and threads of the idle menu once the
tune has played out, beside the same muted. CPU is counted in nanoseconds per thread.

usage: /usr/bin/python3 bench/audio.py build-directory-or-program [idle-seconds]
"""
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from harness import Terminal  # noqa: E402
from processes import CpuSeconds, Threads  # noqa: E402


def Size(path):
    return os.path.getsize(path) if os.path.exists(path) else 0


def Measure(terminal, seconds, soundFile):
    """CPU share, screen bytes and sound bytes over `seconds`."""
    pid = terminal.process.pid
    cpu, screen, sound, start = CpuSeconds(pid), len(terminal.received), Size(soundFile), time.monotonic()
    terminal.Pump(seconds)
    elapsed = time.monotonic() - start
    return ((CpuSeconds(pid) - cpu) / elapsed * 100, len(terminal.received) - screen, Size(soundFile) - sound)


def Run(program, environment, soundFile, titleSeconds, idleSeconds, arguments=()):
    terminal = Terminal([program, *arguments], environment=environment)
    try:
        terminal.WaitFor("Appuyez sur une touche pour commencer")
        title = Measure(terminal, titleSeconds, soundFile)
        if not idleSeconds:
            return title, None
        terminal.Send(b" ")
        terminal.WaitFor("Quitter")
        terminal.WaitUntil(lambda: Threads(terminal.process.pid) == 1, timeout=5, what="the device closed")
        terminal.Pump(0.5)
        idle = Measure(terminal, idleSeconds, soundFile) + (Threads(terminal.process.pid),)
        return title, idle
    finally:
        terminal.Close()


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else "build"
    if os.path.isdir(program):
        program = os.path.join(program, "numirax")
    idleSeconds = float(sys.argv[2]) if len(sys.argv) > 2 else 30.0
    titleSeconds = 9.0  # six passes of the tune
    with tempfile.TemporaryDirectory() as scratch:
        soundFile = os.path.join(scratch, "sound.raw")
        disk = {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": soundFile}
        heard, idle = Run(program, disk, soundFile, titleSeconds, idleSeconds)
        muted, mutedIdle = Run(program, disk, soundFile + ".muted", titleSeconds, idleSeconds, ["--mute"])
        none, _ = Run(program, {"SDL_AUDIODRIVER": "alsa", "ALSA_CONFIG_PATH": "/dev/null"}, soundFile, titleSeconds, 0)

    print("title, sound on (disk driver): %.2f %% of a core, %.0f KB of samples in %.0f s (goal: < 1 %%)"
          % (heard[0], heard[2] / 1000, titleSeconds))
    print("title, --mute:                 %.2f %% of a core" % muted[0])
    print("title, no device:              %.2f %% of a core" % none[0])
    print("menu idle %.0f s after the tune: %.3f %% of a core, %d bytes to the screen, %d bytes of samples, "
          "%d thread (goal: 0.00 %%, 0 bytes)" % (idleSeconds, idle[0], idle[1], idle[2], idle[3]))
    print("menu idle %.0f s, --mute:        %.3f %% of a core, %d bytes to the screen" % (idleSeconds, *mutedIdle[:2]))


if __name__ == "__main__":
    main()
