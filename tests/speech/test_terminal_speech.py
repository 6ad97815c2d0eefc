"""The terminal speaks: a whole game played by ear from what a stand-in for the speech service
heard, with the hidden cursor on the row last said all along (where terminal screen readers
look); and a service that hangs, or none, leaves the game answering keys at once."""
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from harness import DOWN, ENTER, ESC, UP, CheckGivenBack, MarkedEntry, Run, Terminal  # noqa: E402
from listening import ChooseEntry, Ear, Marked, Service, Spoken, WinByEar  # noqa: E402

KEYS = {"space": b" ", "enter": ENTER, "up": UP, "down": DOWN, "esc": ESC, "n": b"n"}


def CursorOn(terminal, line):
    """The hidden cursor stands at the start of a row that shows `line` (a menu entry heard as
    chosen: the row of that entry and its marker)."""
    terminal.Pump(0.05)
    cursor = terminal.screen.cursor
    row = terminal.Lines()[cursor.y]
    entry = Marked(line)
    shown = Spoken(row) if entry is None else Spoken(row).replace(" <", "")
    assert cursor.hidden, "the cursor is shown"
    assert cursor.x == 0 and (entry or line) in shown and (entry is None or "<" in row), \
        "the cursor is at %d,%d on %r, not on %r" % (
        cursor.y + 1, cursor.x + 1, row, line)
    return cursor.y


def test_a_game_by_ear_with_the_cursor_on_the_row_last_said(program):
    service = Service()
    terminal = Terminal([program, "--speak"], environment=service.Environment())
    ear = Ear(service, terminal.Pump)

    def press(key):
        terminal.Send(KEYS[key])

    try:
        CursorOn(terminal, ear.Until(lambda line: "Appuyez sur une touche pour commencer" in line, "the title"))
        press("space")
        ear.Until(lambda line: Marked(line) == "Jouer", "the menu")
        CursorOn(terminal, ear.Quiet(0.6))
        ChooseEntry(ear, press, "Régles", "down")
        CursorOn(terminal, ear.Quiet(0.6))

        # The rules page: its counters run on, the cursor stays on the row last said.
        press("enter")
        last = ear.Quiet(1.0)
        before = terminal.Text()
        row = CursorOn(terminal, last)
        for _ in range(12):
            terminal.Pump(0.1)
            assert terminal.screen.cursor.y == row and terminal.screen.cursor.x == 0, "the animation moved the cursor"
        assert terminal.Text() != before, "nothing moved on the rules page"
        CursorOn(terminal, last)

        press("esc")
        ear.Until(Marked, "the menu again")
        ChooseEntry(ear, press, "Jouer", "up")
        heardBefore = len(service.Entries())
        press("enter")

        def onPrompt():
            CursorOn(terminal, "?")

        WinByEar(ear, press, terminal.Type, "enter", onPrompt)
        # The game's screen begins anew: what was still said of the menu was cut short.
        entries = service.Entries()[heardBefore:]
        named = next(i for i, entry in enumerate(entries) if "quel est ton nom" in entry.get("speak", ""))
        assert {"cancel": True} in entries[:named], "the new screen did not interrupt the menu"

        ear.Until(lambda line: "rejouer" in line, "the question to play again")
        press("n")
        ear.Until(Marked, "the menu after the game")
        ChooseEntry(ear, press, "Quitter", "up")
        press("enter")
        ear.Until(lambda line: "MERCI" in line, "the farewell")
        press("enter")
        code = terminal.Exit()
        assert code == 0, "exit code %d: %r" % (code, bytes(terminal.received)[-600:])
        CheckGivenBack(terminal, terminal.before)
    finally:
        terminal.Close()
        service.Close()


def KeyAnswered(terminal, key, changed):
    """Seconds from `key` to the screen showing `changed()`."""
    sent = time.monotonic()
    terminal.Send(key, gap=0)
    terminal.WaitUntil(changed, timeout=5, what="the key's answer")
    return time.monotonic() - sent


def test_without_an_answering_service_the_game_plays_on_at_once(program):
    for hang in (True, False):
        service = Service(hang=hang)
        environment = service.Environment()
        if not hang:  # nothing listens there
            environment["SPEECHD_ADDRESS"] = "unix_socket:" + service.socket + ".none"
        terminal = Terminal([program, "--speak"], environment=environment)
        try:
            terminal.WaitFor("Appuyez sur une touche pour commencer")
            terminal.Send(b" ")
            terminal.WaitFor("Quitter")
            # Long enough on the menu for its entries to have been said, or tried to be.
            terminal.Pump(1.0)
            slowest = 0.0
            for key in (DOWN, DOWN, UP, UP, DOWN, UP):
                before = MarkedEntry(terminal)
                slowest = max(slowest, KeyAnswered(terminal, key, lambda: MarkedEntry(terminal) != before))
            assert slowest < 0.2, "a key took %.3f s (hung service: %s)" % (slowest, hang)
            if hang:
                assert {"connect": True} in service.Entries(), "the program never reached the service"
            assert service.Heard() == []
            terminal.Send(UP, ENTER)
            terminal.WaitFor("M  E  R  C  I")
            terminal.Send(ENTER)
            started = time.monotonic()
            code = terminal.Exit()
            assert code == 0, "exit code %d: %r" % (code, bytes(terminal.received)[-600:])
            assert time.monotonic() - started < 1.0, "the end waited for the service"
            CheckGivenBack(terminal, terminal.before)
        finally:
            terminal.Close()
            service.Close()


if __name__ == "__main__":
    Run([test_a_game_by_ear_with_the_cursor_on_the_row_last_said,
         test_without_an_answering_service_the_game_plays_on_at_once])
