"""A small PNG writer (8-bit RGBA, no interlace) on the standard library, so the sprite
generator needs nothing installed. The output is deterministic: same pixels, same bytes."""
import struct
import zlib


def _chunk(kind: bytes, data: bytes) -> bytes:
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode_rgba(width: int, height: int, pixels) -> bytes:
    """pixels: rows of (r, g, b, a) tuples, `height` rows of `width` each."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # filter type "none" on every row: simple, and zlib does the rest
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header)
            + _chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + _chunk(b"IEND", b""))


def write_rgba(path, width: int, height: int, pixels) -> None:
    with open(path, "wb") as out:
        out.write(encode_rgba(width, height, pixels))
