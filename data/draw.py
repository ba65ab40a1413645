#!/usr/bin/env python3
"""Draws the game's pictures and icons (run from the repository's root).

Plain Python: pictures are painted at 4x and averaged down, so edges are smooth.
"""
import math
import struct
import zlib

S = 4  # supersampling


def png(path, w, h, pixels):
    raw = b''.join(b'\0' + bytes(c for p in pixels[y * w:(y + 1) * w] for c in p) for y in range(h))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


class Canvas:
    def __init__(self, size):
        self.n = size * S
        self.size = size
        self.px = [(0, 0, 0, 0)] * (self.n * self.n)

    def paint(self, inside, colour):
        """inside(x, y) in picture units (0..size) for each fine pixel."""
        for j in range(self.n):
            y = (j + 0.5) / S
            for i in range(self.n):
                x = (i + 0.5) / S
                if inside(x, y):
                    self.px[j * self.n + i] = colour

    def down(self):
        out = []
        for y in range(self.size):
            for x in range(self.size):
                acc = [0, 0, 0, 0]
                for j in range(S):
                    for i in range(S):
                        r, g, b, a = self.px[(y * S + j) * self.n + x * S + i]
                        acc[0] += r * a; acc[1] += g * a; acc[2] += b * a; acc[3] += a
                a = acc[3]
                out.append((0, 0, 0, 0) if a == 0 else (round(acc[0] / a), round(acc[1] / a), round(acc[2] / a), round(a / (S * S))))
        return out


def ground(c):
    c.paint(lambda x, y: True, (196, 164, 112, 255))
    # pebbles at fixed places, so every tile looks the same
    for (px, py, r) in [(6, 7, 1.6), (22, 5, 1.2), (13, 19, 1.8), (27, 24, 1.4), (5, 27, 1.1), (19, 29, 0.9), (28, 13, 1.0)]:
        c.paint(lambda x, y, px=px, py=py, r=r: (x - px) ** 2 + (y - py) ** 2 <= r * r, (150, 118, 76, 255))
    c.paint(lambda x, y: x < 1 or y < 1, (212, 184, 136, 255))
    c.paint(lambda x, y: x > 31 or y > 31, (170, 138, 92, 255))


def player(c, cx=16, cy=16, r=11.5):
    c.paint(lambda x, y: (x - cx) ** 2 + (y - cy - 1) ** 2 <= (r + 1) ** 2, (120, 90, 40, 255))  # shadow
    c.paint(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, (255, 204, 0, 255))
    c.paint(lambda x, y: (x - cx + r * 0.35) ** 2 + (y - cy + r * 0.4) ** 2 <= (r * 0.25) ** 2, (255, 244, 180, 255))
    for ex in (cx - r * 0.32, cx + r * 0.32):
        c.paint(lambda x, y, ex=ex: (x - ex) ** 2 + (y - cy + r * 0.1) ** 2 <= (r * 0.14) ** 2, (30, 30, 30, 255))
    c.paint(lambda x, y: abs(math.hypot(x - cx, y - cy + r * 0.05) - r * 0.5) < r * 0.07 and y > cy + r * 0.15, (30, 30, 30, 255))


def flag(c, ox=0.0, oy=0.0, k=1.0):
    c.paint(lambda x, y: ox + 7 * k <= x <= ox + 9 * k and oy + 4 * k <= y <= oy + 29 * k, (70, 50, 30, 255))
    c.paint(lambda x, y: (x - ox - 8 * k) ** 2 + (y - oy - 29 * k) ** 2 <= (3 * k) ** 2 and y <= oy + 29.5 * k, (90, 70, 50, 255))

    def cloth(x, y):
        u, v = (x - ox) / k, (y - oy) / k
        wave = 1.2 * math.sin((u - 9) / 22 * 2 * math.pi)
        return 9 <= u <= 27 and 4 + wave <= v <= 16 + wave
    c.paint(cloth, (250, 250, 250, 255))

    def black(x, y):
        u, v = (x - ox) / k, (y - oy) / k
        wave = 1.2 * math.sin((u - 9) / 22 * 2 * math.pi)
        return cloth(x, y) and (int((u - 9) // 3) + int((v - 4 - wave) // 3)) % 2 == 0
    c.paint(black, (20, 20, 20, 255))


def tile(path, *painters):
    c = Canvas(32)
    for p in painters:
        p(c)
    png(path, 32, 32, c.down())


def icon(size):
    c = Canvas(256)
    n = 256
    c.paint(lambda x, y: (max(abs(x - 128) - 96, 0) ** 2 + max(abs(y - 128) - 96, 0) ** 2) <= 28 ** 2, (0, 200, 0, 255))
    c.paint(lambda x, y: (max(abs(x - 128) - 90, 0) ** 2 + max(abs(y - 128) - 90, 0) ** 2) <= 26 ** 2, (0, 255, 0, 255))
    flag(c, ox=118, oy=20, k=4.0)
    player(c, cx=92, cy=156, r=62)
    px = c.down()  # 256 x 256
    f = n // size
    out = []
    for y in range(size):
        for x in range(size):
            acc = [0, 0, 0, 0]
            for j in range(f):
                for i in range(f):
                    r, g, b, a = px[(y * f + j) * n + x * f + i]
                    acc[0] += r * a; acc[1] += g * a; acc[2] += b * a; acc[3] += a
            a = acc[3]
            out.append((0, 0, 0, 0) if a == 0 else (round(acc[0] / a), round(acc[1] / a), round(acc[2] / a), round(a / (f * f))))
    return out


if __name__ == '__main__':
    base = 'data/game/'
    tile(base + 'plocha.png', ground)
    tile(base + '_Zadani_Kolo/vzorova-data/pellet32.png', ground, player)
    tile(base + '_Zadani_Kolo/vzorova-data/finish32.png', ground, flag)
    sizes = [256, 128, 64, 48, 32, 16]
    entries = []
    for s in sizes:
        path = f'data/icons/grubbo-{s}.png'
        png(path, s, s, icon(s))
        entries.append((s, open(path, 'rb').read()))
    # A Windows icon holds the same PNGs.
    header = struct.pack('<HHH', 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    dirs, blobs = b'', b''
    for s, data in entries:
        dirs += struct.pack('<BBBBHHII', s % 256, s % 256, 0, 0, 1, 32, len(data), offset + len(blobs))
        blobs += data
    open('data/icons/grubbo.ico', 'wb').write(header + dirs + blobs)
