"""What the keeping checks share: a player in a pseudo-terminal who keeps the screens seen
before each key and at each hint, the headless replay's screens (the record_frames program),
--verify, and the command line that names record_frames."""
import os
import signal
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from harness import ENTER, CheckGivenBack, LargeLetters, Run, Terminal  # noqa: E402
from halving import SideOf  # noqa: E402

frames = None  # the record_frames program


def Replayed(path):
    """What a headless replay shows: the screens before each key, the hints, and the last."""
    done = subprocess.run([frames, path], capture_output=True, text=True)
    assert done.returncode == 0, "the headless replay left the record's road: " + done.stderr
    blocks, heading, rows = [], None, []
    for line in done.stdout.split("\n"):
        if line.startswith("@ "):
            if heading:
                blocks.append((heading, rows))
            heading, rows = line[2:], []
        else:
            rows.append(line)
    blocks.append((heading, rows[:-1] if rows and rows[-1] == "" else rows))
    return blocks


def Shown(rows):
    return [row.rstrip() for row in rows if row.strip()]


def Verify(program, path):
    return subprocess.run([program, "--verify", path], capture_output=True, text=True, timeout=60)


class Player:
    """Types into the terminal, keeping the screen seen before each key and at each hint."""

    def __init__(self, terminal):
        self.terminal, self.keys, self.beforeKeys, self.hints = terminal, 0, {}, []

    def Press(self, *keys):
        for key in keys:
            self.terminal.Pump(0.1)
            self.keys += 1
            self.beforeKeys[self.keys] = self.terminal.Lines()
            self.terminal.Send(key)

    def Guess(self, number):
        terminal = self.terminal
        terminal.WaitUntil(lambda: LargeLetters(terminal) or terminal.Lines()[13].rstrip().endswith("?"),
                           what="the guess prompt")
        self.Press(*[digit.encode() for digit in str(number)], ENTER)
        outcome = terminal.WaitUntil(lambda: SideOf(terminal.Lines()[16]) or LargeLetters(terminal), what="a hint")
        if outcome in ("below", "above"):
            terminal.Pump(0.1)  # the whole hint drawn: it stays for most of a second
            self.hints.append(terminal.Lines())
            terminal.WaitUntil(lambda: not terminal.Lines()[16].strip(), what="the hint blanked")
        return outcome


def CheckWonRecord(program, path, guesses, keys, where):
    """A won game's record: one line under 300 characters, which --verify states as Zoé's win in
    `guesses`, and whose headless replay got all `keys`. Returns the replay's blocks and its
    screens before each key, by the key's number."""
    with open(path) as kept:
        line = kept.read()
    assert line.endswith("\n") and line.count("\n") == 1, "not one line: %r" % line
    assert len(line) - 1 < 300, "a won game takes %d characters" % (len(line) - 1)
    print("won game %s in %d guesses: %d characters" % (where, len(guesses), len(line) - 1))

    verified = Verify(program, path)
    assert verified.returncode == 0, verified.stderr
    expected = "Zoé : gagné en %d essai%s sur 10, nombre secret %d\n" % (
        len(guesses), "s" if len(guesses) > 1 else "", guesses[-1])
    assert verified.stdout == expected, "--verify says %r, not %r" % (verified.stdout, expected)

    blocks = Replayed(path)
    keyBlocks = {int(heading.split()[1]): rows for heading, rows in blocks if heading.startswith("key")}
    assert sorted(keyBlocks) == list(range(1, keys + 1)), "the replay got %d keys of %d" % (len(keyBlocks), keys)
    return blocks, keyBlocks


def Start(player, name):
    terminal = player.terminal
    terminal.WaitFor("Appuyez sur une touche pour commencer")
    player.Press(b"a")
    terminal.WaitFor("Quitter")
    player.Press(ENTER)
    terminal.WaitFor("quel est ton nom")
    player.Press(*[c.encode() for c in name], ENTER)
    terminal.WaitFor("A toi de jouer, " + name)


def RecordCutShort(program, path, guess=500, idle=0.0):
    """A game with one guess, ended by SIGTERM once its hint has gone and the player has stayed
    `idle` seconds at the next prompt; the player keeps that last screen too."""
    terminal = Terminal([program, "--record", path])
    player = Player(terminal)
    try:
        Start(player, "Léa")
        player.Guess(guess)
        terminal.WaitUntil(lambda: terminal.Lines()[13].rstrip().endswith("?"), what="the next prompt")
        terminal.Pump(idle)
        player.last = terminal.Lines()
        terminal.process.send_signal(signal.SIGTERM)
        assert terminal.Exit() == -signal.SIGTERM, "not ended by the signal"
        CheckGivenBack(terminal, terminal.before)
    finally:
        terminal.Close()
    return player


def Main():
    """PROGRAM [--sanitized] RECORD_FRAMES CHECK...: keeps record_frames' path and runs the checks."""
    global frames
    if len(sys.argv) > 2 and sys.argv[1] != "--list":
        at = next(i for i in range(2, len(sys.argv)) if sys.argv[i] != "--sanitized")
        frames = os.path.abspath(sys.argv.pop(at))
    Run()
