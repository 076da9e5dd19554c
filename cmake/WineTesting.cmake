# Tests and benchmarks are Windows programs that run under Wine.
#
# CTest starts each one through cmake/wine-run.sh (the cross-compiling
# emulator). Every Wine prefix of a run is made afresh from one template
# prefix of this build folder (scripts/wineprefix.sh), so no run sees what an
# earlier one left behind, and each prefix has one Wine server with its
# services and desktop shell, which stays up while its tests run
# (scripts/wineserver.sh; a test run alone gets it too).
#
# Most tests share the prefix `wine/shared`: its setup fixture "wine_prefix"
# also makes the template, and its cleanup fixture "wine_server_stop" ends its
# server after the last of them. Tests that share machine state there (the
# product's registry keys and folder, COM registrations, the stand-in
# meeting client's install) take CTest resource locks. A long test of that
# kind, or one that needs the foreground, the cursor and the keyboard to
# itself, runs alone in a prefix of the run's pool instead (add_wine_test's
# OWN_PREFIX or FOREGROUND), so it runs side by side with everything else.
# The pool (wine/pool) has as many prefixes as such tests ran side by side:
# each test takes one no other test holds, and it is put back as it was made
# before the test runs (wine_session_reset.exe and scripts/wineserver.sh
# take: programs left running ended, the user's and the machine's software
# keys, the files of the prefix's drive, the cursor, the keys and the
# clipboard), so a prefix is brought up once per run instead of once per
# test. The fixture "wine_pool" clears the pool before the first of them and
# ends its servers after the last.
set(WINE_TEMPLATE "${CMAKE_BINARY_DIR}/wine/template")
set(WINE_PREFIX "${CMAKE_BINARY_DIR}/wine/shared")
configure_file("${CMAKE_SOURCE_DIR}/cmake/wine-run.sh.in" "${CMAKE_BINARY_DIR}/wine-run.sh"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
  @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_BINARY_DIR}/wine-run.sh")

# _add_wine_server_fixture(<fixture> <setup test> <cleanup test> <prefix>)
# The setup and cleanup tests of <fixture>: they bring up and end the Wine
# server of <prefix>, made afresh from the template.
function(_add_wine_server_fixture fixture setup cleanup prefix)
  add_test(NAME ${setup} COMMAND "${CMAKE_SOURCE_DIR}/scripts/wineserver.sh" start "${prefix}"
    "${WINE_TEMPLATE}" "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/wine_session_keeper.exe")
  set_tests_properties(${setup} PROPERTIES FIXTURES_SETUP ${fixture} TIMEOUT 300)
  add_test(NAME ${cleanup} COMMAND "${CMAKE_SOURCE_DIR}/scripts/wineserver.sh" stop "${prefix}")
  set_tests_properties(${cleanup} PROPERTIES FIXTURES_CLEANUP ${fixture} TIMEOUT 60)
endfunction()

set(WINE_POOL "${CMAKE_BINARY_DIR}/wine/pool")
if(BUILD_TESTING)
  _add_wine_server_fixture(wine wine_prefix wine_server_stop "${WINE_PREFIX}")
  add_test(NAME wine_pool_clear COMMAND "${CMAKE_SOURCE_DIR}/scripts/wineserver.sh" clear-pool "${WINE_POOL}")
  # The shared fixture's setup makes the template the pool's prefixes are
  # copied from.
  set_tests_properties(wine_pool_clear PROPERTIES FIXTURES_SETUP wine_pool FIXTURES_REQUIRED wine TIMEOUT 120)
  add_test(NAME wine_pool_stop COMMAND "${CMAKE_SOURCE_DIR}/scripts/wineserver.sh" stop-pool "${WINE_POOL}")
  set_tests_properties(wine_pool_stop PROPERTIES FIXTURES_CLEANUP wine_pool TIMEOUT 60)
endif()

# _add_wine_program(<name> <main library> <sources...> [LIBS <libraries...>])
# The Windows program behind a test or a benchmark.
function(_add_wine_program name main_library)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "LIBS")
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  project_target(${name})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} ${main_library})
endfunction()

# add_wine_test(<name> <sources...> [SHARDS <n> | LOCALES <locales...>]
#               [OWN_PREFIX | FOREGROUND | FRESH_PREFIX] [LIBS <libraries...>])
# A GoogleTest program (with GoogleMock's main) run by CTest under Wine.
# With SHARDS, CTest runs the program n times side by side, each run taking
# its share of the test cases (GoogleTest's sharding); the tests are named
# <name>_1of<n> and so on. A long test splits into shares only as far as it
# is made of several test cases (for example parameterised ones).
# With OWN_PREFIX, each run has a Wine prefix and server to itself, taken
# from the run's pool (see above) instead of the shared one, and needs no
# resource lock for the machine state it changes: no other program runs in
# that prefix meanwhile, and the next test to take it finds it as it was made.
# FOREGROUND is the same, for a test that needs the foreground, the cursor and
# the keyboard to itself.
# With FRESH_PREFIX, each run has a prefix of its own made afresh for it
# (wine/<test> in the build folder, with the fixture wine_<test>), for a test
# whose set-up prepares that prefix from outside before the program runs.
# With LOCALES, the program runs once per locale instead, as
# <name>_<language>_<region> with LC_ALL set to the locale: Wine takes the
# user's interface language from it.
function(add_wine_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "OWN_PREFIX;FOREGROUND;FRESH_PREFIX" "SHARDS" "LOCALES")
  if(arg_FOREGROUND)
    set(arg_OWN_PREFIX TRUE)
  endif()
  if(arg_FRESH_PREFIX)
    set(arg_OWN_PREFIX FRESH)
  endif()
  _add_wine_program(${name} deps::gmock_main ${arg_UNPARSED_ARGUMENTS})
  if(arg_LOCALES)
    foreach(locale ${arg_LOCALES})
      string(REGEX REPLACE "\\..*$" "" language "${locale}")
      _add_wine_test_run(${name}_${language} ${name} "${arg_OWN_PREFIX}")
      set_property(TEST ${name}_${language} APPEND PROPERTY ENVIRONMENT "LC_ALL=${locale}")
    endforeach()
    return()
  endif()
  if(NOT arg_SHARDS OR arg_SHARDS LESS 2)
    _add_wine_test_run(${name} ${name} ${arg_OWN_PREFIX})
    return()
  endif()
  math(EXPR last "${arg_SHARDS} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(test "${name}_${number}of${arg_SHARDS}")
    _add_wine_test_run(${test} ${name} ${arg_OWN_PREFIX})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
      "GTEST_TOTAL_SHARDS=${arg_SHARDS}" "GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()

# A hung program fails its test instead of holding up the whole run.
function(_add_wine_test_run test program own_prefix)
  add_test(NAME ${test} COMMAND ${program})
  set_tests_properties(${test} PROPERTIES
    TIMEOUT 180
    WORKING_DIRECTORY "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  if(NOT own_prefix)
    set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED wine)
    return()
  endif()
  if(own_prefix STREQUAL "FRESH")
    set(prefix "${CMAKE_BINARY_DIR}/wine/${test}")
    _add_wine_server_fixture(wine_${test} wine_prefix_${test} wine_server_stop_${test} "${prefix}")
    # The shared fixture's setup makes the template this prefix is copied from.
    set_tests_properties(wine_prefix_${test} PROPERTIES FIXTURES_REQUIRED wine)
    set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED wine_${test})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "WINE_RUN_PREFIX=${prefix}")
    return()
  endif()
  set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED wine_pool)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "WINE_RUN_POOL=${WINE_POOL}"
    "WINE_RUN_RESET=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/wine_session_reset.exe")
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
  # Each benchmark starts in a fresh prefix of its own, on the cores that
  # run fastest at its start.
  set(benchmark_prefix "${CMAKE_BINARY_DIR}/wine/benchmarks")
  add_custom_target(run_${name}
    COMMAND "${CMAKE_SOURCE_DIR}/scripts/wineprefix.sh" "${benchmark_prefix}" "${WINE_TEMPLATE}"
    COMMAND "${CMAKE_COMMAND}" -E env "WINE_RUN_PREFIX=${benchmark_prefix}"
            "${CMAKE_SOURCE_DIR}/scripts/quiet_cores.sh"
            "${CMAKE_CROSSCOMPILING_EMULATOR}" "$<TARGET_FILE:${name}>"
    DEPENDS ${name}
    WORKING_DIRECTORY "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
    USES_TERMINAL VERBATIM)
  add_dependencies(benchmarks run_${name})
  set_property(GLOBAL APPEND PROPERTY WINE_BENCHMARKS ${name})
endfunction()

# add_benchmark_report(): the target `benchmark_report`, called once every
# benchmark is declared. It runs every benchmark program under Wine, each in
# a fresh prefix, with Google Benchmark's JSON output, and writes the one
# table of figures, twins, ratios and goals (cmake/benchmark_goals.txt) into
# BENCHMARKS.md at the top of the source tree (scripts/benchmark_report.sh).
function(add_benchmark_report)
  if(NOT BUILD_TESTING)
    return()
  endif()
  get_property(programs GLOBAL PROPERTY WINE_BENCHMARKS)
  # A goal of a program that no longer exists would only ever read "no
  # result" in the table: a benchmark runs or fails, so such a goal fails
  # the configuration.
  set(goals_file "${CMAKE_SOURCE_DIR}/cmake/benchmark_goals.txt")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${goals_file}")
  file(STRINGS "${goals_file}" goals REGEX "^[A-Za-z0-9_]+ *\\|")
  foreach(goal IN LISTS goals)
    string(REGEX REPLACE " *\\|.*" "" goal_program "${goal}")
    if(NOT goal_program IN_LIST programs)
      message(SEND_ERROR "cmake/benchmark_goals.txt names ${goal_program}, which is no benchmark program")
    endif()
  endforeach()
  add_custom_target(benchmark_report
    COMMAND "${CMAKE_SOURCE_DIR}/scripts/benchmark_report.sh"
            "${CMAKE_SOURCE_DIR}" "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}" "${CMAKE_BINARY_DIR}/wine/benchmarks"
            "${WINE_TEMPLATE}" "${CMAKE_CROSSCOMPILING_EMULATOR}" ${programs}
    # The programs' own dependencies (modules, stand-ins) come with them.
    DEPENDS benchmark_report_tool ${programs}
    WORKING_DIRECTORY "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
    USES_TERMINAL VERBATIM)
endfunction()
