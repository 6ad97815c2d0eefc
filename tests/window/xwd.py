"""Pictures of an X window as xwd writes them, read without any imaging library."""
import struct
import subprocess
import zlib


class Picture:
    def __init__(self, width, height, data, start, bytes_per_line, bytes_per_pixel, order, masks):
        self.width, self.height = width, height
        self._data, self._start, self._line, self._order, self._masks = data, start, bytes_per_line, order, masks
        self._size = bytes_per_pixel

    def value(self, x, y):
        at = self._start + y * self._line + x * self._size
        return int.from_bytes(self._data[at:at + self._size], "little" if self._order == "<" else "big")

    def pixel(self, x, y):
        value = self.value(x, y)
        return tuple((value & mask) >> shift for mask, shift in self._masks)

    def rgb(self):
        """All pixels as bytes R, G, B, row by row."""
        if self._size == 4 and self._order == "<" and [m for m, _ in self._masks] == [0xFF0000, 0xFF00, 0xFF] \
                and self._line == self.width * 4:
            pixels = self._data[self._start:self._start + self._line * self.height]
            out = bytearray(len(pixels) // 4 * 3)
            out[0::3], out[1::3], out[2::3] = pixels[2::4], pixels[1::4], pixels[0::4]
            return bytes(out)
        return bytes(channel for y in range(self.height) for x in range(self.width) for channel in self.pixel(x, y))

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
    # A window of a depth-24 screen comes in 4-byte pixels; the whole screen (-root) in 3-byte
    # ones, packed, though its rows keep the length of 4-byte ones.
    if pixmap_format != 2 or bits_per_pixel not in (24, 32) or bytes_per_line < width * bits_per_pixel // 8:
        raise ValueError("only ZPixmap pictures of 3- or 4-byte pixels are read")
    masks = [(mask, (mask & -mask).bit_length() - 1) for mask in (red_mask, green_mask, blue_mask)]
    return Picture(width, height, data, header_size + colours * 12, bytes_per_line, bits_per_pixel // 8,
                   "<" if byte_order == 0 else ">", masks)


def grab(display, window="root"):
    """The picture of an X window (or of the whole screen), as xwd takes it."""
    where = ["-root"] if window == "root" else ["-id", str(window)]
    data = subprocess.run(["xwd", "-silent"] + where, env={"DISPLAY": display}, check=True,
                          capture_output=True).stdout
    return parse(data)
