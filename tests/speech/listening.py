"""A stand-in for the speech service, started for one run of the program, and a player who
plays by ear: from what the service heard alone."""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from halving import HINTS  # noqa: E402


def Spoken(text):
    """A text as the screen reader says it: runs of blanks as one."""
    return re.sub(" +", " ", text).strip()


def SideOf(line):
    for side in ("below", "above"):
        if any(Spoken(hint) in line for hint in HINTS[side]):
            return side
    return None


CHOSEN = ", sélectionné"


def Marked(line):
    """The menu entry a line says the marker is on, or None."""
    return line[:-len(CHOSEN)].strip() if line.endswith(CHOSEN) else None


class Service:
    """fake_speech_service.py on a socket of its own; `hang`: it accepts and never answers."""

    def __init__(self, hang=False):
        self.folder = tempfile.mkdtemp(prefix="numirax-speech-")
        self.socket = os.path.join(self.folder, "speechd.sock")
        self.record = os.path.join(self.folder, "heard.jsonl")
        command = ["/usr/bin/python3", os.path.join(HERE, "fake_speech_service.py"), self.socket, self.record]
        self.process = subprocess.Popen(command + (["--hang"] if hang else []), stdout=subprocess.PIPE, text=True)
        assert self.process.stdout.readline().strip() == "ready", "the speech service did not start"
        self.taken = 0  # of the lines heard, those New() has handed out

    def Environment(self):
        return {"SPEECHD_ADDRESS": "unix_socket:" + self.socket}

    def Entries(self):
        with open(self.record, encoding="utf-8") as record:
            return [json.loads(line) for line in record if line.endswith("\n")]

    def Heard(self):
        return [entry["speak"] for entry in self.Entries() if "speak" in entry]

    def New(self, most=None):
        """The lines heard since the last call, at most `most` of them."""
        heard = self.Heard()
        fresh = heard[self.taken:self.taken + most if most else None]
        self.taken += len(fresh)
        return fresh

    def Close(self):
        self.process.kill()
        self.process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


class Ear:
    """Waits for what the service hears. `pump` lets the time pass (reading the terminal, say)."""

    def __init__(self, service, pump):
        self.service, self.pump = service, pump
        self.last = None

    def Until(self, wanted, what, timeout=30.0):
        """The first line heard from now on that `wanted` accepts."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            fresh = self.service.New(1)
            if fresh:
                self.last = fresh[0]
                if wanted(fresh[0]):
                    return fresh[0]
                continue
            self.pump(0.03)
        raise AssertionError("never heard %s; heard:\n%s" % (what, "\n".join(self.service.Heard())))

    def Quiet(self, seconds, timeout=30.0):
        """Waits until nothing new has been heard for `seconds`; the last line heard."""
        end = time.monotonic() + timeout
        quietSince = time.monotonic()
        while time.monotonic() < end:
            fresh = self.service.New()
            if fresh:
                self.last = fresh[-1]
                quietSince = time.monotonic()
            elif time.monotonic() - quietSince >= seconds:
                return self.last
            self.pump(0.05)
        raise AssertionError("the speech never stopped")


def ChooseEntry(ear, press, entry, up):
    """Moves the menu marker by ear, key `up` at a time, until it is on `entry`."""
    marked = Marked(ear.last or "")
    for _ in range(8):
        if marked == entry:
            return
        press(up)
        marked = Marked(ear.Until(Marked, "the marker move"))
    raise AssertionError("the marker never reached " + entry)


def WinByEar(ear, press, type_text, enter, onPrompt=None):
    """From the name prompt to a win, by the hints heard; `onPrompt()` runs at each guess prompt."""
    ear.Until(lambda line: "quel est ton nom" in line, "the name prompt")
    type_text("Ada")
    press(enter)
    low, high, guess = 1, 1000, 0
    for _ in range(30):  # a prompt and a hint a guess: 10 guesses win by halving
        line = ear.Until(lambda line: line == "?" or SideOf(line) or "Bravo tu as gagné" in line, "a prompt or a hint")
        if "Bravo tu as gagné" in line:
            return
        side = SideOf(line)
        if side == "below":
            low = guess + 1
        elif side == "above":
            high = guess - 1
        else:
            if onPrompt:
                onPrompt()
            guess = (low + high) // 2
            type_text(str(guess))
            press(enter)
    raise AssertionError("no win by the hints; heard:\n" + "\n".join(ear.service.Heard()))
