"""Fails when a source file of the program includes a layer above its own.

The layers: program -> game -> console -> host interface <- surfaces. The programs (program/:
the native main, the page's main and the options) stand on top and may include every layer;
nothing includes them. The host interface is the files directly under host/; a surface is a
folder under host/ (terminal, headless, pixels, ...). Surfaces may use one another (a window
draws with the pixel renderer) but never the console, the game or the programs. Tests,
benchmarks and tools stand outside the layers: these may include anything.
Usage: include_directions.py SOURCE_ROOT"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def Layer(path):
    """The layer of a file or include path relative to the root, or None outside them."""
    parts = pathlib.PurePosixPath(path).parts
    if parts[0] in ("program", "game", "console"):
        return parts[0]
    if parts[0] == "host":
        return "host" if len(parts) == 2 else "surface"
    return None


# What each layer may include, itself included.
ALLOWED = {
    "program": {"program", "game", "console", "host", "surface"},
    "game": {"game", "console", "host"},
    "console": {"console", "host"},
    "host": {"host"},
    "surface": {"surface", "host"},
}


def Violations(root):
    sources = [path for folder in ("program", "game", "console", "host") for path in (root / folder).rglob("*")]
    for source in sorted(sources):
        if source.suffix not in (".h", ".cpp") or not source.is_file():
            continue
        relative = source.relative_to(root).as_posix()
        layer = Layer(relative)
        if layer is None:
            continue
        for included in INCLUDE.findall(source.read_text(encoding="utf-8")):
            target = Layer(included)
            if target is None or target not in ALLOWED[layer]:
                yield "%s (%s) includes %s (%s)" % (relative, layer, included, target or "outside the layers")


def main():
    root = pathlib.Path(sys.argv[1])
    found = list(Violations(root))
    for line in found:
        print(line)
    for folder in ("program", "game"):
        if not any(root.glob(folder + "/*.cpp")):
            print("no %s sources under %s" % (folder, root))
            return 1
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
