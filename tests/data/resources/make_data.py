#!/usr/bin/env python3
"""Writes the small images and sounds of this folder (run it from anywhere)."""
import math
import os
import struct
import wave
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png(name, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a)"""
    rows = b"".join(
        b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
    return data


# 20x10, left half red, right half blue: shows which way a turn goes.
halves = png("halves.png", 20, 10, lambda x, y: (255, 0, 0, 255) if x < 10 else (0, 0, 255, 255))
# Grid sheet: pos 1,1, cells 16x16, spacing 2,2, 3 columns by 2 rows; the
# cells are solid colours, everything else magenta.
CELLS = [(200, 0, 0), (0, 200, 0), (0, 0, 200), (200, 200, 0), (0, 200, 200), (200, 0, 200)]


def sheet(x, y):
    for c in range(3):
        for r in range(2):
            left, top = 1 + c * 18, 1 + r * 18
            if left <= x < left + 16 and top <= y < top + 16:
                return CELLS[r * 3 + c] + (255,)
    return (255, 0, 255, 255)


png("sheet.png", 54, 36, sheet)
# 32x32, transparent but for a translucent green disc in the middle.
png("disc.png", 32, 32,
    lambda x, y: (0, 255, 0, 128) if (x - 15.5) ** 2 + (y - 15.5) ** 2 < 100 else (0, 0, 0, 0))
# 8x8 white, opaque: for alpha blending.
png("white.png", 8, 8, lambda x, y: (255, 255, 255, 255))
# Same picture, upper-case extension.
png("white_upper.PNG", 8, 8, lambda x, y: (255, 255, 255, 255))
# photo.jpg is halves.png saved by ImageMagick: convert halves.png -background white -flatten -quality 95 photo.jpg
# cmyk.jpg is 8x8 of #c83214 as Adobe CMYK: convert -size 8x8 xc:#c83214 -colorspace CMYK -quality 95 cmyk.jpg
# Broken files.
with open(os.path.join(HERE, "truncated.png"), "wb") as f:
    f.write(halves[: len(halves) // 2])
with open(os.path.join(HERE, "text.png"), "w") as f:
    f.write("this is not an image\n")
with open(os.path.join(HERE, "picture.gif"), "wb") as f:
    f.write(b"GIF89a")
with open(os.path.join(HERE, "noise.wav"), "wb") as f:
    f.write(b"RIFF\x10\0\0\0WAVEjunkjunkjunk")


def wav(name, seconds, width):
    rate = 22050
    with wave.open(os.path.join(HERE, name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(width)
        w.setframerate(rate)
        frames = bytearray()
        for i in range(int(rate * seconds)):
            v = math.sin(2 * math.pi * 440 * i / rate) * 0.3
            frames += bytes([int(128 + v * 127)]) if width == 1 else struct.pack("<h", int(v * 32767))
        w.writeframes(bytes(frames))


wav("beep16.wav", 0.2, 2)
wav("beep8.wav", 0.1, 1)
