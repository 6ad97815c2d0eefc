"""Runs a command on a virtual X display of its own: on_display.py COMMAND [ARGUMENTS...]; its exit
code is the command's."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from processes import StartDisplay  # noqa: E402

server, display = StartDisplay()
try:
    code = subprocess.run(sys.argv[1:], env=dict(os.environ, DISPLAY=display)).returncode
finally:
    server.terminate()
    server.wait()
sys.exit(code)
