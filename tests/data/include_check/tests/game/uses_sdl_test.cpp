#include <gtest/gtest.h>
  #  include <SDL.h>
