#pragma once
#include "circuit/c.h"
