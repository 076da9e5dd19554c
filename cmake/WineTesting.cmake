# Tests and benchmarks are Windows programs that run under Wine.
#
# CTest starts each one through cmake/wine-run.sh (the cross-compiling
# emulator), which uses a Wine prefix of this build folder. The setup fixture
# "wine_prefix" makes that prefix once and starts one Wine server with the
# prefix's services and desktop shell, which stay up for the whole run; the
# cleanup fixture "wine_server_stop" ends it after the last Wine test. A test
# run alone gets both too (scripts/wineserver.sh).
set(WINE_PREFIX "${CMAKE_BINARY_DIR}/wineprefix")
configure_file("${CMAKE_SOURCE_DIR}/cmake/wine-run.sh.in" "${CMAKE_BINARY_DIR}/wine-run.sh"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
  @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_BINARY_DIR}/wine-run.sh")

if(BUILD_TESTING)
  add_test(NAME wine_prefix COMMAND "${CMAKE_SOURCE_DIR}/scripts/wineserver.sh" start "${WINE_PREFIX}"
    "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/wine_session_keeper.exe")
  set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
  add_test(NAME wine_server_stop COMMAND "${CMAKE_SOURCE_DIR}/scripts/wineserver.sh" stop "${WINE_PREFIX}")
  set_tests_properties(wine_server_stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)
endif()

# _add_wine_program(<name> <main library> <sources...> [LIBS <libraries...>])
# The Windows program behind a test or a benchmark.
function(_add_wine_program name main_library)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "LIBS")
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  project_target(${name})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} ${main_library})
endfunction()

# add_wine_test(<name> <sources...> [SHARDS <n>] [LIBS <libraries...>])
# A GoogleTest program (with GoogleMock's main) run by CTest under Wine.
# With SHARDS, CTest runs the program n times side by side, each run taking
# its share of the test cases (GoogleTest's sharding); the tests are named
# <name>_1of<n> and so on. A long test splits into shares only as far as it
# is made of several test cases (for example parameterised ones).
function(add_wine_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SHARDS" "")
  _add_wine_program(${name} deps::gmock_main ${arg_UNPARSED_ARGUMENTS})
  if(NOT arg_SHARDS OR arg_SHARDS LESS 2)
    _add_wine_test_run(${name} ${name})
    return()
  endif()
  math(EXPR last "${arg_SHARDS} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(test "${name}_${number}of${arg_SHARDS}")
    _add_wine_test_run(${test} ${name})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
      "GTEST_TOTAL_SHARDS=${arg_SHARDS}" "GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()

# A hung program fails its test instead of holding up the whole run.
function(_add_wine_test_run test program)
  add_test(NAME ${test} COMMAND ${program})
  set_tests_properties(${test} PROPERTIES
    TIMEOUT 180
    FIXTURES_REQUIRED wine
    WORKING_DIRECTORY "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
endfunction()

# add_wine_benchmark(<name> <sources...> [LIBS <libraries...>])
# A Google Benchmark program; `cmake --build <dir> --target benchmarks` runs
# them all under Wine. They are never part of the test suite.
if(BUILD_TESTING)
  add_custom_target(benchmarks)
endif()
function(add_wine_benchmark name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  _add_wine_program(${name} deps::benchmark_main ${ARGN})
  add_custom_target(run_${name}
    COMMAND "${CMAKE_SOURCE_DIR}/scripts/wineprefix.sh" "${WINE_PREFIX}"
    COMMAND "${CMAKE_CROSSCOMPILING_EMULATOR}" "$<TARGET_FILE:${name}>"
    DEPENDS ${name}
    WORKING_DIRECTORY "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
    USES_TERMINAL VERBATIM)
  add_dependencies(benchmarks run_${name})
endfunction()
