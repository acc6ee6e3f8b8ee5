#include "explain/e.h"
#include "figures/f.h"
#include "core/a.h"
