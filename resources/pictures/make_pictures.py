#!/usr/bin/env python3
"""Draws the about box's pictures and the program's icon.

Writes, into the folder of this script:
  W1.bmp .. W16.bmp   the turning globe: one full turn in sixteen frames,
                      uncompressed 8-bit BMP with a 256-colour palette,
                      34 x 34 (W3 and W15 34 x 33, W8 33 x 33)
  about.bmp           the about box's picture, 24-bit, 114 x 41
  quillon-NN.png      the program's icon at 32, 48, 64 and 128 pixels

Standard library only, so the pictures can be drawn again anywhere:
    python3 resources/pictures/make_pictures.py
The output is the same on every run.
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------- land map
# Continents as ellipses in longitude and latitude (degrees): enough to make
# the turn visible, not a geography lesson.
LAND = [
    # lon, lat, half width, half height
    (-100, 48, 32, 18),   # North America
    (-85, 25, 10, 10),    # Central America
    (-60, -15, 14, 24),   # South America
    (-42, 72, 14, 8),     # Greenland
    (15, 50, 18, 9),      # Europe
    (20, 5, 20, 28),      # Africa
    (47, -20, 4, 7),      # Madagascar
    (90, 50, 48, 18),     # Asia
    (78, 20, 9, 11),      # India
    (105, 12, 8, 10),     # South-east Asia
    (138, 37, 5, 6),      # Japan
    (134, -25, 17, 11),   # Australia
]


def is_land(lon, lat):
    for clon, clat, rx, ry in LAND:
        dlon = (lon - clon + 180.0) % 360.0 - 180.0
        if (dlon / rx) ** 2 + ((lat - clat) / ry) ** 2 <= 1.0:
            return True
    return False


# ---------------------------------------------------------------- globe
BLACK, GREY, SEA, LAND_GREEN = 0, 1, 2, 5  # palette indices; 3 shades each
TILT = math.radians(20.0)   # the north pole leans towards the viewer
LIGHT = (-0.45, 0.55, 0.70)  # from the upper left, in front


def globe_pixel(px, py, cx, cy, r, centre_lon):
    """Palette index (or None for outside) of the pixel whose centre is px, py."""
    dx, dy = px - cx, cy - py
    d = math.hypot(dx, dy)
    if d > r:
        return None
    if d > r - 1.25:
        return BLACK
    u, v = dx / (r - 1.25), dy / (r - 1.25)
    z = math.sqrt(max(0.0, 1.0 - u * u - v * v))
    # Undo the tilt around the horizontal axis.
    y = v * math.cos(TILT) + z * math.sin(TILT)
    zz = -v * math.sin(TILT) + z * math.cos(TILT)
    lat = math.degrees(math.asin(max(-1.0, min(1.0, y))))
    lon = math.degrees(math.atan2(u, zz)) + centre_lon
    light = u * LIGHT[0] + v * LIGHT[1] + z * LIGHT[2]
    shade = 0 if light > 0.55 else (1 if light > 0.15 else 2)
    return (LAND_GREEN if is_land(lon, lat) else SEA) + shade


def palette_256():
    entries = [
        (0, 0, 0),        # 0 outline
        (192, 192, 192),  # 1 background
        (40, 90, 255),    # 2 sea, lit
        (0, 0, 220),      # 3 sea
        (0, 0, 140),      # 4 sea, in shadow
        (60, 210, 60),    # 5 land, lit
        (0, 160, 0),      # 6 land
        (0, 100, 0),      # 7 land, in shadow
    ]
    # The rest of the 256 entries: a grey ramp, unused by the frames.
    for i in range(len(entries), 256):
        entries.append((i, i, i))
    return entries


def write_bmp8(path, width, height, pixels, palette):
    """Uncompressed 8-bit BMP; pixels[y][x] are palette indices, top row first."""
    row = (width + 3) & ~3
    image = bytearray()
    for y in range(height - 1, -1, -1):  # BMP rows go from the bottom up
        line = bytes(pixels[y])
        image += line + bytes(row - width)
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    offset = 14 + 40 + len(pal)
    header = struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(image),
                       3780, 3780, 256, 0)
    with open(path, "wb") as f:
        f.write(header + info + pal + image)


def write_bmp24(path, width, height, rgb):
    """Uncompressed 24-bit BMP; rgb[y][x] are (r, g, b), top row first."""
    row = (width * 3 + 3) & ~3
    image = bytearray()
    for y in range(height - 1, -1, -1):
        line = b"".join(struct.pack("<BBB", b, g, r) for (r, g, b) in rgb[y])
        image += line + bytes(row - width * 3)
    offset = 14 + 40
    header = struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(image),
                       3780, 3780, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + image)


def write_png(path, width, height, rgba):
    """8-bit RGBA PNG; rgba[y][x] are (r, g, b, a)."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for px in rgba[y]:
            raw += bytes(px)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# Sizes of the sixteen frames (width, height); all others are 34 x 34.
FRAME_SIZES = {3: (34, 33), 8: (33, 33), 15: (34, 33)}


def globe_frames():
    palette = palette_256()
    for n in range(1, 17):
        width, height = FRAME_SIZES.get(n, (34, 34))
        # The globe sits in the top-left 33 x 33 pixels of every frame, so the
        # smaller frames show the same globe and what they leave of the one
        # before is only background.
        centre_lon = -(n - 1) * 360.0 / 16  # turns west to east
        pixels = []
        for y in range(height):
            line = []
            for x in range(width):
                index = globe_pixel(x + 0.5, y + 0.5, 16.5, 16.5, 15.9, centre_lon)
                line.append(GREY if index is None else index)
            pixels.append(line)
        write_bmp8(os.path.join(HERE, "W%d.bmp" % n), width, height, pixels, palette)


# ---------------------------------------------------------------- about picture
FONT = {  # 5 x 7 letters, one string per row
    "Q": [" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"],
    "U": ["#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "I": [" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "],
    "L": ["#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"],
    "O": [" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "N": ["#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"],
    "T": ["#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "],
    "S": [" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "],
    "K": ["#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"],
    "H": ["#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    "M": ["#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"],
    ">": ["#    ", " #   ", "  #  ", "   # ", "  #  ", " #   ", "#    "],
    " ": ["     "] * 7,
}


def draw_text(rgb, text, left, top, scale, colour, gap):
    x = left
    for ch in text:
        glyph = FONT[ch]
        for gy, line in enumerate(glyph):
            for gx, mark in enumerate(line):
                if mark == "#":
                    for sy in range(scale):
                        for sx in range(scale):
                            rgb[top + gy * scale + sy][x + gx * scale + sx] = colour
        x += 5 * scale + gap


def text_width(text, scale, gap):
    return len(text) * (5 * scale + gap) - gap


def about_picture():
    width, height = 114, 41
    rgb = []
    for y in range(height):
        line = []
        for x in range(width):
            t = x / (width - 1)
            line.append((int(10 + 40 * t), int(30 + 90 * t), int(110 + 120 * t)))
        rgb.append(line)
    for x in range(width):  # a thin frame
        rgb[0][x] = rgb[height - 1][x] = (0, 0, 60)
    for y in range(height):
        rgb[y][0] = rgb[y][width - 1] = (0, 0, 60)
    title = "QUILLON"
    left = (width - text_width(title, 2, 3)) // 2
    draw_text(rgb, title, left + 1, 6, 2, (0, 0, 40), 3)      # shadow
    draw_text(rgb, title, left, 5, 2, (255, 255, 255), 3)
    sub = "TSK > HTML"
    draw_text(rgb, sub, (width - text_width(sub, 1, 2)) // 2, 27, 1, (255, 230, 120), 2)
    write_bmp24(os.path.join(HERE, "about.bmp"), width, height, rgb)


# ---------------------------------------------------------------- icon
def icon(size):
    palette = palette_256()
    samples = 4  # smooth edges: 4 x 4 samples per pixel
    r = size / 2.0 - 0.5
    rgba = []
    for y in range(size):
        line = []
        for x in range(size):
            acc = [0, 0, 0]
            hits = 0
            for sy in range(samples):
                for sx in range(samples):
                    px = x + (sx + 0.5) / samples
                    py = y + (sy + 0.5) / samples
                    # Scale the one-pixel outline with the icon.
                    k = size / 33.0
                    index = globe_pixel(px / k, py / k, size / 2.0 / k, size / 2.0 / k,
                                        r / k, -30.0)
                    if index is None:
                        continue
                    hits += 1
                    c = palette[index]
                    for i in range(3):
                        acc[i] += c[i]
            if hits == 0:
                line.append((0, 0, 0, 0))
            else:
                line.append((acc[0] // hits, acc[1] // hits, acc[2] // hits,
                             255 * hits // (samples * samples)))
        rgba.append(line)
    write_png(os.path.join(HERE, "quillon-%d.png" % size), size, size, rgba)


if __name__ == "__main__":
    globe_frames()
    about_picture()
    for size in (32, 48, 64, 128):
        icon(size)
