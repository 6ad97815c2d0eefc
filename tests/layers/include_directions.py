"""Fails when a source file of the program includes a layer above its own.

The layers: program -> game -> console -> host interface <- surfaces. The programs (program/:
the native main, the page's main and the options) stand on top and may include every layer;
nothing includes them. The host interface is the files directly under host/; a surface is a
folder under host/ (terminal, headless, pixels, ...). Surfaces may use one another (a window
draws with the pixel renderer) but never the console, the game or the programs. The shared
pieces beside the surfaces (the PC keyboard model in host/keys, the pixel renderer in
host/pixels, the screen reading in host/reading, the real-time core in host/realtime) are for every surface, the page included: they include only one another and the
interface, and no surface library. Tests, benchmarks and tools stand outside the layers: these
may include anything.
Usage: include_directions.py SOURCE_ROOT"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s*<([^>]+)>', re.MULTILINE)

# The folders under host/ that every surface shares, and the libraries of the surfaces.
SHARED_PIECES = ("keys", "pixels", "reading", "realtime")
SURFACE_LIBRARIES = re.compile(r"^(SDL|emscripten|termios|sys/|unistd|poll|libspeechd|dbus/)")


def Layer(path):
    """The layer of a file or include path relative to the root, or None outside them."""
    parts = pathlib.PurePosixPath(path).parts
    if parts[0] in ("program", "game", "console"):
        return parts[0]
    if parts[0] == "host":
        if len(parts) == 2:
            return "host"
        return "shared" if parts[1] in SHARED_PIECES else "surface"
    return None


# What each layer may include, itself included.
ALLOWED = {
    "program": {"program", "game", "console", "host", "shared", "surface"},
    "game": {"game", "console", "host"},
    "console": {"console", "host"},
    "host": {"host"},
    "surface": {"surface", "shared", "host"},
    "shared": {"shared", "host"},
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
        text = source.read_text(encoding="utf-8")
        for included in INCLUDE.findall(text):
            target = Layer(included)
            if target is None or target not in ALLOWED[layer]:
                yield "%s (%s) includes %s (%s)" % (relative, layer, included, target or "outside the layers")
        if layer == "shared":
            for included in SYSTEM_INCLUDE.findall(text):
                if SURFACE_LIBRARIES.match(included):
                    yield "%s (shared) includes <%s>, a surface's library" % (relative, included)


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
