# Usage: python3 render_object_icons.py FOLDER
# Draws the 32 x 32 placeholder icons of clip-art, sound and movie objects as PNGs.
import os
import struct
import sys
import zlib

SIZE = 32
FRAME = (90, 90, 90, 255)


def png(pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in pixels)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def canvas():
    px = [[(255, 255, 255, 255)] * SIZE for _ in range(SIZE)]
    for i in range(SIZE):
        for j in (0, SIZE - 1):
            px[i][j] = px[j][i] = FRAME
    return px


def clip_art():
    px = canvas()
    for y in range(6, 12):
        for x in range(22, 28):
            if (x - 25) ** 2 + (y - 9) ** 2 <= 9:
                px[y][x] = (240, 190, 40, 255)  # sun
    for y in range(12, 28):
        for x in range(3, 29):
            if y >= 28 - (14 - abs(x - 12)):
                px[y][x] = (60, 140, 70, 255)  # hill
    return px


def audio():
    px = canvas()
    for y in range(8, 24):
        w = 4 if 12 <= y < 20 else 0
        reach = 10 + w + (8 - abs(y - 16)) // 1
        for x in range(6, min(reach, 20)):
            if 12 <= y < 20 or x >= 14 - (4 - abs(y - 16) // 2):
                px[y][x] = (50, 80, 160, 255)
    for r in (5, 9):
        for y in range(4, 28):
            for x in range(16, 30):
                d = ((x - 16) ** 2 + (y - 16) ** 2) ** 0.5
                if abs(d - (r + 6)) < 0.8 and x > 18:
                    px[y][x] = (50, 80, 160, 255)
    return px


def video():
    px = canvas()
    for y in range(5, 27):
        for x in range(4, 28):
            px[y][x] = (40, 40, 40, 255)
    for y in range(7, 26, 4):
        for x in (5, 6, 25, 26):
            px[y][x] = px[y + 1][x] = (230, 230, 230, 255)
    for y in range(10, 22):
        for x in range(12, 22):
            if x - 12 <= (6 - abs(y - 16)) * 10 // 6:
                px[y][x] = (230, 80, 60, 255)
    return px


folder = sys.argv[1]
for name, draw in (("clipart_object.png", clip_art), ("audio_object.png", audio), ("video_object.png", video)):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(png(draw()))
