"""The window speaks: on a virtual X display, a whole game played by ear from what a stand-in
for the speech service heard, the keys typed with xdotool; then quit, with exit code 0."""
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from harness import Run  # noqa: E402
from listening import ChooseEntry, Ear, Marked, Service, WinByEar  # noqa: E402
from processes import StartDisplay  # noqa: E402

KEYS = {"space": "space", "enter": "Return", "up": "Up", "n": "n"}


def test_a_game_by_ear_in_a_window(program):
    server, display = StartDisplay("640x480x24")
    service = Service()
    game = None
    try:
        environment = {"DISPLAY": display, "PATH": os.environ.get("PATH", "/usr/bin:/bin"), "SDL_AUDIODRIVER": "dummy"}
        environment.update({name: value for name, value in os.environ.items() if name.endswith("SAN_OPTIONS")})
        environment.update(service.Environment())
        game = subprocess.Popen([program, "--window", "--mute", "--speak"], env=environment, stdin=subprocess.DEVNULL)
        found = subprocess.run(["xdotool", "search", "--sync", "--name", "^NUMIRAX$"], env={"DISPLAY": display},
                               capture_output=True, text=True, timeout=20)
        window = found.stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env={"DISPLAY": display}, check=True, timeout=20)

        def press(key):
            subprocess.run(["xdotool", "key", KEYS.get(key, key)], env={"DISPLAY": display}, check=True)

        def type_text(text):
            subprocess.run(["xdotool", "type", "--delay", "60", text], env={"DISPLAY": display, "LC_ALL": "C.UTF-8"},
                           check=True)

        ear = Ear(service, time.sleep)
        ear.Until(lambda line: "Appuyez sur une touche pour commencer" in line, "the title")
        press("space")
        ear.Until(Marked, "the menu")
        ChooseEntry(ear, press, "Jouer", "up")
        press("enter")
        WinByEar(ear, press, type_text, "enter")
        ear.Until(lambda line: "rejouer" in line, "the question to play again")
        press("n")
        ear.Until(Marked, "the menu after the game")
        ChooseEntry(ear, press, "Quitter", "up")
        press("enter")
        ear.Until(lambda line: "MERCI" in line, "the farewell")
        press("enter")
        assert game.wait(timeout=20) == 0, "exit code"
        game = None
    finally:
        if game:
            game.kill()
            game.wait()
        service.Close()
        server.terminate()
        server.wait()


if __name__ == "__main__":
    Run([test_a_game_by_ear_in_a_window])
