# Build step: reads meeting.proto and writes meeting_schema_walk.h/.cc.
#
#   cmake -DPROTO=<meeting.proto> -DOUT_DIR=<dir> -P GenerateSchemaWalk.cmake
#
# The generated code gives, for every message of the schema, DropUnknownFields
# (which empties the unknown-field store of the message and of every message it
# holds), its index in declaration order, the numbers and types of its
# message-typed fields, and the list of default instances. It depends on
# the layout of meeting.proto: one declaration per line, nested enums and
# messages opened with "enum X {" / "message X {" and closed with "}".
cmake_minimum_required(VERSION 3.25)

file(READ "${PROTO}" text)
string(REPLACE ";" "" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

set(scalars double float int32 int64 uint32 uint64 sint32 sint64 fixed32 fixed64
    sfixed32 sfixed64 bool string bytes)
# C++ keywords that the generator escapes with a trailing underscore.
set(keywords alignas alignof and asm auto bitand bitor bool break case catch char
    class compl const constexpr const_cast continue decltype default delete do
    double dynamic_cast else enum explicit export extern false float for friend
    goto if inline int long mutable namespace new noexcept not nullptr operator
    or private protected public register reinterpret_cast return short signed
    sizeof static static_assert static_cast struct switch template this
    thread_local throw true try typedef typeid typename union unsigned using
    virtual void volatile wchar_t while xor)

# Pass 1: enum names and message classes (pre-order: an outer message first).
set(enums "")
set(classes "")
set(stack "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[ ]*message ([A-Za-z0-9_]+) {")
    list(APPEND stack "${CMAKE_MATCH_1}")
    list(JOIN stack "_" cls)
    list(APPEND classes "${cls}")
  elseif(line MATCHES "^[ ]*enum ([A-Za-z0-9_]+) {")
    list(APPEND enums "${CMAKE_MATCH_1}")
    list(APPEND stack "enum")
  elseif(line MATCHES "^[ ]*}")
    list(POP_BACK stack)
  endif()
endforeach()

# Pass 2: the message-typed fields of each class.
set(stack "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[ ]*message ([A-Za-z0-9_]+) {")
    list(APPEND stack "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^[ ]*enum ([A-Za-z0-9_]+) {")
    list(APPEND stack "enum")
  elseif(line MATCHES "^[ ]*}")
    list(POP_BACK stack)
  elseif(line MATCHES "^[ ]*(optional|required|repeated) ([A-Za-z0-9_.]+) ([A-Za-z0-9_]+) = ([0-9]+)")
    set(label "${CMAKE_MATCH_1}")
    set(type "${CMAKE_MATCH_2}")
    set(name "${CMAKE_MATCH_3}")
    set(number "${CMAKE_MATCH_4}")
    if(type IN_LIST scalars OR type IN_LIST enums)
      continue()
    endif()
    list(JOIN stack "_" owner)
    list(GET stack 0 outer)
    string(REPLACE "." "_" type "${type}")
    if("${outer}_${type}" IN_LIST classes)
      set(type "${outer}_${type}")
    elseif(NOT type IN_LIST classes)
      message(FATAL_ERROR "meeting.proto: unknown type ${type} of ${owner}.${name}")
    endif()
    list(FIND classes "${type}" target)
    list(APPEND links_${owner} "${number}:${target}")
    string(TOLOWER "${name}" accessor)
    if(accessor IN_LIST keywords)
      string(APPEND accessor "_")
    endif()
    if(label STREQUAL "repeated")
      string(APPEND body_${owner}
        "  for (int i = 0; i < message->${accessor}_size(); ++i) {\n"
        "    DropUnknownFields(message->mutable_${accessor}(i));\n"
        "  }\n")
    else()
      string(APPEND body_${owner}
        "  if (message->has_${accessor}()) {\n"
        "    DropUnknownFields(message->mutable_${accessor}());\n"
        "  }\n")
    endif()
  endif()
endforeach()

set(decls "")
set(defs "")
set(instances "")
set(indexes "")
set(link_rows "")
set(link_starts "")
set(link_count 0)
set(index 0)
foreach(cls IN LISTS classes)
  string(APPEND indexes "constexpr int SchemaMessageIndex(const ${cls}*) { return ${index}; }\n")
  math(EXPR index "${index} + 1")
  string(APPEND link_starts "    ${link_count},\n")
  foreach(link IN LISTS links_${cls})
    string(REPLACE ":" ", " link "${link}")
    string(APPEND link_rows "    {${link}},\n")
    math(EXPR link_count "${link_count} + 1")
  endforeach()
  string(APPEND decls "void DropUnknownFields(${cls}* message);\n")
  string(APPEND defs
    "void DropUnknownFields(${cls}* message) {\n"
    "  DropOwnUnknownFields(message);\n"
    "${body_${cls}}"
    "}\n\n")
  string(APPEND instances "      &${cls}::default_instance(),\n")
endforeach()
list(LENGTH classes count)
string(APPEND link_starts "    ${link_count},\n")

set(header "// Generated from meeting.proto by GenerateSchemaWalk.cmake. Do not edit.
#pragma once

#include <cstddef>

#include \"meeting.pb.h\"

namespace com::quorvex::webapp::proto {

// Number of messages in the schema.
inline constexpr std::size_t kMeetingSchemaMessageCount = ${count};

// The default instance of every message, in declaration order (an outer
// message before the messages nested in it).
const google::protobuf::MessageLite* const* MeetingSchemaDefaultInstances();

// Index of each message in declaration order.
${indexes}
// A message-typed field: its number and the index of its type.
struct SchemaMessageField {
  int number;
  int type;
};

// The message-typed fields of message i are
// kSchemaMessageFields[kSchemaMessageFieldStart[i]] up to
// kSchemaMessageFields[kSchemaMessageFieldStart[i + 1]] (exclusive).
extern const SchemaMessageField kSchemaMessageFields[];
extern const int kSchemaMessageFieldStart[kMeetingSchemaMessageCount + 1];

// Empties the unknown-field store of the message and of every message below
// it. The generated classes keep what a parse skipped; the schema's readers
// keep nothing of it.
${decls}
}  // namespace com::quorvex::webapp::proto
")

set(source "// Generated from meeting.proto by GenerateSchemaWalk.cmake. Do not edit.
#include \"meeting_schema_walk.h\"

#include <string>

namespace com::quorvex::webapp::proto {
namespace {

template <typename Message>
void DropOwnUnknownFields(Message* message) {
  if (!message->unknown_fields().empty()) {
    std::string().swap(*message->mutable_unknown_fields());
  }
}

}  // namespace

const SchemaMessageField kSchemaMessageFields[] = {
${link_rows}};

const int kSchemaMessageFieldStart[kMeetingSchemaMessageCount + 1] = {
${link_starts}};

const google::protobuf::MessageLite* const* MeetingSchemaDefaultInstances() {
  static const google::protobuf::MessageLite* const instances[] = {
${instances}  };
  static_assert(sizeof(instances) / sizeof(instances[0]) == kMeetingSchemaMessageCount);
  return instances;
}

${defs}}  // namespace com::quorvex::webapp::proto
")

file(CONFIGURE OUTPUT "${OUT_DIR}/meeting_schema_walk.h" CONTENT "${header}" @ONLY)
file(CONFIGURE OUTPUT "${OUT_DIR}/meeting_schema_walk.cc" CONTENT "${source}" @ONLY)
