"""The screens that redraw on every pass still show it on the terminal, however few frames it
is sent: the options marker of rows 12 and 15 flickers (seen drawn and erased), and the rules
screen's numbers keep changing."""
import time

from harness import DOWN, ENTER, ESC, MarkMenuEntry, PassTitle, Run, Terminal


def Sightings(terminal, look, seconds=3.0):
    """The set of values `look` gave on the screens read over `seconds`."""
    seen = set()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        terminal.Pump(0.005)
        seen.add(look())
    return seen


def Open(entry, shows, program):
    """The program in a terminal of the text grid's size, on the screen of menu `entry`."""
    terminal = Terminal([program], rows=25)
    PassTitle(terminal)
    MarkMenuEntry(terminal, entry)
    terminal.Send(ENTER)
    terminal.WaitFor(shows)
    return terminal


def test_options_marker_flickers(program):
    terminal = Open("options", "difficulté", program)
    try:
        marker = {row: (lambda row=row: terminal.Lines()[row - 1][39]) for row in (12, 15)}
        for row in (12, 15):
            terminal.Send(DOWN)
            terminal.WaitUntil(lambda: terminal.Lines()[8][39] == " ", what="the marker leaving row 9")
            assert Sightings(terminal, marker[row]) == {"<", " "}, "the marker of row %d does not flicker" % row
    finally:
        terminal.Close()


def test_rules_numbers_keep_changing(program):
    terminal = Open("Régles", "Computing process", program)
    try:
        numbers = Sightings(terminal, lambda: terminal.Lines()[14][28:55], 1.0)
        assert len(numbers) > 10, numbers
        terminal.Send(ESC)
        terminal.WaitFor("Quitter")
    finally:
        terminal.Close()


if __name__ == "__main__":
    Run()
