#!/usr/bin/env python3
"""Writes bomb.png (run it from anywhere): a small PNG that declares 20000x20000
pixels, 1-bit grey, all zero. Its data is complete and valid, so only the size
limit can stop it: decoded as RGBA it would take 1.6 GB."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIDE = 20000


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


# Each row: filter byte 0, then SIDE bits of zero.
row = b"\0" * (1 + (SIDE + 7) // 8)
packer = zlib.compressobj(9)
data = b"".join(packer.compress(row) for _ in range(SIDE)) + packer.flush()
with open(os.path.join(HERE, "bomb.png"), "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIDE, SIDE, 1, 0, 0, 0, 0)) +
            chunk(b"IDAT", data) + chunk(b"IEND", b""))
