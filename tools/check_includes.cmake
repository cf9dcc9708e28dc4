# The game reaches the layer only through its public headers (cl/cl.h and
# the public cl/*.h; its tests also cl/test_seams.h). Fails, naming each file
# and the include, when a file in game/, in tests/game/, or a benchmark in
# bench/ that includes a game/ header includes a header of the layer's
# internals (cl/detail/) or of SDL. Run by CTest as
#   cmake -DSOURCE_DIR=<repository root> -P tools/check_includes.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<repository root> -P ${CMAKE_CURRENT_LIST_FILE}")
endif()

set(sources_pattern "*.cpp" "*.h")
set(game_patterns)
foreach(pattern ${sources_pattern})
  list(APPEND game_patterns "${SOURCE_DIR}/game/${pattern}" "${SOURCE_DIR}/tests/game/${pattern}")
endforeach()
file(GLOB_RECURSE game_files LIST_DIRECTORIES false ${game_patterns})
if(NOT game_files)
  message(FATAL_ERROR "No game sources under ${SOURCE_DIR}/game: is SOURCE_DIR the repository root?")
endif()

# The game parts of the benchmarks: those that include a game/ header. The
# others measure the layer, some beside plain SDL, and may include it.
set(bench_patterns)
foreach(pattern ${sources_pattern})
  list(APPEND bench_patterns "${SOURCE_DIR}/bench/${pattern}")
endforeach()
file(GLOB_RECURSE bench_files LIST_DIRECTORIES false ${bench_patterns})
foreach(file ${bench_files})
  file(STRINGS "${file}" game_includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]game/")
  if(game_includes)
    list(APPEND game_files "${file}")
  endif()
endforeach()

list(SORT game_files)
set(offenders 0)
foreach(file ${game_files})
  file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include")
  set(offending FALSE)
  foreach(line ${includes})
    if(line MATCHES "#[ \t]*include[ \t]*([\"<][^\">]*[\">])")
      set(included "${CMAKE_MATCH_1}")
      if(included MATCHES "^[\"<](.*/)?cl/detail/" OR included MATCHES "^[\"<]SDL")
        message(STATUS "${name}: includes ${included}, but the game reaches the layer only through "
                       "cl/cl.h and the public cl/*.h (never cl/detail/ nor SDL)")
        set(offending TRUE)
      endif()
    endif()
  endforeach()
  if(offending)
    math(EXPR offenders "${offenders} + 1")
  endif()
endforeach()

if(offenders GREATER 0)
  message(FATAL_ERROR "${offenders} files of the game include the layer's internals or SDL")
endif()
