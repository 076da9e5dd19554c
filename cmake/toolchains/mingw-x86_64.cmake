# Cross-compile for 64-bit Windows with mingw-w64 (posix threads) on Debian.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include("${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake")
