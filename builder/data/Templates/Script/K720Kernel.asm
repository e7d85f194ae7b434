; Script kernel of the chip: the entry from which the chip runs the main script, copied into the
; project from the chip's template.
Kernel: NOP
    DW .HIGH.Kernel, .LOW.Kernel
