#include "cl/cl.h"
#include "cl/test_seams.h"
// #include <SDL.h> in a comment is no include.
