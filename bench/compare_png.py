"""compare_png.py DIR_A DIR_B: every PNG of DIR_A against its namesake in DIR_B, pixel by
pixel (decoded, so two encoders of the same pixels agree). Prints each file that differs with
how many pixels and the largest channel difference; status 1 if any differs or is missing."""
import os
import struct
import sys
import zlib


def decode(path):
    """8-bit RGB or RGBA PNGs, not interlaced (what the game writes): (width, height, rows)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    at, idat, head = 8, b"", None
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            head = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = head
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(path + ": only 8-bit RGB(A), not interlaced")
    bpp = 4 if colour == 6 else 3
    raw, stride, rows, prev = zlib.decompress(idat), width * bpp, [], bytearray(width * bpp)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, bpp, rows


def main(a_dir, b_dir):
    names = sorted(n for n in os.listdir(a_dir) if n.endswith(".png"))
    bad = 0
    for name in names:
        b_path = os.path.join(b_dir, name)
        if not os.path.exists(b_path):
            print(name + ": missing in " + b_dir)
            bad += 1
            continue
        with open(os.path.join(a_dir, name), "rb") as fa, open(b_path, "rb") as fb:
            if fa.read() == fb.read():
                continue  # the same bytes are the same pixels; only differing files are decoded
        wa, ha, bpa, ra = decode(os.path.join(a_dir, name))
        wb, hb, bpb, rb = decode(b_path)
        if (wa, ha, bpa) != (wb, hb, bpb):
            print("%s: %dx%d against %dx%d" % (name, wa, ha, wb, hb))
            bad += 1
            continue
        pixels, worst = 0, 0
        for la, lb in zip(ra, rb):
            if la == lb:
                continue
            for x in range(wa):
                d = max(abs(la[x * bpa + k] - lb[x * bpa + k]) for k in range(bpa))
                if d:
                    pixels, worst = pixels + 1, max(worst, d)
        if pixels:
            print("%s: %d pixels differ, by up to %d" % (name, pixels, worst))
            bad += 1
    print("compared %d screenshots pixel by pixel: %d differ" % (len(names), bad))
    return 1 if bad else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print("usage: compare_png.py DIR_A DIR_B", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
