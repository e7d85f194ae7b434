#!/usr/bin/env python3
"""Independent check of a packed ROM file and its patched image: header, sums, checksum and trailer."""
import struct
import sys

packed = open(sys.argv[1], 'rb').read()
image = open(sys.argv[2], 'rb').read()
family, chip_code = int(sys.argv[3], 0), int(sys.argv[4], 0)
errors = []

def check(cond, what):
    if not cond:
        errors.append(what)

h = packed[:256]
check(h[0:4] == b'QF  ', 'magic')
check(struct.unpack_from('<I', h, 4)[0] == 256, 'header length')
check(h[12:40] == b'Sarvek Technology Corp.'.ljust(28), 'company')
check(struct.unpack_from('<I', h, 168)[0] == family, 'family code')
check(struct.unpack_from('<I', h, 176)[0] == chip_code, 'chip code')
check(struct.unpack_from('<I', h, 188)[0] == 256, 'value 256')
n = len(image)
check(struct.unpack_from('<I', h, 192)[0] == n + 16, 'data length')
check(h[228:234] == b'\0' * 6 and h[234:256] == b' ' * 22, 'closing bytes')
check(len(packed) == 256 + n + 16 + 4, 'file length')
check(packed[256:256 + n] == image, 'image')
data_sum = sum(packed[256:256 + n + 16]) & 0xFFFF
check(struct.unpack_from('<H', packed, 256 + n + 16)[0] == data_sum, 'data sum')
check(struct.unpack_from('<H', packed, 256 + n + 18)[0] == sum(packed[:-2]) & 0xFFFF, 'file sum')
words = [((image[i] << 8 | image[i + 1]) >> 6) for i in range(0, n - 1, 2)]
head = sum(words[0:32])  # bytes 0..63: the head region and the checksum word
program = sum(words[4096 // 2:(n - 16) // 2])
trailer = words[(n - 16) // 2:]
check((head + program) % 1024 == 0, 'checksum')
check((program + sum(trailer)) % 1024 == 0, 'trailer balance')
check(1 <= trailer[1] <= 12 and 1 <= trailer[2] <= 31 and trailer[3] <= 23, 'trailer date')
check(all((image[i + 1] & 0x3F) == 0 for i in range(n - 16, n, 2)), 'trailer word form')
if errors:
    print('bad: ' + ', '.join(errors))
    sys.exit(1)
print('ok')
