#include "catalogue/x.h"
