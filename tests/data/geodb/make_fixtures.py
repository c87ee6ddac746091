#!/usr/bin/env python3
"""Writes the geographic-database fixtures of tests/carto/geodb_test.cpp from the file layout
alone (little-endian; short strings as a length byte and the field's characters; names padded
with blanks, every other padding byte 0):

  new.*    a newly created database: the 260-byte system record and six empty files;
  three.*  the same after SetDescription("Test set"), SetRevision(2) and three adds:
           1 AddTown  "Vienna"  date 45000.5, state 7, at (48.2, 16.37), altitude 170, class 3, tag 11
           2 AddRiver "Danube"  date 45001.25, state 0, points (48, 16) (48.5, 17) (47.9, 16.5),
                                 bounds passed 1 2 3 4 (unused), altitude 150, class 1, tag 22
           3 AddBLOB  "note.txt" date 45002, state 5, bounds 10 11 20 21, altitude 0, class 2, tag 33,
                                 meta ("k", "cap", "c:\\x\\note.txt", "", "hi"), data "Hello, BLOB!"

Run from this folder: /usr/bin/python3 make_fixtures.py
"""
import struct


def short(text, width, fill=b"\0"):
    data = text.encode("cp1252")
    return bytes([len(data)]) + data + fill * (width - len(data))


def system(highest, description="", revision=0):
    return struct.pack("<ii", highest, 4) + short(description, 63) + struct.pack("<i", revision) \
        + b"\0" * 184


def summary(item_id, name, altitude, cls, tag, offset, date, state, box, kind, count, closed):
    return (struct.pack("<i", item_id) + short(name, 59, b" ") + struct.pack("<fB3x", altitude, cls)
            + struct.pack("<iidi", tag, offset, date, state) + struct.pack("<4f", *box)
            + struct.pack("<B3xi?3x", kind, count, closed))


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def write(base, files):
    for ext, data in files.items():
        with open(base + ext, "wb") as f:
            f.write(data)


write("new", {".kytgdd": system(0), ".kytgds": b"", ".kytgi0": b"", ".kytgi1": b"",
              ".kytgi2": b"", ".kytgi3": b"", ".kytgi4": b""})

points = [(48.0, 16.0), (48.5, 17.0), (47.9, 16.5)]
payload = b"".join(struct.pack("<ff", *p) for p in points)
meta = short("k", 255) + short("cap", 127) + short("c:\\x\\note.txt", 127) + short("", 255) \
    + short("hi", 255)
blob = b"Hello, BLOB!"
river_box = (min(p[0] for p in points), max(p[0] for p in points),
             min(p[1] for p in points), max(p[1] for p in points))
entries = [  # (item id, LatLow, LatHigh, LongLow, LongHigh) of entries 1..3
    (1, 48.2, 48.2, 16.37, 16.37), (2,) + river_box, (3, 10, 11, 20, 21)]
data_file = system(3, "Test set", 2) + payload + meta + blob
summary_file = (
    summary(1, "Vienna", 170, 3, 11, -1, 45000.5, 7, entries[0][1:], 1, 0, False)
    + summary(2, "Danube", 150, 1, 22, 260, 45001.25, 0, entries[1][1:], 4, 3, False)
    + summary(3, "note.txt", 0, 2, 33, 260 + len(payload), 45002, 5, entries[2][1:], 7,
              len(blob), False))
files = {".kytgdd": data_file, ".kytgds": summary_file,
         ".kytgi0": b"".join(struct.pack("<ii", e[0], i) for i, e in enumerate(entries))}
for k in range(1, 5):
    keyed = sorted((f32(e[k]), i) for i, e in enumerate(entries))
    files[".kytgi%d" % k] = b"".join(struct.pack("<fi", key, i) for key, i in keyed)
write("three", files)
