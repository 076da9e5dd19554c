// The 172 message classes of the catalogue (brm/messaging/message_catalogue.def).
//
// Each class derives from the message template of its field types and has a
// default constructor, a virtual destructor, and Get_<field> (a reference to
// the value) and Set_<field> (copies the value in) per field. Its first
// construction in the process registers its package definition (version
// 10000, one essential leaf per field) once, whatever the threads; its
// static s_firsttime turns from 1 to 0 then. After the archive has dropped
// its definitions (CBrmArchiveService::ClearAllPackageDefines), the next
// construction registers it again. Numeric fields start at 0 and string
// fields empty.
#pragma once

#include <brm/export.h>
#include <brm/messaging/message_template.h>
#include <brm/text/cstring.h>

// Types of the table's notation.
#define BRM_MSG_TYPE_str Brm::CStringT<char>
#define BRM_MSG_TYPE_wstr Brm::CStringT<wchar_t>
#define BRM_MSG_TYPE_int int
#define BRM_MSG_TYPE_uint unsigned int
#define BRM_MSG_TYPE_int64 __int64
#define BRM_MSG_TYPE_float float

// One field of a row is "(type, name)".
#define BRM_MSG_FIELD_TYPE(type, name) BRM_MSG_TYPE_##type
#define BRM_MSG_FIELD_LITERAL(type, name) #name

#define BRM_PP_CAT(a, b) BRM_PP_CAT_I(a, b)
#define BRM_PP_CAT_I(a, b) a##b
#define BRM_PP_NARGS(...) BRM_PP_NARGS_I(__VA_ARGS__, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define BRM_PP_NARGS_I(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, n, ...) n

// m(context, k, field) for each field k of a row, one after the other.
#define BRM_PP_EACH(m, c, ...) BRM_PP_CAT(BRM_PP_EACH_, BRM_PP_NARGS(__VA_ARGS__))(m, c, __VA_ARGS__)
#define BRM_PP_EACH_1(m, c, x1) m(c, 1, x1)
#define BRM_PP_EACH_2(m, c, x1, x2) BRM_PP_EACH_1(m, c, x1) m(c, 2, x2)
#define BRM_PP_EACH_3(m, c, x1, x2, x3) BRM_PP_EACH_2(m, c, x1, x2) m(c, 3, x3)
#define BRM_PP_EACH_4(m, c, x1, x2, x3, x4) BRM_PP_EACH_3(m, c, x1, x2, x3) m(c, 4, x4)
#define BRM_PP_EACH_5(m, c, x1, x2, x3, x4, x5) BRM_PP_EACH_4(m, c, x1, x2, x3, x4) m(c, 5, x5)
#define BRM_PP_EACH_6(m, c, x1, x2, x3, x4, x5, x6) BRM_PP_EACH_5(m, c, x1, x2, x3, x4, x5) m(c, 6, x6)
#define BRM_PP_EACH_7(m, c, x1, x2, x3, x4, x5, x6, x7) \
  BRM_PP_EACH_6(m, c, x1, x2, x3, x4, x5, x6) m(c, 7, x7)
#define BRM_PP_EACH_8(m, c, x1, x2, x3, x4, x5, x6, x7, x8) \
  BRM_PP_EACH_7(m, c, x1, x2, x3, x4, x5, x6, x7) m(c, 8, x8)
#define BRM_PP_EACH_9(m, c, x1, x2, x3, x4, x5, x6, x7, x8, x9) \
  BRM_PP_EACH_8(m, c, x1, x2, x3, x4, x5, x6, x7, x8) m(c, 9, x9)
#define BRM_PP_EACH_10(m, c, x1, x2, x3, x4, x5, x6, x7, x8, x9, x10) \
  BRM_PP_EACH_9(m, c, x1, x2, x3, x4, x5, x6, x7, x8, x9) m(c, 10, x10)
#define BRM_PP_EACH_11(m, c, x1, x2, x3, x4, x5, x6, x7, x8, x9, x10, x11) \
  BRM_PP_EACH_10(m, c, x1, x2, x3, x4, x5, x6, x7, x8, x9, x10) m(c, 11, x11)
#define BRM_PP_EACH_12(m, c, x1, x2, x3, x4, x5, x6, x7, x8, x9, x10, x11, x12) \
  BRM_PP_EACH_11(m, c, x1, x2, x3, x4, x5, x6, x7, x8, x9, x10, x11) m(c, 12, x12)

// The same, separated by commas.
#define BRM_PP_LIST(m, c, ...) BRM_PP_CAT(BRM_PP_LIST_, BRM_PP_NARGS(__VA_ARGS__))(m, c, __VA_ARGS__)
#define BRM_PP_LIST_1(m, c, x1) m(c, 1, x1)
#define BRM_PP_LIST_2(m, c, x1, x2) BRM_PP_LIST_1(m, c, x1), m(c, 2, x2)
#define BRM_PP_LIST_3(m, c, x1, x2, x3) BRM_PP_LIST_2(m, c, x1, x2), m(c, 3, x3)
#define BRM_PP_LIST_4(m, c, x1, x2, x3, x4) BRM_PP_LIST_3(m, c, x1, x2, x3), m(c, 4, x4)
#define BRM_PP_LIST_5(m, c, x1, x2, x3, x4, x5) BRM_PP_LIST_4(m, c, x1, x2, x3, x4), m(c, 5, x5)
#define BRM_PP_LIST_6(m, c, x1, x2, x3, x4, x5, x6) BRM_PP_LIST_5(m, c, x1, x2, x3, x4, x5), m(c, 6, x6)
#define BRM_PP_LIST_7(m, c, x1, x2, x3, x4, x5, x6, x7) \
  BRM_PP_LIST_6(m, c, x1, x2, x3, x4, x5, x6), m(c, 7, x7)
#define BRM_PP_LIST_8(m, c, x1, x2, x3, x4, x5, x6, x7, x8) \
  BRM_PP_LIST_7(m, c, x1, x2, x3, x4, x5, x6, x7), m(c, 8, x8)
#define BRM_PP_LIST_9(m, c, x1, x2, x3, x4, x5, x6, x7, x8, x9) \
  BRM_PP_LIST_8(m, c, x1, x2, x3, x4, x5, x6, x7, x8), m(c, 9, x9)
#define BRM_PP_LIST_10(m, c, x1, x2, x3, x4, x5, x6, x7, x8, x9, x10) \
  BRM_PP_LIST_9(m, c, x1, x2, x3, x4, x5, x6, x7, x8, x9), m(c, 10, x10)
#define BRM_PP_LIST_11(m, c, x1, x2, x3, x4, x5, x6, x7, x8, x9, x10, x11) \
  BRM_PP_LIST_10(m, c, x1, x2, x3, x4, x5, x6, x7, x8, x9, x10), m(c, 11, x11)
#define BRM_PP_LIST_12(m, c, x1, x2, x3, x4, x5, x6, x7, x8, x9, x10, x11, x12) \
  BRM_PP_LIST_11(m, c, x1, x2, x3, x4, x5, x6, x7, x8, x9, x10, x11), m(c, 12, x12)

#define BRM_MSG_LIST_TYPE(c, k, field) BRM_MSG_FIELD_TYPE field
#define BRM_MSG_LIST_LITERAL(c, k, field) BRM_MSG_FIELD_LITERAL field

// The base template of a row.
#define BRM_MSG_BASE(...)                       \
  Brm::Archive::BRM_PP_CAT(BrmMessageTemplate_, \
                           BRM_PP_NARGS(__VA_ARGS__))<BRM_PP_LIST(BRM_MSG_LIST_TYPE, ~, __VA_ARGS__)>

#define BRM_MSG_DECLARE_ACCESSORS(c, k, field) \
  BRM_MSG_DECLARE_ACCESSORS_I(BRM_MSG_FIELD_TYPE field, BRM_MSG_NAME field)
#define BRM_MSG_NAME(type, name) name
#define BRM_MSG_DECLARE_ACCESSORS_I(T, name) BRM_MSG_DECLARE_ACCESSORS_II(T, name)
#define BRM_MSG_DECLARE_ACCESSORS_II(T, name) \
  T& Get_##name();                            \
  void Set_##name(const T& value);

#define BRM_MESSAGE(cls, name, id, ...)                      \
  class BRM_API cls : public BRM_MSG_BASE(__VA_ARGS__) {     \
   public:                                                   \
    typedef BRM_MSG_BASE(__VA_ARGS__) BaseTemplate;          \
    cls();                                                   \
    virtual ~cls();                                          \
    BRM_PP_EACH(BRM_MSG_DECLARE_ACCESSORS, cls, __VA_ARGS__) \
    static int s_firsttime;                                  \
  };
#include <brm/messaging/message_catalogue.def>
#undef BRM_MESSAGE
