; Key scan of the K720 program
KS_STATUS EQU %%RamOffset%%
	NOP
