#include "game/world.h"

#include "cl/detail/handle.h"
