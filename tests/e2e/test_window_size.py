"""A window too small for the screen is asked to grow (CSI 8 ; rows ; columns t) and is put back
to its own size at every end; a terminal that does not grow keeps the message."""
import os
import re
import signal

from harness import CheckGivenBack, DOWN, ENTER, GuessOnes, MarkMenuEntry, PassTitle, ProcessState, Run, Terminal, UP

REQUEST = re.compile(rb"\x1b\[8;(\d+);(\d+)t")
SMALL = (24, 80)  # xterm's default


def Requests(terminal, since=0):
    return [(int(rows), int(columns)) for rows, columns in REQUEST.findall(bytes(terminal.received[since:]))]


def Grow(terminal):
    """Acts as a terminal that honours the request; returns the size asked for."""
    size = terminal.WaitUntil(lambda: (Requests(terminal) or [None])[0], what="a size request")
    terminal.Resize(*size)
    return size


def RestoreTail(terminal):
    received = bytes(terminal.received)
    return received[received.rfind(b"\x1b[?1049h"):]


def SizeBack(terminal):
    """The size the restore asked for, just before the player's screen came back."""
    tail = RestoreTail(terminal)
    restore = tail[tail.rfind(b"\x18"):]
    assert restore.find(b"\x1b[8;") < restore.find(b"\x1b[?1049l"), "size asked after the screen came back"
    return Requests(terminal, len(terminal.received) - len(restore))


def test_small_window_grows_and_gets_its_size_back_at_every_end(program):
    for end in ("Quitter", signal.SIGTERM, signal.SIGSEGV):
        terminal = Terminal([program], rows=SMALL[0], columns=SMALL[1])
        try:
            rows, columns = Grow(terminal)
            assert rows > SMALL[0] and columns == SMALL[1], (rows, columns)
            terminal.WaitFor("Appuyez sur une touche pour commencer")
            assert "Agrandissez" not in terminal.Text()
            if end == "Quitter":
                PassTitle(terminal)
                terminal.Send(UP, ENTER)
                terminal.WaitFor("M  E  R  C  I")
                terminal.Send(ENTER)
                assert terminal.Exit() == 0
            else:
                os.kill(terminal.process.pid, end)
                code = terminal.Exit()
                assert code == -end or (end == signal.SIGSEGV and code > 0), code
            assert SizeBack(terminal) == [SMALL], "end by %s: %r" % (end, RestoreTail(terminal))
            CheckGivenBack(terminal, terminal.before)
        finally:
            terminal.Close()


def test_window_that_does_not_grow_keeps_the_message(program):
    terminal = Terminal([program], rows=SMALL[0], columns=SMALL[1])
    try:
        terminal.WaitFor("Agrandissez la fenêtre")
        terminal.Pump(1.0)  # the title's tune and redraws meanwhile
        assert len(Requests(terminal)) == 1, "asked again: %r" % Requests(terminal)
        # The player enlarges it by hand: the game goes on, and the size chosen stays at the end.
        terminal.Resize(30, 100)
        PassTitle(terminal)
        terminal.Send(UP, ENTER)
        terminal.WaitFor("M  E  R  C  I")
        terminal.Send(ENTER)
        assert terminal.Exit() == 0
        assert SizeBack(terminal) == [], "the player's size was undone"
        CheckGivenBack(terminal, terminal.before)
    finally:
        terminal.Close()


def test_large_letters_ask_for_two_columns_a_cell(program):
    # The 40-column screens draw each cell two terminal columns wide: a window the player makes
    # too small while one is shown is asked for 80 columns again.
    terminal = Terminal([program])
    try:
        PassTitle(terminal)
        MarkMenuEntry(terminal, "options")
        terminal.Send(ENTER)
        terminal.WaitFor("difficulté")
        terminal.Send(DOWN, DOWN)
        terminal.WaitFor("vous causez aux ordinateurs")
        terminal.Send(ENTER)  # five tries
        terminal.WaitFor("Quitter")
        terminal.Send(ENTER)
        terminal.WaitFor("quel est ton nom")
        terminal.Send(ENTER)
        GuessOnes(terminal)  # the large letters of the loss, or of the win
        shrunk = len(terminal.received)
        terminal.Resize(24, 70)
        asked = terminal.WaitUntil(lambda: Requests(terminal, shrunk), what="a size request")
        assert asked[0] == (25, 80), "asked for %r on a screen of 25 x 40 cells" % asked
    finally:
        terminal.Close()


def test_stop_shrinks_back_and_continue_grows_again(program):
    # Under a shell with job control, so that the stop really stops and `fg` continues it, once
    # the shell has read a line.
    terminal = Terminal(["/bin/bash", "--norc", "-c", "set -m; %s; stty -g > /dev/null; read -r; fg" % program],
                        rows=SMALL[0], columns=SMALL[1])
    try:
        asked = Grow(terminal)
        PassTitle(terminal)
        game = int(open("/proc/%d/task/%d/children" % (terminal.process.pid, terminal.process.pid)).read().split()[0])
        before = len(terminal.received)
        os.kill(game, signal.SIGTSTP)
        terminal.WaitUntil(lambda: b"\x1b[?1049l" in terminal.received[before:], what="the screen given back")
        assert Requests(terminal, before) == [SMALL]
        terminal.Resize(*SMALL)  # as the terminal does on that request
        terminal.WaitUntil(lambda: ProcessState(game) == "T", what="the game stopped")
        resumed = len(terminal.received)
        terminal.Send(b"\n")
        terminal.WaitUntil(lambda: Requests(terminal, resumed), what="a size request after the continue")
        assert Requests(terminal, resumed) == [asked]
        terminal.Resize(*asked)
        terminal.WaitFor("Quitter")
        terminal.Send(UP, ENTER)
        terminal.WaitFor("M  E  R  C  I")
        terminal.Send(ENTER)
        terminal.Exit()
        assert SizeBack(terminal) == [SMALL]
    finally:
        terminal.Close()


if __name__ == "__main__":
    Run()
