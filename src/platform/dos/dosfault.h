// Test hook of the DOS file layer: one step of a save made to fail on purpose.
#pragma once

// The steps of a save, counted from this call: creating the new file, each
// formatted write into it, the flush, the sync to disk, the close and the
// rename over the old file.  Step `step` (1-based) fails as if the system had
// refused it; 0 fails none.
void DosFailAt(int step);
// The steps counted since the last DosFailAt.
int DosSteps();

// What the save asks at each step, set by the hook (linked into tests only);
// null in the program, where no step fails on purpose.
extern bool (*saveFault)();
