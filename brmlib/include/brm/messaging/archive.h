// The archive's in-memory model: typed leaf values, node paths, package trees
// and the typed writer and reader of a package's fields.
//
// A package is a tree of named nodes whose shape is fixed by a registered
// definition (brm/messaging/archive_service.h); an instance is always a copy
// of a definition, filled through its leaves, printed as XML text and parsed
// back into a fresh copy. Nothing here takes a lock: an instance belongs to
// one thread at a time. Nothing here throws or logs; failures are results.
#pragma once

#include <brm/export.h>
#include <brm/text/cstring.h>

#include <vector>

class TiXmlElement;

namespace Brm {

// A reference-counted object of the meeting client, held by a code-9 value.
// Declared by its owner; the archive calls only AddRef (when a value is
// copied) and Release (when a value lets go of it).
class IBrmRefableObject {
 public:
  virtual void Reserved() = 0;  // first slot; not used by the archive
  virtual long AddRef() = 0;
  virtual long Release() = 0;

 protected:
  ~IBrmRefableObject() {}
};

// One typed value: the value of a leaf. A getter answers only for the kind it
// names and gives 0 (or null) for any other, so a value is never read as a
// kind it does not hold.
class BRM_API CBrmArchiveVarivant {
 public:
  enum ArchDataType {
    ArchNone = 0,
    ArchInt32 = 1,
    ArchUInt32 = 2,
    ArchBool = 3,
    ArchChar = 4,
    ArchString = 5,
    ArchFloat = 6,
    ArchDouble = 7,
    ArchInt64 = 8,
    ArchObject = 9,
  };

  CBrmArchiveVarivant();
  // A copy of a code-9 value holds a reference of its own (AddRef), so each
  // copy releases once.
  CBrmArchiveVarivant(const CBrmArchiveVarivant& other);
  CBrmArchiveVarivant& operator=(const CBrmArchiveVarivant& other);
  ~CBrmArchiveVarivant();

  void SetInt32(int value);
  void SetUInt32(unsigned int value);
  void SetBool(int value);
  void SetChar(char value);
  // Null gives code 5 without text; otherwise the text is copied into a
  // zero-filled buffer of length + 5 units.
  void SetString(const wchar_t* text);
  void SetFloat(float value);
  void SetDouble(double value);
  void SetInt64(__int64 value);
  // Takes over one reference held by the caller.
  void SetObject(IBrmRefableObject* object);

  int GetInt32() const;
  unsigned int GetUInt32() const;
  int GetBool() const;
  char GetChar() const;
  const wchar_t* GetString() const;  // owned by the value
  float GetFloat() const;
  double GetDouble() const;
  __int64 GetInt64() const;
  IBrmRefableObject* GetObjectW() const;  // no reference added
  ArchDataType GetDataType() const;

 protected:
  void Assign(const CBrmArchiveVarivant& other);
  void Clear();      // releases the value, code 0
  void ClearData();  // releases the text or object; the code stays

 private:
  union {
    int i32;
    unsigned int u32;
    char ch;
    wchar_t* text;
    float f;
    double d;
    __int64 i64;
    IBrmRefableObject* object;
  } value_;
  ArchDataType type_;
};

// Node names addressing a node below a starting node, one name per level.
class BRM_API CBrmArchivePath {
 public:
  // An empty name gives an empty path; a name is never split.
  explicit CBrmArchivePath(const CStringT<wchar_t>& name);
  ~CBrmArchivePath();

  unsigned __int64 Depth() const;
  void AppendName(const CStringT<wchar_t>& name);
  void PopName();
  const CStringT<wchar_t>& LastName() const;              // empty when none
  const CStringT<wchar_t>& NameAt(unsigned int i) const;  // empty when out of range
  // Appends each name followed by the separator to `out`.
  void ToString(const CStringT<wchar_t>& separator, CStringT<wchar_t>& out) const;

 private:
  std::vector<CStringT<wchar_t> > names_;
};

// A node as callers see it.
class BRM_API IBrmArchiveObject {
 public:
  IBrmArchiveObject();
  IBrmArchiveObject(const IBrmArchiveObject&);
  IBrmArchiveObject& operator=(const IBrmArchiveObject&);
  virtual ~IBrmArchiveObject();
  virtual const CStringT<wchar_t>& GetName() = 0;
  virtual CBrmArchiveVarivant* GetLeafItem(const CBrmArchivePath& path) = 0;
  virtual IBrmArchiveObject* GetTrunkItem(const CBrmArchivePath& path) = 0;
  virtual IBrmArchiveObject* GetNextSibling(const CStringT<wchar_t>& name) = 0;
  virtual IBrmArchiveObject* GetFirstChild(const CStringT<wchar_t>& name) = 0;
  virtual IBrmArchiveObject* DuplicateNode(IBrmArchiveObject* parent) = 0;
};

namespace Archive {

// The one node implementation: a container (children, no value) or a leaf
// (a value). A node owns its children.
class BRM_API CBrmArchiveTreeNode : public IBrmArchiveObject {
 public:
  CBrmArchiveTreeNode();
  virtual ~CBrmArchiveTreeNode();

  virtual const CStringT<wchar_t>& GetName();
  void SetName(const CStringT<wchar_t>& name);
  CBrmArchiveVarivant& GetData();

  int IsContainer();
  void SetAsContainer(int container);
  int IsText();
  void SetAsText(int text);
  int IsEssential();
  void SetAsEssential(int essential);
  int GetCountAttr();
  void SetCountAttr(int count);
  int IsParsed();
  int IsSupportLoop();

  // Takes `child` in every case: appended to a container (1), deleted
  // otherwise (0).
  int AppendChild(CBrmArchiveTreeNode* child);

  virtual CBrmArchiveVarivant* GetLeafItem(const CBrmArchivePath& path);
  virtual IBrmArchiveObject* GetTrunkItem(const CBrmArchivePath& path);
  virtual IBrmArchiveObject* GetNextSibling(const CStringT<wchar_t>& name);
  virtual IBrmArchiveObject* GetFirstChild(const CStringT<wchar_t>& name);
  virtual IBrmArchiveObject* DuplicateNode(IBrmArchiveObject* parent);

  // A deep copy with every parsed flag 0; null when memory runs out.
  CBrmArchiveTreeNode* Duplicate(int flags);

  // XML text of a container (brm/messaging/archive_service.h).
  TiXmlElement* ToXmlElement();
  int LoadFromXml(TiXmlElement* element, CBrmArchiveTreeNode* parent);

  // Appends an essential leaf of the field type T's data type (the message
  // registration); 1 when appended.
  template <typename T>
  int AddLeafNode(const char* name);

 protected:
  CBrmArchiveTreeNode* GetNode(const CBrmArchivePath& path);
  int AppendAttributeNode(TiXmlElement* element, CBrmArchiveTreeNode* leaf);
  int ParseAsAttributeNode(TiXmlElement* element);
  int ParseAsContainerNode(TiXmlElement* element, CBrmArchiveTreeNode* parent);
  int ParseAsTextNode(TiXmlElement* element);

 private:
  CBrmArchiveTreeNode(const CBrmArchiveTreeNode&);
  CBrmArchiveTreeNode& operator=(const CBrmArchiveTreeNode&);

  CBrmArchiveTreeNode* firstChild_;
  CBrmArchiveTreeNode* nextSibling_;
  CStringT<wchar_t> name_;
  int container_;
  int text_;
  int essential_;
  int count_;
  CBrmArchiveVarivant value_;
  int parsed_;
};

}  // namespace Archive

class IBrmArchiveStream;

namespace Archive {

// A package: name, version and root container (named like the package).
class BRM_API CBrmArchivePackageTree {
 public:
  CBrmArchivePackageTree();
  virtual ~CBrmArchivePackageTree();

  const CStringT<wchar_t>& GetName() const;
  void SetName(const CStringT<wchar_t>& name);
  int GetVersion();
  void SetVersion(int version);
  // Creates the root container on first request.
  CBrmArchiveTreeNode* GetRoot();
  // Null only when memory runs out.
  CBrmArchivePackageTree* DuplicateTree(int flags);

  // The package as XML text (type 1 only); the caller owns the stream.
  IBrmArchiveStream* Flattern(int type);
  // Loads the root's children from an XML stream's element: 1, or -1 when a
  // child fails, the stream has no element or the type is 2; 0 for others.
  int ReadFromStream(IBrmArchiveStream* stream, int type);

 private:
  CBrmArchivePackageTree(const CBrmArchivePackageTree&);
  CBrmArchivePackageTree& operator=(const CBrmArchivePackageTree&);

  CStringT<wchar_t> name_;
  int version_;
  CBrmArchiveTreeNode* root_;
};

}  // namespace Archive

// The typed writer of a package's fields. Each operation names a leaf that is
// a direct child of the package root (the first of that name, name in the
// ANSI code page) and succeeds (1) only when that leaf has the operation's
// type code; otherwise 0 and nothing changes.
class BRM_API IBrmArchiveObjWritter {
 public:
  virtual ~IBrmArchiveObjWritter();
  virtual int WriteInt64(const char* name, const __int64* value) = 0;
  virtual int WriteBool(const char* name, const bool* value) = 0;
  virtual int WriteDouble(const char* name, const double* value) = 0;
  virtual int WriteFloat(const char* name, const float* value) = 0;
  virtual int WriteWString(const char* name, const CStringT<wchar_t>* value) = 0;
  virtual int WriteString(const char* name, const CStringT<char>* value) = 0;  // UTF-8
  virtual int WriteChar(const char* name, const char* value) = 0;
  virtual int WriteUInt32(const char* name, const unsigned int* value) = 0;
  virtual int WriteInt32(const char* name, const int* value) = 0;
  virtual int WriteText(const char* name, const wchar_t* value) = 0;
  virtual int WriteInt32Value(const char* name, int value) = 0;
};

// The typed reader, slot for slot the writer's twin. A failed read leaves the
// caller's variable untouched.
class BRM_API IBrmArchiveObjReader {
 public:
  virtual ~IBrmArchiveObjReader();
  virtual int ReadInt64(const char* name, __int64* value) = 0;
  virtual int ReadBool(const char* name, bool* value) = 0;
  virtual int ReadDouble(const char* name, double* value) = 0;
  virtual int ReadFloat(const char* name, float* value) = 0;
  virtual int ReadWString(const char* name, CStringT<wchar_t>* value) = 0;
  virtual int ReadString(const char* name, CStringT<char>* value) = 0;  // UTF-8
  virtual int ReadChar(const char* name, char* value) = 0;
  virtual int ReadUInt32(const char* name, unsigned int* value) = 0;
  virtual int ReadInt32(const char* name, int* value) = 0;
  // The leaf's text (owned by the instance), or null.
  virtual const wchar_t* ReadText(const char* name) = 0;
  // -1 when the leaf is missing or of another code; 0 for a null name.
  virtual int ReadInt32Value(const char* name) = 0;
};

// Writer and reader over the root of one package instance, which they do not
// own.
class BRM_API CBrmArchiveObjWritter : public IBrmArchiveObjWritter {
 public:
  explicit CBrmArchiveObjWritter(IBrmArchiveObject* root);
  virtual ~CBrmArchiveObjWritter();
  IBrmArchiveObject* GetRootObject();

  virtual int WriteInt64(const char* name, const __int64* value);
  virtual int WriteBool(const char* name, const bool* value);
  virtual int WriteDouble(const char* name, const double* value);
  virtual int WriteFloat(const char* name, const float* value);
  virtual int WriteWString(const char* name, const CStringT<wchar_t>* value);
  virtual int WriteString(const char* name, const CStringT<char>* value);
  virtual int WriteChar(const char* name, const char* value);
  virtual int WriteUInt32(const char* name, const unsigned int* value);
  virtual int WriteInt32(const char* name, const int* value);
  virtual int WriteText(const char* name, const wchar_t* value);
  virtual int WriteInt32Value(const char* name, int value);

 private:
  CBrmArchiveVarivant* Leaf(const char* name, CBrmArchiveVarivant::ArchDataType type);
  IBrmArchiveObject* root_;
};

class BRM_API CBrmArchiveObjReader : public IBrmArchiveObjReader {
 public:
  explicit CBrmArchiveObjReader(IBrmArchiveObject* root);
  virtual ~CBrmArchiveObjReader();
  IBrmArchiveObject* GetRootObject();

  virtual int ReadInt64(const char* name, __int64* value);
  virtual int ReadBool(const char* name, bool* value);
  virtual int ReadDouble(const char* name, double* value);
  virtual int ReadFloat(const char* name, float* value);
  virtual int ReadWString(const char* name, CStringT<wchar_t>* value);
  virtual int ReadString(const char* name, CStringT<char>* value);
  virtual int ReadChar(const char* name, char* value);
  virtual int ReadUInt32(const char* name, unsigned int* value);
  virtual int ReadInt32(const char* name, int* value);
  virtual const wchar_t* ReadText(const char* name);
  virtual int ReadInt32Value(const char* name);

 private:
  CBrmArchiveVarivant* Leaf(const char* name, CBrmArchiveVarivant::ArchDataType type);
  IBrmArchiveObject* root_;
};

}  // namespace Brm
