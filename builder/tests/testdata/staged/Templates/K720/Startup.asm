; Start-up code of a new K720 program
	NOP
