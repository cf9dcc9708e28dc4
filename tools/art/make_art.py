#!/usr/bin/env python3
"""Brindlefall's pictures and sound, drawn from code.

Usage: make_art.py SVG_DIR DATA_DIR

Writes one SVG per picture into SVG_DIR (named like its PNG below data/,
with "__" for "/"), and writes resources.xml and the hit sound straight into
DATA_DIR. tools/make_data.sh turns the SVGs into PNGs with rsvg-convert.

Everything is deterministic: the random scatter (stars, grass, twigs) comes
from fixed seeds, so a rerun gives the same files.

The level, in window pixels (y grows downward):
  - the owl starts with its top-left at (30, 622); its frames are 56 x 52;
  - the ground runs along the bottom, its top between y 726 and 746
    (y 740 and lower under the start, so the owl has room to fall);
  - boulders at x 170..302 (top y 658) block the low road from the start;
  - a tall pine at x 405..556 (tip y 453) has to be flown over;
  - mossy rocks at x 642..740 (top y 648) guard the approach to the nest;
  - an oak bough hangs from the top right corner, x 681..1024, down to y 294;
  - the nest lies on a stump at the lower right, x 884..1018, its upper
    surface flat at y 640: an owl coming down on it touches with its top-left
    at y 590, anywhere from x 860 to 988.
"""

import math
import os
import random
import struct
import sys
import wave

W, H = 1024, 768
OWL_W, OWL_H = 56, 52


def fmt(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


def path_from(points, closed=True):
    d = "M" + " L".join(fmt(x) + "," + fmt(y) for x, y in points)
    return d + (" Z" if closed else "")


def smooth_path(points):
    """A closed path through the points, with quadratic curves between
    the midpoints of neighbouring points (a rounded polygon)."""
    n = len(points)
    mids = [((points[i][0] + points[(i + 1) % n][0]) / 2,
             (points[i][1] + points[(i + 1) % n][1]) / 2) for i in range(n)]
    d = "M%s,%s" % (fmt(mids[-1][0]), fmt(mids[-1][1]))
    for i in range(n):
        px, py = points[i]
        mx, my = mids[i]
        d += " Q%s,%s %s,%s" % (fmt(px), fmt(py), fmt(mx), fmt(my))
    return d + " Z"


def svg_doc(width, height, body, scale=1.0):
    vw, vh = width / scale, height / scale
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
            'viewBox="0 0 %s %s">\n%s\n</svg>\n'
            % (width, height, fmt(vw), fmt(vh), body))


# ---------------------------------------------------------------------------
# The ground line, shared by the background's shading and the obstacle layer.

def ground_y(x):
    return 736.0 + 6.0 * math.sin(x / 97.0 + 0.4) + 4.0 * math.sin(x / 41.0 + 1.3)


# ---------------------------------------------------------------------------
# Background: dusk sky, moon, distant hills and forest. Kept dull and bluish
# so that nothing in it looks solid next to the obstacle layer.

def in_text_area(x, y):
    if x < 300 and y < 44:          # the Federpower line
        return True
    if 226 < y < 336 and x < 780:   # the state messages
        return True
    return False


def pine_row(rng, y_base, y_top_min, y_top_max, spacing, w_min, w_max, color, x0=-30, x1=W + 30):
    parts = []
    x = x0
    while x < x1:
        top = rng.uniform(y_top_min, y_top_max)
        half = rng.uniform(w_min, w_max)
        tiers = 4
        pts = [(x, top)]
        # right side, jagged
        for t in range(1, tiers + 1):
            yy = top + (y_base - top) * t / tiers
            ww = half * t / tiers
            pts.append((x + ww, yy))
            if t < tiers:
                pts.append((x + ww * 0.45, yy - 2))
        left = []
        for t in range(1, tiers + 1):
            yy = top + (y_base - top) * t / tiers
            ww = half * t / tiers
            left.append((x - ww, yy))
            if t < tiers:
                left.append((x - ww * 0.45, yy - 2))
        pts += [(x + half, y_base + 40), (x - half, y_base + 40)] + list(reversed(left))
        parts.append('<path d="%s"/>' % path_from(pts))
        x += spacing * rng.uniform(0.6, 1.3)
    return '<g fill="%s">%s</g>' % (color, "".join(parts))


def background_svg():
    rng = random.Random(1713)
    b = []
    b.append("""<defs>
  <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#05061a"/>
    <stop offset="0.30" stop-color="#0c1030"/>
    <stop offset="0.50" stop-color="#1b1b45"/>
    <stop offset="0.64" stop-color="#3a2a55"/>
    <stop offset="0.74" stop-color="#6a3f5a"/>
    <stop offset="0.82" stop-color="#8a5560"/>
    <stop offset="1" stop-color="#2a2035"/>
  </linearGradient>
  <radialGradient id="moonglow" cx="0.5" cy="0.5" r="0.5">
    <stop offset="0" stop-color="#fff6d8" stop-opacity="0.45"/>
    <stop offset="0.35" stop-color="#cfd6ff" stop-opacity="0.14"/>
    <stop offset="1" stop-color="#8090d0" stop-opacity="0"/>
  </radialGradient>
  <radialGradient id="moon" cx="0.42" cy="0.4" r="0.62">
    <stop offset="0" stop-color="#fffbe8"/>
    <stop offset="0.7" stop-color="#f3e6bd"/>
    <stop offset="1" stop-color="#d9c690"/>
  </radialGradient>
  <linearGradient id="mist" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#9a8fb8" stop-opacity="0"/>
    <stop offset="0.5" stop-color="#9a8fb8" stop-opacity="0.22"/>
    <stop offset="1" stop-color="#9a8fb8" stop-opacity="0"/>
  </linearGradient>
  <filter id="blur6" x="-20%" y="-50%" width="140%" height="200%"><feGaussianBlur stdDeviation="6"/></filter>
  <filter id="blur2"><feGaussianBlur stdDeviation="1.2"/></filter>
</defs>""")
    b.append('<rect width="%d" height="%d" fill="url(#sky)"/>' % (W, H))

    # stars: small, dim in the upper sky, none behind the texts
    stars = []
    for _ in range(260):
        x, y = rng.uniform(0, W), rng.uniform(0, 470) ** 1.0
        y = 470 * (rng.random() ** 1.6)
        if in_text_area(x, y) or math.hypot(x - 842, y - 128) < 80:
            continue
        r = rng.choice([0.6, 0.7, 0.8, 0.9, 1.1, 1.4])
        op = (0.35 + 0.6 * rng.random()) * (1.0 - y / 560)
        col = rng.choice(["#ffffff", "#dfe6ff", "#fff0d0", "#cfd8ff"])
        stars.append('<circle cx="%s" cy="%s" r="%s" fill="%s" opacity="%s"/>'
                     % (fmt(x), fmt(y), fmt(r), col, fmt(op)))
    b.append("<g>%s</g>" % "".join(stars))
    # a few brighter twinkles with cross glints, away from the texts
    for x, y in [(620, 70), (404, 150), (930, 360), (175, 392), (960, 42)]:
        b.append('<g opacity="0.8" stroke="#e8ecff" stroke-width="0.8">'
                 '<line x1="%s" y1="%s" x2="%s" y2="%s"/><line x1="%s" y1="%s" x2="%s" y2="%s"/></g>'
                 '<circle cx="%s" cy="%s" r="1.5" fill="#ffffff"/>'
                 % (x - 5, y, x + 5, y, x, y - 5, x, y + 5, x, y))

    # moon with halo and faint maria
    b.append('<circle cx="842" cy="128" r="120" fill="url(#moonglow)"/>')
    b.append('<circle cx="842" cy="128" r="36" fill="url(#moon)"/>')
    b.append('<g fill="#c9b987" opacity="0.45">'
             '<circle cx="830" cy="118" r="8"/><circle cx="852" cy="140" r="6"/>'
             '<circle cx="848" cy="112" r="4"/><circle cx="827" cy="141" r="3.5"/></g>')

    # thin clouds, soft and low in contrast
    clouds = [(170, 180, 150, 9, 0.10), (720, 205, 190, 10, 0.12), (920, 178, 110, 7, 0.16),
              (420, 395, 220, 10, 0.10), (880, 430, 160, 9, 0.12)]
    for cx, cy, rx, ry, op in clouds:
        b.append('<ellipse cx="%d" cy="%d" rx="%d" ry="%d" fill="#b8a8d8" opacity="%s" filter="url(#blur6)"/>'
                 % (cx, cy, rx, ry, fmt(op)))

    # far mountains
    pts = [(0, 560)]
    for i in range(0, 33):
        x = i * 32
        y = 520 - 34 * math.sin(x / 150.0 + 0.6) - 18 * math.sin(x / 61.0 + 2.0) - 10 * math.sin(x / 23.0)
        pts.append((x, y))
    pts += [(W, 560), (W, H), (0, H)]
    b.append('<path d="%s" fill="#2b2446" opacity="0.95"/>' % path_from(pts))
    # hazy forest rows, nearer ones darker
    b.append(pine_row(rng, 610, 548, 572, 16, 7, 11, "#241e3e"))
    b.append('<rect x="0" y="560" width="%d" height="90" fill="url(#mist)"/>' % W)
    b.append(pine_row(rng, 660, 582, 620, 22, 10, 15, "#1a1731"))
    b.append('<rect x="0" y="610" width="%d" height="90" fill="url(#mist)" opacity="0.7"/>' % W)
    b.append(pine_row(rng, 720, 618, 668, 30, 13, 20, "#121226"))
    b.append('<rect x="0" y="700" width="%d" height="%d" fill="#0e0e1e"/>' % (W, H - 700))

    # fireflies: tiny warm dots low over the forest
    ff = []
    for _ in range(18):
        x, y = rng.uniform(20, W - 20), rng.uniform(600, 700)
        ff.append('<circle cx="%s" cy="%s" r="2.2" fill="#ffe48a" opacity="0.25"/>'
                  '<circle cx="%s" cy="%s" r="0.9" fill="#fff4c0" opacity="0.8"/>'
                  % (fmt(x), fmt(y), fmt(x), fmt(y)))
    b.append("<g>%s</g>" % "".join(ff))
    return svg_doc(W, H, "\n".join(b))


# ---------------------------------------------------------------------------
# Obstacle layer: everything solid. Opaque shapes on full transparency.

def grass_blades(rng, x0, x1, base_fn, color, h_min, h_max, step):
    blades = []
    x = x0
    while x < x1:
        by = base_fn(x) + 1.5
        h = rng.uniform(h_min, h_max)
        lean = rng.uniform(-3, 3)
        w = rng.uniform(1.4, 2.6)
        blades.append(path_from([(x - w, by), (x + lean, by - h), (x + w, by)]))
        x += step * rng.uniform(0.5, 1.5)
    return '<path d="%s" fill="%s"/>' % (" ".join(blades), color)


def rock(rng, cx, cy, rx, ry, top_flat=0.0):
    pts = []
    n = 11
    for i in range(n):
        a = 2 * math.pi * i / n + rng.uniform(-0.12, 0.12)
        r = rng.uniform(0.86, 1.0)
        x = cx + rx * r * math.cos(a)
        y = cy + ry * r * math.sin(a)
        if y > cy:
            y = cy + (y - cy) * 1.2  # sit on the ground
        pts.append((x, y))
    return smooth_path(pts)


def pine(cx, tip, base, half, tiers, grad):
    """A layered pine: tiers overlap, each with a ragged lower edge."""
    out = []
    span = base - tip
    for t in range(tiers):
        top = tip + span * t * 0.78 / tiers
        bot = tip + span * (t + 1.25) / (tiers + 0.25)
        ww = half * (0.32 + 0.68 * (t + 1) / tiers)
        pts = [(cx, top)]
        n = 7
        for k in range(n + 1):
            f = k / n
            x = cx + ww - 2 * ww * f
            y = bot + (3 if k % 2 else -6) * (1 - abs(0.5 - f))
            if k == 0:
                pts.append((cx + ww * 0.55, top + (bot - top) * 0.62))
                pts.append((cx + ww * 0.62, top + (bot - top) * 0.6))
            pts.append((x, y))
            if k == n:
                pts.append((cx - ww * 0.62, top + (bot - top) * 0.6))
                pts.append((cx - ww * 0.55, top + (bot - top) * 0.62))
        out.append('<path d="%s" fill="url(#%s)"/>' % (path_from(pts), grad))
    return "".join(out)


def obstacle_svg():
    rng = random.Random(4242)
    b = []
    b.append("""<defs>
  <linearGradient id="soil" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#2c2a1a"/>
    <stop offset="1" stop-color="#0f0d09"/>
  </linearGradient>
  <linearGradient id="grass" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#56774a"/>
    <stop offset="1" stop-color="#2a4028"/>
  </linearGradient>
  <radialGradient id="stone" cx="0.66" cy="0.25" r="0.85">
    <stop offset="0" stop-color="#7e879a"/>
    <stop offset="0.45" stop-color="#4a5062"/>
    <stop offset="1" stop-color="#20222c"/>
  </radialGradient>
  <radialGradient id="mossstone" cx="0.6" cy="0.2" r="0.9">
    <stop offset="0" stop-color="#75836c"/>
    <stop offset="0.5" stop-color="#454f3f"/>
    <stop offset="1" stop-color="#1e231c"/>
  </radialGradient>
  <linearGradient id="needles" x1="0.8" y1="0" x2="0.1" y2="1">
    <stop offset="0" stop-color="#3f7450"/>
    <stop offset="0.55" stop-color="#22452f"/>
    <stop offset="1" stop-color="#12261b"/>
  </linearGradient>
  <linearGradient id="bark" x1="0" y1="0" x2="1" y2="0">
    <stop offset="0" stop-color="#21160e"/>
    <stop offset="0.6" stop-color="#47301e"/>
    <stop offset="1" stop-color="#65462b"/>
  </linearGradient>
  <linearGradient id="bough" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#55402c"/>
    <stop offset="1" stop-color="#1e150e"/>
  </linearGradient>
  <radialGradient id="leaves" cx="0.65" cy="0.25" r="0.85">
    <stop offset="0" stop-color="#3e6538"/>
    <stop offset="0.6" stop-color="#223d24"/>
    <stop offset="1" stop-color="#122015"/>
  </radialGradient>
  <linearGradient id="nestfill" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#8a6238"/>
    <stop offset="1" stop-color="#3e2817"/>
  </linearGradient>
  <clipPath id="nestclip"><path id="nestshape" d="NESTSHAPE"/></clipPath>
</defs>""")

    # -- the oak bough from the top right corner
    bough = ("M1024,0 L1024,78 C990,74 960,80 930,96 C900,112 872,126 840,134 "
             "C800,144 760,146 724,140 C706,137 692,132 684,124 "
             "C700,124 716,126 736,124 C780,118 820,108 858,92 "
             "C900,74 940,50 980,26 C996,16 1010,6 1016,0 Z")
    b.append('<path d="%s" fill="url(#bough)"/>' % bough)
    # bark: a moonlit upper edge and a few dark furrows along the limb
    b.append('<path d="M1016,2 C996,16 940,50 900,74 C860,94 800,116 736,124" stroke="#7a5c40" '
             'stroke-width="2" fill="none" stroke-linecap="round"/>')
    b.append('<path d="M1020,30 C980,44 930,76 880,100 C840,118 790,130 740,132 '
             'M1022,56 C990,58 950,72 910,96 C880,112 850,124 810,132 '
             'M960,62 C930,80 900,96 868,108" stroke="#1a120b" stroke-width="1.6" fill="none"/>')
    twigs = ("M880,120 C872,150 866,176 860,204 L864,205 C872,178 880,152 888,124 Z "
             "M800,140 C792,170 790,196 794,222 L798,221 C796,196 798,170 806,142 Z "
             "M950,88 C950,118 946,150 938,180 L942,181 C951,152 956,120 957,90 Z "
             "M740,138 C726,156 716,172 708,188 L712,190 C721,174 731,158 746,140 Z")
    b.append('<path d="%s" fill="#3a281a"/>' % twigs)
    clusters = [(860, 214, 34, 26), (896, 250, 30, 22), (846, 262, 26, 30), (940, 190, 34, 24),
                (800, 226, 30, 22), (706, 196, 24, 18), (760, 184, 22, 16), (872, 150, 26, 16),
                (984, 150, 30, 20), (824, 184, 24, 18)]
    clusters.append((852, 280, 14, 11))
    for cx, cy, rx, ry in clusters:
        # a dark core, then single leaves, the lit ones toward the moon
        b.append('<path d="%s" fill="#13231a"/>' % rock(rng, cx, cy, rx * 0.75, ry * 0.7))
        leaves = []
        for k in range(int(rx * ry / 28) + 6):
            a = rng.uniform(0, 2 * math.pi)
            d = math.sqrt(rng.random())
            x = cx + rx * d * math.cos(a)
            y = cy + ry * d * math.sin(a)
            lit = (x - cx) / rx - (y - cy) / ry + rng.uniform(-0.6, 0.6)
            col = "#4a7540" if lit > 0.9 else "#33573a" if lit > 0 else "#22402a" if lit > -0.9 else "#172d1e"
            leaves.append('<ellipse cx="0" cy="0" rx="7" ry="3.6" fill="%s" '
                          'transform="translate(%s,%s) rotate(%d)"/>' % (col, fmt(x), fmt(y), rng.randint(0, 179)))
        b.append("<g>%s</g>" % "".join(leaves))
    # the lowest sprig
    b.append('<path d="M852,258 C850,268 852,276 850,284 L854,284 C856,276 855,268 856,258 Z" fill="#3a281a"/>')

    # -- the ground with a grassy top
    gpts = [(x, ground_y(x)) for x in range(-4, W + 8, 4)]
    b.append('<path d="%s" fill="url(#soil)"/>' % path_from(gpts + [(W + 4, H + 4), (-4, H + 4)]))
    band = gpts + [(x, ground_y(x) + 9 + 2 * math.sin(x / 13.0)) for x in range(W + 4, -8, -4)]
    b.append('<path d="%s" fill="url(#grass)"/>' % path_from(band))
    b.append(grass_blades(rng, 0, W, ground_y, "#4b6b40", 5, 11, 5))
    # pebbles in the soil
    peb = []
    for _ in range(60):
        x = rng.uniform(0, W)
        y = rng.uniform(ground_y(x) + 14, H - 3)
        peb.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s"/>'
                   % (fmt(x), fmt(y), fmt(rng.uniform(2, 5)), fmt(rng.uniform(1.2, 2.5))))
    b.append('<g fill="#3a372c">%s</g>' % "".join(peb))

    # -- boulders past the start
    for cx, cy, rx, ry in [(200, 714, 32, 30), (252, 700, 40, 46), (284, 724, 22, 20), (176, 730, 18, 14)]:
        b.append('<path d="%s" fill="url(#stone)"/>' % rock(rng, cx, cy, rx, ry))
    b.append(grass_blades(rng, 160, 300, lambda x: ground_y(x) - 2, "#4b6b40", 6, 12, 4))

    # -- the tall pine
    b.append('<path d="M474,700 L472,752 L490,752 L486,700 Z" fill="url(#bark)"/>')
    b.append(pine(480, 452, 716, 76, 6, "needles"))
    b.append(grass_blades(rng, 440, 520, lambda x: ground_y(x) - 1, "#4b6b40", 6, 12, 4))

    # -- mossy rocks before the nest
    for cx, cy, rx, ry in [(676, 690, 36, 46), (718, 708, 26, 30), (650, 726, 14, 12)]:
        b.append('<path d="%s" fill="url(#mossstone)"/>' % rock(rng, cx, cy, rx, ry))
    moss = []
    for cx, top in [(672, 652), (692, 658), (712, 684), (724, 688)]:
        moss.append('<ellipse cx="%d" cy="%d" rx="9" ry="4"/>' % (cx, top))
    b.append('<g fill="#4f6e40">%s</g>' % "".join(moss))
    b.append(grass_blades(rng, 630, 750, lambda x: ground_y(x) - 1, "#4b6b40", 6, 12, 4))

    # -- the stump under the nest
    stump = ("M906,660 L1002,660 L1006,716 C1010,732 1022,740 1030,746 L880,746 "
             "C892,740 900,730 902,716 Z")
    b.append('<path d="%s" fill="url(#bark)"/>' % stump)
    lines = []
    for x in (918, 934, 952, 968, 986):
        lines.append('M%d,664 C%d,690 %d,712 %d,738' % (x, x + 2, x - 2, x + 1))
    b.append('<path d="%s" stroke="#2a1c12" stroke-width="2" fill="none"/>' % " ".join(lines))

    # -- the nest: woven twigs in a bowl with a flat upper surface at y 640
    # the left end dips a little, so the rim is never higher than the surface
    top = [(884, 644), (886, 641.5)] + [(x, 640) for x in range(889, 1020, 4)]
    shape = (path_from(top, closed=False).replace("M", "M", 1)
             + " C1022,652 1016,666 996,674 C970,684 930,684 906,676 C888,668 880,654 884,640 Z")
    b[0] = b[0].replace("NESTSHAPE", shape)
    b.append('<path d="%s" fill="url(#nestfill)"/>' % shape)
    weave = []
    for k in range(70):
        y = rng.uniform(640, 684)
        x0 = rng.uniform(866, 1000)
        length = rng.uniform(30, 70)
        tilt = rng.uniform(-0.45, 0.45) * length
        sag = rng.uniform(-5, 5)
        weave.append('<path d="M%s,%s Q%s,%s %s,%s" stroke="%s" stroke-width="%s" fill="none"/>'
                     % (fmt(x0), fmt(y), fmt(x0 + length / 2), fmt(y + tilt / 2 + sag), fmt(x0 + length),
                        fmt(y + tilt),
                        rng.choice(["#a77a48", "#6e4a2a", "#c29360", "#553620", "#8c6238"]),
                        fmt(rng.uniform(1.2, 2.6))))
    # the rim: long twigs laid along the top, with a shadow under them
    rim = []
    for k in range(40):
        y = rng.uniform(641, 652)
        x0 = rng.uniform(872, 1004)
        length = rng.uniform(18, 40)
        rim.append('<path d="M%s,%s Q%s,%s %s,%s" stroke="%s" stroke-width="%s" stroke-linecap="round" fill="none"/>'
                   % (fmt(x0), fmt(y), fmt(x0 + length / 2), fmt(y + rng.uniform(-2, 2)),
                      fmt(x0 + length), fmt(y + rng.uniform(-3, 3)),
                      rng.choice(["#b48450", "#9a6c3c", "#c9985e", "#80562f", "#6e4a2a"]),
                      fmt(rng.uniform(1.6, 2.6))))
    b.append('<g clip-path="url(#nestclip)">%s'
             '<path d="M880,652 C930,660 980,660 1024,652 L1024,658 C980,666 930,666 880,658 Z" '
             'fill="#24160b" opacity="0.5"/>%s'
             '</g>' % ("".join(weave), "".join(rim)))
    # twig ends poking out sideways, below the surface
    ends = ("M884,652 L870,648 L871,651 L884,656 Z M886,664 L872,668 L873,671 L888,667 Z "
            "M1016,654 L1028,650 L1029,653 L1016,658 Z M1008,668 L1024,672 L1023,675 L1006,671 Z")
    b.append('<path d="%s" fill="#8a6238"/>' % ends)
    return svg_doc(W, H, "\n".join(b))


# ---------------------------------------------------------------------------
# The owl, drawn at twice the size on a 112 x 104 canvas.

OWL_DEFS = """<defs>
  <radialGradient id="plumage" cx="0.55" cy="0.3" r="0.8">
    <stop offset="0" stop-color="#b98252"/>
    <stop offset="1" stop-color="#6e4424"/>
  </radialGradient>
  <linearGradient id="wing" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#9a6a3e"/>
    <stop offset="1" stop-color="#5a361b"/>
  </linearGradient>
  <radialGradient id="iris" cx="0.45" cy="0.4" r="0.6">
    <stop offset="0" stop-color="#ffe070"/>
    <stop offset="1" stop-color="#f29a12"/>
  </radialGradient>
</defs>"""

OUTLINE = 'stroke="#1c1008" stroke-width="2.4" stroke-linejoin="round"'


def owl_wing(side, pose):
    """A wing on the left (side -1) or right (side +1); pose up, down or folded."""
    def m(x):
        return 56 + side * (56 - x)
    if pose == "up":
        pts = [(38, 46), (30, 30), (20, 16), (6, 3), (6, 12), (10, 14), (5, 21), (12, 23),
               (8, 31), (16, 33), (13, 41), (22, 42), (21, 50), (30, 50), (40, 60)]
    elif pose == "down":
        pts = [(38, 46), (24, 50), (11, 60), (2, 80), (10, 78), (13, 88), (19, 78), (24, 89),
               (28, 76), (33, 84), (36, 72), (44, 66)]
    else:  # folded along the body
        pts = [(40, 46), (33, 56), (31, 70), (35, 84), (40, 92), (44, 86), (46, 66)]
    pts = [(m(x), y) for x, y in pts]
    d = path_from(pts)
    stripes = ""
    if pose in ("up", "down"):
        if pose == "up":
            ss = [((28, 34), (12, 23)), ((32, 40), (16, 33)), ((34, 48), (22, 42))]
        else:
            ss = [((18, 62), (13, 80)), ((26, 58), (22, 80)), ((33, 56), (31, 76))]
        stripes = "".join('<line x1="%s" y1="%d" x2="%s" y2="%d" stroke="#3b2210" stroke-width="1.6"/>'
                          % (fmt(m(a[0])), a[1], fmt(m(c[0])), c[1]) for a, c in ss)
    return '<path d="%s" fill="url(#wing)" %s/>%s' % (d, OUTLINE, stripes)


def owl_body(feet):
    s = []
    # ear tufts
    s.append('<path d="M36,30 L34,12 L46,24 Z M76,30 L78,12 L66,24 Z" fill="#6e4424" %s/>' % OUTLINE)
    # tail
    s.append('<path d="M48,88 L56,100 L64,88 Z" fill="#5a361b" %s/>' % OUTLINE)
    # body and head
    s.append('<path d="M56,18 C74,18 80,30 79,44 C84,58 82,80 70,90 C62,96 50,96 42,90 '
             'C30,80 28,58 33,44 C32,30 38,18 56,18 Z" fill="url(#plumage)" %s/>' % OUTLINE)
    # belly with chevrons
    s.append('<ellipse cx="56" cy="70" rx="15" ry="17" fill="#e2c596"/>')
    chev = []
    for y in (62, 70, 78):
        for x in (49, 56, 63):
            if y == 78 and x != 56:
                xx = x + (2 if x < 56 else -2)
            else:
                xx = x
            chev.append("M%d,%d L%d,%d L%d,%d" % (xx - 3, y, xx, y + 3, xx + 3, y))
    s.append('<path d="%s" stroke="#8a5a32" stroke-width="1.6" fill="none"/>' % " ".join(chev))
    # facial disc
    s.append('<path d="M56,30 C50,26 36,28 35,40 C34,52 46,56 56,50 C66,56 78,52 77,40 '
             'C76,28 62,26 56,30 Z" fill="#f1dfbc" stroke="#8a5a32" stroke-width="1.6"/>')
    # eyes
    for cx in (46, 66):
        s.append('<circle cx="%d" cy="40" r="8" fill="url(#iris)" stroke="#1c1008" stroke-width="1.6"/>'
                 '<circle cx="%d" cy="41" r="4.2" fill="#140a04"/>'
                 '<circle cx="%d" cy="38.5" r="1.6" fill="#ffffff"/>' % (cx, cx + 1, cx - 1))
    # beak
    s.append('<path d="M52,46 L60,46 L56,55 Z" fill="#f0b030" stroke="#5a3410" stroke-width="1.2"/>')
    if feet:
        s.append('<path d="M44,92 L42,99 M48,93 L48,100 M52,92 L54,99 '
                 'M60,92 L58,99 M64,93 L64,100 M68,92 L70,99" stroke="#e69a20" '
                 'stroke-width="2.6" stroke-linecap="round" fill="none"/>')
    return "".join(s)


def owl_svg(pose):
    parts = [OWL_DEFS]
    if pose == "sit":
        parts.append(owl_body(True))
        parts.append(owl_wing(-1, "fold") + owl_wing(1, "fold"))
    else:
        parts.append(owl_wing(-1, pose) + owl_wing(1, pose))
        parts.append(owl_body(False))
    return svg_doc(OWL_W, OWL_H, "\n".join(parts), scale=0.5)


def star_path(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + 180.0 * i / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return path_from(pts)


def owl_crash_svg():
    s = []
    # dazed eyes: a cross over each eye
    for cx in (46, 66):
        s.append('<circle cx="%d" cy="40" r="9" fill="#f1dfbc"/>'
                 '<path d="M%d,35 L%d,45 M%d,35 L%d,45" stroke="#1c1008" stroke-width="3.4" '
                 'stroke-linecap="round"/>' % (cx, cx - 5, cx + 5, cx + 5, cx - 5))
    # stars circling the head
    for cx, cy, r in [(22, 14, 9), (56, 7, 7), (90, 14, 9)]:
        s.append('<path d="%s" fill="#ffe040" stroke="#8a5a00" stroke-width="1.2"/>'
                 % star_path(cx, cy, r, r * 0.45))
    # loose feathers
    for cx, cy, ang in [(12, 56, -30), (100, 60, 35), (20, 92, 20), (94, 94, -25)]:
        s.append('<g transform="translate(%d,%d) rotate(%d)">'
                 '<path d="M0,-12 C6,-6 6,6 0,12 C-6,6 -6,-6 0,-12 Z" fill="#c99a64" '
                 'stroke="#3b2210" stroke-width="1.2"/>'
                 '<line x1="0" y1="-11" x2="0" y2="14" stroke="#3b2210" stroke-width="1.2"/></g>'
                 % (cx, cy, ang))
    return svg_doc(OWL_W, OWL_H, "\n".join(s), scale=0.5)


# ---------------------------------------------------------------------------
# Missile, explosion and helipad.

def missile_svg():
    s = ["""<defs>
  <linearGradient id="hull" x1="0" y1="0" x2="1" y2="0">
    <stop offset="0" stop-color="#8c93a0"/>
    <stop offset="0.45" stop-color="#eef1f5"/>
    <stop offset="1" stop-color="#6a707c"/>
  </linearGradient>
  <linearGradient id="flame" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#fff6b0"/>
    <stop offset="0.5" stop-color="#ffa020"/>
    <stop offset="1" stop-color="#ff4010" stop-opacity="0"/>
  </linearGradient>
</defs>"""]
    s.append('<path d="M16,58 L20,76 L24,58 Z" fill="url(#flame)"/>')
    s.append('<path d="M12,16 L28,16 L28,58 L12,58 Z" fill="url(#hull)" stroke="#23262e" stroke-width="1.6"/>')
    s.append('<path d="M12,16 C12,8 16,2 20,0.8 C24,2 28,8 28,16 Z" fill="#d8362c" stroke="#23262e" stroke-width="1.6"/>')
    s.append('<path d="M12,42 L4,58 L12,56 Z M28,42 L36,58 L28,56 Z" fill="#d8362c" stroke="#23262e" stroke-width="1.6"/>')
    s.append('<rect x="12" y="26" width="16" height="3" fill="#d8362c"/>')
    return svg_doc(20, 40, "\n".join(s), scale=0.5)


def explosion_svg(frames=6, size=64):
    rng = random.Random(99)
    s = ["<defs>"]
    s.append("""<radialGradient id="fire" cx="0.5" cy="0.5" r="0.5">
    <stop offset="0" stop-color="#ffffff"/>
    <stop offset="0.3" stop-color="#fff1a0"/>
    <stop offset="0.65" stop-color="#ff9a20"/>
    <stop offset="1" stop-color="#d8300c"/>
  </radialGradient>
  <radialGradient id="smoke" cx="0.5" cy="0.5" r="0.5">
    <stop offset="0" stop-color="#6a6470"/>
    <stop offset="1" stop-color="#3a3640"/>
  </radialGradient>""")
    s.append("</defs>")
    for f in range(frames):
        ox = f * size + size / 2
        oy = size / 2
        t = (f + 1) / frames
        fire_r = 8 + 22 * math.sin(min(t * 1.6, 1.0) * math.pi / 2)
        fire_op = 1.0 if f < 3 else max(0.0, 1.0 - (f - 2) * 0.32)
        smoke_r = 6 + 17 * t
        smoke_op = 0.15 + 0.55 * t if f < frames - 1 else 0.35
        # smoke puffs
        for k in range(6):
            a = 2 * math.pi * k / 6 + f * 0.3
            d = smoke_r * 0.4
            s.append('<circle cx="%s" cy="%s" r="%s" fill="url(#smoke)" opacity="%s"/>'
                     % (fmt(ox + d * math.cos(a)), fmt(oy + d * math.sin(a) - 2 * f),
                        fmt(smoke_r * 0.55), fmt(smoke_op)))
        if fire_op > 0:
            # spiky burst
            pts = []
            for i in range(16):
                r = fire_r * (1.0 if i % 2 == 0 else rng.uniform(0.55, 0.75))
                a = 2 * math.pi * i / 16 + f * 0.2
                pts.append((ox + r * math.cos(a), oy + r * math.sin(a)))
            s.append('<path d="%s" fill="url(#fire)" opacity="%s"/>' % (smooth_path(pts), fmt(fire_op)))
        # sparks
        if f < 4:
            for k in range(8):
                a = 2 * math.pi * k / 8 + 0.4
                d = fire_r + 3 + 4 * f
                s.append('<circle cx="%s" cy="%s" r="1.6" fill="#ffe080"/>'
                         % (fmt(ox + d * math.cos(a)), fmt(oy + d * math.sin(a))))
    return svg_doc(frames * size, size, "\n".join(s))


def helipad_svg():
    s = ["""<defs>
  <linearGradient id="slab" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#7d8494"/>
    <stop offset="1" stop-color="#3a3e4a"/>
  </linearGradient>
  <pattern id="hazard" width="12" height="12" patternUnits="userSpaceOnUse" patternTransform="rotate(45)">
    <rect width="6" height="12" fill="#f0c020"/><rect x="6" width="6" height="12" fill="#222"/>
  </pattern>
</defs>"""]
    # legs
    s.append('<path d="M24,30 L20,56 L30,56 L34,30 Z M158,30 L162,56 L152,56 L148,30 Z" '
             'fill="#4a3a2a" stroke="#1c140c" stroke-width="2"/>')
    # the deck seen slightly from above: an ellipse with the H
    s.append('<ellipse cx="92" cy="16" rx="88" ry="14" fill="url(#slab)" stroke="#1c1f26" stroke-width="2"/>')
    s.append('<ellipse cx="92" cy="16" rx="66" ry="9" fill="none" stroke="#f4f4f0" stroke-width="2"/>')
    s.append('<path d="M80,10 L80,22 M104,10 L104,22 M80,16 L104,16" stroke="#f4f4f0" stroke-width="3.4" fill="none"/>')
    # the deck's edge with warning stripes
    s.append('<path d="M4,16 C4,30 180,30 180,16 L180,24 C180,38 4,38 4,24 Z" fill="url(#hazard)" '
             'stroke="#1c1f26" stroke-width="2"/>')
    # lights
    for x, col in [(8, "#ff4030"), (176, "#40ff60")]:
        s.append('<circle cx="%d" cy="20" r="3.6" fill="%s" stroke="#1c1f26" stroke-width="1"/>' % (x, col))
    return svg_doc(92, 28, "\n".join(s), scale=0.5)


# ---------------------------------------------------------------------------
# The hit sound: a noise burst with a falling cutoff and a low thump.

def write_hit_wav(path, rate=22050, seconds=0.7):
    rng = random.Random(7)
    n = int(rate * seconds)
    lp = 0.0
    frames = bytearray()
    for i in range(n):
        t = i / rate
        env = math.exp(-t * 7.0) * min(1.0, t / 0.004)
        # the cutoff slides down: bright crack first, rumble after
        alpha = 0.05 + 0.6 * math.exp(-t * 12.0)
        lp += alpha * (rng.uniform(-1.0, 1.0) - lp)
        thump = math.sin(2 * math.pi * (70 - 30 * t) * t) * math.exp(-t * 10.0)
        v = 0.6 * env * (lp * 1.6) + 0.4 * thump
        v = max(-1.0, min(1.0, v))
        frames += struct.pack("<h", int(v * 30000))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


RESOURCES = """<?xml version="1.0" encoding="utf-8"?>
<!-- Made by tools/make_data.sh: edit tools/art/make_art.py instead. -->
<resources>
  <texture name="background" file="Gfx/background.png"/>

  <sprite name="obstacle">
    <image file="Gfx/obstacle.png"/>
  </sprite>

  <sprite name="owl1">
    <image file="Gfx/owl_fly1.png"/>
    <image file="Gfx/owl_fly2.png"/>
    <animation speed="700" loop="yes"/>
  </sprite>
  <sprite name="owlsit">
    <image file="Gfx/owl_sit.png"/>
  </sprite>
  <sprite name="owlxx">
    <image file="Gfx/owl_crash.png"/>
  </sprite>

  <sprite name="Missile">
    <image file="Gfx/missile.png"/>
    <translation origin="center"/>
  </sprite>
  <sprite name="Explosion">
    <image file="Gfx/explosion.png">
      <grid pos="0,0" size="64,64" array="6,1"/>
    </image>
    <animation speed="70" loop="no"/>
    <translation origin="center"/>
  </sprite>
  <sample name="MissileHit" file="Sound/missile_hit.wav"/>

  <sprite name="helipad">
    <image file="Gfx/helipad.png"/>
    <translation origin="center"/>
  </sprite>
</resources>
"""


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_art.py SVG_DIR DATA_DIR")
    svg_dir, data_dir = sys.argv[1], sys.argv[2]
    os.makedirs(svg_dir, exist_ok=True)
    os.makedirs(os.path.join(data_dir, "Gfx"), exist_ok=True)
    os.makedirs(os.path.join(data_dir, "Sound"), exist_ok=True)
    pictures = {
        "Gfx/background": background_svg(),
        "Gfx/obstacle": obstacle_svg(),
        "Gfx/owl_fly1": owl_svg("up"),
        "Gfx/owl_fly2": owl_svg("down"),
        "Gfx/owl_sit": owl_svg("sit"),
        "Gfx/owl_crash": owl_crash_svg(),
        "Gfx/missile": missile_svg(),
        "Gfx/explosion": explosion_svg(),
        "Gfx/helipad": helipad_svg(),
    }
    for name, text in pictures.items():
        with open(os.path.join(svg_dir, name.replace("/", "__") + ".svg"), "w") as f:
            f.write(text)
    write_hit_wav(os.path.join(data_dir, "Sound", "missile_hit.wav"))
    with open(os.path.join(data_dir, "resources.xml"), "w") as f:
        f.write(RESOURCES)


if __name__ == "__main__":
    main()
