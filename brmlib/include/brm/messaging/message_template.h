// The message templates: every message class derives from
// Brm::Archive::BrmMessageTemplate_N, whose arguments are the types of its N
// fields in order (int, unsigned int, __int64, float, Brm::CStringT<char>
// holding UTF-8, Brm::CStringT<wchar_t>). Level K of a message's chain owns
// field K: its name and its value.
//
// MakeMsg builds a package instance of the message's name, writes the fields
// through the typed writer and returns a new frame of its XML text (null
// when the message has no name, no definition of that name is registered, or
// a field cannot be written). ParseMsg parses a frame's text and reads the
// fields in order, stopping at the first that fails; it checks neither the
// frame's id nor the package's name, so a receiver checks them itself.
//
// The library exports the instantiations that its message classes use; their
// members are defined inside Brmlib.dll only.
#pragma once

#include <brm/export.h>
#include <brm/messaging/archive.h>
#include <brm/messaging/message_frame.h>
#include <brm/text/cstring.h>

#include <string>

// Inside Brmlib.dll every member of an instantiation is kept out of line, so
// that it is emitted, and so exported, for every instantiation the catalogue
// uses; elsewhere the members are only imported.
#ifdef BRMLIB_BUILDING
#define BRM_MSG_MEMBER __attribute__((noipa))
#else
#define BRM_MSG_MEMBER
#endif

namespace Brm {
namespace Archive {

// The root of every message: its name and id. Exported, because a caller
// that calls MakeMsg on an object of a known class calls it directly, not
// through the vtable.
class BRM_API BrmMessageTemplate_0 {
 public:
  BRM_MSG_MEMBER BrmMessageTemplate_0(const char* name, int id) : m_msgName(name ? name : ""), m_msgId(id) {}
  virtual ~BrmMessageTemplate_0() {}
  // A new frame stamped with `id` (-1: the message's own id), or null.
  virtual BrmMQ_Msg* MakeMsg(int id);
  virtual int ParseMsg(const BrmMQ_Msg* frame);  // 1 for a non-null frame

 protected:
  virtual int WriteData(IBrmArchiveObjWritter* writer);  // 1 for a non-null writer
  virtual int ReadData(IBrmArchiveObjReader* reader);    // 1 for a non-null reader

  std::string m_msgName;
  int m_msgId;
};

template <typename T1>
class BRM_API BrmMessageTemplate_1 : public BrmMessageTemplate_0 {
 public:
  BRM_MSG_MEMBER BrmMessageTemplate_1(const char* name, int id, const char* name1);
  BRM_MSG_MEMBER virtual ~BrmMessageTemplate_1();
  BRM_MSG_MEMBER virtual int ParseMsg(const BrmMQ_Msg* frame);
  BRM_MSG_MEMBER T1& GetItem1();
  BRM_MSG_MEMBER void SetItem1(const T1& value);

 protected:
  BRM_MSG_MEMBER virtual int WriteData(IBrmArchiveObjWritter* writer);
  BRM_MSG_MEMBER virtual int ReadData(IBrmArchiveObjReader* reader);

  std::string m_name1;
  T1 m_item1;
};

template <typename T1, typename T2>
class BRM_API BrmMessageTemplate_2 : public BrmMessageTemplate_1<T1> {
 public:
  BRM_MSG_MEMBER BrmMessageTemplate_2(const char* name, int id, const char* name1, const char* name2);
  BRM_MSG_MEMBER virtual ~BrmMessageTemplate_2();
  BRM_MSG_MEMBER T2& GetItem2();
  BRM_MSG_MEMBER void SetItem2(const T2& value);

 protected:
  BRM_MSG_MEMBER virtual int WriteData(IBrmArchiveObjWritter* writer);
  BRM_MSG_MEMBER virtual int ReadData(IBrmArchiveObjReader* reader);

  std::string m_name2;
  T2 m_item2;
};

template <typename T1, typename T2, typename T3>
class BRM_API BrmMessageTemplate_3 : public BrmMessageTemplate_2<T1, T2> {
 public:
  BRM_MSG_MEMBER BrmMessageTemplate_3(const char* name, int id, const char* name1, const char* name2,
                                      const char* name3);
  BRM_MSG_MEMBER virtual ~BrmMessageTemplate_3();
  BRM_MSG_MEMBER T3& GetItem3();
  BRM_MSG_MEMBER void SetItem3(const T3& value);

 protected:
  BRM_MSG_MEMBER virtual int WriteData(IBrmArchiveObjWritter* writer);
  BRM_MSG_MEMBER virtual int ReadData(IBrmArchiveObjReader* reader);

  std::string m_name3;
  T3 m_item3;
};

template <typename T1, typename T2, typename T3, typename T4>
class BRM_API BrmMessageTemplate_4 : public BrmMessageTemplate_3<T1, T2, T3> {
 public:
  BRM_MSG_MEMBER BrmMessageTemplate_4(const char* name, int id, const char* name1, const char* name2,
                                      const char* name3, const char* name4);
  BRM_MSG_MEMBER virtual ~BrmMessageTemplate_4();
  BRM_MSG_MEMBER T4& GetItem4();
  BRM_MSG_MEMBER void SetItem4(const T4& value);

 protected:
  BRM_MSG_MEMBER virtual int WriteData(IBrmArchiveObjWritter* writer);
  BRM_MSG_MEMBER virtual int ReadData(IBrmArchiveObjReader* reader);

  std::string m_name4;
  T4 m_item4;
};

template <typename T1, typename T2, typename T3, typename T4, typename T5>
class BRM_API BrmMessageTemplate_5 : public BrmMessageTemplate_4<T1, T2, T3, T4> {
 public:
  BRM_MSG_MEMBER BrmMessageTemplate_5(const char* name, int id, const char* name1, const char* name2,
                                      const char* name3, const char* name4, const char* name5);
  BRM_MSG_MEMBER virtual ~BrmMessageTemplate_5();
  BRM_MSG_MEMBER T5& GetItem5();
  BRM_MSG_MEMBER void SetItem5(const T5& value);

 protected:
  BRM_MSG_MEMBER virtual int WriteData(IBrmArchiveObjWritter* writer);
  BRM_MSG_MEMBER virtual int ReadData(IBrmArchiveObjReader* reader);

  std::string m_name5;
  T5 m_item5;
};

template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6>
class BRM_API BrmMessageTemplate_6 : public BrmMessageTemplate_5<T1, T2, T3, T4, T5> {
 public:
  BRM_MSG_MEMBER BrmMessageTemplate_6(const char* name, int id, const char* name1, const char* name2,
                                      const char* name3, const char* name4, const char* name5,
                                      const char* name6);
  BRM_MSG_MEMBER virtual ~BrmMessageTemplate_6();
  BRM_MSG_MEMBER T6& GetItem6();
  BRM_MSG_MEMBER void SetItem6(const T6& value);

 protected:
  BRM_MSG_MEMBER virtual int WriteData(IBrmArchiveObjWritter* writer);
  BRM_MSG_MEMBER virtual int ReadData(IBrmArchiveObjReader* reader);

  std::string m_name6;
  T6 m_item6;
};

template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7>
class BRM_API BrmMessageTemplate_7 : public BrmMessageTemplate_6<T1, T2, T3, T4, T5, T6> {
 public:
  BRM_MSG_MEMBER BrmMessageTemplate_7(const char* name, int id, const char* name1, const char* name2,
                                      const char* name3, const char* name4, const char* name5,
                                      const char* name6, const char* name7);
  BRM_MSG_MEMBER virtual ~BrmMessageTemplate_7();
  BRM_MSG_MEMBER T7& GetItem7();
  BRM_MSG_MEMBER void SetItem7(const T7& value);

 protected:
  BRM_MSG_MEMBER virtual int WriteData(IBrmArchiveObjWritter* writer);
  BRM_MSG_MEMBER virtual int ReadData(IBrmArchiveObjReader* reader);

  std::string m_name7;
  T7 m_item7;
};

template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8>
class BRM_API BrmMessageTemplate_8 : public BrmMessageTemplate_7<T1, T2, T3, T4, T5, T6, T7> {
 public:
  BRM_MSG_MEMBER BrmMessageTemplate_8(const char* name, int id, const char* name1, const char* name2,
                                      const char* name3, const char* name4, const char* name5,
                                      const char* name6, const char* name7, const char* name8);
  BRM_MSG_MEMBER virtual ~BrmMessageTemplate_8();
  BRM_MSG_MEMBER T8& GetItem8();
  BRM_MSG_MEMBER void SetItem8(const T8& value);

 protected:
  BRM_MSG_MEMBER virtual int WriteData(IBrmArchiveObjWritter* writer);
  BRM_MSG_MEMBER virtual int ReadData(IBrmArchiveObjReader* reader);

  std::string m_name8;
  T8 m_item8;
};

template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8, typename T9>
class BRM_API BrmMessageTemplate_9 : public BrmMessageTemplate_8<T1, T2, T3, T4, T5, T6, T7, T8> {
 public:
  BRM_MSG_MEMBER BrmMessageTemplate_9(const char* name, int id, const char* name1, const char* name2,
                                      const char* name3, const char* name4, const char* name5,
                                      const char* name6, const char* name7, const char* name8,
                                      const char* name9);
  BRM_MSG_MEMBER virtual ~BrmMessageTemplate_9();
  BRM_MSG_MEMBER T9& GetItem9();
  BRM_MSG_MEMBER void SetItem9(const T9& value);

 protected:
  BRM_MSG_MEMBER virtual int WriteData(IBrmArchiveObjWritter* writer);
  BRM_MSG_MEMBER virtual int ReadData(IBrmArchiveObjReader* reader);

  std::string m_name9;
  T9 m_item9;
};

template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8, typename T9, typename T10>
class BRM_API BrmMessageTemplate_10 : public BrmMessageTemplate_9<T1, T2, T3, T4, T5, T6, T7, T8, T9> {
 public:
  BRM_MSG_MEMBER BrmMessageTemplate_10(const char* name, int id, const char* name1, const char* name2,
                                       const char* name3, const char* name4, const char* name5,
                                       const char* name6, const char* name7, const char* name8,
                                       const char* name9, const char* name10);
  BRM_MSG_MEMBER virtual ~BrmMessageTemplate_10();
  BRM_MSG_MEMBER T10& GetItem10();
  BRM_MSG_MEMBER void SetItem10(const T10& value);

 protected:
  BRM_MSG_MEMBER virtual int WriteData(IBrmArchiveObjWritter* writer);
  BRM_MSG_MEMBER virtual int ReadData(IBrmArchiveObjReader* reader);

  std::string m_name10;
  T10 m_item10;
};

template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8, typename T9, typename T10, typename T11>
class BRM_API BrmMessageTemplate_11 : public BrmMessageTemplate_10<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10> {
 public:
  BRM_MSG_MEMBER BrmMessageTemplate_11(const char* name, int id, const char* name1, const char* name2,
                                       const char* name3, const char* name4, const char* name5,
                                       const char* name6, const char* name7, const char* name8,
                                       const char* name9, const char* name10, const char* name11);
  BRM_MSG_MEMBER virtual ~BrmMessageTemplate_11();
  BRM_MSG_MEMBER T11& GetItem11();
  BRM_MSG_MEMBER void SetItem11(const T11& value);

 protected:
  BRM_MSG_MEMBER virtual int WriteData(IBrmArchiveObjWritter* writer);
  BRM_MSG_MEMBER virtual int ReadData(IBrmArchiveObjReader* reader);

  std::string m_name11;
  T11 m_item11;
};

template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename T7,
          typename T8, typename T9, typename T10, typename T11, typename T12>
class BRM_API BrmMessageTemplate_12
    : public BrmMessageTemplate_11<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11> {
 public:
  BRM_MSG_MEMBER BrmMessageTemplate_12(const char* name, int id, const char* name1, const char* name2,
                                       const char* name3, const char* name4, const char* name5,
                                       const char* name6, const char* name7, const char* name8,
                                       const char* name9, const char* name10, const char* name11,
                                       const char* name12);
  BRM_MSG_MEMBER virtual ~BrmMessageTemplate_12();
  BRM_MSG_MEMBER T12& GetItem12();
  BRM_MSG_MEMBER void SetItem12(const T12& value);

 protected:
  BRM_MSG_MEMBER virtual int WriteData(IBrmArchiveObjWritter* writer);
  BRM_MSG_MEMBER virtual int ReadData(IBrmArchiveObjReader* reader);

  std::string m_name12;
  T12 m_item12;
};

}  // namespace Archive
}  // namespace Brm
