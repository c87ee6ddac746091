# Writes the BMP fixtures of tests/platform/graphics_image_test.cpp (run once, in tests/data):
#   /usr/bin/python3 make_bmp_fixtures.py
# bmp_rle8_imagemagick.bmp is written by ImageMagick (convert) from a palette PNG made here
# with Pillow; the others are assembled byte by byte, since neither tool writes absolute runs,
# RLE4 or 32-bit bit fields narrower than 8 bits.
import struct
import subprocess

from PIL import Image


def bmp(w, h, bpp, comp, pal, bits, masks=b''):
    off = 14 + 40 + len(masks) + 4 * len(pal)
    hdr = struct.pack('<2sIHHI', b'BM', off + len(bits), 0, 0, off)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, bpp, comp, len(bits), 0, 0, len(pal), 0)
    return hdr + info + masks + b''.join(bytes([b, g, r, 0]) for r, g, b in pal) + bits


four = [(0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255)]
# RLE8, 6 x 2: bottom row absolute 1 2 3 (+ pad byte), run 3 x 0, end of line; top row run
# 2 x 2, absolute 1 3 1 (+ pad byte), run 1 x 0, end of bitmap.
with open('bmp_rle8_odd_absolute.bmp', 'wb') as f:
    f.write(bmp(6, 2, 8, 1, four, bytes.fromhex('000301020300 0300 0000 0202 000301030100 0100 0001'.replace(' ', ''))))
# RLE4, 7 x 2: bottom row absolute 1 2 1 2 1 (3 bytes + pad byte), run 2 x 3, end of line; top
# row absolute 0 3 2, run 3 x 1, run 1 x 2, end of bitmap.
with open('bmp_rle4.bmp', 'wb') as f:
    f.write(bmp(7, 2, 4, 2, four, bytes.fromhex('000512121000 0233 0000 00030320 0311 0120 0001'.replace(' ', ''))))
# 32 bits with bit fields, 3 x 1: red 3 bits (27-29), green 6 bits (6-11), blue 4 bits (0-3).
def px(r, g, b):
    return struct.pack('<I', (r << 27) | (g << 6) | b)
with open('bmp_bitfields32_narrow.bmp', 'wb') as f:
    f.write(bmp(3, 1, 32, 3, [], px(7, 0, 15) + px(1, 33, 5) + px(4, 63, 0),
                struct.pack('<3I', 0x38000000, 0x00000FC0, 0x0000000F)))
# Palette image of 12 x 3 pixels with runs and single pixels, RLE8-compressed by ImageMagick.
rows = [[1, 2, 3, 4, 4, 4, 4, 4, 4, 5, 5, 5],
        [3, 3, 3, 3, 3, 1, 2, 1, 0, 0, 0, 0],
        [5, 4, 3, 2, 1, 0, 0, 0, 0, 0, 2, 3]]
im = Image.new('P', (12, 3))
im.putpalette([0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0, 255, 255, 255] + [0] * 750)
im.putdata([v for r in rows for v in r])
im.save('/tmp/kyt_rle8_source.png')
subprocess.run(['/usr/bin/convert', '/tmp/kyt_rle8_source.png', '-compress', 'RLE',
                'BMP3:bmp_rle8_imagemagick.bmp'], check=True)
