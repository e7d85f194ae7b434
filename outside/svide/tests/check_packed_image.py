#!/usr/bin/env python3
"""Checks a packed ROM file of a build on its own, without the tool set's code.

Usage: check_packed_image.py PACKED MAP REPORT

PACKED is the packed file: a 256-byte header beginning "QF", the ROM image, a 16-byte extra block and
two 16-bit sums. The ROM image is big-endian 16-bit words; a 10-bit ROM word sits in the upper 10
bits. Words 0..0x1E are the head, word 0x1F the checksum (minus the 10-bit sum of the head and the
program region), the program region runs from word 0x800 to the 16-byte trailer at the end, whose
eighth word balances the program region and the trailer's first seven words.

MAP is the linker's map (placements: word address, words, kind, name, file); REPORT the build report
(its "Resource allocation information" section). Every resource and equation of the report must be
placed at the same address with the same size in the map, and the image must hold, at that
address, the data section of that name in the object file the map names.

Prints one line per finding and "OK" at the end; exit status 0 only when nothing was found.
"""
import re
import struct
import sys

HEAD_WORDS = 31
CHECKSUM_WORD = 0x1F
PROGRAM_START = 0x800
TRAILER_BYTES = 16

problems = []


def problem(text):
    problems.append(text)
    print("FAIL: " + text)


def word10(image, index):
    return (image[2 * index] << 8 | image[2 * index + 1]) >> 6


def is_10_bit(image, index):
    return image[2 * index + 1] & 0x3F == 0


def object_sections(path):
    """The named sections of a resource object (an ELF-like file, little-endian fields)."""
    data = open(path, "rb").read()
    if data[:4] != b"\x7fELF":
        raise ValueError(path + " is no object file")
    shoff, = struct.unpack_from("<I", data, 36)
    count, names_index = struct.unpack_from("<HH", data, 52)
    headers = [struct.unpack_from("<10I", data, shoff + 40 * i) for i in range(count)]
    names = headers[names_index]
    name_table = data[names[4]:names[4] + names[5]]
    sections = {}
    names = {}
    for index, h in enumerate(headers[1:], 1):
        name = name_table[h[0]:name_table.index(b"\0", h[0])].decode("latin-1")
        if h[1] == 1:  # program data
            sections[name.upper()] = bytearray(data[h[4]:h[4] + h[5]])
            names[index] = name.upper()
    # The fields the linker fills from relocations (offsets in 16-bit words, the low byte or the word)
    # hold what the linker put there: they are left out of the comparison, as None.
    patched = {}
    for h in headers[1:]:
        if h[1] == 22 and h[7] in names:
            for at in range(h[4], h[4] + h[5] - 19, 20):
                offset, = struct.unpack_from("<I", data, at)
                width, = struct.unpack_from("<H", data, at + 10)
                for k in range(1 if width == 7 else 2):
                    patched.setdefault(names[h[7]], set()).add(2 * offset + k)
    return {name: (bytes(contents), patched.get(name, set())) for name, contents in sections.items()}


def read_map(path):
    rows = []
    pattern = re.compile(r"^\s+([0-9A-F]{6})\s+(\d+)\s+(code|resource)\s+(\S+)\s+(\S+)\s*$")
    for line in open(path, encoding="latin-1"):
        m = pattern.match(line)
        if m:
            rows.append((int(m.group(1), 16), int(m.group(2)), m.group(3), m.group(4), m.group(5)))
    used = re.search(r"Total size of used memory \(\s*(\d+)\)", open(path, encoding="latin-1").read())
    return rows, int(used.group(1)) if used else None


def read_report(path):
    """(name, start word, size in words) of every resource and equation the report allocates."""
    text = open(path, encoding="latin-1").read()
    at = text.find("Resource allocation information")
    if at < 0:
        return []
    entries = []
    name = None
    # Addresses as bank:offset (0x0000:1E853) or linear (0x0001E853).
    pattern = re.compile(r"0x([0-9A-F]+)(?::([0-9A-F]+))?\s+0x([0-9A-F]+)(?::([0-9A-F]+))?\s+\[(\d+)\]")
    for line in text[at:].splitlines():
        m = pattern.search(line)
        if m and name:
            start = int(m.group(1), 16) * 0x10000 + int(m.group(2), 16) if m.group(2) else int(m.group(1), 16)
            end = int(m.group(3), 16) * 0x10000 + int(m.group(4), 16) if m.group(4) else int(m.group(3), 16)
            entries.append((name, start, int(m.group(5)), end))
        elif line.rstrip().endswith(":") and line.startswith("    ") and not line.startswith("     "):
            name = line.strip()[:-1].strip()
    return entries


def main(argv):
    if len(argv) != 4:
        print(__doc__)
        return 2
    packed = open(argv[1], "rb").read()

    # Header and the file's two sums.
    if len(packed) < 256 + TRAILER_BYTES + 4 or packed[:2] != b"QF":
        problem("the file does not begin with a QF header")
        return 1
    header_length, = struct.unpack_from("<I", packed, 4)
    if header_length != 256:
        problem("header length %d, not 256" % header_length)
    data_length, = struct.unpack_from("<I", packed, 192)
    if 256 + data_length + 4 != len(packed):
        problem("header gives %d data bytes for a file of %d bytes" % (data_length, len(packed)))
        return 1
    data = packed[256:256 + data_length]
    data_sum, file_sum = struct.unpack_from("<HH", packed, 256 + data_length)
    if sum(data) & 0xFFFF != data_sum:
        problem("data sum %04X, stored %04X" % (sum(data) & 0xFFFF, data_sum))
    if sum(packed[:256 + data_length + 2]) & 0xFFFF != file_sum:
        problem("file sum %04X, stored %04X" % (sum(packed[:256 + data_length + 2]) & 0xFFFF, file_sum))
    image = data[:-16]  # the extra block follows the image
    if len(image) % 2 or len(image) < 2 * PROGRAM_START + TRAILER_BYTES:
        problem("an image of %d bytes has no program region" % len(image))
        return 1
    words = len(image) // 2
    trailer_start = words - TRAILER_BYTES // 2

    # The 10-bit words the packer and the head writer put in, and the code the map places.
    rows, used = read_map(argv[2])
    fixed = list(range(0, HEAD_WORDS + 1)) + list(range(trailer_start, words))
    for row in rows:
        if row[2] == "code":
            fixed += range(row[0], row[0] + row[1])
    for index in fixed:
        if not is_10_bit(image, index):
            problem("word %06X is no 10-bit word" % index)
            break

    # The negated checksum over the head and the program region, and the trailer's balance.
    program = sum(word10(image, i) for i in range(PROGRAM_START, trailer_start))
    head = sum(word10(image, i) for i in range(HEAD_WORDS))
    if (head + program + word10(image, CHECKSUM_WORD)) % 1024:
        problem("checksum word %03X does not balance head and program" % word10(image, CHECKSUM_WORD))
    trailer = [word10(image, i) for i in range(trailer_start, words)]
    if (program + sum(trailer)) % 1024:
        problem("trailer word %03X does not balance the program region" % trailer[7])
    if not (1 <= trailer[1] <= 12 and 1 <= trailer[2] <= 31 and trailer[3] <= 23):
        problem("trailer date %r is no date" % (trailer[:4],))

    # Each allocated resource and equation: the same place in the report and the map, and its data there.
    placed = {}
    for row in rows:
        if row[2] == "resource":
            placed[row[0]] = row
    if used is not None and used != sum(r[1] for r in rows):
        problem("the map's used memory %d is not the %d words it places" % (used, sum(r[1] for r in rows)))
    entries = read_report(argv[3])
    if not entries:
        problem("the report allocates nothing")
    sections = {}
    for name, start, size, end in entries:
        row = placed.get(start)
        if row is None:
            problem("%s: nothing placed at %06X, where the report puts it" % (name, start))
            continue
        if row[1] != size or end != start + size - 1:
            problem("%s: %d words in the map, %d in the report" % (name, row[1], size))
        if row[4] not in sections:
            sections[row[4]] = object_sections(row[4])
        section = sections[row[4]].get(row[3].upper())
        if section is None:
            problem("%s: no section %s in %s" % (name, row[3], row[4]))
            continue
        contents, patched = section
        if len(contents) % 2:
            contents += b"\0"
        placed_bytes = bytearray(image[2 * start:2 * start + len(contents)])
        expected = bytearray(contents)
        for at in patched:
            if at < len(expected) and at < len(placed_bytes):
                placed_bytes[at] = expected[at] = 0
        if placed_bytes != expected:
            problem("%s: the image at %06X differs from section %s" % (name, start, row[3]))
        else:
            print("%s: %d words at %06X" % (name, size, start))
    for start, row in placed.items():
        if not any(e[1] == start for e in entries):
            problem("%s placed at %06X is not in the report" % (row[3], start))
    if problems:
        return 1
    print("OK")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
