"""The program takes the terminal, shows its title and menu, and gives everything back."""
import os
import signal
import time

from harness import CheckGivenBack, DOWN, ENTER, PassTitle, ProcessState, QuitAndCheck, Run, Settings, Terminal, UP


def test_normal_end(program):
    terminal = Terminal([program])
    try:
        PassTitle(terminal)
        QuitAndCheck(terminal, DOWN, DOWN, DOWN)
    finally:
        terminal.Close()


def test_control_keys_reach_the_game_as_characters(program):
    # Ctrl+C, Ctrl+Z, Ctrl+S, Ctrl+Q and Ctrl+V stop nothing: the menu ignores them.
    terminal = Terminal([program])
    try:
        PassTitle(terminal, b"x")
        terminal.Send(b"\x03", b"\x1a", b"\x13", b"\x11", b"\x16", UP, gap=0.1)
        marked = terminal.WaitUntil(lambda: [line for line in terminal.Lines() if "<" in line and "Quitter" in line],
                                    what="the marker on Quitter")
        assert marked
        assert terminal.process.poll() is None
        QuitAndCheck(terminal)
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
