#!/usr/bin/env python3
"""Checks the ROM image of a sample build against its map and its resource file, on its own.

Usage: check_rom.py OUT [--tables]

OUT is the main job's output folder: OUT/Sample.obj (the packed image), OUT/Sample.map (the linker's
map) and OUT/project/ (the project copy the build ran on, with its resource file Sample.qres and the
sounds). With --tables every table word is printed as "NAME word ADDRESS = VALUE".

The packed image: a 256-byte header beginning "QF" (the data length at byte 192), the ROM image, a
16-byte extra block and two sums. ROM word w is bytes 2w and 2w+1 of the image; a resource section
keeps its bytes as they are, so a 16-bit table word is the two bytes low byte first.

Checked:
- every play equation of the resource file is a sentence table at the address the map gives the
  equation's label: one entry per item (5 words: the format word, the rate divider, and three address
  words whose low bytes are bits 0-7, 8-15 and 16-23 of the item's label, high bytes 0; 8 words when
  the table carries end addresses too), then the end word 000F. The item's label is "_" and its file
  name in capitals ("_HELLO.WAV"), a silence "_{N}.SIL"; its address is the map's;
- every speech resource decodes from the image to samples that correlate with its source sound. The
  sound lies at the map's address of its label up to its "_END" label. Its words are the speech
  binary without its first 6 bytes: the 62-byte header from offset 6 on, the frame block "MFRM" at
  header offset 28 (stream offset and length), the frame stream, and the event block at header
  offset 20 ("MCMD": event records of position, first and second number);
- the speech stream of a .wio resource carries the pin-level events of its event block (first numbers
  218 to 253, pin 253 - number) at their sample positions, for at least two pins: a table event word
  0202, the level, the code 200 | T[253 - number] (T the pair table: entry n(n+1)/2 + k is k << 4 | n - k)
  after as many samples as the position (an event on the sample of another event plays one sample
  after it).

Prints one line per finding and "OK" at the end; exit status 0 only when nothing was found.
"""
import math
import os
import re
import struct
import sys
import wave

problems = []


def problem(text):
    problems.append(text)
    print("FAIL: " + text)


def read_packed(path):
    packed = open(path, "rb").read()
    if len(packed) < 256 + 20 or packed[:2] != b"QF":
        raise ValueError(path + " does not begin with a QF header")
    length, = struct.unpack_from("<I", packed, 192)
    if 256 + length + 4 != len(packed):
        raise ValueError("%s: header gives %d data bytes for %d bytes" % (path, length, len(packed)))
    return packed[256:256 + length - 16]


def read_map(path):
    placements, symbols = [], {}
    place = re.compile(r"^\s+([0-9A-F]{6})\s+(\d+)\s+(code|resource)\s+(\S+)\s+(\S+)\s*$")
    symbol = re.compile(r"^\s+([0-9A-F]{6})\s+(\S+)\s*$")
    for line in open(path, encoding="latin-1"):
        m = place.match(line)
        if m:
            placements.append((int(m.group(1), 16), int(m.group(2)), m.group(3), m.group(4), m.group(5)))
            continue
        m = symbol.match(line)
        if m:
            symbols[m.group(2).upper()] = int(m.group(1), 16)
    return placements, symbols


def read_resources(path):
    """The resource file: resources by id (kind, format, silence length, file) and the equations."""
    resources, equations = {}, []
    for line in open(path, encoding="latin-1"):
        f = line.rstrip("\r\n").split("\t")
        if f[0] == "RES" and len(f) >= 21:
            resources[int(f[1])] = {"kind": int(f[2]), "format": int(f[3]), "silence": int(f[18]), "file": f[20]}
        elif f[0] == "EQU" and len(f) >= 5:
            equations.append({"name": f[4], "external": int(f[2]), "entries": []})
        elif f[0] == "ENT" and equations:
            equations[-1]["entries"].append(int(f[1]))
    return resources, equations


def label_of(resource):
    if not resource["file"]:
        return "_{%d}.SIL" % resource["silence"]
    return "_" + os.path.basename(resource["file"].replace("\\", "/")).upper()


def word(image, w):
    return image[2 * w] | image[2 * w + 1] << 8


def check_equations(image, symbols, resources, equations, tables):
    for equation in equations:
        if equation["external"]:
            continue
        name = equation["name"].upper()
        if name not in symbols:
            problem("equation %s: no label in the map" % name)
            continue
        start = symbols[name]
        labels = [label_of(resources[r]) if r in resources else None for r in equation["entries"]]
        count = len(labels)
        size = None
        for s in (5, 8):
            if 2 * (start + s * count) + 2 <= len(image) and word(image, start + s * count) == 0x000F:
                size = s
                break
        if size is None:
            problem("equation %s at %06X: no end word after %d entries" % (name, start, count))
            continue
        for i, label in enumerate(labels):
            h = start + size * i
            if label is None or label not in symbols:
                problem("equation %s entry %d: %s is not in the map" % (name, i, label))
                continue
            wanted = [(label, symbols[label])]
            if size == 8:
                end = "_END" + label
                wanted.append((end, symbols.get(end, -1)))
            for k, (what, address) in enumerate(wanted):
                for part in range(3):
                    at = h + 2 + 3 * k + part
                    expected = (address >> (8 * part)) & 0xFF
                    value = word(image, at)
                    if tables:
                        print("%s word %06X = %04X" % (name, at, value))
                    if address < 0 or value != expected:
                        problem("equation %s entry %d (%s): word %06X holds %04X, the map gives %06X" %
                                (name, i, what, at, value, address))
        if tables:
            for at in range(start, start + size * count + 1):
                if (at - start) % size < 2 or at == start + size * count:
                    print("%s word %06X = %04X" % (name, at, word(image, at)))
        print("equation %s: %d entries at %06X" % (name, count, start))


# The table event's code words: entry n(n+1)/2 + k is (k << 4) | (n - k).
PAIRS = [(k << 4) | (n - k) for n in range(8) for k in range(n + 1)]


def decode_k720_raw(words):
    """Samples (12-bit) and events (position, value, code word) of a 20P/Q20P word stream."""
    samples, events = [], []
    i = 0
    while i < len(words):
        w = words[i]
        if w < 0x200:
            samples.append(w << 3)
            i += 1
        elif w in (0x0201, 0x0237) and i + 2 < len(words):
            n, held = words[i + 1], words[i + 2]
            if held >= 0x200:
                raise ValueError("repeat of command word %04X" % held)
            samples += [held << 3] * (n + 1 if w == 0x0201 else n)
            i += 3
        elif w in (0x0202, 0x0227) and i + 2 < len(words):
            events.append((len(samples), words[i + 1], words[i + 2]))
            i += 3
        elif w == 0x0204 and i + 2 < len(words):
            i += 3
        elif w in (0x0208, 0x023F):
            return samples, events
        else:
            raise ValueError("word %04X at %d is no command" % (w, i))
    raise ValueError("no end word")


DECODERS = {44: decode_k720_raw, 57: decode_k720_raw}
# The lowest correlation with the source a decoder's samples must reach (9-bit raw samples).
BOUNDS = {44: 0.99, 57: 0.99}


def source_samples(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            raise ValueError(path + ": not 16-bit")
        frames = w.readframes(w.getnframes())
        channels = w.getnchannels()
    values = struct.unpack("<%dh" % (len(frames) // 2), frames)
    return [sum(values[i:i + channels]) / channels for i in range(0, len(values), channels)]


def correlation(a, b):
    n = min(len(a), len(b))
    if n < 2:
        return 0.0
    a, b = a[:n], b[:n]
    ma, mb = sum(a) / n, sum(b) / n
    sab = sum((x - ma) * (y - mb) for x, y in zip(a, b))
    saa = sum((x - ma) ** 2 for x in a)
    sbb = sum((y - mb) ** 2 for y in b)
    return sab / math.sqrt(saa * sbb) if saa > 0 and sbb > 0 else 0.0


def check_speech(image, symbols, resources, project):
    for rid, resource in sorted(resources.items()):
        if resource["kind"] != 2 or not resource["file"]:
            continue
        label = label_of(resource)
        if label not in symbols or "_END" + label not in symbols:
            problem("%s: no labels in the map" % label)
            continue
        start, end = symbols[label], symbols["_END" + label]
        data = bytes(6) + image[2 * start:2 * end]  # the binary's first 6 bytes are not in the ROM
        if len(data) < 76:
            problem("%s: %d bytes are no speech binary" % (label, len(data)))
            continue
        fmt = resource["format"]
        if fmt not in DECODERS:
            problem("%s: no decoder for format %d" % (label, fmt))
            continue
        frame_at, = struct.unpack_from("<I", data, 28)
        event_at, = struct.unpack_from("<I", data, 20)
        if data[frame_at:frame_at + 4] != b"MFRM" or data[event_at:event_at + 4] != b"MCMD":
            problem("%s: no frame or event block" % label)
            continue
        stream_at, stream_length = struct.unpack_from("<II", data, frame_at + 6)
        stream = data[stream_at:stream_at + stream_length]
        words = struct.unpack("<%dH" % (len(stream) // 2), stream[:len(stream) // 2 * 2])
        try:
            samples, events = DECODERS[fmt](words)
        except ValueError as e:
            problem("%s: %s" % (label, e))
            continue
        source = source_samples(os.path.join(project, resource["file"].replace("\\", "/")))
        r = correlation([float(s) for s in samples], source)
        if r < BOUNDS[fmt]:
            problem("%s: decoded samples correlate %.4f with the source (bound %.2f)" % (label, r, BOUNDS[fmt]))
        else:
            print("%s: %d samples, correlation %.4f" % (label, len(samples), r))
        if resource["file"].lower().endswith(".wio"):
            first, count = struct.unpack_from("<II", data, event_at + 6)
            records = [struct.unpack_from("<IBB", data, first + 6 * i) for i in range(count)]
            pins = set()
            stream_events = set(events)
            taken = sorted(set(e[0] for e in events))
            for position, a, b in records:
                if not 218 <= a <= 253:
                    continue
                pins.add(253 - a)
                code = 0x200 | PAIRS[253 - a]
                # Two events never play on one sample: the later of two on the same sample plays one
                # sample after the one before it.
                at = position
                if (at, b, code) not in stream_events and at in taken:
                    at += 1
                if (at, b, code) not in stream_events:
                    problem("%s: pin %d level %d at sample %d is not in the stream" % (label, 253 - a, b, position))
            if len(pins) < 2:
                problem("%s: pin-level events for %d pins, not at least two" % (label, len(pins)))
            else:
                print("%s: pin-level events of pins %s at their sample positions" %
                      (label, ",".join(str(p) for p in sorted(pins))))


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    if len(args) != 1:
        print(__doc__)
        return 2
    out = args[0]
    project = os.path.join(out, "project")
    try:
        image = read_packed(os.path.join(out, "Sample.obj"))
        placements, symbols = read_map(os.path.join(out, "Sample.map"))
        resources, equations = read_resources(os.path.join(project, "Sample.qres"))
    except (OSError, ValueError) as e:
        problem(str(e))
        return 1
    if not equations:
        problem("the resource file has no equation")
    check_equations(image, symbols, resources, equations, "--tables" in argv)
    check_speech(image, symbols, resources, project)
    if problems:
        return 1
    print("OK")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
