"""Which checks of a file to run: those named after the program's path on the command line
(without their "test_"), or all of them. The build lists each check under its own name."""
import sys


def Chosen(tests):
    names = sys.argv[2:]
    if not names:
        return tests
    byName = {test.__name__[len("test_"):]: test for test in tests}
    unknown = [name for name in names if name not in byName]
    if unknown:
        sys.exit("no check named %s; there are: %s" % (", ".join(unknown), ", ".join(byName)))
    return [byName[name] for name in names]
