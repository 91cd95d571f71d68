#include "ostrel/Ostrel.h"
