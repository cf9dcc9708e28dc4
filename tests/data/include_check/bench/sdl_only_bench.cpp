#include <SDL.h>
#include <benchmark/benchmark.h>

#include "cl/detail/graphic_context_impl.h"
#include "cl/detail/texture_impl.h"
#include "cl/texture.h"
