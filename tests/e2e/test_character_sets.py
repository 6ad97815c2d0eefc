"""A terminal that speaks no UTF-8 gets the screen in its own character set (Latin-1, or plain
ASCII with stand-ins), and its Latin-1 keys are typed as the characters they are."""
import os
import subprocess
import tempfile

from harness import ENTER, PassTitle, QuitAndCheck, Run, Terminal, UP


def test_ascii_terminal_gets_only_ascii(program):
    terminal = Terminal([program], environment={"LC_ALL": "C"})
    try:
        PassTitle(terminal)
        terminal.WaitFor("Regles")
        QuitAndCheck(terminal, UP)
        # "C" names no character set: the start asks the terminal with one character, erased at once.
        received = bytes(terminal.received).replace(b"\xc3\xa9\x1b[6n", b"", 1)
        high = [byte for byte in received if byte >= 0x80]
        assert not high, "bytes beyond ASCII: %r" % bytes(high[:20])
    finally:
        terminal.Close()


def test_latin1_terminal_gets_and_types_latin1(program):
    with tempfile.TemporaryDirectory() as locales:
        subprocess.run(["localedef", "-i", "fr_FR", "-f", "ISO-8859-1", os.path.join(locales, "fr_FR.ISO-8859-1")],
                       check=True, capture_output=True)
        terminal = Terminal([program], environment={"LC_ALL": "fr_FR.ISO-8859-1", "LOCPATH": locales})
        try:
            PassTitle(terminal)
            assert b"R\xe9gles" in terminal.received, "the menu is not in Latin-1"
            assert b"\xc3" not in terminal.received, "UTF-8 sent to a Latin-1 terminal"
            terminal.Send(ENTER)
            terminal.WaitFor("quel est ton nom")
            before = len(terminal.received)
            terminal.Send(b"\xe9")  # é as a Latin-1 terminal sends it
            terminal.WaitUntil(lambda: b"\xe9" in terminal.received[before:], what="the typed é on the screen")
        finally:
            terminal.Close()


if __name__ == "__main__":
    Run()
