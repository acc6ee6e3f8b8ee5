#pragma once
#include "figures/f.h"
