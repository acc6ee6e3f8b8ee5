#include "learn/l.h"
#include "shell/main_window.h"
