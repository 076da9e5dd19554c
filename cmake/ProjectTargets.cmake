# Build settings of the project's own targets.
#
# Every module links libgcc, libstdc++ and winpthread statically, so that it
# imports only Windows system DLLs and the project's own modules, and has its
# sections page-aligned in the file.
string(APPEND CMAKE_EXE_LINKER_FLAGS " -static")
string(APPEND CMAKE_SHARED_LINKER_FLAGS " -static")

# Sections page-aligned in the file, as in memory: the loader can then map a
# module's image instead of reading it section by section (the default 512
# bytes made Wine read the add-in and Brmlib piece by piece at start-up).
string(APPEND CMAKE_EXE_LINKER_FLAGS " -Wl,--file-alignment=4096")
string(APPEND CMAKE_SHARED_LINKER_FLAGS " -Wl,--file-alignment=4096")

# Options shared by all project code: Windows headers in their Unicode form,
# no min/max macros, the API level of Windows 10.
add_library(project_options INTERFACE)
target_compile_definitions(project_options INTERFACE
  UNICODE _UNICODE NOMINMAX _WIN32_WINNT=0x0A00 WINVER=0x0A00)
target_compile_options(project_options INTERFACE
  $<$<COMPILE_LANGUAGE:C,CXX>:-Wall -Wextra -Werror>)

# project_target(<target>): project warnings (as errors) and options.
function(project_target target)
  target_link_libraries(${target} PRIVATE project_options)
endfunction()

# project_deliverable(<target>): also copies the module into dist/<arch>,
# without its debug information: that is what ships and what a host loads
# (the debug information made MeetPlanner.dll 37 MB). The module in the build
# folder keeps it for debugging and the tests.
function(project_deliverable target)
  project_target(${target})
  # A DLL that exports through __declspec(dllexport) or a .def file must not
  # also export what it links statically (libstdc++, winpthread).
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    target_link_options(${target} PRIVATE -Wl,--exclude-all-symbols)
    set_target_properties(${target} PROPERTIES PREFIX "")
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory "${DIST_DIR}"
    COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:${target}>" "${DIST_DIR}/"
    COMMAND "${CMAKE_STRIP}" --strip-debug "${DIST_DIR}/$<TARGET_FILE_NAME:${target}>"
    VERBATIM)
endfunction()
