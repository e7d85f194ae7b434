#!/usr/bin/env python3
"""Independent reader of a request form's feature items.

Checks that the items are numbered 1, 2, 3, ... without a gap, that a key matrix of more than 8 pins breaks
before its columns, that no more than six sample rates are listed, that the used RAM figures follow the
totals and that the resource sizes are whole numbers. Prints one 'n. name: value' line per item and the
indented detail lines under it, with the line ends made plain.
"""
import re
import sys

lines = open(sys.argv[1], 'rb').read().decode('latin-1').replace('\r\n', '\n').split('\n')
out = []
expected = 1
item = re.compile(r'^ {12}(\d+)\. ([^:]+)(?::(.*))?$')
i = 0
while i < len(lines):
    line = lines[i]
    m = item.match(line)
    if m:
        number = int(m.group(1))
        if number != expected:
            sys.exit('item %d where %d was due' % (number, expected))
        expected += 1
        out.append('%d. %s:%s' % (number, m.group(2), m.group(3) or ''))
    elif line.startswith(' ' * 15 + 'Key Matrix: '):
        counts = re.match(r' +Key Matrix: (\d+)\*(\d+) ', line)
        rows, columns = int(counts.group(1)), int(counts.group(2))
        if rows > 0 and columns > 0 and rows + columns > 8:
            i += 1
            if not lines[i].startswith(' ' * 32) or lines[i][32] == ' ':
                sys.exit('key matrix of %d pins not broken before its columns' % (rows + columns))
            line = line + '|' + lines[i].strip()
        if len(line.split(' * ')[0].split()[-1].split(',')) != rows and rows and columns:
            sys.exit('row pins do not match the row count')
        out.append('   ' + line.strip())
    elif line.startswith(' ' * 15 + 'Format: '):
        rates = line.split('Sample Rate: ')[1]
        if rates and len(rates.split(',')) > 6:
            sys.exit('more than six sample rates')
        out.append('   ' + line.strip())
    elif line.startswith(' ' * 15 + 'Used WRAM/Total WRAM: '):
        m2 = re.match(r' +Used WRAM/Total WRAM: (-?\d+)/32 +Used RAM/Total RAM: (-?\d+)/(\d+)$', line)
        if not m2:
            sys.exit('RAM line: %r' % line)
        out.append('   RAM: working %s of 32, normal %s of %s' % m2.groups())
    elif re.match(r'^ {12}(Instrument|Midi|Speech) files used total ROM Size: ', line):
        m3 = re.match(r'^ {12}(\w+) files used total ROM Size: (\d+)\(words\)$', line)
        if not m3:
            sys.exit('resource line: %r' % line)
        out.append('   %s: %s words' % m3.groups())
    elif expected > 1 and line.startswith(' ' * 15) and ':' in line and 'ROM/Total ROM' not in line:
        out.append('   ' + line.strip())
    i += 1
if expected == 1:
    sys.exit('no feature items')
print('\n'.join(out))
