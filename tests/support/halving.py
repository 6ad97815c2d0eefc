"""A player who wins by halving: the hints say whether the secret lies below or above.
The hints are those of hints.json, each as the player reads it, without its trailing blanks."""
import json
import os

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "hints.json"), encoding="utf-8") as source:
    HINTS = json.load(source)


def SideOf(row):
    """'below' or 'above' when the row of the screen shows a hint, else None."""
    for side in ("below", "above"):
        if any(hint in row for hint in HINTS[side]):
            return side
    return None


def WinByHalving(guess, tries=10):
    """Guesses 1 to 1000 by halving; `guess(number)` types one guess and returns 'below',
    'above' or 'right'. Returns the last outcome, 'right' when the game was won."""
    low, high, outcome = 1, 1000, None
    for _ in range(tries):
        middle = (low + high) // 2
        outcome = guess(middle)
        if outcome == "right":
            break
        if outcome == "below":
            low = middle + 1
        else:
            high = middle - 1
    return outcome
