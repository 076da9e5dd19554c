# Imported targets for the third-party libraries that scripts/deps.sh builds
# into .cache/deps/<arch>. Their headers are system headers, so project
# warnings do not apply to them.
set(DEPS_DIR "${CMAKE_SOURCE_DIR}/.cache/deps/${CMAKE_SYSTEM_PROCESSOR}"
    CACHE PATH "Third-party libraries built for this architecture")

if(NOT EXISTS "${DEPS_DIR}/lib")
  message(FATAL_ERROR "${DEPS_DIR} is missing: run scripts/setup.sh first.")
endif()

function(project_import_library target lib)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION "${DEPS_DIR}/lib/${lib}"
    INTERFACE_INCLUDE_DIRECTORIES "${DEPS_DIR}/include")
endfunction()

project_import_library(deps::protobuf-lite libprotobuf-lite.a)
project_import_library(deps::jsoncpp libjsoncpp.a)
project_import_library(deps::tinyxml libtinyxml.a)
set_property(TARGET deps::tinyxml PROPERTY INTERFACE_COMPILE_DEFINITIONS TIXML_USE_STL)

# zlib and stb come as Debian packages: zlib for mingw, stb as headers.
add_library(deps::zlib INTERFACE IMPORTED GLOBAL)
set_target_properties(deps::zlib PROPERTIES INTERFACE_LINK_LIBRARIES "-l:libz.a")
# minizip is built against that zlib; its headers are under include/minizip.
project_import_library(deps::minizip libminizip.a)
set_property(TARGET deps::minizip PROPERTY INTERFACE_LINK_LIBRARIES deps::zlib)
add_library(deps::stb INTERFACE IMPORTED GLOBAL)
set_target_properties(deps::stb PROPERTIES INTERFACE_INCLUDE_DIRECTORIES /usr/include/stb)

if(PROJECT_ARCH STREQUAL "x64")
  project_import_library(deps::gtest libgtest.a)
  project_import_library(deps::gtest_main libgtest_main.a)
  project_import_library(deps::gmock libgmock.a)
  project_import_library(deps::gmock_main libgmock_main.a)
  set_property(TARGET deps::gtest_main PROPERTY INTERFACE_LINK_LIBRARIES deps::gtest)
  set_property(TARGET deps::gmock PROPERTY INTERFACE_LINK_LIBRARIES deps::gtest)
  set_property(TARGET deps::gmock_main PROPERTY INTERFACE_LINK_LIBRARIES deps::gmock)
  project_import_library(deps::benchmark libbenchmark.a)
  project_import_library(deps::benchmark_main libbenchmark_main.a)
  set_property(TARGET deps::benchmark PROPERTY INTERFACE_LINK_LIBRARIES shlwapi)
  set_property(TARGET deps::benchmark PROPERTY INTERFACE_COMPILE_DEFINITIONS BENCHMARK_STATIC_DEFINE)
  set_property(TARGET deps::benchmark_main PROPERTY INTERFACE_LINK_LIBRARIES deps::benchmark)
endif()
