"""A player who wins by halving: the hints say whether the secret lies below or above."""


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
