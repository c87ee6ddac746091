# Writes the files of the bitmap readers' class check (tests/platform/graphics_readers_test.cpp)
# into tests/data/readers (run once, in tests/data):  /usr/bin/python3 make_reader_fixtures.py
# Each file is written by Pillow or ImageMagick (convert) in one layout its reader takes. For
# each, NAME.rgba holds Pillow's decode as 8-bit RGBA rows, top row first (16-bit samples by
# their high byte; CMYK as (255 - C)(255 - K) / 255 rounded, the colour of an Adobe CMYK file),
# and readers.txt a line "reader file width height tolerance cut:verdict ...", where tolerance
# is how far a channel may be from Pillow's: 1 for channels of 5 or 6 bits, which Pillow widens
# to 8 by 255 x / 31 (or 63) rounded down and ImageMagick by repeating the top bits (0 else);
# the cuts are the file's chunk, marker-segment or row boundaries (and the middle of its image
# data), the verdict "A" where Pillow decodes the cut file to the same pixels as the whole, "R"
# where it refuses it or decodes other pixels. ImageMagick stamps its PNG files with the time,
# so a new run writes other bytes with the same pixels.
import io
import os
import struct
import subprocess

from PIL import Image, ImageFile

ImageFile.LOAD_TRUNCATED_IMAGES = False
W, H = 13, 7


def source():
    # A picture with smooth areas, edges and all six primary and secondary colours.
    im = Image.new('RGB', (W, H))
    px = im.load()
    cols = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (0, 255, 255), (255, 0, 255)]
    for y in range(H):
        for x in range(W):
            if x < 6:
                px[x, y] = (x * 40, y * 36, 200 - x * 20)
            else:
                px[x, y] = cols[(x + y) % 6] if (x + y) % 3 else (255, 255, 255)
    return im


def rgba(im):
    if im.mode in ('I;16', 'I;16B', 'I'):
        return b''.join(bytes([v >> 8] * 3 + [255]) for v in im.getdata())
    if im.mode == 'CMYK':
        out = bytearray()
        for c, m, y, k in im.getdata():
            out += bytes([((255 - c) * (255 - k) + 127) // 255, ((255 - m) * (255 - k) + 127) // 255,
                          ((255 - y) * (255 - k) + 127) // 255, 255])
        return bytes(out)
    return im.convert('RGBA').tobytes()


def pillow(data):
    try:
        im = Image.open(io.BytesIO(data))
        im.load()
        return im.size, rgba(im)
    except Exception:
        return None


def png_cuts(d):
    cuts, at = [], 8
    while at + 8 <= len(d):
        n = struct.unpack('>I', d[at:at + 4])[0]
        cuts.append(at)
        if d[at + 4:at + 8] == b'IDAT':
            cuts.append(at + 8 + n // 2)
        at += 12 + n
    return cuts


def jpeg_cuts(d):
    cuts, at = [2], 2
    while at + 4 <= len(d):
        marker = d[at + 1]
        n = struct.unpack('>H', d[at + 2:at + 4])[0]
        at += 2 + n
        cuts.append(at)
        if marker == 0xDA:  # scan data up to the next marker other than a restart or stuffing
            start = at
            while at + 1 < len(d) and not (d[at] == 0xFF and d[at + 1] not in (0,) and
                                           not 0xD0 <= d[at + 1] <= 0xD7):
                at += 1
            cuts += [start + (at - start) // 2, at]
        if marker == 0xD9:
            break
    return sorted(set(c for c in cuts if c < len(d)))


def bmp_cuts(d):
    off = struct.unpack('<I', d[10:14])[0]
    hdr = struct.unpack('<I', d[14:18])[0]
    cuts = [14, 14 + hdr, off]
    if hdr == 12:
        w, h, bpp = struct.unpack('<HHxxH', d[18:26])
        comp = 0
    else:
        w, h, _, bpp, comp = struct.unpack('<iiHHI', d[18:34])
    if comp in (1, 2):  # after each end of line and before the end of bitmap
        at = off
        while at + 1 < len(d):
            n, v = d[at], d[at + 1]
            at += 2
            if n == 0 and v == 0:
                cuts.append(at)
            elif n == 0 and v == 1:
                cuts.append(at - 2)
                break
            elif n == 0 and v == 2:
                at += 2
            elif n == 0:
                b = (v + 1) // 2 if comp == 2 else v
                at += (b + 1) & ~1
    else:
        row = (w * bpp + 31) // 32 * 4
        cuts += [off + row * k for k in range(1, abs(h))] + [off + row // 2]
    return sorted(set(c for c in cuts if c < len(d)))


files = []  # (reader, name, data)


def pillow_file(reader, name, im, fmt, **kw):
    b = io.BytesIO()
    im.save(b, fmt, **kw)
    files.append((reader, name, b.getvalue()))


def magick_file(reader, name, args, out):
    src = '/tmp/kyt_readers_source.png'
    source().save(src)
    subprocess.run(['/usr/bin/convert', src] + args + [out + ':/tmp/kyt_readers_out'], check=True)
    with open('/tmp/kyt_readers_out', 'rb') as f:
        files.append((reader, name, f.read()))


s = source()
pal = s.convert('P', palette=Image.ADAPTIVE, colors=16)
alpha = s.convert('RGBA')
alpha.putalpha(Image.linear_gradient('L').resize((W, H)))
grey16 = Image.new('I;16', (W, H))
grey16.putdata([x * 5000 + y * 300 for y in range(H) for x in range(W)])
# PNG
pillow_file('png', 'pil_rgb.png', s, 'PNG')
pillow_file('png', 'pil_rgba.png', alpha, 'PNG')
pillow_file('png', 'pil_grey.png', s.convert('L'), 'PNG')
pillow_file('png', 'pil_grey_alpha.png', alpha.convert('LA'), 'PNG')
pillow_file('png', 'pil_bilevel.png', s.convert('1'), 'PNG')
pillow_file('png', 'pil_palette.png', pal, 'PNG')
pillow_file('png', 'pil_palette_trns.png', pal, 'PNG', transparency=3)
pillow_file('png', 'pil_grey16.png', grey16, 'PNG')
magick_file('png', 'im_rgb48.png', [], 'PNG48')
magick_file('png', 'im_rgba64.png', ['-alpha', 'set', '-channel', 'A', '-fx', 'i/w'], 'PNG64')
magick_file('png', 'im_palette8.png', ['-colors', '40'], 'PNG8')
magick_file('png', 'im_grey2.png', ['-colorspace', 'gray', '-depth', '2'], 'PNG')
magick_file('png', 'im_grey4.png', ['-colorspace', 'gray', '-depth', '4'], 'PNG')
magick_file('png', 'im_interlaced.png', ['-interlace', 'PNG'], 'PNG24')
magick_file('png', 'im_interlaced_palette.png', ['-interlace', 'PNG', '-colors', '12'], 'PNG8')
# JPEG
pillow_file('jpeg', 'pil_baseline.jpg', s, 'JPEG', quality=90)
pillow_file('jpeg', 'pil_444.jpg', s, 'JPEG', quality=95, subsampling=0)
pillow_file('jpeg', 'pil_progressive.jpg', s, 'JPEG', quality=85, progressive=True)
pillow_file('jpeg', 'pil_grey.jpg', s.convert('L'), 'JPEG')
pillow_file('jpeg', 'pil_cmyk.jpg', s.convert('CMYK'), 'JPEG')
magick_file('jpeg', 'im_baseline.jpg', ['-quality', '80'], 'JPEG')
magick_file('jpeg', 'im_progressive.jpg', ['-interlace', 'JPEG'], 'JPEG')
magick_file('jpeg', 'im_restart.jpg', ['-define', 'jpeg:restart-interval=1'], 'JPEG')
magick_file('jpeg', 'im_grey.jpg', ['-colorspace', 'gray'], 'JPEG')
magick_file('jpeg', 'im_cmyk.jpg', ['-colorspace', 'CMYK'], 'JPEG')
# BMP
pillow_file('bmp', 'pil_rgb.bmp', s, 'BMP')
pillow_file('bmp', 'pil_rgba.bmp', alpha, 'BMP')
pillow_file('bmp', 'pil_grey.bmp', s.convert('L'), 'BMP')
pillow_file('bmp', 'pil_bilevel.bmp', s.convert('1'), 'BMP')
pillow_file('bmp', 'pil_palette.bmp', pal, 'BMP')
magick_file('bmp', 'im_v5_24.bmp', [], 'BMP')
magick_file('bmp', 'im_v5_32_alpha.bmp', ['-alpha', 'set', '-channel', 'A', '-fx', 'i/w'], 'BMP')
magick_file('bmp', 'im_v3_24.bmp', [], 'BMP3')
magick_file('bmp', 'im_v3_palette8.bmp', ['-colors', '40', '-compress', 'None'], 'BMP3')
magick_file('bmp', 'im_v3_palette4.bmp', ['-colors', '12', '-compress', 'None'], 'BMP3')
magick_file('bmp', 'im_v3_bilevel.bmp', ['-monochrome'], 'BMP3')
magick_file('bmp', 'im_v3_rle8.bmp', ['-colors', '40', '-compress', 'RLE'], 'BMP3')
magick_file('bmp', 'im_v2_core.bmp', [], 'BMP2')
magick_file('bmp', 'im_v2_core_palette.bmp', ['-colors', '12'], 'BMP2')
magick_file('bmp', 'im_rgb565.bmp', ['-define', 'bmp:subtype=RGB565'], 'BMP')
magick_file('bmp', 'im_argb1555.bmp', ['-alpha', 'set', '-define', 'bmp:subtype=ARGB1555'], 'BMP')
magick_file('bmp', 'im_rgb555.bmp', ['-define', 'bmp:subtype=RGB555'], 'BMP')

os.makedirs('readers', exist_ok=True)
lines = []
cutters = {'png': png_cuts, 'jpeg': jpeg_cuts, 'bmp': bmp_cuts}
for reader, name, data in files:
    whole = pillow(data)
    assert whole is not None, name
    (w, h), pix = whole
    with open(os.path.join('readers', name), 'wb') as f:
        f.write(data)
    with open(os.path.join('readers', name + '.rgba'), 'wb') as f:
        f.write(pix)
    verdicts = []
    for c in cutters[reader](data):
        got = pillow(data[:c])
        verdicts.append('%d:%s' % (c, 'A' if got == whole else 'R'))
    narrow = reader == 'bmp' and struct.unpack('<H', data[28:30])[0] == 16
    lines.append(' '.join([reader, name, str(w), str(h), '1' if narrow else '0'] + verdicts))
with open('readers/readers.txt', 'w') as f:
    f.write('\n'.join(lines) + '\n')

# Files that announce 16384 x 16384 pixels (the most the readers allow) with a few bytes of
# image data, as readers.txt does not list them: a PNG of grey pixels whose IDAT holds one
# compressed row, Pillow's 13 x 7 baseline JPEG with the size in its frame header changed, and
# an RLE8 BMP of 250 runs of 255 pixels without an end of bitmap.
import zlib


def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))


with open('readers/announces_png.png', 'wb') as f:
    f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 16384, 16384, 8, 0, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(b'\0' * 16385)) + chunk(b'IEND', b''))
jpeg = bytearray([d for r, n, d in files if n == 'pil_baseline.jpg'][0])
sof = jpeg.index(b'\xff\xc0')
jpeg[sof + 5:sof + 9] = struct.pack('>HH', 16384, 16384)
with open('readers/announces_jpeg.jpg', 'wb') as f:
    f.write(bytes(jpeg))
runs = bytes([255, 1] * 250)
info = struct.pack('<IiiHHIIiiII', 40, 16384, 16384, 1, 8, 1, len(runs), 0, 0, 2, 0)
with open('readers/announces_rle8.bmp', 'wb') as f:
    f.write(b'BM' + struct.pack('<IHHI', 14 + 40 + 8 + len(runs), 0, 0, 14 + 40 + 8) + info +
            bytes([0, 0, 0, 0, 255, 255, 255, 0]) + runs)
