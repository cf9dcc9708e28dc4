#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include "game/world.h"
