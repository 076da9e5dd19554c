# Build step for the tests: writes the message classes of the generated header
# in the order in which it defines them, one string literal per line.
#
#   cmake -DHEADER=<meeting.pb.h> -DOUT=<file.inc> -P ListGeneratedClasses.cmake
cmake_minimum_required(VERSION 3.25)
file(STRINGS "${HEADER}" lines REGEX "^class [A-Za-z0-9_]+ final")
set(out "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^class ([A-Za-z0-9_]+) final.*" "\\1" name "${line}")
  string(APPEND out "\"${name}\",\n")
endforeach()
file(CONFIGURE OUTPUT "${OUT}" CONTENT "${out}" @ONLY)
