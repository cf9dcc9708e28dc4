#include <SDL.h>
#include <benchmark/benchmark.h>

#include "cl/detail/display_impl.h"
#include "cl/texture.h"
