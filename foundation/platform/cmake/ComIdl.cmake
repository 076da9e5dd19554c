# platform_com_idl(<target> <idl file>)
#
# Compiles an .idl of ours with widl into <name>.h, <name>_i.c (the ids),
# <name>_p.c with dlldata.c (the proxy/stub, merged into the module with the
# entry prefix "Prx"; interpreted stubs, which need no compiler support for
# structured exceptions) and <name>.tlb, and adds them to <target>. The .tlb is
# for the module's resource script: `1 TYPELIB "<name>.tlb"` (the folder is on
# the resource compiler's include path).
find_program(PLATFORM_WIDL NAMES ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32-widl REQUIRED)
set(PLATFORM_WIDL_IDL_DIR "/usr/include/wine/wine/windows" CACHE PATH "Standard IDL imports for widl")
set(PLATFORM_WIDL_TLB_DIR "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows" CACHE PATH "Folder of stdole2.tlb")

function(platform_com_idl target idl)
  get_filename_component(idl "${idl}" ABSOLUTE)
  get_filename_component(name "${idl}" NAME_WE)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${name}_idl")
  if(PROJECT_ARCH STREQUAL "x64")
    set(bits --win64)
  else()
    set(bits --win32)
  endif()
  add_custom_command(
    OUTPUT "${out}/${name}.h" "${out}/${name}_i.c" "${out}/${name}_p.c" "${out}/${name}.tlb" "${out}/dlldata.c"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${out}"
    COMMAND ${PLATFORM_WIDL} ${bits} --nostdinc -I "${PLATFORM_WIDL_IDL_DIR}" -L "${PLATFORM_WIDL_TLB_DIR}"
            -I "${CMAKE_CURRENT_SOURCE_DIR}"
            -Oif -h -H "${name}.h" -u -U "${name}_i.c" -p -P "${name}_p.c" -t "${idl}"
    COMMAND ${PLATFORM_WIDL} --dlldata-only -o dlldata.c ${name}
    WORKING_DIRECTORY "${out}"
    DEPENDS "${idl}"
    VERBATIM)
  set(generated_c "${out}/${name}_i.c" "${out}/${name}_p.c" "${out}/dlldata.c")
  set_source_files_properties(${generated_c} PROPERTIES COMPILE_OPTIONS "-w")
  set_source_files_properties("${out}/${name}_p.c" "${out}/dlldata.c" PROPERTIES
    COMPILE_DEFINITIONS "REGISTER_PROXY_DLL;ENTRY_PREFIX=Prx;PROXY_DELEGATION"
    COMPILE_OPTIONS "-w;-include;${CMAKE_CURRENT_FUNCTION_LIST_DIR}/widl_proxy_support.h")
  target_sources(${target} PRIVATE ${generated_c} "${out}/${name}.h")
  target_include_directories(${target} PRIVATE "${out}")
  target_link_libraries(${target} PRIVATE rpcrt4 ole32 oleaut32 uuid)
  # The resource compiler finds the .tlb here.
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:RC>:-I${out}>)
  set_property(SOURCE ${generated_c} APPEND PROPERTY OBJECT_DEPENDS "${out}/${name}.h")
endfunction()
