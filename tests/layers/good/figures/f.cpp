#include "figures/f.h"
#include "core/a.h"
