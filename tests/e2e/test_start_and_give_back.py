"""The program takes the terminal, shows its title and menu, and gives everything back."""
import errno
import os
import signal
import termios
import time

import harness
from harness import (CheckGivenBack, DOWN, ENTER, EndAfterBreak, PassTitle, ProcessState, QuitAndCheck, Run, Settings,
                     Skipped, Terminal, UP)


def test_normal_end(program):
    terminal = Terminal([program])
    try:
        PassTitle(terminal)
        QuitAndCheck(terminal, DOWN, DOWN, DOWN)
    finally:
        terminal.Close()


# The line settings the game plays under. The terminal starts with each of them on, as an oddly
# set up one may be; left on, each would do what its line says.
PLAYING_SETTINGS = [  # (field of tcgetattr, flag that must be off, what it would do)
    (3, termios.ICANON, "keys held back until Enter"),
    (3, termios.ECHO, "typed keys echoed over the screen"),
    (3, termios.ISIG, "Ctrl+C, Ctrl+Z and Ctrl+\\ made signals"),
    (3, termios.IEXTEN, "Ctrl+V taken as literal-next; iuclc applied"),
    (0, termios.IXON, "Ctrl+S freezing the screen, Ctrl+S and Ctrl+Q taken"),
    (0, termios.IXOFF, "Ctrl+S and Ctrl+Q sent to the screen"),
    (0, termios.ICRNL, "Enter arriving as Ctrl+Enter"),
    (0, termios.INLCR, "Ctrl+Enter arriving as Enter"),
    (0, termios.IGNCR, "Enter lost"),
    (0, termios.ISTRIP, "every key's eighth bit lost (é in UTF-8 typed as C)"),
    (0, termios.IUCLC, "capitals typed as small letters"),
    (0, termios.PARMRK, "the byte 255 doubled"),
    (1, termios.OPOST, "the screen's bytes translated (olcuc: capitals only)"),
]
ODD_START = ["icanon", "echo", "isig", "iexten", "ixon", "ixoff", "icrnl", "inlcr", "igncr", "istrip", "iuclc",
             "parmrk", "opost", "olcuc", "min", "0", "time", "5"]


def test_line_settings_while_playing(program):
    terminal = Terminal([program], stty=ODD_START)
    try:
        # Read before the screen is: a translated one would not read as a screen.
        end = time.monotonic() + 20
        while Settings(terminal) == terminal.before:
            assert time.monotonic() < end and terminal.process.poll() is None, "the terminal was not taken"
            time.sleep(0.01)
        with open(terminal.slaveName) as slave:
            playing = termios.tcgetattr(slave)
        left = [what for field, flag, what in PLAYING_SETTINGS if playing[field] & flag]
        assert not left, "left on: " + "; ".join(left)
        # Each read gives the keys that have come, as soon as one has.
        assert (playing[6][termios.VMIN], playing[6][termios.VTIME]) == (1, 0), playing[6]
        PassTitle(terminal)
        QuitAndCheck(terminal, UP)  # the odd settings back exactly
    finally:
        terminal.Close()


# Keys the terminal's line discipline would otherwise act on, and the code page 437 picture each
# is shown as when typed into a line.
TYPED_CONTROL_KEYS = [(b"\x13", "‼"), (b"\x11", "◄"), (b"\x16", "▬"), (b"\x1a", "→"), (b"\x0f", "☼"),
                      (b"\x04", "♦"), (b"\x17", "↨"), (b"\x19", "↓"), ("é".encode(), "é")]


def test_control_keys_reach_the_game_as_characters(program):
    terminal = Terminal([program])
    try:
        # Ctrl+C, Ctrl+Z, Ctrl+\ (Ctrl+Break), Ctrl+S, Ctrl+Q and Ctrl+V stop nothing: the menu
        # ignores them.
        PassTitle(terminal, b"x")
        terminal.Send(b"\x03", b"\x1a", b"\x1c", b"\x13", b"\x11", b"\x16", UP, gap=0.1)
        terminal.WaitUntil(lambda: [line for line in terminal.Lines() if "<" in line and "Quitter" in line],
                           what="the marker on Quitter")
        assert terminal.process.poll() is None
        # Typed into the name, each shows as its picture, one at a time: a key the terminal kept
        # (Ctrl+S freezing its output until Ctrl+Q) would hold the line back.
        terminal.Send(DOWN, ENTER)
        terminal.WaitFor("quel est ton nom")
        typed = "quel est ton nom  "
        for key, picture in TYPED_CONTROL_KEYS:
            terminal.Send(key)
            typed += picture
            terminal.WaitUntil(lambda: terminal.Lines()[0].startswith(typed), 5.0, "%r typed as %s" % (key, picture))
        terminal.Send(b"\x1c")  # Ctrl+Break stops the line
        terminal.WaitFor(typed[-3:] + "*Rupture*")
        EndAfterBreak(terminal)
    finally:
        terminal.Close()


def test_terminate_hangup_quit_and_crash(program):
    for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT, signal.SIGSEGV, signal.SIGABRT):
        terminal = Terminal([program])
        try:
            terminal.WaitFor("Appuyez sur une touche pour commencer")
            os.kill(terminal.process.pid, number)
            code = terminal.Exit()
            # A sanitizer build reports a fault itself and exits; the terminal is given back first.
            crash = number in (signal.SIGSEGV, signal.SIGABRT)
            assert code == -number or (crash and code > 0), "ended with %d by %d" % (code, number)
            CheckGivenBack(terminal, terminal.before)
        finally:
            terminal.Close()


def test_dumb_terminal_gets_one_plain_line(program):
    terminal = Terminal([program], environment={"TERM": "dumb"})
    try:
        assert terminal.Exit() == 1
        lines = terminal.received.decode("utf-8").strip().splitlines()
        assert len(lines) == 1 and "TERM=dumb" in lines[0], terminal.received
        assert b"\x1b" not in terminal.received, terminal.received
        assert Settings(terminal) == terminal.before, "terminal settings changed"
    finally:
        terminal.Close()


def test_too_few_file_descriptors_say_why_and_end(program):
    # With no descriptor to spare for its own hold on the terminal the game could neither draw
    # nor take the keys: it says why in one line and ends, and the terminal is as it was. The
    # standard streams take three of the limit; the screen, when standard output is redirected,
    # comes from /dev/tty.
    if harness.sanitized:
        raise Skipped("the sanitizers' own checks need descriptors of their own")
    for limit in (4, 5):
        for redirection in ("", "> /dev/null", "< /dev/null"):
            how = "--nofile=%d %s" % (limit, redirection)
            terminal = Terminal(["/bin/sh", "-c", "exec prlimit --nofile=%d %s %s" % (limit, program, redirection)])
            try:
                assert terminal.Exit(timeout=10) == 1, how
                lines = terminal.received.decode("utf-8").strip().splitlines()
                assert len(lines) == 1 and lines[0].startswith("numirax: "), (how, terminal.received)
                assert os.strerror(errno.EMFILE) in lines[0], (how, lines[0])
                assert Settings(terminal) == terminal.before, how + ": terminal settings changed"
            finally:
                terminal.Close()


def test_signals_ignored_at_start_stay_ignored(program):
    # As under `trap '' INT`, `nohup` or `cmd &` in a shell without job control.
    terminal = Terminal(["/bin/sh", "-c", "trap '' INT QUIT HUP; exec %s" % program])
    try:
        terminal.WaitFor("Appuyez sur une touche pour commencer")
        for number in (signal.SIGINT, signal.SIGQUIT, signal.SIGHUP):
            os.kill(terminal.process.pid, number)
        terminal.Pump(0.3)
        assert terminal.process.poll() is None, "ended by an ignored signal"
        assert b"\x1b[?1049l" not in terminal.received, "gave the screen back and went on"
        PassTitle(terminal)
        QuitAndCheck(terminal, UP)
    finally:
        terminal.Close()


def test_hangup_ends_even_with_hangup_ignored(program):
    terminal = Terminal(["/bin/sh", "-c", "trap '' HUP; exec %s" % program])
    try:
        PassTitle(terminal)
        os.close(terminal.master)
        terminal.master = -1
        end = time.monotonic() + 10
        while terminal.process.poll() is None:
            assert time.monotonic() < end, "still running after the terminal hung up"
            time.sleep(0.02)
    finally:
        terminal.Close()


def test_stop_gives_back_and_continue_redraws(program):
    # Under a shell with job control, so that the stop really stops and `fg` continues it, once
    # the shell has read a line.
    terminal = Terminal(["/bin/bash", "--norc", "-c", "set -m; %s; stty -g > /dev/null; read -r; fg" % program])
    try:
        terminal.WaitFor("Appuyez sur une touche pour commencer")
        terminal.Send(b" ")
        terminal.WaitFor("Quitter")
        children = open("/proc/%d/task/%d/children" % (terminal.process.pid, terminal.process.pid)).read().split()
        game = int(children[0])
        before = len(terminal.received)
        os.kill(game, signal.SIGTSTP)
        terminal.WaitUntil(lambda: b"\x1b[?1049l" in terminal.received[before:], what="the screen given back")
        terminal.WaitUntil(lambda: ProcessState(game) == "T", what="the game stopped")
        assert not terminal.screen.cursor.hidden
        resumed = len(terminal.received)
        terminal.Send(b"\n")
        terminal.WaitUntil(lambda: b"\x1b[30H\x1b[2K" in terminal.received[resumed:], what="a full redraw")
        terminal.WaitFor("Quitter")
        terminal.Send(UP, ENTER)
        terminal.WaitFor("M  E  R  C  I")
        terminal.Send(ENTER)
        terminal.Exit()
        CheckGivenBack(terminal, terminal.before)
    finally:
        terminal.Close()


if __name__ == "__main__":
    Run()
