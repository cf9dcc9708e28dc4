/*
 * Defines the two shared colour constants: opaque white and opaque black.
 */
#include "cl/color.h"

const CL_Colorf CL_Colorf::white(1.0f, 1.0f, 1.0f, 1.0f);
const CL_Colorf CL_Colorf::black(0.0f, 0.0f, 0.0f, 1.0f);
