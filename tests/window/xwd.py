"""Pictures of an X screen as xwd writes them, read without any imaging library."""
import struct
import subprocess
import zlib


class Picture:
    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb  # rgb: bytes, 3 per pixel

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.rgb[at:at + 3])

    def crop(self, left, top, width, height):
        rows = [self.rgb[((top + y) * self.width + left) * 3:((top + y) * self.width + left + width) * 3]
                for y in range(height)]
        return Picture(width, height, b"".join(rows))

    def write_png(self, path):
        raw = b"".join(b"\0" + self.rgb[y * self.width * 3:(y + 1) * self.width * 3] for y in range(self.height))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
                      + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def parse(data):
    fields = struct.unpack(">25I", data[:100])
    header_size, _, pixmap_format, _, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14:17]
    colours = fields[19]
    # xwd may call a depth-24 screen's 4-byte pixels 24 bits: the row length tells.
    if pixmap_format != 2 or bytes_per_line < width * 4 or bits_per_pixel not in (24, 32):
        raise ValueError("only ZPixmap pictures of 4-byte pixels are read")
    start = header_size + colours * 12
    order = "<" if byte_order == 0 else ">"
    shifts = [(mask, (mask & -mask).bit_length() - 1) for mask in (red_mask, green_mask, blue_mask)]
    rgb = bytearray(width * height * 3)
    for y in range(height):
        row = struct.unpack_from(order + "%dI" % width, data, start + y * bytes_per_line)
        out = y * width * 3
        for value in row:
            for mask, shift in shifts:
                rgb[out] = (value & mask) >> shift
                out += 1
    return Picture(width, height, bytes(rgb))


def grab(display, window="root"):
    """The picture of an X window (or of the whole screen), as xwd takes it."""
    where = ["-root"] if window == "root" else ["-id", str(window)]
    data = subprocess.run(["xwd", "-silent"] + where, env={"DISPLAY": display}, check=True,
                          capture_output=True).stdout
    return parse(data)
