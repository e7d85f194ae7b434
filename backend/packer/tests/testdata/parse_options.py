#!/usr/bin/env python3
"""Independent reader of an options file: prints each section as 'title' and its 'name=value' pairs."""
import struct
import sys

data = open(sys.argv[1], 'rb').read()
count = struct.unpack_from('<I', data, 0)[0]
offsets = struct.unpack_from('<%dI' % count, data, 4)
expected = 4 + 4 * count
out = []


def text(pos):
    end = data.index(b'\0', pos)
    return data[pos:end].decode('latin-1'), end + 1


for off in offsets:
    if off != expected:
        sys.exit('offset %d, expected %d' % (off, expected))
    kind, pairs = struct.unpack_from('<II', data, off)
    if kind != 1:
        sys.exit('kind %d' % kind)
    title, pos = text(off + 8)
    out.append('[%s]' % title)
    for _ in range(pairs):
        name, pos = text(pos)
        value, pos = text(pos)
        out.append('%s=%s' % (name, value.replace('\n', '\\n')))
    expected = pos
if expected != len(data):
    sys.exit('trailing bytes')
print('\n'.join(out))
