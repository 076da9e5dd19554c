// The archive service: the process-wide registry of package definitions and
// package instances, the XML text of an instance, and the helper that pairs
// an instance with a writer (sender) or a reader (receiver).
//
// Message text is one compact XML element in UTF-8 as TinyXML prints it: the
// package name as element name, leaves as attributes in child order, then
// "version". Text from outside is checked before TinyXML sees it: more than
// kMaxXmlDepth nested elements, more than kMaxXmlBytes bytes, an element with
// more than kMaxXmlAttributes attributes, more than kMaxXmlNodes nodes in all
// (elements, attributes, comments, runs of text and the declaration), or
// anything but elements, quoted attributes, plain text, comments and one
// leading declaration is refused, and so is text that TinyXML reports an
// error for.
//
// Definitions and instances are guarded by two critical sections that are
// never held together. Failures are results (0, -1 or null); nothing is
// logged or thrown.
#pragma once

#include <brm/base/sync.h>
#include <brm/export.h>
#include <brm/messaging/archive.h>
#include <brm/text/cstring.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

class TiXmlDocument;

namespace Brm {

// Text of a flattened package.
class BRM_API IBrmArchiveStream {
 public:
  enum StreamType {
    XmlStream = 1,
    ReservedStream = 2,  // named by the interface, refused everywhere
  };
  virtual ~IBrmArchiveStream();
  virtual const unsigned char* GetData() = 0;
  virtual int GetLength() = 0;  // bytes, without a terminator
};

// Limits on outside text, checked before the XML parser runs.
const unsigned int kMaxXmlDepth = 64;
const unsigned int kMaxXmlBytes = 16 * 1024 * 1024;
// Attributes on one element: the parser's duplicate check makes its work
// grow with the square of their number.
const unsigned int kMaxXmlAttributes = 64;
// Nodes TinyXML builds from one text (elements, attributes, comments, runs of
// text, the declaration), so that the worst text parses within a second.
const unsigned int kMaxXmlNodes = 65536;

namespace Archive {

// An XML stream; with type 1 it owns the element it was flattened from.
class BRM_API CBrmArchiveXmlStream : public IBrmArchiveStream {
 public:
  CBrmArchiveXmlStream(TiXmlElement* element, StreamType type);
  virtual ~CBrmArchiveXmlStream();
  virtual const unsigned char* GetData();
  virtual int GetLength();
  virtual TiXmlElement* GetXmlElement();

 private:
  CBrmArchiveXmlStream(const CBrmArchiveXmlStream&);
  CBrmArchiveXmlStream& operator=(const CBrmArchiveXmlStream&);

  TiXmlElement* element_;
  StreamType type_;
  CStringT<char> text_;
};

class BRM_API CBrmArchiveServiceImp {
 public:
  template <typename T>
  struct FieldName {
    typedef const char* Type;
  };

  CBrmArchiveServiceImp();
  ~CBrmArchiveServiceImp();
  static CBrmArchiveServiceImp& GetImp();

  // A new registered instance copied from the first definition of that name
  // whose version matches (-1 matches any); its root is the handle.
  IBrmArchiveObject* MakeObject(const CStringT<wchar_t>& name, int version);
  IBrmArchiveStream* Flattern(IBrmArchiveObject* object, IBrmArchiveStream::StreamType type);
  IBrmArchiveObject* ParsePackageFromXmlDoc(TiXmlDocument& document);
  void FreeDuplicatedObj(IBrmArchiveObject* object);
  // A definition without fields, version 10000.
  int AddPackageDefine0(const char* name);
  // Deletes every definition; the message classes register theirs again
  // when they are next built.
  void ClearAllPackageDefines();
  // Deletes no instance: each is someone else's message being written or
  // read until they free it, and freeing is theirs alone.
  void ClearAllDuplicatedPackage();
  // ClearAllPackageDefines, only while no instance lives; false when
  // refused.
  bool ClearAllIfNoInstances();
  void Dump();

  // A definition of one essential leaf per field, version 10000, named after
  // the message; 1 when registered (the message classes' registration).
  template <typename... T>
  int AddPackageDefineN(const char* name, typename FieldName<T>::Type... fieldNames);
  // A message class's registration, once for each set of definitions:
  // `registered` is the class's own record of the set it registered in,
  // `firsttime` its s_firsttime (cleared before the first registration).
  template <typename... T>
  int RegisterMessageClass(long* registered, int* firsttime, const char* name,
                           typename FieldName<T>::Type... fieldNames);

  // Registers a definition; the service owns it from then on.
  void AppendDefinition(CBrmArchivePackageTree* tree);
  // Reads "BrmPdu" definitions from a file (wide path); 1 when it loaded.
  int ReadDefineFile(const CStringT<wchar_t>& path);

 protected:
  typedef std::vector<CBrmArchivePackageTree*> Trees;
  Trees::iterator FindPackageDefineWithoutLock(const CStringT<wchar_t>& name, int version);
  Trees::iterator FindPackageDefine(const CStringT<wchar_t>& name, int version, int lock);
  Trees::iterator FindDuplicatedPackageWithoutLock(IBrmArchiveObject* object);
  Trees::iterator FindDuplicatedPackage(IBrmArchiveObject* object, int lock);

 private:
  CBrmArchiveServiceImp(const CBrmArchiveServiceImp&);
  CBrmArchiveServiceImp& operator=(const CBrmArchiveServiceImp&);
  // Copies the matching definition under the definitions lock; null if none.
  CBrmArchivePackageTree* CopyDefinition(const CStringT<wchar_t>& name, int version);
  void AppendInstance(CBrmArchivePackageTree* tree);

  Trees definitions_;
  // Positions in definitions_ of each name's definitions, in order.
  std::map<std::wstring, std::vector<size_t>, std::less<> > definitionIndex_;
  Trees instances_;
  CCritical definitionsLock_;
  CCritical instancesLock_;
  // Taken before either of the two above: registrations and clearing.
  CCritical registrationLock_;
  long definitionsSet_;  // counts the clearings; under registrationLock_ to change
};

}  // namespace Archive

// The meeting client's entry points; each forwards to the one registry.
class BRM_API CBrmArchiveService {
 public:
  static int ReadPackageDefineFile(const CStringT<wchar_t>& path);
  static int ReadPackageDefineStream(const unsigned char* data, unsigned int length,
                                     IBrmArchiveStream::StreamType type);
  static IBrmArchiveObject* ParseStream(const unsigned char* data, unsigned int length,
                                        IBrmArchiveStream::StreamType type);
  static IBrmArchiveObject* ParseFile(const CStringT<wchar_t>& path, IBrmArchiveStream::StreamType type);
  static IBrmArchiveObject* MakeObject(const CStringT<wchar_t>& name, int version);
  static IBrmArchiveStream* Flattern(IBrmArchiveObject* object, IBrmArchiveStream::StreamType type);
  static void FreeArchiveObject(IBrmArchiveObject* object);
  // Drops every definition and instance, but only while no instance lives;
  // otherwise does nothing.
  static void ClearAllPackageDefines();
};

// One package instance with its writer (made from a package name) or its
// reader (parsed from text). The destructor frees the instance.
class BRM_API CBrmArchiveObjHelper {
 public:
  explicit CBrmArchiveObjHelper(const char* packageName);
  CBrmArchiveObjHelper(const unsigned char* data, unsigned int length);
  ~CBrmArchiveObjHelper();

  IBrmArchiveObjWritter* GetWritterObj();
  IBrmArchiveObjReader* GetReaderObj();
  // The writer's instance as XML text (caller owns it); null without writer.
  IBrmArchiveStream* Flattern();
  const CStringT<wchar_t>& GetPackageName();

 private:
  CBrmArchiveObjHelper(const CBrmArchiveObjHelper&);
  CBrmArchiveObjHelper& operator=(const CBrmArchiveObjHelper&);

  CBrmArchiveObjWritter* writer_;
  CBrmArchiveObjReader* reader_;
};

}  // namespace Brm
