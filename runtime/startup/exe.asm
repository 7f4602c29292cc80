; The start-up of a DOS .EXE program, in every memory model.
		include	startup/startup.inc
		end	start
