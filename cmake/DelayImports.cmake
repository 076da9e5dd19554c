# System DLLs that the modules load on first use instead of at load time.
#
# The signature checks, the protected store, the random generator and the
# multimedia timer are not needed to bring an add-in up, but loading their
# DLLs (and what those load) costs the host's start-up tens of milliseconds.
# Nor are the user's display name (secur32, whose load initialises every
# security provider), NetBIOS, the device lists, the policy notifications or
# the common controls needed by the launcher's update check with nothing to
# do.
# A target that links delay::<dll> calls the functions listed in
# cmake/delay_imports/<dll>.def through the toolchain's delay-load helper,
# which loads the DLL on the first call. A function not listed there does
# not link: add it (with its i686 argument size) when the code starts to use
# it.
#
# The x64 import table does not list these DLLs (GNU ld leaves the delay
# import directory empty); the .def files are where they are named.
set(_delay_dir "${CMAKE_BINARY_DIR}/delay_imports")
file(MAKE_DIRECTORY "${_delay_dir}")
find_program(DLLTOOL NAMES ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32-dlltool REQUIRED)

foreach(dll bcrypt comctl32 crypt32 imagehlp netapi32 secur32 setupapi userenv winmm wintrust)
  set(source "${CMAKE_SOURCE_DIR}/cmake/delay_imports/${dll}.def")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
  file(READ "${source}" exports)
  # The .def names the i686 functions with their argument sizes (stdcall);
  # x64 names carry none.
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
    string(REGEX REPLACE "@[0-9]+" "" exports "${exports}")
    set(kill_at "")
  else()
    set(kill_at "--kill-at")
  endif()
  # Made afresh in a staging folder at every configure, and copied over only
  # when it changed: a library with a new time would relink every target.
  # dlltool's output depends only on its input and the output's name.
  file(WRITE "${_delay_dir}/staging/${dll}.def" "${exports}")
  set(library "${_delay_dir}/lib${dll}_delay.a")
  execute_process(
    COMMAND "${DLLTOOL}" --input-def "${_delay_dir}/staging/${dll}.def" --dllname ${dll}.dll
            --output-delaylib "${_delay_dir}/staging/lib${dll}_delay.a" ${kill_at}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "dlltool could not make the delay-load library of ${dll}.dll")
  endif()
  file(COPY_FILE "${_delay_dir}/staging/${dll}.def" "${_delay_dir}/${dll}.def" ONLY_IF_DIFFERENT)
  file(COPY_FILE "${_delay_dir}/staging/lib${dll}_delay.a" "${library}" ONLY_IF_DIFFERENT)
  add_library(delay::${dll} STATIC IMPORTED GLOBAL)
  set_target_properties(delay::${dll} PROPERTIES IMPORTED_LOCATION "${library}")
endforeach()
