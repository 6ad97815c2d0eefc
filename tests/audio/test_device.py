"""The real program's sound, heard through SDL's disk driver (a file of samples written in real
time) or through no device at all, in a pseudo-terminal.

usage: test_device.py PROGRAM [CHECK...]
"""
import array
import os
import signal
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from harness import CheckGivenBack, DOWN, UP, MarkedEntry, PassTitle, QuitAndCheck, Run, Terminal  # noqa: E402
from processes import Threads  # noqa: E402

RATE = 48000  # the disk driver has no rate of its own and takes the one asked for
TIMER_HZ = 1193180
TONE_TICKS = 262
SILENCE_TICKS = 37
CDE = (1047, 1175, 1319)


def SamplesOfTicks(ticks):
    return (ticks * 2048 * RATE * 2 + TIMER_HZ) // (2 * TIMER_HZ)


def Started(program, scratch, environment, *arguments):
    """The program with its standard error kept apart, in `scratch`/err."""
    command = ["/bin/sh", "-c", 'exec "$0" "$@" 2>"%s/err"' % scratch, program, *arguments]
    return Terminal(command, environment=environment)


def DiskDriver(scratch):
    return {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": os.path.join(scratch, "sound.raw")}


def NoDevice():
    # ALSA with no configuration has no device at all, and says so on standard error.
    return {"SDL_AUDIODRIVER": "alsa", "ALSA_CONFIG_PATH": "/dev/null"}


def Recording(scratch):
    samples = array.array("h")
    with open(os.path.join(scratch, "sound.raw"), "rb") as recorded:
        samples.frombytes(recorded.read())
    return samples


def Tones(samples):
    """(first sample, length, pitch counted from rising zero crossings) of each stretch of sound;
    stretches closer than 2 ms count as one."""
    gap = RATE // 500
    tones, i = [], 0
    while i < len(samples):
        if samples[i] == 0:
            i += 1
            continue
        first, zeros, j = i, 0, i
        while j < len(samples) and zeros < gap:
            zeros = zeros + 1 if samples[j] == 0 else 0
            j += 1
        last = j - zeros
        crossings = [k for k in range(first + 1, last) if samples[k - 1] < 0 <= samples[k]]
        pitch = (len(crossings) - 1) * RATE / (crossings[-1] - crossings[0]) if len(crossings) > 2 else 0
        tones.append((first, last - first, pitch))
        i = j
    return tones


def NameColour(terminal):
    """The colour the title's flashing name is drawn in (its N), wherever the grid stands."""
    for row, line in enumerate(terminal.Lines()):
        if "N   U   M" in line:
            cell = terminal.screen.buffer[row][line.index("N   U   M")]
            return cell.fg, cell.bold
    return None


def SecondTitlePass(terminal):
    """Waits for the title's name to change colour: a pass, and its tune, are over. (Each pass
    draws it in a colour drawn at random: the same one twice running only now and then.)"""
    terminal.WaitFor("N   U   M   I   R   A   X")
    first = NameColour(terminal)
    terminal.WaitUntil(lambda: NameColour(terminal) != first, timeout=20, what="a second pass of the title")


def StandardError(scratch):
    with open(os.path.join(scratch, "err"), "rb") as err:
        return err.read()


def test_title_tune_is_heard_in_order_and_the_device_closes_after_it(program):
    with tempfile.TemporaryDirectory() as scratch:
        terminal = Started(program, scratch, DiskDriver(scratch))
        try:
            terminal.WaitFor("Appuyez sur une touche pour commencer")
            # Two passes of the tune, and the third begun.
            terminal.WaitUntil(lambda: os.path.exists(os.path.join(scratch, "sound.raw")) and
                               len(Tones(Recording(scratch))) > 6, timeout=20, what="two passes of the tune")
            PassTitle(terminal)
            # The tune plays out, then the device closes: the audio thread goes away.
            terminal.WaitUntil(lambda: Threads(terminal.process.pid) == 1, timeout=5, what="the device closed")
            size = os.path.getsize(os.path.join(scratch, "sound.raw"))
            # The menu, idle and then answering keys, opens no device and writes no sound.
            for key, entry in ((DOWN, "Régles"), (UP, "Jouer")):
                terminal.Send(key)
                terminal.WaitUntil(lambda: MarkedEntry(terminal) == entry, what="the marker on " + entry)
            assert Threads(terminal.process.pid) == 1
            assert os.path.getsize(os.path.join(scratch, "sound.raw")) == size, "the idle menu writes sound"
            QuitAndCheck(terminal, DOWN, DOWN, DOWN)
        finally:
            terminal.Close()
        assert StandardError(scratch) == b""
        tones = Tones(Recording(scratch))
        assert len(tones) >= 6, tones
        step = SamplesOfTicks(TONE_TICKS + SILENCE_TICKS)
        for index, (first, length, pitch) in enumerate(tones[:6]):
            wanted = TIMER_HZ / (TIMER_HZ // CDE[index % 3])
            assert abs(pitch / wanted - 1) < 0.001, "tone %d at %.2f Hz, not %.2f: %s" % (index, pitch, wanted, tones)
            assert abs(length - SamplesOfTicks(TONE_TICKS)) <= RATE // 1000, "tone %d lasts %d: %s" % (index, length, tones)
            # The passes follow one another: every note starts one note after the one before.
            assert abs(first - tones[0][0] - index * step) <= RATE // 1000, "tone %d starts at %d: %s" % (index, first, tones)


def test_no_device_plays_on_silently_and_writes_only_the_screen(program):
    with tempfile.TemporaryDirectory() as scratch:
        terminal = Started(program, scratch, NoDevice())
        try:
            SecondTitlePass(terminal)  # the first pass's tune asked for the device
            PassTitle(terminal)
            terminal.WaitUntil(lambda: Threads(terminal.process.pid) == 1, timeout=5, what="no thread left")
            QuitAndCheck(terminal, DOWN, DOWN, DOWN)
            assert b"ALSA" not in bytes(terminal.received)
        finally:
            terminal.Close()
        assert StandardError(scratch) == b"", StandardError(scratch)


def test_muted_never_opens_the_device(program):
    for arguments, environment in ((["--mute"], {}), ([], {"NUMIRAX_MUTE": "1"})):
        with tempfile.TemporaryDirectory() as scratch:
            terminal = Started(program, scratch, dict(DiskDriver(scratch), **environment), *arguments)
            try:
                SecondTitlePass(terminal)  # the first pass's tune would have asked for the device
                assert Threads(terminal.process.pid) == 1, "%s %s" % (arguments, environment)
                PassTitle(terminal)
                QuitAndCheck(terminal, DOWN, DOWN, DOWN)
            finally:
                terminal.Close()
            assert not os.path.exists(os.path.join(scratch, "sound.raw")), "%s %s" % (arguments, environment)


# While the device plays, the ends by signal still give the terminal back.
def test_signals_while_sounding_give_the_terminal_back(program):
    for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT, signal.SIGSEGV):
        with tempfile.TemporaryDirectory() as scratch:
            terminal = Terminal([program], environment=DiskDriver(scratch))
            try:
                terminal.WaitFor("Appuyez sur une touche pour commencer")
                terminal.WaitUntil(lambda: Threads(terminal.process.pid) > 1, timeout=5, what="the device open")
                os.kill(terminal.process.pid, number)
                code = terminal.Exit()
                # A sanitizer build reports a fault itself and exits; the terminal is given back first.
                assert code == -number or (number == signal.SIGSEGV and code > 0), "ended with %d by %d" % (code, number)
                CheckGivenBack(terminal, terminal.before)
            finally:
                terminal.Close()


if __name__ == "__main__":
    Run([test_title_tune_is_heard_in_order_and_the_device_closes_after_it,
         test_no_device_plays_on_silently_and_writes_only_the_screen, test_muted_never_opens_the_device,
         test_signals_while_sounding_give_the_terminal_back])
