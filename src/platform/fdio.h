// Writing a whole buffer to a descriptor, for every output the platform
// makes; the time as files are stamped.
#pragma once

#include <cstddef>
#include <ctime>

// Writes all of it, again after a signal and, while the descriptor is full
// (a terminal that does not read), after waiting for room; stops at the
// first real error and leaves it in errno.  Safe in a signal handler.
bool WriteAll(int fd, const void *data, size_t n);

// Now, by the clock the kernel stamps files with: the age of a file left
// behind is measured against it, not against the process's own clock, which
// may run offset (a build under faketime, say) and would make a file just
// made look a year old, or one of a year ago new.  Compare it with times
// read by fstatat, as it is.
time_t FileClock();
