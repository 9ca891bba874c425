// The fault hook of the DOS files, linked into tests only: counts the steps
// of a save and fails the one asked for.
#include "platform/dos/dosfault.h"

namespace {

unsigned saveSteps, failStep;

bool CountStep() { return ++saveSteps == failStep && failStep != 0; }

} // namespace

void DosFailAt(int step) {
  failStep = step > 0 ? static_cast<unsigned>(step) : 0;
  saveSteps = 0;
  saveFault = CountStep;
}

int DosSteps() { return static_cast<int>(saveSteps); }
