// The sound card guessed from the BLASTER and ULTRASND variables.
#pragma once

// The number after `field` in a BLASTER string (hexadecimal for A and P),
// -1 when there is none.
int getSBParam(const char *string, char field);
// 1 when the variable is set, its values (or -1) filled in; else 0.
int SmellsLikeSB(int *addr, int *irq, int *dma, int *midi);
int SmellsLikeGUS(int *addr, int *irq, int *dma);
