"""A player's road through the game: menu, name editing, a win and a replay; a loss and the
farewell; and Ctrl+C at the name prompt."""
from harness import (BACKSPACE, CTRL_C, DOWN, END, ENTER, EndAfterBreak, Guess, GuessOnes, HOME, INSERT, MarkedEntry,
                     PassTitle, QuitAndCheck, Run, Terminal, UP, WideText)
from halving import WinByHalving


def StartGame(terminal):
    PassTitle(terminal, b"a")
    # The marker follows the arrows, both ways.
    for key, entry in ((DOWN, "Régles"), (DOWN, "options"), (UP, "Régles"), (UP, "Jouer")):
        terminal.Send(key)
        terminal.WaitUntil(lambda: MarkedEntry(terminal) == entry, what="marker on " + entry)
    terminal.Send(ENTER)
    terminal.WaitFor("quel est ton nom")


def test_name_editing_a_win_and_replay(program):
    terminal = Terminal([program])
    try:
        StartGame(terminal)
        # Editing the name: Home, insert mode, Backspace.
        terminal.Type("ean")
        terminal.Send(HOME, INSERT)
        terminal.Type("J")
        terminal.Send(END)
        terminal.Type("x")
        terminal.Send(BACKSPACE)
        terminal.WaitUntil(lambda: "quel est ton nom  Jean" in terminal.Lines()[0], what="the edited name")
        terminal.Send(ENTER)
        terminal.WaitFor("A toi de jouer, Jean")

        assert WinByHalving(lambda number: Guess(terminal, number)) == "right", "binary search did not win"
        terminal.WaitFor("Voulez vous rejouer(o/n)", timeout=30)
        terminal.Send(b"o")
        terminal.WaitFor("A toi de jouer, Jean", timeout=30)  # the name is kept
    finally:
        terminal.Close()


def test_a_loss_and_the_farewell(program):
    terminal = Terminal([program])
    try:
        StartGame(terminal)
        terminal.Type("Jean")
        terminal.Send(ENTER)
        terminal.WaitFor("A toi de jouer, Jean")
        if GuessOnes(terminal) != "right":  # 1 in 1000 games the secret is 1
            assert "tu as perdu la réponse était:" in WideText(terminal)
        terminal.WaitFor("Voulez vous rejouer(o/n)", timeout=30)
        terminal.Send(b"n")
        terminal.WaitFor("Quitter")
        QuitAndCheck(terminal, UP)
    finally:
        terminal.Close()


def test_ctrl_c_at_the_name_prompt_breaks(program):
    terminal = Terminal([program])
    try:
        StartGame(terminal)
        terminal.Type("Jean")
        terminal.Send(CTRL_C)
        terminal.WaitFor("Jean*Rupture*")
        EndAfterBreak(terminal)
    finally:
        terminal.Close()


if __name__ == "__main__":
    Run()
