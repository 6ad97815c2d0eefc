"""Standard input from a pipe gives the keys; a redirected standard output gets the report."""
import os
import subprocess
import tempfile
import time

from harness import CheckGivenBack, Run, Terminal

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


if __name__ == "__main__":
    Run([test_piped_keys_end_with_the_report, test_piped_keys_play_on_the_terminal_screen, test_no_terminal_at_all])
