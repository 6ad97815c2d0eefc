"""Figures of the terminal host, measured in a pseudo-terminal: CPU while idle and while
animating (title, rules and options screens), keystroke-to-screen latency, bytes written,
CPU while the terminal takes no output, resident memory.

usage: /usr/bin/python3 bench/terminal.py build-directory-or-program [idle-seconds]
"""
import os
import select
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from pseudo_terminal import DOWN, ENTER, ESC, UP, CpuSeconds, MarkMenuEntry, Terminal  # noqa: E402

animatedSeconds = 10.0
stalledSeconds = 5.0


def ResidentKb(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def Measure(terminal, seconds, reading=True):
    """CPU share and bytes written per second over `seconds`; with `reading` off, nothing is
    read meanwhile, as with a terminal that stopped taking output."""
    pid = terminal.process.pid
    cpuBefore, bytesBefore, start = CpuSeconds(pid), len(terminal.received), time.monotonic()
    if reading:
        terminal.Pump(seconds)
    else:
        time.sleep(seconds)
    elapsed = time.monotonic() - start
    return (CpuSeconds(pid) - cpuBefore) / elapsed * 100, (len(terminal.received) - bytesBefore) / elapsed


def Latency(terminal, presses):
    """Seconds from writing an arrow key until the first byte of the redrawn screen."""
    delays = []
    for _ in range(presses):
        terminal.Pump(0.15)
        sent = time.monotonic()
        os.write(terminal.master, DOWN)
        ready, _, _ = select.select([terminal.master], [], [], 1.0)
        delays.append(time.monotonic() - sent)
        if ready:
            terminal.stream.feed(os.read(terminal.master, 65536))
    return delays


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else "build"
    if os.path.isdir(program):
        program = os.path.join(program, "numirax")
    idleSeconds = float(sys.argv[2]) if len(sys.argv) > 2 else 30.0
    figures = {}
    terminal = Terminal([program], rows=30, columns=80)
    try:
        terminal.WaitFor("Appuyez sur une touche pour commencer")
        figures["title"] = Measure(terminal, 5)
        terminal.Send(b" ")
        terminal.WaitFor("Quitter")
        terminal.Pump(0.5)
        idleCpu, idleRate = Measure(terminal, idleSeconds)
        delays = Latency(terminal, 50)

        MarkMenuEntry(terminal, "Régles")
        terminal.Send(ENTER)
        terminal.WaitFor("Computing process")
        terminal.Pump(0.5)
        figures["rules"] = Measure(terminal, animatedSeconds)
        figures["stalled"] = Measure(terminal, stalledSeconds, reading=False)
        terminal.Pump(1.0)
        terminal.Send(ESC)

        MarkMenuEntry(terminal, "options")
        terminal.Send(ENTER)
        terminal.WaitFor("difficulté")
        terminal.Pump(0.5)
        figures["options novice"] = Measure(terminal, animatedSeconds)
        terminal.Send(DOWN)
        terminal.Pump(0.5)
        figures["options moyen"] = Measure(terminal, animatedSeconds)
        rss = ResidentKb(terminal.process.pid)
    finally:
        terminal.Close()

    median, worst = statistics.median(delays) * 1000, max(delays) * 1000
    print("title animating:   %.2f %% of a core, %.0f bytes/s" % figures["title"])
    print("menu idle %.0f s:   %.3f %% of a core, %.0f bytes written (goal: < 0.5 %%, 0 bytes)"
          % (idleSeconds, idleCpu, idleRate * idleSeconds))
    for screen in ("rules", "options novice", "options moyen"):
        cpu, rate = figures[screen]
        print("%-18s %.2f %% of a core, %.1f KB/s (goal: < 0.5 %%, < 10 KB/s)" % (screen + ":", cpu, rate / 1000))
    print("rules, stalled:    %.2f %% of a core while the terminal takes nothing for %.0f s"
          % (figures["stalled"][0], stalledSeconds))
    print("arrow latency:     median %.2f ms, worst %.2f ms over %d presses (goal: < 3 ms, < 15 ms)"
          % (median, worst, len(delays)))
    print("resident memory:   %d KB" % rss)


if __name__ == "__main__":
    main()
