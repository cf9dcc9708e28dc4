#!/usr/bin/env python3
"""Writes the seed inputs of fuzz_pixels into corpus_pixels/ (run it from
anywhere; the pictures need ImageMagick's convert). The byte layout is
described at the top of fuzz_pixels.cpp."""
import math
import os
import struct
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus_pixels")
ORIGINS = ["top_left", "top_center", "top_right", "center_left", "center", "center_right",
           "bottom_left", "bottom_center", "bottom_right"]


def shape(w, h, limit, accuracy, insides, align, x, y, degrees):
    """The 11 header bytes of one outline."""
    def fixed(v):
        whole = math.floor(v)
        return struct.pack("bB", whole, round((v - whole) * 256))
    return (bytes([w, h, limit, accuracy | (0x80 if insides else 0),
                   ORIGINS.index(align)]) +
            fixed(x) + fixed(y) + struct.pack("<h", round(degrees * 64)))


def alphas(w, h, alpha):
    return bytes(alpha(x, y) for y in range(h) for x in range(w))


def outline_input(name, a, b, far, pixels_a, pixels_b):
    shift, fx, fy = far
    data = b"\0" + a + b + struct.pack("Bbb", shift, fx, fy) + pixels_a + pixels_b
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


# The mode byte of an image input for the name it is to be read under (see
# image_input.h): the extension picks the decoder.
IMAGE_MODES = {"png": 1, "jpg": 3, "jpeg": 5, "PNG": 7}


def image_input(name, convert_args, file_ext, name_ext, coder=""):
    """An image input: the picture convert writes as file_ext (through the
    coder given, such as PNG8), to be read under a name ending in name_ext."""
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "p." + file_ext)
        subprocess.run(["convert"] + convert_args + ["-strip", "-define", "png:exclude-chunks=date,time",
                                                     (coder + ":" if coder else "") + path], check=True)
        with open(path, "rb") as f:
            data = f.read()
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(bytes([IMAGE_MODES[name_ext]]) + data)


os.makedirs(OUT, exist_ok=True)
solid = lambda x, y: 255
disc = lambda x, y: max(0, 255 - int(40 * max(0.0, math.hypot(x - 7.5, y - 7.5) - 5)))
ring = lambda x, y: 255 if 4 <= math.hypot(x - 9.5, y - 9.5) < 9 else 0
gradient = lambda x, y: (x * 4 + y) % 256

# Two opaque squares overlapping by a fraction of a pixel.
outline_input("squares_overlap", shape(8, 8, 128, 0, False, "top_left", 0, 0, 0),
              shape(8, 8, 128, 0, False, "top_left", 4.5, 3.25, 0), (0, 0, 0),
              alphas(8, 8, solid), alphas(8, 8, solid))
# A soft disc against a bar turned by 30 degrees about its centre.
outline_input("disc_bar_turned", shape(16, 16, 128, 1, True, "top_left", 0, 0, 0),
              shape(12, 4, 128, 1, True, "center", 8, 8, 30), (0, 0, 0),
              alphas(16, 16, disc), alphas(12, 4, solid))
# A ring, a square in its hole, both 2^20 pixels from the origin.
outline_input("ring_hole_far", shape(20, 20, 1, 2, True, "top_left", 0, 0, 0),
              shape(4, 4, 1, 2, True, "center", 10, 10, 0), (20, 1, -1),
              alphas(20, 20, ring), alphas(4, 4, solid))
# An empty image, and a gradient where every pixel counts as solid.
outline_input("empty_and_limit_0", shape(0, 5, 128, 4, False, "bottom_right", 1, 1, -90),
              shape(5, 5, 0, 4, False, "top_left", 0, 0, 45.5), (0, 0, 0),
              b"", alphas(5, 5, gradient))
# The largest image with a patchy alpha at the highest limit, and a line.
outline_input("large_limit_255", shape(64, 64, 255, 3, True, "top_left", -20, -20, 0),
              shape(64, 1, 200, 3, False, "center_left", 0, 12, 359), (0, 0, 0),
              alphas(64, 64, lambda x, y: 255 if (x * 7 + y * 13) % 5 else 254), alphas(64, 1, solid))

# Every image seed decodes to a picture (tests/cl/image_reader_test.cpp holds
# what each must give). PNG: every colour type, 16 bits, interlacing, tRNS.
image_input("image_rgba.png", ["-size", "3x2", "xc:rgba(255,0,0,0.5)", "-fill", "blue", "-draw", "point 1,1"],
            "png", "png", "PNG32")
image_input("image_grey.png", ["-size", "2x2", "gradient:black-white", "-type", "Grayscale"], "png", "png")
image_input("image_palette.png", ["-size", "4x1", "pattern:checkerboard", "-type", "Palette"], "png", "png", "PNG8")
image_input("image_palette_trns.PNG", ["-size", "3x1", "xc:none", "-fill", "lime", "-draw", "point 1,0"],
            "png", "PNG", "PNG8")
image_input("image_interlaced_16bit.PNG", ["-size", "5x5", "gradient:yellow-navy", "-fill", "rgb(16,32,48)",
                                           "-draw", "point 3,1", "-depth", "16", "-interlace", "PNG"],
            "png", "PNG", "PNG48")
# JPEG: baseline colour, progressive grey, CMYK with Adobe's marker.
image_input("image.jpg", ["-size", "4x4", "gradient:red-blue", "-quality", "50"], "jpg", "jpg")
image_input("image_progressive_grey.jpeg", ["-size", "8x8", "gradient:white-black", "-colorspace", "Gray",
                                            "-interlace", "JPEG", "-quality", "75"], "jpg", "jpeg")
image_input("image_cmyk.jpg", ["-size", "8x8", "xc:rgb(200,50,20)", "-colorspace", "CMYK", "-quality", "90"],
            "jpg", "jpg")
