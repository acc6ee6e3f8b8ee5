#pragma once
#include <string>
#include "core/b.h"
#include "b.h"
