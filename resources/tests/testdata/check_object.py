#!/usr/bin/env python3
"""Independent reader of the resource object format: checks the 56-byte header and the 40-byte
section headers, and prints one line per section: index, name, type, flags, size."""
import struct
import sys


def main(path):
    data = open(path, 'rb').read()
    if len(data) < 56:
        print('short header')
        return 1
    if data[0:4] != b'\x7fELF' or data[4:7] != b'\x00\x01\x02' or data[7:16] != bytes(9):
        print('bad identification')
        return 1
    (w16, module, w24, w28, w32, shoff, w40, ehsize) = struct.unpack_from('<8I', data, 16)
    (h48, shentsize, count, shstrndx) = struct.unpack_from('<4H', data, 48)
    if (w16, w24, w28, w32, w40, ehsize, h48, shentsize, shstrndx) != (1, 2, 0, 0, 1, 56, 0, 40, 1):
        print('bad header words')
        return 1
    if shoff != len(data) - 40 * count:
        print('section table not at the end')
        return 1
    headers = [struct.unpack_from('<10I', data, shoff + 40 * i) for i in range(count)]
    if any(headers[0]):
        print('section 0 not empty')
        return 1
    names = headers[shstrndx]
    strtab = data[names[4]:names[4] + names[5]]
    expected = 56
    for i, h in enumerate(headers):
        if i == 0:
            continue
        if h[4] != expected:
            print('section %d at %d, expected %d' % (i, h[4], expected))
            return 1
        expected += h[5]
        name = strtab[h[0]:strtab.index(b'\0', h[0])].decode('latin-1')
        print('%d %s %d %d %d' % (i, name, h[1], h[2], h[5]))
    if expected != shoff:
        print('contents do not end at the section table')
        return 1
    print('module %d' % module)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
