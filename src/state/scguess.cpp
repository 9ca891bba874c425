// Guesses the sound card from the BLASTER and ULTRASND variables.
#include "state/scguess.h"

#include <cstdio>
#include <cstring>

#include "platform/platform.h"

// Reads sound card settings out of two environment variables. SmellsLikeSB picks BLASTER apart by
// letter through getSBParam, while SmellsLikeGUS takes ULTRASND by position; both give 0 and leave
// the outputs alone when the variable is missing.
int getSBParam(const char *string, char field) {
  const char *at = std::strchr(string, field);
  // strchr finds the terminator when asked for 0, and at + 1 would then lie past the string.
  if (!at || field == 0)
    return -1;
  int value;
  if (field == 'A' || field == 'P') {
    unsigned hex;
    if (std::sscanf(at + 1, "%x", &hex) != 1)
      return -1;
    value = static_cast<int>(hex);
  } else if (std::sscanf(at + 1, "%d", &value) != 1) {
    return -1; // a letter with no number after it gives nothing usable
  }
  return value;
}

int SmellsLikeSB(int *addr, int *irq, int *dma, int *midi) {
  const char *blaster = DosGetEnv("BLASTER");
  if (!blaster)
    return 0;
  *addr = getSBParam(blaster, 'A');
  *irq = getSBParam(blaster, 'I');
  *dma = getSBParam(blaster, 'D');
  *midi = getSBParam(blaster, 'P');
  return 1;
}

int SmellsLikeGUS(int *addr, int *irq, int *dma) {
  const char *ultrasnd = DosGetEnv("ULTRASND");
  if (!ultrasnd)
    return 0;
  unsigned port;
  int d, i, scratch;
  // "240,1,3" matches three: port 0x240 and DMA 1 are stored, *irq stays as the caller set it.
  int matched = std::sscanf(ultrasnd, "%x,%d,%d,%d,%d", &port, &d, &scratch, &i, &scratch);
  if (matched >= 1)
    *addr = static_cast<int>(port);
  if (matched >= 2)
    *dma = d;
  if (matched >= 4)
    *irq = i;
  return 1;
}
