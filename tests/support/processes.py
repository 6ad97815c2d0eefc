"""What /proc says of a running program: shared by the tests and the benchmarks."""
import os
import subprocess


def CpuSeconds(pid):
    """Time on a CPU of every thread alive now, to the nanosecond (the clock ticks of
    /proc/PID/stat are too coarse for a figure of a few tenths of a per cent)."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as stat:
                total += int(stat.read().split()[0])
        except OSError:
            pass  # ended meanwhile
    return total / 1e9


def ResidentKb(pid):
    """Resident memory, in kilobytes."""
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def Threads(pid):
    return len(os.listdir("/proc/%d/task" % pid))


def StartDisplay(size="640x480x24"):
    """A virtual X display of `size` (WIDTHxHEIGHTxDEPTH) on a number of its own choosing: the
    server and the display's name. Windows on it open at its size when they fit no other."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-noreset", "-nolisten", "tcp", "-screen", "0", size],
                              pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as answer:
        number = answer.readline().strip()
    if not number:
        server.kill()
        server.wait()
        raise AssertionError("Xvfb did not start")
    return server, ":" + number
