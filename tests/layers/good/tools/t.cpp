#include "circuit/c.h"
#include "figures/f.h"
#include "core/a.h"
