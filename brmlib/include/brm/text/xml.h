// A light XML scanner: finds elements, element contents and attributes in
// place, without building a tree and without allocating. Every result is a
// pair of pointers into the caller's text (end exclusive), or (null, null).
//
// Meant for small, trusted snippets: no entity decoding, no comment or
// declaration handling, no validation. A scan range is (begin, end); a null
// end means the text ends at its first NUL. Each function exists for narrow
// (char) and UTF-16 (wchar_t) text with the same behaviour.
//
// The region of an element runs from where the scan of its start tag began
// (white space before its "<" included) to behind the ">" of its end tag.
// The content runs from behind the start tag's ">" to the end of the last
// token before the end tag. A self-closing or unclosed element makes every
// search that reaches it fail.
#pragma once

#include <brm/export.h>

// 1 and the name of the start tag at the beginning of the range (after white
// space); else 0 (out values may then hold partial results).
BRM_API int brm_xml_name(const char* begin, const char* end, const char** nameBegin, const char** nameEnd);
BRM_API int brm_xml_name(const wchar_t* begin, const wchar_t* end, const wchar_t** nameBegin,
                         const wchar_t** nameEnd);

// The next attribute of the start tag at the beginning of the range: with a
// null cursor the first one, else the one behind cursor. Returns the cursor
// for the next call, or null when there is none.
BRM_API const void* brm_xml_property(const char* begin, const char* end, const void* cursor,
                                     const char** nameBegin, const char** nameEnd, const char** valueBegin,
                                     const char** valueEnd);
BRM_API const void* brm_xml_property(const wchar_t* begin, const wchar_t* end, const void* cursor,
                                     const wchar_t** nameBegin, const wchar_t** nameEnd,
                                     const wchar_t** valueBegin, const wchar_t** valueEnd);

// The content of the first element of the range.
BRM_API void brm_xml_value(const char* begin, const char* end, const char** outBegin, const char** outEnd);
BRM_API void brm_xml_value(const wchar_t* begin, const wchar_t* end, const wchar_t** outBegin,
                           const wchar_t** outEnd);

// The region of the first element named `name` anywhere in the range.
BRM_API void brm_xml_node(const char* begin, const char* end, const char* name, const char** outBegin,
                          const char** outEnd);
BRM_API void brm_xml_node(const wchar_t* begin, const wchar_t* end, const wchar_t* name,
                          const wchar_t** outBegin, const wchar_t** outEnd);

// The region of the first element named `name` behind the start tag of the
// range's first element.
BRM_API void brm_xml_child(const char* begin, const char* end, const char* name, const char** outBegin,
                           const char** outEnd);
BRM_API void brm_xml_child(const wchar_t* begin, const wchar_t* end, const wchar_t* name,
                           const wchar_t** outBegin, const wchar_t** outEnd);

// The region of the direct child with that 0-based index of the range's
// first element; an index of 0 or below gives the first child.
BRM_API void brm_xml_child(const char* begin, const char* end, int index, const char** outBegin,
                           const char** outEnd);
BRM_API void brm_xml_child(const wchar_t* begin, const wchar_t* end, int index, const wchar_t** outBegin,
                           const wchar_t** outEnd);

// With a null cursor the region of the first child of the range's first
// element, else the region of the next element behind cursor. Returns the
// region's end (the cursor for the next call), or null when there is none;
// the out values are written only on success.
BRM_API const void* brm_xml_child_bytoken(const char* begin, const char* end, const void* cursor,
                                          const char** outBegin, const char** outEnd);
BRM_API const void* brm_xml_child_bytoken(const wchar_t* begin, const wchar_t* end, const void* cursor,
                                          const wchar_t** outBegin, const wchar_t** outEnd);
