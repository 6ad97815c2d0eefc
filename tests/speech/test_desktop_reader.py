"""Without --speak the terminal speaks when the desktop says a screen reader runs
(ScreenReaderEnabled on the session bus), and only then; NUMIRAX_SPEAK=0 keeps it silent."""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from harness import Run, Terminal  # noqa: E402
from listening import Ear, Service  # noqa: E402


class SessionBus:
    """A session bus of its own, with the accessibility bus saying `enabled`."""

    def __init__(self, enabled):
        # Its socket in a folder of its own, taken away with it: nothing is left in /tmp.
        self.folder = tempfile.TemporaryDirectory(prefix="numirax-bus-")
        self.daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address",
                                        "--address=unix:dir=" + self.folder.name], stdout=subprocess.PIPE, text=True)
        self.address = self.daemon.stdout.readline().strip()
        self.a11y = subprocess.Popen(["/usr/bin/python3", os.path.join(HERE, "fake_accessibility_bus.py"),
                                      "true" if enabled else "false"],
                                     env=dict(os.environ, DBUS_SESSION_BUS_ADDRESS=self.address),
                                     stdout=subprocess.PIPE, text=True)
        assert self.a11y.stdout.readline().strip() == "ready", "the accessibility bus did not start"

    def Close(self):
        for process in (self.a11y, self.daemon):
            process.kill()
            process.wait()
        self.folder.cleanup()


def Heard(program, enabled, speakVariable=None):
    """What the terminal says, when the desktop says `enabled`, until the title's prompt is
    said or a second after it is shown; the lines, and whether it reached the service."""
    bus, service = SessionBus(enabled), Service()
    environment = dict(service.Environment(), DBUS_SESSION_BUS_ADDRESS=bus.address)
    if speakVariable is not None:
        environment["NUMIRAX_SPEAK"] = speakVariable
    terminal = Terminal([program], environment=environment)
    try:
        terminal.WaitFor("Appuyez sur une touche pour commencer")
        if enabled and speakVariable != "0":
            Ear(service, terminal.Pump).Until(lambda line: "Appuyez sur une touche" in line, "the title")
        else:
            terminal.Pump(1.5)
        return service.Heard(), {"connect": True} in service.Entries()
    finally:
        terminal.Close()
        service.Close()
        bus.Close()


def test_speaks_when_a_screen_reader_runs(program):
    heard, reached = Heard(program, True)
    assert reached and heard, "nothing said"


def test_silent_when_none_runs_or_when_told(program):
    for enabled, variable in ((False, None), (True, "0")):
        heard, reached = Heard(program, enabled, variable)
        assert not reached and not heard, "said %r (screen reader %s, NUMIRAX_SPEAK=%s)" % (heard, enabled, variable)


if __name__ == "__main__":
    Run([test_speaks_when_a_screen_reader_runs, test_silent_when_none_runs_or_when_told])
