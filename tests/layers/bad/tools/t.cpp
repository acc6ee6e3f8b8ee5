#include "circuit/c.h"
  #  include "../core/a.h"
