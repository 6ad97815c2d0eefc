"""A paste in the terminal (its bracketed paste, switched on while the game runs and off at
every end): at the name prompt a name of 60 letters arrives whole, and only the first line of a
paste is typed, without its controls."""
from harness import CTRL_C, ENTER, EndAfterBreak, PassTitle, Run, Terminal

PASTE_START, PASTE_END = b"\x1b[200~", b"\x1b[201~"
LETTERS = "".join(chr(ord("a") + i % 26) for i in range(60))


def ToNamePrompt(terminal):
    terminal.WaitUntil(lambda: b"\x1b[?2004h" in terminal.received, what="bracketed paste switched on")
    PassTitle(terminal)
    terminal.Send(ENTER)  # on Jouer
    terminal.WaitFor("quel est ton nom")


def NameLine(terminal):
    return terminal.Lines()[0].rstrip()


def test_a_pasted_name_of_60_letters_arrives_whole(program):
    terminal = Terminal([program])
    try:
        ToNamePrompt(terminal)
        terminal.Send(PASTE_START + LETTERS.encode() + PASTE_END)
        terminal.WaitUntil(lambda: NameLine(terminal).endswith("quel est ton nom  " + LETTERS),
                           what="the 60 letters on the name line")
        terminal.Send(ENTER)
        terminal.WaitUntil(lambda: "A toi de jouer," in terminal.Text() and
                           any(line.strip() == LETTERS for line in terminal.Lines()), what="the game greeting the name")
        terminal.Send(CTRL_C)  # at the guess prompt: the run ends, the terminal given back
        terminal.WaitFor("*Rupture*")
        EndAfterBreak(terminal)
    finally:
        terminal.Close()


# A second line must not answer the next prompt: the paste stops at its first line break. Its
# controls and Esc type nothing and never reach the terminal; a key typed right after the paste
# comes after it.
def test_only_the_first_line_is_typed_without_controls(program):
    terminal = Terminal([program])
    try:
        ToNamePrompt(terminal)
        before = len(terminal.received)
        terminal.Send(PASTE_START + b"Ab\x1b]0;t\x07\x1b[2Jc\x7f\r\n500\r\n" + PASTE_END + b"x")
        terminal.WaitUntil(lambda: NameLine(terminal).endswith("quel est ton nom  Ab]0;t[2Jcx"),
                           what="the first line typed, then x")
        assert "A toi de jouer" not in terminal.Text(), "the paste's line break answered the prompt"
        echoed = bytes(terminal.received[before:])
        assert b"\x1b]0;" not in echoed and b"\x1b[2J" not in echoed and b"\x07" not in echoed, echoed
        terminal.Send(ENTER)
        terminal.WaitFor("A toi de jouer, Ab]0;t[2Jcx")
        terminal.Send(CTRL_C)
        terminal.WaitFor("*Rupture*")
        EndAfterBreak(terminal)
    finally:
        terminal.Close()


if __name__ == "__main__":
    Run()
