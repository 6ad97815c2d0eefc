"""The program in a pseudo-terminal, for the page's tests to set beside the page: prints JSON.
  terminal_game.py record PROGRAM FILE   plays a game won by halving with --record FILE, then quits:
                                          {"beforeKeys": [rows before each key], "hints": [rows at each hint]}
  terminal_game.py replay PROGRAM FILE   --replay FILE to its end: {"status": N, "hints": [rows at each hint],
                                          "ending": rows}, read off its output at the record's times"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from harness import ENTER, UP, LargeLetters, Terminal  # noqa: E402
from halving import SideOf, WinByHalving  # noqa: E402


def HintShown(terminal):
    lines = terminal.Lines()
    return "Essais restants" in lines[2] and SideOf(lines[16])


def Record(program, path):
    terminal = Terminal([program, "--record", path, "--mute"])
    beforeKeys, hints = [], []

    def Press(*keys):
        for key in keys:
            terminal.Pump(0.1)
            beforeKeys.append(terminal.Lines())
            terminal.Send(key)

    def Guess(number):
        terminal.WaitUntil(lambda: LargeLetters(terminal) or terminal.Lines()[13].rstrip().endswith("?"),
                           what="the guess prompt")
        Press(*[digit.encode() for digit in str(number)], ENTER)
        outcome = terminal.WaitUntil(lambda: HintShown(terminal) or LargeLetters(terminal), what="a hint")
        if outcome in ("below", "above"):
            terminal.Pump(0.1)  # the whole hint drawn: it stays for most of a second
            hints.append(terminal.Lines())
            terminal.WaitUntil(lambda: not terminal.Lines()[16].strip(), what="the hint blanked")
        return outcome

    try:
        terminal.WaitFor("Appuyez sur une touche pour commencer")
        Press(b"a")
        terminal.WaitFor("Quitter")
        Press(ENTER)
        terminal.WaitFor("quel est ton nom")
        Press(*[c.encode() for c in "Zoé"], ENTER)
        assert WinByHalving(Guess) == "right", "halving did not win"
        terminal.WaitFor("Voulez vous rejouer(o/n)", timeout=30)
        Press(b"n")
        terminal.WaitFor("Quitter")
        Press(UP, ENTER)
        terminal.WaitFor("M  E  R  C  I")
        Press(ENTER)
        assert terminal.Exit() == 0
    finally:
        terminal.Close()
    return {"beforeKeys": beforeKeys, "hints": hints}


def Replay(program, path):
    """--replay in a terminal, to its end; and its hints, read off the terminal's output as --cast
    writes it at the record's times, so that none is missed however busy this machine is."""
    terminal = Terminal([program, "--replay", path, "--mute"])
    try:
        status = terminal.Exit(timeout=90)
    finally:
        terminal.Close()
    import pyte
    import subprocess
    import tempfile
    with tempfile.TemporaryDirectory() as folder:
        cast = os.path.join(folder, "replay.cast")
        subprocess.run([program, "--replay", path, "--cast", cast], check=True, capture_output=True, timeout=60)
        with open(cast, encoding="utf-8") as source:
            header = json.loads(source.readline())
            events = [json.loads(event) for event in source]
    screen = pyte.Screen(header["width"], header["height"])
    stream = pyte.Stream(screen)
    hints, showing = [], None
    for event in events:
        stream.feed(event[2])
        lines = list(screen.display)
        hint = lines[16].strip() if "Essais restants" in lines[2] and SideOf(lines[16]) else None
        if hint and hint == showing:
            hints[-1] = lines  # the hint drawn further
        elif hint:
            hints.append(lines)
        showing = hint
    return {"hints": hints, "status": status, "ending": list(screen.display)}


if __name__ == "__main__":
    mode, program, path = sys.argv[1:4]
    print(json.dumps(Record(program, path) if mode == "record" else Replay(program, path)))
