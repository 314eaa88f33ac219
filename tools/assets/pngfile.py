"""Writes RGBA pictures as PNG with only the filters a decoder undoes cheaply.

The app decodes every cover and icon on the splash screen, and undoing Paeth
(and Average) costs a decoder several times what Sub and Up cost, while on our
flat, gradient-heavy art one filter for the whole picture compresses as well
as choosing row by row. Each picture gets None, Sub or Up throughout, whichever
makes the smallest file; the pixels are the same whichever is chosen. The
choice is made at zlib's default level, which ranks the three as level 9 does
for nearly every picture at a tenth of the time, and only the one chosen is
packed at level 9.
"""

import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
NONE, SUB, UP = 0, 1, 2


def _chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def _minus(a, b, high, full):
    """Bytewise (a - b) mod 256 of two rows held as big integers, all lanes at once."""
    return (((a | high) - (b & ~high & full)) ^ ((a ^ ~b) & high)) & full


def _filtered(raw, stride, height, kind):
    high = int.from_bytes(b"\x80" * stride, "big")
    full = (1 << (8 * stride)) - 1
    out = bytearray()
    above = 0
    for y in range(height):
        row = raw[y * stride:(y + 1) * stride]
        if kind == NONE:
            out.append(NONE)
            out += row
            continue
        value = int.from_bytes(row, "big")
        # Sub subtracts the pixel to the left: the row shifted by one pixel (4 bytes).
        other = value >> 32 if kind == SUB else above
        out.append(kind)
        out += _minus(value, other, high, full).to_bytes(stride, "big")
        above = value
    return bytes(out)


def _compressed(data):
    packer = zlib.compressobj(9, zlib.DEFLATED, 15, 9)
    return packer.compress(data) + packer.flush()


def _smallest(raw, stride, height):
    candidates = [_filtered(raw, stride, height, kind) for kind in (NONE, SUB, UP)]
    return _compressed(min(candidates, key=lambda data: len(zlib.compress(data, 6))))


def encode(image):
    if image.mode != "RGBA":
        raise ValueError(f"pngfile writes RGBA pictures, not {image.mode}")
    width, height = image.size
    raw = image.tobytes()
    data = _smallest(raw, width * 4, height)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return SIGNATURE + _chunk(b"IHDR", header) + _chunk(b"IDAT", data) + _chunk(b"IEND", b"")


def write(image, path):
    with open(path, "wb") as f:
        f.write(encode(image))
