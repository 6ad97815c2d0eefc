"""Pictures of an X window as xwd writes them, read without any imaging library."""
import struct
import subprocess
import zlib


class Picture:
    def __init__(self, width, height, data, start, bytes_per_line, order, masks):
        self.width, self.height = width, height
        self._data, self._start, self._line, self._order, self._masks = data, start, bytes_per_line, order, masks

    def value(self, x, y):
        return struct.unpack_from(self._order + "I", self._data, self._start + y * self._line + x * 4)[0]

    def pixel(self, x, y):
        value = self.value(x, y)
        return tuple((value & mask) >> shift for mask, shift in self._masks)

    def lit(self, x, y):
        """Whether the pixel is anything but black."""
        return any(self.value(x, y) & mask for mask, _ in self._masks)

    def write_png(self, path):
        raw = bytearray()
        for y in range(self.height):
            raw.append(0)
            for x in range(self.width):
                raw.extend(self.pixel(x, y))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
                      + chunk(b"IDAT", zlib.compress(bytes(raw), 6)) + chunk(b"IEND", b""))


def parse(data):
    fields = struct.unpack(">25I", data[:100])
    header_size, _, pixmap_format, _, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14:17]
    colours = fields[19]
    # xwd may call a depth-24 screen's 4-byte pixels 24 bits: the row length tells.
    if pixmap_format != 2 or bytes_per_line < width * 4 or bits_per_pixel not in (24, 32):
        raise ValueError("only ZPixmap pictures of 4-byte pixels are read")
    masks = [(mask, (mask & -mask).bit_length() - 1) for mask in (red_mask, green_mask, blue_mask)]
    return Picture(width, height, data, header_size + colours * 12, bytes_per_line, "<" if byte_order == 0 else ">",
                   masks)


def grab(display, window="root"):
    """The picture of an X window (or of the whole screen), as xwd takes it."""
    where = ["-root"] if window == "root" else ["-id", str(window)]
    data = subprocess.run(["xwd", "-silent"] + where, env={"DISPLAY": display}, check=True,
                          capture_output=True).stdout
    return parse(data)
