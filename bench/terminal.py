"""Figures of the terminal host, measured in a pseudo-terminal: CPU while idle and while
animating, keystroke-to-screen latency, bytes written, resident memory.

usage: /usr/bin/python3 bench/terminal.py build-directory-or-program [idle-seconds]
"""
import os
import select
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from harness import DOWN, ENTER, UP, Terminal  # noqa: E402

ticks = os.sysconf("SC_CLK_TCK")


def CpuSeconds(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().split(") ")[1].split()
    return (int(fields[11]) + int(fields[12])) / ticks


def ResidentKb(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def Measure(terminal, seconds):
    """CPU share and bytes written per second over `seconds`."""
    pid = terminal.process.pid
    cpuBefore, bytesBefore, start = CpuSeconds(pid), len(terminal.received), time.monotonic()
    terminal.Pump(seconds)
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
    terminal = Terminal([program], rows=30, columns=80)
    try:
        terminal.WaitFor("Appuyez sur une touche pour commencer")
        titleCpu, titleRate = Measure(terminal, 5)
        terminal.Send(b" ")
        terminal.WaitFor("Quitter")
        terminal.Pump(0.5)
        idleCpu, idleRate = Measure(terminal, idleSeconds)
        idleBytes = idleRate * idleSeconds
        delays = Latency(terminal, 50)
        # 50 presses down a four-entry menu end on the third entry; the rules are just above.
        terminal.Send(UP, ENTER)
        terminal.Pump(1.0)
        assert "Quitter" not in terminal.Text() and "M  E  R  C  I" not in terminal.Text(), terminal.Text()
        rulesScreen = terminal.Text()
        rulesCpu, rulesRate = Measure(terminal, 10)
        rss = ResidentKb(terminal.process.pid)
    finally:
        terminal.Close()

    print("the screen measured as the rules screen:")
    print(rulesScreen)
    median, worst = statistics.median(delays) * 1000, max(delays) * 1000
    print("title animating:   %.2f %% of a core, %.0f bytes/s" % (titleCpu, titleRate))
    print("menu idle %.0f s:   %.3f %% of a core, %.0f bytes written (goal: < 0.5 %%, 0 bytes)"
          % (idleSeconds, idleCpu, idleBytes))
    print("rules screen:      %.2f %% of a core, %.1f KB/s (goal: < 3 %%, < 30 KB/s)"
          % (rulesCpu, rulesRate / 1000))
    print("arrow latency:     median %.2f ms, worst %.2f ms over %d presses (goal: < 3 ms, < 15 ms)"
          % (median, worst, len(delays)))
    print("resident memory:   %d KB" % rss)
    print("ratios to goals:   idle cpu %.2f, rules cpu %.2f, rules rate %.2f, median %.2f, worst %.2f"
          % (idleCpu / 0.5, rulesCpu / 3, rulesRate / 30000, median / 3, worst / 15))


if __name__ == "__main__":
    main()
