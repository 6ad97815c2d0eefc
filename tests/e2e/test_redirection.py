"""Standard input from a pipe gives the keys; a redirected standard output gets the report."""
import os
import signal
import subprocess
import tempfile
import time

from harness import CheckGivenBack, Children, ProcessState, Run, Settings, Terminal

report = "Entrée hors des limites du fichier dans module NUMIRAX  à l'adresse "


def CheckReport(text):
    lines = [line for line in text.replace("\r", "").split("\n") if line]
    assert len(lines) == 1 and lines[0].startswith(report), repr(text)
    address = lines[0][len(report):]
    assert len(address) == 9 and address[4] == ":", address
    int(address[:4], 16), int(address[5:], 16)


def RunPiped(program, keys, shows=None):
    """Runs the program with `keys` piped in and standard output to a file, waiting for the
    screen to show `shows`; returns the terminal's received text and the file."""
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "out")
        terminal = Terminal(["/bin/sh", "-c", "printf '%s' | %s > %s" % (keys, program, out)])
        try:
            if shows:
                terminal.WaitFor(shows)
            assert terminal.Exit(timeout=60) == 0
            CheckGivenBack(terminal, terminal.before)
            with open(out, encoding="utf-8") as f:
                return terminal.received.decode("utf-8", "replace"), f.read()
        finally:
            terminal.Close()


def test_piped_keys_end_with_the_report(program):
    received, out = RunPiped(program, "\\r\\r")
    CheckReport(out)
    assert "\x1b[2J" in received, "the screen was not drawn on the terminal"


def test_piped_keys_play_on_the_terminal_screen(program):
    # The name and a guess come from the pipe; the screen is still drawn on the terminal. The
    # input then runs out at a key poll, which is a normal end: no report.
    received, out = RunPiped(program, "\\r\\rJean\\r500\\r", shows="A toi de jouer, Jean")
    assert out == "", repr(out)


def test_no_terminal_at_all(program):
    # No controlling terminal: nothing is drawn and the game does not wait in real time.
    started = time.monotonic()
    result = subprocess.run([program], input=b"\r\r", capture_output=True, start_new_session=True, timeout=60)
    assert result.returncode == 0
    CheckReport(result.stdout.decode("utf-8"))
    assert time.monotonic() - started < 5, "waited in real time without a screen"


def test_silent_input_pipe_leaves_the_terminal_served(program):
    # Standard input is a pipe that sends nothing, so the game waits on it; the terminal's own
    # service goes on meanwhile: a resize redraws, a stop gives the terminal back, fg takes it
    # again. Under a shell with job control, so that the stop really stops the job; the shell
    # continues it once it has read a line.
    terminal = Terminal(["/bin/bash", "--norc", "-c", "set -m; sleep 60 | %s; read -r; fg" % program], rows=25)
    try:
        terminal.WaitFor("Appuyez sur une touche pour commencer")
        game = terminal.WaitUntil(lambda: [child for child in Children(terminal.process.pid)
                                           if open("/proc/%d/comm" % child).read().strip() == "numirax"],
                                  what="the game's process")[0]
        fullRedraw = b"\x1b[30H\x1b[2K"  # every row of the new size erased
        resized = len(terminal.received)
        terminal.Resize(30, 80)
        terminal.WaitUntil(lambda: fullRedraw in terminal.received[resized:], what="a redraw after the resize")
        stopped = len(terminal.received)
        os.killpg(os.getpgid(game), signal.SIGTSTP)
        terminal.WaitUntil(lambda: b"\x1b[?1049l" in terminal.received[stopped:], what="the screen given back")
        terminal.WaitUntil(lambda: ProcessState(game) == "T", what="the game stopped")
        terminal.Send(b"\n")
        terminal.WaitUntil(lambda: b"\x1b[?1049h" in terminal.received[stopped:], what="the screen taken after fg")
        terminal.WaitUntil(lambda: fullRedraw in terminal.received[stopped:], what="a redraw after fg")
        assert Settings(terminal) != terminal.before, "the terminal was not taken again"
    finally:
        terminal.Close()


def test_closed_standard_streams_are_held_by_dev_null(program):
    # Closed, a standard stream's number would go to the next file opened: the terminal, on
    # which the report would then be written. (A closed standard input ends the run at once.)
    for closed, fd in ((">&-", 1), ("2>&-", 2)):
        terminal = Terminal(["/bin/sh", "-c", "exec %s %s" % (program, closed)])
        try:
            terminal.WaitFor("Appuyez sur une touche pour commencer")
            held = os.readlink("/proc/%d/fd/%d" % (terminal.process.pid, fd))
            assert held == "/dev/null", "standard stream %d is %s after %s" % (fd, held, closed)
        finally:
            terminal.Close()


if __name__ == "__main__":
    Run()
