#!/usr/bin/env python3
"""Packs PNG pictures into one Windows icon file (.ico), each picture one size of the icon.

    make_ico.py OUT.ico PICTURE.png...

The pictures are the program's own icon (dist/lecdl.svg) drawn at each size; an icon file may
hold PNG data as it is (Windows Vista and later read it), so nothing is converted here.
"""
import struct
import sys

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def png_size(data, name):
    if data[:8] != PNG_SIGNATURE or data[12:16] != b"IHDR":
        sys.exit(f"{name}: not a PNG picture")
    width, height = struct.unpack(">II", data[16:24])
    if not (0 < width <= 256 and 0 < height <= 256):
        sys.exit(f"{name}: {width}x{height} is beyond an icon's 256x256")
    return width, height


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    out, names = sys.argv[1], sys.argv[2:]
    pictures = []
    for name in names:
        with open(name, "rb") as f:
            data = f.read()
        pictures.append((png_size(data, name), data))
    pictures.sort(key=lambda picture: picture[0])
    # ICONDIR, then one ICONDIRENTRY per picture, then the pictures' data in the same order.
    header = struct.pack("<HHH", 0, 1, len(pictures))
    offset = len(header) + 16 * len(pictures)
    entries, blobs = b"", b""
    for (width, height), data in pictures:
        # 256 is written as 0; 32 bits a pixel, no palette, one plane.
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    with open(out, "wb") as f:
        f.write(header + entries + blobs)


if __name__ == "__main__":
    main()
