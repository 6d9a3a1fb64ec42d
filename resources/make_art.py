#!/usr/bin/env python3
"""Draws the program's banner (banner.bmp) and icon (app.ico).

Both are our own: a blocky "OSTREL" word mark in the window's title blue, and
a small monitor whose bars run from green to red like the resolution choices,
at 16, 32 and 48 pixels in 16 and 256 colours, and at 16 to 256 pixels in
full colour (from 40 pixels up PNG-compressed, which Windows reads since
Vista at any size: a third of the program's bytes would otherwise be icon).
Run it again after changing the drawing; the output is deterministic.
"""
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent

GLYPHS = {  # 5 x 7 pixel letters
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
}


def bmp_8bit(width, height, palette, pixels):
    """A bottom-up 8-bit BMP file; `pixels` is rows of palette indices, top first."""
    stride = (width + 3) & ~3
    body = b"".join(bytes(row) + b"\0" * (stride - width) for row in reversed(pixels))
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    colours += b"\0" * (4 * (256 - len(palette)))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(body), 3780, 3780, 256, 0)
    offset = 14 + len(info) + len(colours)
    header = struct.pack("<2sIHHI", b"BM", offset + len(body), 0, 0, offset)
    return header + info + colours + body


def banner():
    width, height = 400, 42
    # Palette: 0 black, 1..64 a blue-to-cyan ramp, 65 dim rule colour.
    palette = [(0, 0, 0)]
    for i in range(64):
        t = i / 63
        palette.append((int(0 + 90 * t), int(128 + 110 * t), int(192 + 63 * t)))
    palette.append((0, 64, 96))
    pixels = [[0] * width for _ in range(height)]
    scale, word = 5, "OSTREL"
    text_width = len(word) * 6 * scale - scale
    left, top = (width - text_width) // 2, (height - 7 * scale) // 2
    for n, letter in enumerate(word):
        for gy, row in enumerate(GLYPHS[letter]):
            for gx, bit in enumerate(row):
                if bit != "1":
                    continue
                for y in range(top + gy * scale, top + gy * scale + scale - 1):
                    for x in range(left + (n * 6 + gx) * scale, left + (n * 6 + gx) * scale + scale - 1):
                        pixels[y][x] = 1 + (63 * (y - top)) // (7 * scale)
    for x in range(12, left - 14):  # rules either side of the word
        pixels[height // 2][x] = pixels[height // 2][width - 1 - x] = 65
    return bmp_8bit(width, height, palette, pixels)


VGA16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
         (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255),
         (0, 255, 255), (255, 255, 255)]


def icon_pixels(size):
    """A monitor: grey frame, dark screen with coloured bars, a stand. RGB rows, None where transparent."""
    img = [[None] * size for _ in range(size)]
    u = size / 16
    def fill(x0, y0, x1, y1, colour):
        for y in range(int(y0 * u), int(y1 * u)):
            for x in range(int(x0 * u), int(x1 * u)):
                img[y][x] = colour
    fill(0, 1, 16, 12, (192, 192, 192))
    fill(1, 2, 15, 11, (0, 0, 128))
    bars = [(0, 255, 0), (255, 255, 0), (255, 128, 0), (255, 0, 0)]
    for i, colour in enumerate(bars):
        fill(3, 3 + 2 * i, 5 + 2.5 * (i + 1), 4 + 2 * i, colour)
    fill(6, 12, 10, 14, (128, 128, 128))
    fill(3, 14, 13, 15, (128, 128, 128))
    return img


def nearest(palette, colour):
    return min(range(len(palette)), key=lambda i: sum((a - b) ** 2 for a, b in zip(palette[i], colour)))


def and_mask(img):
    """The icon's 1-bit transparency mask, bottom row first."""
    stride = ((len(img) + 31) // 32) * 4
    mask = b""
    for row in reversed(img):
        line = bytearray(stride)
        for x, colour in enumerate(row):
            if colour is None:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(line)
    return mask


def icon_image(size, bits):
    img = icon_pixels(size)
    if bits == 4:
        palette = VGA16
    else:
        palette = VGA16 + [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
        palette += [(0, 0, 0)] * (256 - len(palette))
    indices = [[nearest(palette, c) if c else 0 for c in row] for row in img]
    per_byte = 8 // bits
    stride = ((size * bits + 31) // 32) * 4
    xor = b""
    for row in reversed(indices):
        line = bytearray(stride)
        for x, index in enumerate(row):
            line[x // per_byte] |= index << (bits * (per_byte - 1 - x % per_byte))
        xor += bytes(line)
    mask = and_mask(img)
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return info + colours + xor + mask


def icon_image_32(size):
    """Full colour with an alpha channel, for today's title bars, task bars and Explorer at any scale."""
    img = icon_pixels(size)
    xor = b"".join(
        b"".join(struct.pack("<BBBB", c[2], c[1], c[0], 255) if c else b"\0\0\0\0" for c in row)
        for row in reversed(img))
    mask = and_mask(img)
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return info + xor + mask


def png_rgba(img):
    """A PNG of the picture, as Windows takes it in icons."""
    size = len(img)
    raw = b"".join(b"\0" + b"".join(bytes((*c, 255)) if c else b"\0\0\0\0" for c in row) for row in img)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def icon():
    images = [(size, bits, icon_image(size, bits)) for bits in (4, 8) for size in (16, 32, 48)]
    images += [(size, 32, icon_image_32(size)) for size in (16, 20, 24, 32)]
    images += [(size, 32, png_rgba(icon_pixels(size))) for size in (40, 48, 64, 256)]
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, data = b"", b""
    for size, bits, image in images:
        side = size % 256  # 256 is written as 0
        entries += struct.pack("<BBBBHHII", side, side, 16 if bits == 4 else 0, 0, 1, bits, len(image), offset)
        offset += len(image)
        data += image
    return header + entries + data


if __name__ == "__main__":
    (HERE / "banner.bmp").write_bytes(banner())
    (HERE / "app.ico").write_bytes(icon())
