// A core header that takes a type of the input wing by its include: the
// include check must reject it.
#pragma once

#include "platform/input/keydecode.h"
