"""The program keeps a run: recorded in a pseudo-terminal with --record, it replays headless
with the same screens before every key and at every hint, --verify states its outcome, --cast
writes an asciicast whose output ends on the run's last screen, --replay shows it in a terminal
(the viewer's keys do nothing but Esc, which stops it), a run ended by SIGTERM is kept up to
there, and damaged records are refused with their reason.
Usage: test_keeping.py PROGRAM RECORD_FRAMES CHECK"""
import json
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from keeping import CheckWonRecord, Main, Player, RecordCutShort, Replayed, Shown, Start, Verify  # noqa: E402
from harness import ENTER, ESC, UP, CheckGivenBack, PassTitle, Terminal  # noqa: E402
from halving import SideOf, WinByHalving  # noqa: E402


def test_a_win_recorded_in_the_terminal_replays_the_same(program):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "win.numirax")
        terminal = Terminal([program, "--record", path])
        player = Player(terminal)
        guesses = []
        try:
            Start(player, "Zoé")
            outcome = WinByHalving(lambda number: guesses.append(number) or player.Guess(number))
            assert outcome == "right", "halving did not win"
            terminal.WaitFor("Voulez vous rejouer(o/n)", timeout=30)
            player.Press(b"n")
            terminal.WaitFor("Quitter")
            player.Press(UP, ENTER)
            terminal.WaitFor("M  E  R  C  I")
            player.Press(ENTER)
            assert terminal.Exit() == 0
            CheckGivenBack(terminal, terminal.before)
        finally:
            terminal.Close()
        # The headless replay shows what the terminal showed, before every key and at every hint.
        blocks, keyBlocks = CheckWonRecord(program, path, guesses, player.keys, "in the terminal")
        for key, lines in player.beforeKeys.items():
            if key == player.keys:  # the farewell's address moves on while the key travels
                continue
            assert Shown(keyBlocks[key]) == Shown(lines), "before key %d the replay shows\n%s\nnot\n%s" % (
                key, "\n".join(keyBlocks[key]), "\n".join(lines))
        hintBlocks = [rows for heading, rows in blocks if heading.startswith("hint")]
        assert len(hintBlocks) == len(player.hints), "%d hints replayed, %d shown" % (len(hintBlocks), len(player.hints))
        for replayed, lines in zip(hintBlocks, player.hints):
            assert Shown(replayed) == Shown(lines), "a hint replayed as\n%s\nnot\n%s" % (
                "\n".join(replayed), "\n".join(lines))

        # The asciicast: version 2, times that never go back, and the run's last screen at its end.
        cast = os.path.join(folder, "win.cast")
        done = subprocess.run([program, "--replay", path, "--cast", cast], capture_output=True, timeout=60)
        assert done.returncode == 0, done.stderr
        with open(cast, encoding="utf-8") as source:
            header = json.loads(source.readline())
            events = [json.loads(event) for event in source]
        assert header["version"] == 2 and header["width"] == 80 and header["height"] == 30, header
        times = [event[0] for event in events]
        assert times == sorted(times) and all(event[1] == "o" for event in events)
        assert times[-1] > 10, "the cast lasts %.1f s" % times[-1]
        import pyte
        screen = pyte.Screen(80, 30)
        stream = pyte.Stream(screen)
        for event in events:
            stream.feed(event[2])
        ending = [rows for heading, rows in blocks if heading == "end"][0]
        assert Shown(screen.display) == Shown(ending), "the cast ends on\n%s\nnot\n%s" % (
            "\n".join(screen.display), "\n".join(ending))


def test_a_run_ended_by_sigterm_is_kept_up_to_there(program):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "cut.numirax")
        player = RecordCutShort(program, path)
        assert os.listdir(folder) == ["cut.numirax"], "left behind: %s" % os.listdir(folder)
        verified = Verify(program, path)
        assert verified.returncode == 0, verified.stderr
        assert re.fullmatch(r"Léa : partie interrompue après 1 essai sur 10, nombre secret \d+\n", verified.stdout), \
            verified.stdout
        blocks = Replayed(path)
        ending = [rows for heading, rows in blocks if heading == "end"][0]
        assert "Essais restants 9" in "\n".join(ending), "the replay stops elsewhere:\n" + "\n".join(ending)
        assert Shown([rows for heading, rows in blocks if heading.startswith("hint")][0]) == Shown(player.hints[0])


def test_a_replay_in_the_terminal_shows_the_run_and_esc_stops_it(program):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "cut.numirax")
        player = RecordCutShort(program, path)
        with open(path) as kept:
            link = "http://127.0.0.1:8000/#partie=" + kept.read().strip()
        for argument in (path, link):
            terminal = Terminal([program, "--replay", argument, "--mute"])
            try:
                terminal.WaitFor("Appuyez sur une touche pour commencer")
                terminal.Send(b"5", b"x", ENTER)  # the viewer's keys are not the player's
                terminal.WaitFor("A toi de jouer, Léa", timeout=30)
                assert "5x" not in terminal.Text()
                terminal.WaitUntil(lambda: SideOf(terminal.Lines()[16]), what="the hint", timeout=30)
                assert Shown(terminal.Lines()) == Shown(player.hints[0]), "the replay's hint screen differs"
                assert terminal.Exit(timeout=30) == 0  # the record's end, where the run was cut
                CheckGivenBack(terminal, terminal.before)
            finally:
                terminal.Close()
        terminal = Terminal([program, "--replay", path, "--mute"])
        try:
            terminal.WaitFor("Appuyez sur une touche pour commencer")
            terminal.Send(ESC)
            assert terminal.Exit(timeout=5) == 0
            CheckGivenBack(terminal, terminal.before)
        finally:
            terminal.Close()


def test_damaged_records_are_refused_with_their_reason(program):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "short.numirax")
        terminal = Terminal([program, "--record", path])
        try:
            PassTitle(terminal)
            terminal.Send(UP, ENTER)
            terminal.WaitFor("M  E  R  C  I")
            terminal.Send(ENTER)
            assert terminal.Exit() == 0
        finally:
            terminal.Close()
        with open(path) as kept:
            line = kept.read().strip()
        assert Verify(program, path).returncode == 0
        damaged = os.path.join(folder, "damaged")

        def Refusal(text):
            with open(damaged, "w") as out:
                out.write(text)
            done = Verify(program, damaged)
            assert done.returncode == 2 and done.stdout == "", "%r: status %d, %r" % (text, done.returncode, done.stdout)
            assert done.stderr.count("\n") == 1 and done.stderr.startswith("Enregistrement refusé : "), done.stderr
            return done.stderr.strip()

        for at in range(len(line)):
            changed = line[:at] + chr(ord(line[at]) ^ 1) + line[at + 1:]
            reason = Refusal(changed)
            if at >= 2:
                assert reason.endswith("il est abîmé."), "character %d: %s" % (at, reason)
        for length in range(1, len(line)):
            assert Refusal(line[:length]).endswith("coupé avant sa fin."), length
        assert "version" in Refusal("7" + line[1:])
        assert Refusal("") == Refusal("bonjour") == "Enregistrement refusé : ce n’est pas un enregistrement de partie."


if __name__ == "__main__":
    Main()
