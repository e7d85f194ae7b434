; Key scan of the %%ChipItemName%%: the key matrix, direct triggers and mode pins of the IO settings.
; Generated from the chip's template at every build: edits are replaced.
KS_INPUTS   EQU %%KeyMatrixInputPinNum%%
KS_OUTPUTS  EQU %%KeyMatrixOutputPinNum%%
KS_TRIGGERS EQU %%DirectTriggerNum%%
KS_MODES    EQU %%ModePinNum%%
KeyScan:
    DW KS_INPUTS, KS_OUTPUTS, KS_TRIGGERS, KS_MODES
    DW .HIGH.KeyScan, .LOW.KeyScan
