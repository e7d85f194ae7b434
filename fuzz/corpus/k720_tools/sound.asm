; Sound settings the script's player reads: volume, rate divider and the table's end.
INCLUDE "sample.inc"

SoundTable:
    DW VOLUME, RATE_DIV
    DW .HIGH.SoundTable, .LOW.SoundTable
    DW .HIGH.TableEnd, .LOW.TableEnd
TableEnd: NOP
