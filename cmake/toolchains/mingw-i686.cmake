# Cross-compile for 32-bit Windows with mingw-w64 (posix threads) on Debian.
set(CMAKE_SYSTEM_PROCESSOR i686)
include("${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake")
