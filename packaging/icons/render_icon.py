# Usage: python3 render_icon.py FOLDER SIZE...  (the shapes repeat pemora-viewer.svg)
# Rasterises the icon's few shapes (rounded rectangles, one triangle) into PNGs, 4x4 supersampled.
import struct, sys, zlib
shapes = [
    ("rrect", (8, 8, 240, 240, 40), (0x1f, 0x5f, 0x7a)),
    ("rrect", (36, 56, 184, 132, 8), (255, 255, 255)),
    ("rrect", (52, 72, 72, 10, 0), (0x9f, 0xb8, 0xc4)),
    ("rrect", (52, 92, 48, 10, 0), (0x9f, 0xb8, 0xc4)),
    ("tri", ((124, 96), (124, 168), (184, 132)), (0xf0, 0x8a, 0x24)),
    ("rrect", (120, 188, 16, 28, 0), (255, 255, 255)),
    ("rrect", (88, 212, 80, 10, 5), (255, 255, 255)),
]
def inside(kind, g, x, y):
    if kind == "rrect":
        X, Y, W, H, r = g
        if x < X or y < Y or x > X + W or y > Y + H: return False
        cx = min(max(x, X + r), X + W - r); cy = min(max(y, Y + r), Y + H - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    (ax, ay), (bx, by), (qx, qy) = g
    def s(px, py, ux, uy, vx, vy): return (px - vx) * (uy - vy) - (ux - vx) * (py - vy)
    d1, d2, d3 = s(x, y, ax, ay, bx, by), s(x, y, bx, by, qx, qy), s(x, y, qx, qy, ax, ay)
    return not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0))
def render(size):
    n = 4; rows = []
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(n):
                for sx in range(n):
                    x = (px + (sx + 0.5) / n) * 256 / size; y = (py + (sy + 0.5) / n) * 256 / size
                    col = None
                    for kind, g, c in shapes:
                        if inside(kind, g, x, y): col = c
                    if col:
                        acc[0] += col[0]; acc[1] += col[1]; acc[2] += col[2]; acc[3] += 255
            a = acc[3] // (n * n)
            if acc[3]:
                row += bytes([acc[0] * 255 // acc[3], acc[1] * 255 // acc[3], acc[2] * 255 // acc[3], a])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    def chunk(t, d): return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))
for size in map(int, sys.argv[2:]):
    open(f"{sys.argv[1]}/pemora-viewer-{size}.png", "wb").write(render(size))
