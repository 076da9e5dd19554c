// Member definitions of the message templates, compiled only inside
// Brmlib.dll.
#pragma once

#include <brm/messaging/archive_service.h>
#include <brm/messaging/message_template.h>

#include "archive_registration.h"

namespace Brm {
namespace Archive {

// A null field name is stored as an empty string, because a std::string must not be built from a
// null pointer. The empty parentheses after m_item1 value-initialize it, so a number starts at 0
// and a pointer at null instead of holding garbage until SetItem1 or ParseMsg runs.
template <typename T1>
BrmMessageTemplate_1<T1>::BrmMessageTemplate_1(const char* name, int id, const char* name1)
    : BrmMessageTemplate_0(name, id), m_name1(name1 ? name1 : ""), m_item1() {}

// Defined here and not in the class, so the destructor exists only where this header is included
// and the template is instantiated with the given types.
template <typename T1>
BrmMessageTemplate_1<T1>::~BrmMessageTemplate_1() {}

// Serves the longer templates too, as none of them redefines it in this header: a five-field
// message is parsed here and reaches its own fields through the virtual ReadData. The result is
// whatever ReadData returns, with 0 meaning failure.
template <typename T1>
int BrmMessageTemplate_1<T1>::ParseMsg(const BrmMQ_Msg* frame) {
  // A null frame is refused before its data and length are asked for, and the items keep their
  // earlier values.
  if (!frame) return 0;
  // The helper is a local that lives until ReadData has returned, so the reader taken from it must
  // not be kept by any ReadData for later use.
  CBrmArchiveObjHelper helper(frame->GetData(), frame->GetLength());
  // Through the vtable, so that the message's whole chain reads.
  return this->ReadData(helper.GetReaderObj());
}

// Hands out the stored item itself and not a copy. A change made through the reference goes into
// the next MakeMsg, and a later ParseMsg changes what the holder of the reference sees.
template <typename T1>
T1& BrmMessageTemplate_1<T1>::GetItem1() {
  return m_item1;
}

// Copies by T1's own assignment operator, so for a pointer type only the pointer is stored and its
// target has to outlive the use of the message.
template <typename T1>
void BrmMessageTemplate_1<T1>::SetItem1(const T1& value) {
  m_item1 = value;
}

// Each level writes the levels below it first and its own field last, which puts the fields in the
// order of their numbers. MakeMsg starts the chain at the most derived class.
template <typename T1>
int BrmMessageTemplate_1<T1>::WriteData(IBrmArchiveObjWritter* writer) {
  // The class name in front switches off virtual dispatch. Without it the call would come back to
  // the most derived WriteData and recurse without end. The root level also rejects a null writer
  // here, before WriteField can see it.
  if (!BrmMessageTemplate_0::WriteData(writer)) return 0;
  // The address has type T1*, which is how the item's type reaches WriteField. T1 therefore has to
  // be a type that WriteField accepts.
  return WriteField(writer, m_name1.c_str(), &m_item1);
}

// Mirrors WriteData, asking for the same names in the same order, so a change to one of the two
// has to be made in the other as well.
template <typename T1>
int BrmMessageTemplate_1<T1>::ReadData(IBrmArchiveObjReader* reader) {
  if (!BrmMessageTemplate_0::ReadData(reader)) return 0;
  // Reads straight into the member with no temporary in between, so what a failed read leaves in
  // m_item1 depends on ReadField.
  return ReadField(reader, m_name1.c_str(), &m_item1);
}

// Passes the message name, the id and name1 down and keeps only name2. Each level owns one name
// and one item, and adds nothing else to the level below.
template <typename T1, typename T2>
BrmMessageTemplate_2<T1, T2>::BrmMessageTemplate_2(const char* name, int id, const char* name1,
                                                   const char* name2)
    : BrmMessageTemplate_1<T1>(name, id, name1), m_name2(name2 ? name2 : ""), m_item2() {}

// Destruction runs opposite to construction: this level's item and name go first, then those of
// the one-field base.
template <typename T1, typename T2>
BrmMessageTemplate_2<T1, T2>::~BrmMessageTemplate_2() {}

// Only the newest item needs an accessor here; the first is reached through the inherited
// GetItem1.
template <typename T1, typename T2>
T2& BrmMessageTemplate_2<T1, T2>::GetItem2() {
  return m_item2;
}

// Nothing is serialized at this point. WriteData looks at the member when MakeMsg runs, so the
// last value set before that call is the one sent.
template <typename T1, typename T2>
void BrmMessageTemplate_2<T1, T2>::SetItem2(const T2& value) {
  m_item2 = value;
}

// For a two-field message MakeMsg enters here, goes down through level 1 to the root's null check,
// and on the way back name1 is written, then name2.
template <typename T1, typename T2>
int BrmMessageTemplate_2<T1, T2>::WriteData(IBrmArchiveObjWritter* writer) {
  // A failure below stops the chain, so the second field is not attempted after the first has
  // failed, and MakeMsg then returns null instead of a partial frame.
  if (!BrmMessageTemplate_1<T1>::WriteData(writer)) return 0;
  return WriteField(writer, m_name2.c_str(), &m_item2);
}

// Reading is not all or nothing. If the first field succeeds and the second fails, the result is 0
// but m_item1 already holds the new value, so after a failed ParseMsg the items must not be taken
// as a consistent set.
template <typename T1, typename T2>
int BrmMessageTemplate_2<T1, T2>::ReadData(IBrmArchiveObjReader* reader) {
  if (!BrmMessageTemplate_1<T1>::ReadData(reader)) return 0;
  return ReadField(reader, m_name2.c_str(), &m_item2);
}

// The names are matched to the items by position alone. All of them are const char*, so swapping
// name2 and name3 still compiles but ties each name to the other's item.
template <typename T1, typename T2, typename T3>
BrmMessageTemplate_3<T1, T2, T3>::BrmMessageTemplate_3(const char* name, int id, const char* name1,
                                                       const char* name2, const char* name3)
    : BrmMessageTemplate_2<T1, T2>(name, id, name1, name2), m_name3(name3 ? name3 : ""), m_item3() {}

template <typename T1, typename T2, typename T3>
BrmMessageTemplate_3<T1, T2, T3>::~BrmMessageTemplate_3() {}

// The accessor is not const, so it takes a non-const message object even if the caller only wants
// to look at the value.
template <typename T1, typename T2, typename T3>
T3& BrmMessageTemplate_3<T1, T2, T3>::GetItem3() {
  return m_item3;
}

template <typename T1, typename T2, typename T3>
void BrmMessageTemplate_3<T1, T2, T3>::SetItem3(const T3& value) {
  m_item3 = value;
}

// With names "a", "b" and "c" the WriteField calls come in just that order, although this level's
// function is the first to be entered.
template <typename T1, typename T2, typename T3>
int BrmMessageTemplate_3<T1, T2, T3>::WriteData(IBrmArchiveObjWritter* writer) {
  if (!BrmMessageTemplate_2<T1, T2>::WriteData(writer)) return 0;
  return WriteField(writer, m_name3.c_str(), &m_item3);
}

// On a failed lower read m_item3 is left untouched and keeps its constructed, set or previously
// parsed value.
template <typename T1, typename T2, typename T3>
int BrmMessageTemplate_3<T1, T2, T3>::ReadData(IBrmArchiveObjReader* reader) {
  if (!BrmMessageTemplate_2<T1, T2>::ReadData(reader)) return 0;
  return ReadField(reader, m_name3.c_str(), &m_item3);
}

// Field names are not compared with each other. Giving the same text for two of them leads to two
// WriteField calls with one name, so the caller has to keep them distinct.
template <typename T1, typename T2, typename T3, typename T4>
BrmMessageTemplate_4<T1, T2, T3, T4>::BrmMessageTemplate_4(const char* name, int id, const char* name1,
                                                           const char* name2, const char* name3,
                                                           const char* name4)
    : BrmMessageTemplate_3<T1, T2, T3>(name, id, name1, name2, name3),
      m_name4(name4 ? name4 : ""),
      m_item4() {}

template <typename T1, typename T2, typename T3, typename T4>
BrmMessageTemplate_4<T1, T2, T3, T4>::~BrmMessageTemplate_4() {}

// The reference stays valid as long as the message object does, since the item is a direct member
// and is never moved to another place.
template <typename T1, typename T2, typename T3, typename T4>
T4& BrmMessageTemplate_4<T1, T2, T3, T4>::GetItem4() {
  return m_item4;
}

// Passing the result of GetItem4 back in is a self-assignment, which T4's assignment operator has
// to tolerate.
template <typename T1, typename T2, typename T3, typename T4>
void BrmMessageTemplate_4<T1, T2, T3, T4>::SetItem4(const T4& value) {
  m_item4 = value;
}

// The value of the last WriteField is passed on unchanged, and the level above tests it only for
// zero, so any nonzero result counts as success.
template <typename T1, typename T2, typename T3, typename T4>
int BrmMessageTemplate_4<T1, T2, T3, T4>::WriteData(IBrmArchiveObjWritter* writer) {
  if (!BrmMessageTemplate_3<T1, T2, T3>::WriteData(writer)) return 0;
  return WriteField(writer, m_name4.c_str(), &m_item4);
}

// ParseMsg on a four-field message lands here first; the call below has filled items 1 to 3 by the
// time the fourth is read.
template <typename T1, typename T2, typename T3, typename T4>
int BrmMessageTemplate_4<T1, T2, T3, T4>::ReadData(IBrmArchiveObjReader* reader) {
  if (!BrmMessageTemplate_3<T1, T2, T3>::ReadData(reader)) return 0;
  return ReadField(reader, m_name4.c_str(), &m_item4);
}

// The id travels unchanged to the root class, where MakeMsg uses it when called with -1. A message
// built with id 7 is thus sent as 7 by MakeMsg(-1) and as 9 by MakeMsg(9).
template <typename T1, typename T2, typename T3, typename T4, typename T5>
BrmMessageTemplate_5<T1, T2, T3, T4, T5>::BrmMessageTemplate_5(const char* name, int id, const char* name1,
                                                               const char* name2, const char* name3,
                                                               const char* name4, const char* name5)
    : BrmMessageTemplate_4<T1, T2, T3, T4>(name, id, name1, name2, name3, name4),
      m_name5(name5 ? name5 : ""),
      m_item5() {}

template <typename T1, typename T2, typename T3, typename T4, typename T5>
BrmMessageTemplate_5<T1, T2, T3, T4, T5>::~BrmMessageTemplate_5() {}

// An explicit instantiation of this template covers the members of this level, not the inherited
// ones, so GetItem1 to GetItem4 need the lower levels instantiated with the same leading types.
template <typename T1, typename T2, typename T3, typename T4, typename T5>
T5& BrmMessageTemplate_5<T1, T2, T3, T4, T5>::GetItem5() {
  return m_item5;
}

template <typename T1, typename T2, typename T3, typename T4, typename T5>
void BrmMessageTemplate_5<T1, T2, T3, T4, T5>::SetItem5(const T5& value) {
  m_item5 = value;
}

// If the third of five fields fails, level 3 returns 0, level 4 returns 0 without writing its
// field, and so does this one.
template <typename T1, typename T2, typename T3, typename T4, typename T5>
int BrmMessageTemplate_5<T1, T2, T3, T4, T5>::WriteData(IBrmArchiveObjWritter* writer) {
  if (!BrmMessageTemplate_4<T1, T2, T3, T4>::WriteData(writer)) return 0;
  return WriteField(writer, m_name5.c_str(), &m_item5);
}

// In the same way a read that fails at the third field leaves items 4 and 5 as they were, while
// items 1 and 2 are already replaced.
template <typename T1, typename T2, typename T3, typename T4, typename T5>
int BrmMessageTemplate_5<T1, T2, T3, T4, T5>::ReadData(IBrmArchiveObjReader* reader) {
  if (!BrmMessageTemplate_4<T1, T2, T3, T4>::ReadData(reader)) return 0;
  return ReadField(reader, m_name5.c_str(), &m_item5);
}

// The base is complete before m_name6 and m_item6 are set up, so an exception thrown by T6's
// constructor still releases the five lower names and items.
template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6>
BrmMessageTemplate_6<T1, T2, T3, T4, T5, T6>::BrmMessageTemplate_6(const char* name, int id,
                                                                   const char* name1, const char* name2,
                                                                   const char* name3, const char* name4,
                                                                   const char* name5, const char* name6)
    : BrmMessageTemplate_5<T1, T2, T3, T4, T5>(name, id, name1, name2, name3, name4, name5),
      m_name6(name6 ? name6 : ""),
      m_item6() {}

template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6>
BrmMessageTemplate_6<T1, T2, T3, T4, T5, T6>::~BrmMessageTemplate_6() {}

template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6>
T6& BrmMessageTemplate_6<T1, T2, T3, T4, T5, T6>::GetItem6() {
  return m_item6;
}

// No check is made on the value here; one that WriteField cannot handle shows up only later, as a
// null result from MakeMsg.
template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6>
void BrmMessageTemplate_6<T1, T2, T3, T4, T5, T6>::SetItem6(const T6& value) {
  m_item6 = value;
}

// Messages whose first five types agree share one and the same BrmMessageTemplate_5 base type, so
// a change at that level reaches all of them.
template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6>
int BrmMessageTemplate_6<T1, T2, T3, T4, T5, T6>::WriteData(IBrmArchiveObjWritter* writer) {
  if (!BrmMessageTemplate_5<T1, T2, T3, T4, T5>::WriteData(writer)) return 0;
  return WriteField(writer, m_name6.c_str(), &m_item6);
}

template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6>
int BrmMessageTemplate_6<T1, T2, T3, T4, T5, T6>::ReadData(IBrmArchiveObjReader* reader) {
  if (!BrmMessageTemplate_5<T1, T2, T3, T4, T5>::ReadData(reader)) return 0;
  return ReadField(reader, m_name6.c_str(), &m_item6);
}

// Each level guards only its own name against null. With name7 null and the rest given, only
// m_name7 becomes empty and the others stay as passed.
template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7>
BrmMessageTemplate_7<T1, T2, T3, T4, T5, T6, T7>::BrmMessageTemplate_7(const char* name, int id,
                                                                       const char* name1, const char* name2,
                                                                       const char* name3, const char* name4,
                                                                       const char* name5, const char* name6,
                                                                       const char* name7)
    : BrmMessageTemplate_6<T1, T2, T3, T4, T5, T6>(name, id, name1, name2, name3, name4, name5, name6),
      m_name7(name7 ? name7 : ""),
      m_item7() {}

template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7>
BrmMessageTemplate_7<T1, T2, T3, T4, T5, T6, T7>::~BrmMessageTemplate_7() {}

template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7>
T7& BrmMessageTemplate_7<T1, T2, T3, T4, T5, T6, T7>::GetItem7() {
  return m_item7;
}

template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7>
void BrmMessageTemplate_7<T1, T2, T3, T4, T5, T6, T7>::SetItem7(const T7& value) {
  m_item7 = value;
}

// Seven levels are entered before anything is written: 7, 6 and so on to 1, then the root. The
// fields follow as the calls return, 1 up to 7.
template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7>
int BrmMessageTemplate_7<T1, T2, T3, T4, T5, T6, T7>::WriteData(IBrmArchiveObjWritter* writer) {
  if (!BrmMessageTemplate_6<T1, T2, T3, T4, T5, T6>::WriteData(writer)) return 0;
  return WriteField(writer, m_name7.c_str(), &m_item7);
}

// The base argument list has to name exactly the first six types in order, because it picks the
// base class whose ReadData fills those members.
template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7>
int BrmMessageTemplate_7<T1, T2, T3, T4, T5, T6, T7>::ReadData(IBrmArchiveObjReader* reader) {
  if (!BrmMessageTemplate_6<T1, T2, T3, T4, T5, T6>::ReadData(reader)) return 0;
  return ReadField(reader, m_name7.c_str(), &m_item7);
}

// T8 has to be constructible without arguments, since the item is created here before any value
// for it is known.
template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8>
BrmMessageTemplate_8<T1, T2, T3, T4, T5, T6, T7, T8>::BrmMessageTemplate_8(
    const char* name, int id, const char* name1, const char* name2, const char* name3, const char* name4,
    const char* name5, const char* name6, const char* name7, const char* name8)
    : BrmMessageTemplate_7<T1, T2, T3, T4, T5, T6, T7>(name, id, name1, name2, name3, name4, name5, name6,
                                                       name7),
      m_name8(name8 ? name8 : ""),
      m_item8() {}

template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8>
BrmMessageTemplate_8<T1, T2, T3, T4, T5, T6, T7, T8>::~BrmMessageTemplate_8() {}

template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8>
T8& BrmMessageTemplate_8<T1, T2, T3, T4, T5, T6, T7, T8>::GetItem8() {
  return m_item8;
}

template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8>
void BrmMessageTemplate_8<T1, T2, T3, T4, T5, T6, T7, T8>::SetItem8(const T8& value) {
  m_item8 = value;
}

// A null writer is passed down through all eight levels and turned away at the root. The 0 comes
// back up through each test, so no WriteField is called.
template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8>
int BrmMessageTemplate_8<T1, T2, T3, T4, T5, T6, T7, T8>::WriteData(IBrmArchiveObjWritter* writer) {
  if (!BrmMessageTemplate_7<T1, T2, T3, T4, T5, T6, T7>::WriteData(writer)) return 0;
  return WriteField(writer, m_name8.c_str(), &m_item8);
}

// Parsing into a message that already holds values overwrites the items one by one; nothing is
// reset beforehand.
template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8>
int BrmMessageTemplate_8<T1, T2, T3, T4, T5, T6, T7, T8>::ReadData(IBrmArchiveObjReader* reader) {
  if (!BrmMessageTemplate_7<T1, T2, T3, T4, T5, T6, T7>::ReadData(reader)) return 0;
  return ReadField(reader, m_name8.c_str(), &m_item8);
}

// Eight names go to the base and the ninth stays here. Dropping or doubling one in the middle of
// the base call would shift every later name onto the wrong item.
template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8, typename T9>
BrmMessageTemplate_9<T1, T2, T3, T4, T5, T6, T7, T8, T9>::BrmMessageTemplate_9(
    const char* name, int id, const char* name1, const char* name2, const char* name3, const char* name4,
    const char* name5, const char* name6, const char* name7, const char* name8, const char* name9)
    : BrmMessageTemplate_8<T1, T2, T3, T4, T5, T6, T7, T8>(name, id, name1, name2, name3, name4, name5, name6,
                                                           name7, name8),
      m_name9(name9 ? name9 : ""),
      m_item9() {}

template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8, typename T9>
BrmMessageTemplate_9<T1, T2, T3, T4, T5, T6, T7, T8, T9>::~BrmMessageTemplate_9() {}

template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8, typename T9>
T9& BrmMessageTemplate_9<T1, T2, T3, T4, T5, T6, T7, T8, T9>::GetItem9() {
  return m_item9;
}

// Assignment replaces the old item in place, so references taken earlier from GetItem9 see the new
// value.
template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8, typename T9>
void BrmMessageTemplate_9<T1, T2, T3, T4, T5, T6, T7, T8, T9>::SetItem9(const T9& value) {
  m_item9 = value;
}

// The lower eight fields have to come first here, as ReadData asks for them in that order too;
// moving this level's WriteField ahead of the base call would put name9 in front.
template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8, typename T9>
int BrmMessageTemplate_9<T1, T2, T3, T4, T5, T6, T7, T8, T9>::WriteData(IBrmArchiveObjWritter* writer) {
  if (!BrmMessageTemplate_8<T1, T2, T3, T4, T5, T6, T7, T8>::WriteData(writer)) return 0;
  return WriteField(writer, m_name9.c_str(), &m_item9);
}

template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8, typename T9>
int BrmMessageTemplate_9<T1, T2, T3, T4, T5, T6, T7, T8, T9>::ReadData(IBrmArchiveObjReader* reader) {
  if (!BrmMessageTemplate_8<T1, T2, T3, T4, T5, T6, T7, T8>::ReadData(reader)) return 0;
  return ReadField(reader, m_name9.c_str(), &m_item9);
}

// Adding a level takes the same few steps each time: forward the earlier names, store the new one
// with its null guard, and value-initialize the new item.
template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8, typename T9, typename T10>
BrmMessageTemplate_10<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10>::BrmMessageTemplate_10(
    const char* name, int id, const char* name1, const char* name2, const char* name3, const char* name4,
    const char* name5, const char* name6, const char* name7, const char* name8, const char* name9,
    const char* name10)
    : BrmMessageTemplate_9<T1, T2, T3, T4, T5, T6, T7, T8, T9>(name, id, name1, name2, name3, name4, name5,
                                                               name6, name7, name8, name9),
      m_name10(name10 ? name10 : ""),
      m_item10() {}

template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8, typename T9, typename T10>
BrmMessageTemplate_10<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10>::~BrmMessageTemplate_10() {}

template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8, typename T9, typename T10>
T10& BrmMessageTemplate_10<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10>::GetItem10() {
  return m_item10;
}

template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8, typename T9, typename T10>
void BrmMessageTemplate_10<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10>::SetItem10(const T10& value) {
  m_item10 = value;
}

// Success at this level means that all ten fields were written, because every lower result has
// been tested on the way up.
template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8, typename T9, typename T10>
int BrmMessageTemplate_10<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10>::WriteData(IBrmArchiveObjWritter* writer) {
  if (!BrmMessageTemplate_9<T1, T2, T3, T4, T5, T6, T7, T8, T9>::WriteData(writer)) return 0;
  return WriteField(writer, m_name10.c_str(), &m_item10);
}

// An override that left out the base call would still compile, but would fill only m_item10 and
// silently leave the nine earlier items unread.
template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8, typename T9, typename T10>
int BrmMessageTemplate_10<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10>::ReadData(IBrmArchiveObjReader* reader) {
  if (!BrmMessageTemplate_9<T1, T2, T3, T4, T5, T6, T7, T8, T9>::ReadData(reader)) return 0;
  return ReadField(reader, m_name10.c_str(), &m_item10);
}

// The types and the names run in parallel: T11 belongs to name11, and m_item11 is the only member
// that depends on T11, so changing it leaves the ten-field base type the same.
template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8, typename T9, typename T10, typename T11>
BrmMessageTemplate_11<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11>::BrmMessageTemplate_11(
    const char* name, int id, const char* name1, const char* name2, const char* name3, const char* name4,
    const char* name5, const char* name6, const char* name7, const char* name8, const char* name9,
    const char* name10, const char* name11)
    : BrmMessageTemplate_10<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10>(
          name, id, name1, name2, name3, name4, name5, name6, name7, name8, name9, name10),
      m_name11(name11 ? name11 : ""),
      m_item11() {}

template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8, typename T9, typename T10, typename T11>
BrmMessageTemplate_11<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11>::~BrmMessageTemplate_11() {}

template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8, typename T9, typename T10, typename T11>
T11& BrmMessageTemplate_11<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11>::GetItem11() {
  return m_item11;
}

template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8, typename T9, typename T10, typename T11>
void BrmMessageTemplate_11<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11>::SetItem11(const T11& value) {
  m_item11 = value;
}

// Items that were never set are written too, with their initial values, since no level records
// whether SetItem was called.
template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8, typename T9, typename T10, typename T11>
int BrmMessageTemplate_11<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11>::WriteData(
    IBrmArchiveObjWritter* writer) {
  if (!BrmMessageTemplate_10<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10>::WriteData(writer)) return 0;
  return WriteField(writer, m_name11.c_str(), &m_item11);
}

// A nonzero result means that each of the eleven reads reported success, and only then may the
// items be taken together as one message.
template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8, typename T9, typename T10, typename T11>
int BrmMessageTemplate_11<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11>::ReadData(
    IBrmArchiveObjReader* reader) {
  if (!BrmMessageTemplate_10<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10>::ReadData(reader)) return 0;
  return ReadField(reader, m_name11.c_str(), &m_item11);
}

// The longest message defined here, with twelve fields. All names are forwarded but the last, so
// the object holds twelve separate name and item pairs spread over its chain of bases.
template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8, typename T9, typename T10, typename T11, typename T12>
BrmMessageTemplate_12<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11, T12>::BrmMessageTemplate_12(
    const char* name, int id, const char* name1, const char* name2, const char* name3, const char* name4,
    const char* name5, const char* name6, const char* name7, const char* name8, const char* name9,
    const char* name10, const char* name11, const char* name12)
    : BrmMessageTemplate_11<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11>(
          name, id, name1, name2, name3, name4, name5, name6, name7, name8, name9, name10, name11),
      m_name12(name12 ? name12 : ""),
      m_item12() {}

template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8, typename T9, typename T10, typename T11, typename T12>
BrmMessageTemplate_12<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11, T12>::~BrmMessageTemplate_12() {}

template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8, typename T9, typename T10, typename T11, typename T12>
T12& BrmMessageTemplate_12<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11, T12>::GetItem12() {
  return m_item12;
}

template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8, typename T9, typename T10, typename T11, typename T12>
void BrmMessageTemplate_12<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11, T12>::SetItem12(const T12& value) {
  m_item12 = value;
}

// Returns the twelfth WriteField result, which MakeMsg tests before it turns the helper's content
// into a frame.
template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8, typename T9, typename T10, typename T11, typename T12>
int BrmMessageTemplate_12<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11, T12>::WriteData(
    IBrmArchiveObjWritter* writer) {
  if (!BrmMessageTemplate_11<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11>::WriteData(writer)) return 0;
  return WriteField(writer, m_name12.c_str(), &m_item12);
}

// Entered from the one-field level's ParseMsg by virtual dispatch, then works back down to that
// level before name12 is read.
template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8, typename T9, typename T10, typename T11, typename T12>
int BrmMessageTemplate_12<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11, T12>::ReadData(
    IBrmArchiveObjReader* reader) {
  if (!BrmMessageTemplate_11<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11>::ReadData(reader)) return 0;
  return ReadField(reader, m_name12.c_str(), &m_item12);
}

}  // namespace Archive
}  // namespace Brm
