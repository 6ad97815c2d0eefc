"""Figures of the terminal host, measured in a pseudo-terminal in both colour depths side by
side (16 ANSI colours, and truecolor as most terminals announce today with COLORTERM): CPU
while idle and while animating (title, rules, options and farewell screens), keystroke-to-screen
latency, bytes written, CPU while the terminal takes no output, resident memory.

usage: /usr/bin/python3 bench/terminal.py build-directory-or-program [idle-seconds]
"""
import os
import select
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from pseudo_terminal import DOWN, ENTER, ESC, MarkMenuEntry, Terminal  # noqa: E402
from processes import CpuSeconds, ResidentKb  # noqa: E402

animatedSeconds = 10.0
stalledSeconds = 5.0
depths = (("16 colours", {}), ("truecolor", {"COLORTERM": "truecolor"}))
# Goals per animated screen: share of a core, and kilobytes written per second.
animatedGoal = (0.3, 5.0)


def Measure(terminal, seconds, reading=True):
    """CPU share, bytes written per second and frames per second over `seconds`; with `reading`
    off, nothing is read meanwhile, as with a terminal that stopped taking output."""
    pid = terminal.process.pid
    cpuBefore, bytesBefore, start = CpuSeconds(pid), len(terminal.received), time.monotonic()
    if reading:
        terminal.Pump(seconds)
    else:
        time.sleep(seconds)
    elapsed = time.monotonic() - start
    frames = terminal.received[bytesBefore:].count(b"\x1b[?2026h")
    return ((CpuSeconds(pid) - cpuBefore) / elapsed * 100, (len(terminal.received) - bytesBefore) / elapsed,
            frames / elapsed)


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


def LeaveRules(terminal):
    """Seconds from Esc on the animated rules page until the menu is on the screen."""
    sent = time.monotonic()
    os.write(terminal.master, ESC)
    while "Quitter" not in terminal.Text():
        ready, _, _ = select.select([terminal.master], [], [], 1.0)
        if ready:
            data = os.read(terminal.master, 65536)
            terminal.received += data
            terminal.stream.feed(data)
    return time.monotonic() - sent


def Run(program, environment, idleSeconds):
    """One pass through the screens in one colour depth; returns its figures by name."""
    figures = {}
    terminal = Terminal([program], rows=30, columns=80, environment=environment)
    try:
        terminal.WaitFor("Appuyez sur une touche pour commencer")
        figures["title"] = Measure(terminal, 5)
        terminal.Send(b" ")
        terminal.WaitFor("Quitter")
        terminal.Pump(0.5)
        figures["menu idle"] = Measure(terminal, idleSeconds)
        figures["latency"] = Latency(terminal, 50)

        MarkMenuEntry(terminal, "Régles")
        terminal.Send(ENTER)
        terminal.WaitFor("Computing process")
        terminal.Pump(0.5)
        figures["rules"] = Measure(terminal, animatedSeconds)
        figures["stalled"] = Measure(terminal, stalledSeconds, reading=False)
        terminal.Pump(1.0)
        figures["leave rules"] = [LeaveRules(terminal)]
        for _ in range(9):
            MarkMenuEntry(terminal, "Régles")
            terminal.Send(ENTER)
            terminal.WaitFor("Computing process")
            terminal.Pump(0.3)
            figures["leave rules"].append(LeaveRules(terminal))

        MarkMenuEntry(terminal, "options")
        terminal.Send(ENTER)
        terminal.WaitFor("difficulté")
        terminal.Pump(0.5)
        figures["options novice"] = Measure(terminal, animatedSeconds)
        terminal.Send(DOWN)
        terminal.Pump(0.5)
        figures["options moyen"] = Measure(terminal, animatedSeconds)
        terminal.Send(ENTER)

        MarkMenuEntry(terminal, "Quitter")
        terminal.Send(ENTER)
        terminal.WaitFor("CONTACTEZ MOI")
        terminal.Pump(0.5)
        figures["farewell"] = Measure(terminal, animatedSeconds)
        figures["rss"] = ResidentKb(terminal.process.pid)
        terminal.Send(ENTER)
        terminal.Exit()
    finally:
        terminal.Close()
    return figures


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else "build"
    if os.path.isdir(program):
        program = os.path.join(program, "numirax")
    idleSeconds = float(sys.argv[2]) if len(sys.argv) > 2 else 30.0
    runs = [(name, Run(program, environment, idleSeconds)) for name, environment in depths]

    def Row(label, cell, goal=""):
        print("%-18s" % label + "".join("%-28s" % cell(figures) for _, figures in runs) + goal)

    print("%-18s" % "" + "".join("%-28s" % name for name, _ in runs))
    Row("menu idle:", lambda f: "%.3f %%, %.0f bytes" % (f["menu idle"][0], f["menu idle"][1] * idleSeconds),
        "(goal: < 0.5 %%, 0 bytes over %.0f s)" % idleSeconds)
    for screen in ("title", "rules", "options novice", "options moyen", "farewell"):
        Row(screen + ":", lambda f, s=screen: "%.2f %%, %.1f KB/s, %.0f/s" % (f[s][0], f[s][1] / 1000, f[s][2]),
            "(frames a second; goal: < %.1f %% of a core, < %.0f KB/s)" % animatedGoal)
    Row("rules, stalled:", lambda f: "%.2f %%" % f["stalled"][0],
        "(terminal taking nothing for %.0f s)" % stalledSeconds)
    Row("arrow latency:", lambda f: "%.2f / %.2f ms" % (statistics.median(f["latency"]) * 1000,
                                                        max(f["latency"]) * 1000),
        "(median / worst of 50; goal: < 3 ms, < 15 ms)")
    Row("Esc on the rules:", lambda f: "%.1f / %.1f ms" % (statistics.median(f["leave rules"]) * 1000,
                                                           max(f["leave rules"]) * 1000),
        "(until the menu shows, median / worst of 10)")
    Row("resident memory:", lambda f: "%d KB" % f["rss"])
    worst = max(f[s][0] for _, f in runs for s in ("title", "rules", "options novice", "options moyen", "farewell"))
    rulesRate = max(f["rules"][1] for _, f in runs) / 1000
    print("worst animated screen: %.2f %% of a core (goal %.1f %%); rules page at most %.1f KB/s (goal %.0f)"
          % (worst, animatedGoal[0], rulesRate, animatedGoal[1]))


if __name__ == "__main__":
    main()
