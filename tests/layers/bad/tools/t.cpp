#include "learn/l.h"
  #  include "../core/a.h"
