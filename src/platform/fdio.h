// Writing a whole buffer to a descriptor, for every output the platform makes.
#pragma once

#include <cstddef>

// Writes all of it, again after a signal and, while the descriptor is full
// (a terminal that does not read), after waiting for room; stops at the
// first real error and leaves it in errno.  Safe in a signal handler.
bool WriteAll(int fd, const void *data, size_t n);
