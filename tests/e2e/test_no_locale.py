"""With no locale at all (LANG, LC_ALL and LC_CTYPE unset, as over ssh or in a container), the
game asks the terminal whether it speaks UTF-8: a name with accents keeps every letter, in
UTF-8 where the terminal says so and in plain letters where it says nothing; a byte that is
no character is refused; an answer the terminal sends is never typed."""
import os

import pyte

from harness import ENTER, PassTitle, Run, Terminal

NAME = "Éloïse ç"
WITHOUT_LOCALE = ["env", "-u", "LANG", "-u", "LC_ALL", "-u", "LC_CTYPE"]
PROBE = b"\xc3\xa9\x1b[6n"  # the one character the start writes to ask, erased at once


class AnsweringScreen(pyte.Screen):
    """A UTF-8 terminal that answers the queries pyte knows: where the cursor is, and the
    device attributes."""

    def __init__(self, master, columns, rows):
        super().__init__(columns, rows)
        self.master = master

    def write_process_input(self, data):
        os.write(self.master, data.encode())


def StartWithoutLocale(program, answering):
    terminal = Terminal(WITHOUT_LOCALE + [program])
    if answering:  # before anything is read, so the queries reach it
        terminal.screen = AnsweringScreen(terminal.master, 80, 30)
        terminal.stream = pyte.ByteStream(terminal.screen)
    PassTitle(terminal)
    terminal.Send(ENTER)  # Jouer
    terminal.WaitFor("quel est ton nom")
    return terminal


def Greeting(terminal, name):
    terminal.Send(ENTER)
    terminal.WaitFor("A toi de jouer, " + name)


def test_utf8_terminal_keeps_every_letter(program):
    terminal = StartWithoutLocale(program, answering=True)
    try:
        assert "Régles".encode() in terminal.received, "the menu was not sent in UTF-8"
        # Late answers to what others asked (a colour, a mode, a setting) type nothing.
        terminal.Send(b"\x1b]11;rgb:0000/0000/0000\x1b\\", b"\x1b[?2026;2$y", b"\x1bP1$r0m\x1b\\")
        terminal.Type(NAME)
        terminal.WaitUntil(lambda: "quel est ton nom  " + NAME in terminal.Lines()[0], what="the typed name")
        Greeting(terminal, NAME)
    finally:
        terminal.Close()


def test_silent_terminal_reads_utf8_and_shows_plain_letters(program):
    terminal = StartWithoutLocale(program, answering=False)
    try:
        # Bytes that are no character are refused, and the letter after them kept.
        terminal.Type("Él")
        terminal.Send(b"\xc3")
        terminal.Type("o")
        terminal.Send(b"\xff")
        terminal.Type("ïse ç")
        Greeting(terminal, "Eloise c")
        received = bytes(terminal.received).replace(PROBE, b"", 1)
        high = [byte for byte in received if byte >= 0x80]
        assert not high, "bytes beyond ASCII sent to a terminal that did not say: %r" % bytes(high[:20])
    finally:
        terminal.Close()


if __name__ == "__main__":
    Run([test_utf8_terminal_keeps_every_letter, test_silent_terminal_reads_utf8_and_shows_plain_letters])
