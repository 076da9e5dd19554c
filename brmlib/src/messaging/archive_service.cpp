// The archive service: definitions, instances, XML text and the helper.
#include <brm/messaging/archive_service.h>
#include <brm/text/a2b.h>
#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "ascii_text.h"
#include "xml_guard.h"

namespace Brm {

using Archive::WidenAscii;

namespace {

// The version given to definitions registered from code. AddPackageDefineN sets the same number,
// so the two have to change together.
const int kCodeVersion = 10000;

// Plain ASCII is narrowed directly and other text goes through the UTF-8 conversion. The length is
// passed explicitly, so the text need not end in a zero here.
std::string Utf8(const wchar_t* text, size_t length) {
  std::string ascii;
  if (Archive::NarrowAscii(text, length, ascii)) return ascii;
  A2BT<65001, wchar_t, char> utf8(text, length);
  return std::string(utf8.c_str(), utf8.GetLength());
}

// Needs a non-null, zero-terminated text, since the length is measured first.
std::string Utf8(const wchar_t* text) {
  return Utf8(text, wcslen(text));
}

std::string Utf8(const CStringT<wchar_t>& text) {
  std::string ascii;
  if (Archive::NarrowAscii(text.c_str(), text.GetLength(), ascii)) return ascii;
  A2BT<65001, wchar_t, char> utf8(text.c_str(), text.GetLength());
  return std::string(utf8.c_str(), utf8.GetLength());
}

// Null gives an empty string, so attribute and element names can be passed without a test.
CStringT<wchar_t> FromUtf8(const char* text) {
  std::wstring ascii;
  if (!text) return CStringT<wchar_t>();
  if (Archive::WidenAscii(text, std::strlen(text), ascii)) return CStringT<wchar_t>(ascii);
  A2BT<65001, char, wchar_t> wide(text);
  return CStringT<wchar_t>(wide.c_str(), wide.GetLength());
}

const CStringT<wchar_t>& EmptyName() {
  static const CStringT<wchar_t> empty;
  return empty;
}

// Outside text through the depth and size check, then TinyXML; a parser
// error is a failure.
bool ParseChecked(const char* text, size_t length, TiXmlDocument& document) {
  // The size is tested before the text is scanned or parsed. Parse receives no length, so `text`
  // must also end in a zero, which each caller sees to.
  if (length > kMaxXmlBytes) return false;
  if (!Archive::XmlTextIsAcceptable(text, length, Archive::OutsideTextLimits())) return false;
  document.Parse(text, nullptr, TIXML_DEFAULT_ENCODING);
  return !document.Error();
}

Archive::CBrmArchiveTreeNode* BuildNode(TiXmlElement* element);

// The "Node" children of `element`, appended to `node` in order.
void BuildChildren(TiXmlElement* element, Archive::CBrmArchiveTreeNode* node) {
  // BuildNode calls this again for a container, so the recursion is as deep as the elements nest;
  // that is why the depth check has to come before. A child without a name is dropped together
  // with everything below it.
  for (TiXmlElement* child = element->FirstChildElement("Node"); child;
       child = child->NextSiblingElement("Node")) {
    Archive::CBrmArchiveTreeNode* built = BuildNode(child);
    if (built) node->AppendChild(built);
  }
}

Archive::CBrmArchiveTreeNode* BuildNode(TiXmlElement* element) {
  const char* name = element->Attribute("name");
  if (!name) return nullptr;
  Archive::CBrmArchiveTreeNode* node = new Archive::CBrmArchiveTreeNode();
  node->SetName(FromUtf8(name));
  // The defaults for absent attributes: TinyXML leaves the variable alone when its query fails, so
  // a bare node becomes one essential leaf that occurs once.
  int container = 0;
  int essential = 1;
  int count = 1;
  element->QueryIntAttribute("isContainer", &container);
  element->QueryIntAttribute("isEssential", &essential);
  element->QueryIntAttribute("count", &count);
  // Exactly 1 switches a flag on; isContainer="2" gives a leaf.
  node->SetAsContainer(container == 1 ? 1 : 0);
  node->SetAsEssential(essential == 1 ? 1 : 0);
  node->SetCountAttr(count);
  // A container holds no value, so its dataType is not looked at.
  if (node->IsContainer()) {
    BuildChildren(element, node);
    return node;
  }
  const char* type = element->Attribute("dataType");
  // Without a dataType the leaf is a string. A name that matches none of the cases below leaves
  // the value as ArchNone, and loading such a leaf returns 0.
  const std::string dataType = type ? type : "String";
  CBrmArchiveVarivant& value = node->GetData();
  if (dataType == "String" || dataType.empty()) {
    value.SetString(nullptr);
  } else if (dataType == "Text") {
    node->SetAsText(1);
    value.SetString(nullptr);
  } else if (dataType == "Int32") {
    value.SetInt32(0);
  } else if (dataType == "UInt32") {
    value.SetUInt32(0);
  } else if (dataType == "BOOL") {
    value.SetBool(0);
  } else if (dataType == "Char") {
    value.SetChar(0);
  } else if (dataType == "Float") {
    value.SetFloat(0);
  } else if (dataType == "Double") {
    value.SetDouble(0);
  }
  return node;
}

}  // namespace

IBrmArchiveStream::~IBrmArchiveStream() {}

namespace Archive {

// ---- Node text ----

TiXmlElement* CBrmArchiveTreeNode::ToXmlElement() {
  // Containers become elements and leaves become attributes of their parent's element. A root
  // "Msg" with an Int32 leaf "id" of 5 and a container "Pos" turns into an element Msg with id="5"
  // and a child element Pos.
  if (!container_) return nullptr;
  TiXmlElement* element = new TiXmlElement(Utf8(name_));
  for (CBrmArchiveTreeNode* child = firstChild_; child; child = child->nextSibling_) {
    if (child->container_) {
      TiXmlElement* childElement = child->ToXmlElement();
      // LinkEndChild takes over the child element, so deleting the top one frees them all.
      if (childElement) element->LinkEndChild(childElement);
    } else {
      AppendAttributeNode(element, child);
    }
  }
  return element;
}

// Returns 1 when the leaf needs nothing more and 0 when it was not written. ToXmlElement does not
// look at the result, so such a leaf is simply absent from the text.
int CBrmArchiveTreeNode::AppendAttributeNode(TiXmlElement* element, CBrmArchiveTreeNode* leaf) {
  if (!element || !leaf || leaf->container_ || leaf->text_) return 0;
  const std::string name = Utf8(leaf->name_);
  const CBrmArchiveVarivant& value = leaf->value_;
  switch (value.GetDataType()) {
    case CBrmArchiveVarivant::ArchInt32:
      element->SetAttribute(name, value.GetInt32());
      return 1;
    case CBrmArchiveVarivant::ArchUInt32:
      // The same 32 bits as a signed number: 4294967295 is written -1.
      element->SetAttribute(name, static_cast<int>(value.GetUInt32()));
      return 1;
    case CBrmArchiveVarivant::ArchBool:
      element->SetAttribute(name, value.GetBool());
      return 1;
    case CBrmArchiveVarivant::ArchChar:
      // Going through signed char gives the same number whether plain char is signed or not: the
      // byte 0xFF is written as -1.
      element->SetAttribute(name, static_cast<int>(static_cast<signed char>(value.GetChar())));
      return 1;
    case CBrmArchiveVarivant::ArchString:
      // Null text writes no attribute, which keeps it apart from an empty string, written as an
      // empty attribute.
      if (!value.GetString()) return leaf->essential_ ? 0 : 1;
      element->SetAttribute(name, Utf8(value.GetString()));
      return 1;
    case CBrmArchiveVarivant::ArchFloat:
      element->SetDoubleAttribute(name, static_cast<double>(value.GetFloat()));
      return 1;
    case CBrmArchiveVarivant::ArchDouble:
      element->SetDoubleAttribute(name, value.GetDouble());
      return 1;
    case CBrmArchiveVarivant::ArchInt64: {
      // Written as text to keep all 64 bits. The longest case, the lowest Int64, has 20 characters
      // with its sign, so it fits with the terminator.
      char text[32];
      _i64toa(value.GetInt64(), text, 10);
      element->SetAttribute(name, std::string(text));
      return 1;
    }
    default:
      return 0;
  }
}

// `element` is the one that belongs to the parent container, not to this node: a container looks
// in it for child elements of its own name, a leaf for an attribute. A result of 0 makes
// LoadChildren stop, and the load as a whole fails.
int CBrmArchiveTreeNode::LoadFromXml(TiXmlElement* element, CBrmArchiveTreeNode* parent) {
  if (!element) return 0;
  parsed_ = 1;
  if (container_) return ParseAsContainerNode(element, parent);
  if (text_) return ParseAsTextNode(element);
  return ParseAsAttributeNode(element);
}

int CBrmArchiveTreeNode::ParseAsTextNode(TiXmlElement*) {
  return 0;
}

int CBrmArchiveTreeNode::ParseAsAttributeNode(TiXmlElement* element) {
  // What an absent attribute returns: failure for an essential leaf, success for an optional one,
  // which keeps the value it had.
  const int missing = essential_ ? 0 : 1;
  if (name_.GetLength() == 0) return missing;
  const std::string name = Utf8(name_);
  switch (value_.GetDataType()) {
    case CBrmArchiveVarivant::ArchInt32:
    case CBrmArchiveVarivant::ArchUInt32:
    case CBrmArchiveVarivant::ArchBool: {
      int number = 0;
      // TinyXML also reports an attribute that does not hold a number as an error, so it is
      // treated like a missing one.
      if (element->QueryIntAttribute(name, &number) != TIXML_SUCCESS) return missing;
      if (value_.GetDataType() == CBrmArchiveVarivant::ArchInt32) {
        value_.SetInt32(number);
      } else if (value_.GetDataType() == CBrmArchiveVarivant::ArchUInt32) {
        // Undoes the signed form used for writing: -1 becomes 4294967295 again.
        value_.SetUInt32(static_cast<unsigned int>(number));
      } else {
        value_.SetBool(number != 0 ? 1 : 0);
      }
      return 1;
    }
    case CBrmArchiveVarivant::ArchString: {
      const char* text = element->Attribute(name.c_str());
      if (!text) return missing;
      std::wstring ascii;
      if (WidenAscii(text, std::strlen(text), ascii)) {
        value_.SetString(ascii.c_str());
      } else {
        value_.SetString(FromUtf8(text).c_str());
      }
      return 1;
    }
    case CBrmArchiveVarivant::ArchFloat:
    case CBrmArchiveVarivant::ArchDouble: {
      double number = 0;
      if (element->QueryDoubleAttribute(name, &number) != TIXML_SUCCESS) return missing;
      if (value_.GetDataType() == CBrmArchiveVarivant::ArchFloat) {
        value_.SetFloat(static_cast<float>(number));
      } else {
        value_.SetDouble(number);
      }
      return 1;
    }
    case CBrmArchiveVarivant::ArchInt64: {
      const char* text = element->Attribute(name.c_str());
      if (!text) return missing;
      // _strtoi64 stops at the first character that is not part of a number, so "12x" loads as 12
      // and "x" as 0. The presence of the attribute is enough for success here, unlike for the
      // 32-bit types.
      value_.SetInt64(_strtoi64(text, nullptr, 10));
      return 1;
    }
    default:
      return 0;
  }
}

namespace {

// Loads the children of `node` from `element`, passing over the parsed
// copies that repeated containers append at the end of the list.
int LoadChildren(IBrmArchiveObject* node, TiXmlElement* element) {
  CBrmArchiveTreeNode* parent = static_cast<CBrmArchiveTreeNode*>(node);
  CBrmArchiveTreeNode* child = static_cast<CBrmArchiveTreeNode*>(parent->GetFirstChild(CStringT<wchar_t>()));
  while (child) {
    // All children are given the same element, and each picks out its own part by name.
    if (!child->LoadFromXml(element, parent)) return 0;
    // Moves on at least once, since the child just loaded is itself marked as parsed. The copies
    // it may have added are complete already and must not be loaded a second time.
    do {
      child = static_cast<CBrmArchiveTreeNode*>(child->GetNextSibling(CStringT<wchar_t>()));
    } while (child && child->IsParsed());
  }
  return 1;
}

}  // namespace

// Loads this node from the first element of its name and puts each further one in a copy added to
// the parent. For children A and B with three A elements and a count of -1, the list becomes A, B,
// A, A, the copies in document order; GetNextSibling with the name A steps over B.
int CBrmArchiveTreeNode::ParseAsContainerNode(TiXmlElement* element, CBrmArchiveTreeNode* parent) {
  const std::string name = Utf8(name_);
  TiXmlElement* first = element->FirstChildElement(name);
  // No element at all is a failure just for an essential container; an optional one stays as the
  // definition made it.
  if (!first) return essential_ ? 0 : 1;
  TiXmlElement* next = first->NextSiblingElement(name);
  const int count = count_;
  int i = 1;
  // Copies go at the end of the parent's children; the end is found once,
  // not once per copy.
  const bool appendable = parent && parent->container_;
  CBrmArchiveTreeNode* tail = appendable ? parent->firstChild_ : nullptr;
  while (tail && tail->nextSibling_) tail = tail->nextSibling_;
  auto append = [parent, &tail](CBrmArchiveTreeNode* copy) {
    (tail ? tail->nextSibling_ : parent->firstChild_) = copy;
    tail = copy;
  };
  if (count == -1) {
    while (next && appendable) {
      // Copied while this node is still unloaded, so each copy starts from the values of the
      // definition and not from those of the first element.
      CBrmArchiveTreeNode* copy = Duplicate(0);
      if (!copy) break;
      // Attached before it is loaded, so the parent owns the copy, and a failed load can return
      // without freeing it.
      append(copy);
      // The walk in LoadChildren that led here will reach this copy later, and the mark makes it
      // pass by.
      copy->parsed_ = 1;
      if (!LoadChildren(copy, next)) return 0;
      next = next->NextSiblingElement(name);
    }
  } else {
    // `i` starts at 1 for the first element. With a count of 3, five elements give two copies and
    // i = 3, and the other two are ignored. Two elements give i = 2, which still passes the test
    // against 2 at the end, and a single one gives i = 1 and fails.
    while (i < count && next && appendable) {
      CBrmArchiveTreeNode* copy = Duplicate(0);
      if (copy) {
        append(copy);
        copy->parsed_ = 1;
        if (!LoadChildren(copy, next)) return 0;
        next = next->NextSiblingElement(name);
      }
      ++i;
    }
  }
  // The original comes last, because loading it any earlier would put its values into the copies.
  if (!LoadChildren(this, first)) return 0;
  // With an open count the first element was enough, and any others have been added.
  if (count == -1) return 1;
  // Pinned by the wire contract: N - 1 elements are enough for a count of N.
  return i >= count - 1 ? 1 : 0;
}

// ---- Package tree text ----

IBrmArchiveStream* CBrmArchivePackageTree::Flattern(int type) {
  if (type != IBrmArchiveStream::XmlStream) return nullptr;
  CBrmArchiveTreeNode* root = GetRoot();
  if (!root) return nullptr;
  try {
    TiXmlElement* element = root->ToXmlElement();
    if (!element) return nullptr;
    // The version goes on the top element, where ParsePackageFromXmlDoc reads it to choose the
    // definition on the receiving side.
    element->SetAttribute("version", version_);
    // The stream takes over the element and, being of type XmlStream, deletes it in its
    // destructor. The stream itself belongs to the caller.
    return new CBrmArchiveXmlStream(element, IBrmArchiveStream::XmlStream);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Returns 1 when the tree was loaded, 0 for a type that is not handled, and -1 for the reserved
// type or a failed load. After a failure, the fields read up to that point keep their new values.
int CBrmArchivePackageTree::ReadFromStream(IBrmArchiveStream* stream, int type) {
  if (type == IBrmArchiveStream::ReservedStream) return -1;
  if (type != IBrmArchiveStream::XmlStream) return 0;
  // The fields are read from a parsed element, which no other stream class is known to have; a
  // null stream also ends as null here.
  CBrmArchiveXmlStream* xml = dynamic_cast<CBrmArchiveXmlStream*>(stream);
  if (!xml || !xml->GetXmlElement()) return -1;
  CBrmArchiveTreeNode* root = GetRoot();
  if (!root) return -1;
  return LoadChildren(root, xml->GetXmlElement()) ? 1 : -1;
}

// ---- XML stream ----

CBrmArchiveXmlStream::CBrmArchiveXmlStream(TiXmlElement* element, StreamType type)
    : element_(element), type_(type) {
  // The text is produced once, here, so GetData and GetLength do not follow later changes to the
  // element.
  if (element_) {
    std::string text;
    text << *element_;
    text_.Assign(text.c_str(), text.size());
  }
}

CBrmArchiveXmlStream::~CBrmArchiveXmlStream() {
  // Just a stream of type XmlStream owns its element; with another type the creator keeps it.
  if (type_ == XmlStream) delete element_;
  element_ = nullptr;
}

// Points into the stream's own text, so the bytes must be used or copied before the stream is
// deleted.
const unsigned char* CBrmArchiveXmlStream::GetData() {
  return reinterpret_cast<const unsigned char*>(text_.c_str());
}

int CBrmArchiveXmlStream::GetLength() {
  return static_cast<int>(text_.GetLength());
}

TiXmlElement* CBrmArchiveXmlStream::GetXmlElement() {
  return element_;
}

// ---- Registry ----

CBrmArchiveServiceImp::CBrmArchiveServiceImp() : definitionsSet_(1) {}

CBrmArchiveServiceImp::~CBrmArchiveServiceImp() {}

// The caller must hold definitionsLock_. The index gives positions in definitions_, which stay
// right because that list grows at the end or is emptied together with the index.
CBrmArchiveServiceImp::Trees::iterator CBrmArchiveServiceImp::FindPackageDefineWithoutLock(
    const CStringT<wchar_t>& name, int version) {
  // The positions of the name's definitions, in registration order.
  const std::map<std::wstring, std::vector<size_t>, std::less<> >::const_iterator found =
      definitionIndex_.find(std::wstring_view(name.c_str(), name.GetLength()));
  if (found == definitionIndex_.end()) return definitions_.end();
  for (size_t position : found->second) {
    CBrmArchivePackageTree* tree = definitions_[position];
    if (!tree) continue;
    const int defined = tree->GetVersion();
    // A version of -1 on either side matches anything, and the first match in order of
    // registration wins. With versions 10000 and 2 registered in that order, a request for -1
    // gives 10000, for 2 the second, and for 3 nothing.
    if (version == -1 || defined == -1 || defined == version) return definitions_.begin() + position;
  }
  return definitions_.end();
}

CBrmArchiveServiceImp::Trees::iterator CBrmArchiveServiceImp::FindPackageDefine(const CStringT<wchar_t>& name,
                                                                                int version, int lock) {
  if (!lock) return FindPackageDefineWithoutLock(name, version);
  definitionsLock_.Lock();
  Trees::iterator it = FindPackageDefineWithoutLock(name, version);
  definitionsLock_.Unlock();
  return it;
}

// Callers know an instance by its root node, so the tree is found by comparing root pointers; a
// node further down is not found. The caller must hold instancesLock_.
CBrmArchiveServiceImp::Trees::iterator CBrmArchiveServiceImp::FindDuplicatedPackageWithoutLock(
    IBrmArchiveObject* object) {
  if (!object) return instances_.end();
  for (Trees::iterator it = instances_.begin(); it != instances_.end(); ++it) {
    if (*it && static_cast<IBrmArchiveObject*>((*it)->GetRoot()) == object) return it;
  }
  return instances_.end();
}

CBrmArchiveServiceImp::Trees::iterator CBrmArchiveServiceImp::FindDuplicatedPackage(IBrmArchiveObject* object,
                                                                                    int lock) {
  if (!lock) return FindDuplicatedPackageWithoutLock(object);
  instancesLock_.Lock();
  Trees::iterator it = FindDuplicatedPackageWithoutLock(object);
  instancesLock_.Unlock();
  return it;
}

CBrmArchivePackageTree* CBrmArchiveServiceImp::CopyDefinition(const CStringT<wchar_t>& name, int version) {
  CBrmArchivePackageTree* copy = nullptr;
  definitionsLock_.Lock();
  Trees::iterator it = FindPackageDefineWithoutLock(name, version);
  // Copied under the same lock as the search: once it is released, another thread may grow or
  // clear the list, and neither iterator nor tree could be relied on.
  if (it != definitions_.end()) copy = (*it)->DuplicateTree(0);
  definitionsLock_.Unlock();
  return copy;
}

void CBrmArchiveServiceImp::AppendInstance(CBrmArchivePackageTree* tree) {
  instancesLock_.Lock();
  instances_.push_back(tree);
  instancesLock_.Unlock();
}

// Takes over the tree. If memory runs out while the lists grow, the tree is deleted, the lock
// released and the exception passed on, so callers must not delete it themselves.
void CBrmArchiveServiceImp::AppendDefinition(CBrmArchivePackageTree* tree) {
  const std::wstring name(tree->GetName().c_str(), tree->GetName().GetLength());
  definitionsLock_.Lock();
  try {
    // The size before push_back is the position the tree is about to take: with two definitions
    // held, the index records 2.
    definitionIndex_[name].push_back(definitions_.size());
    definitions_.push_back(tree);
  } catch (const std::bad_alloc&) {
    definitionsLock_.Unlock();
    delete tree;
    throw;
  }
  definitionsLock_.Unlock();
}

// Gives the root of a fresh copy of the definition, or null for an unknown name or version. The
// instance stays listed until FreeDuplicatedObj is called with that root.
IBrmArchiveObject* CBrmArchiveServiceImp::MakeObject(const CStringT<wchar_t>& name, int version) {
  try {
    CBrmArchivePackageTree* copy = CopyDefinition(name, version);
    if (!copy) return nullptr;
    AppendInstance(copy);
    return copy->GetRoot();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

IBrmArchiveStream* CBrmArchiveServiceImp::Flattern(IBrmArchiveObject* object,
                                                   IBrmArchiveStream::StreamType type) {
  if (!object) return nullptr;
  IBrmArchiveStream* stream = nullptr;
  instancesLock_.Lock();
  Trees::iterator it = FindDuplicatedPackageWithoutLock(object);
  // The lock is held for the whole conversion, so another thread cannot free the instance halfway
  // through.
  if (it != instances_.end()) stream = (*it)->Flattern(type);
  instancesLock_.Unlock();
  return stream;
}

IBrmArchiveObject* CBrmArchiveServiceImp::ParsePackageFromXmlDoc(TiXmlDocument& document) {
  TiXmlElement* package = document.FirstChildElement();
  if (!package) return nullptr;
  int version = -1;
  // Without a readable version, -1 accepts the first definition registered under the element's
  // name.
  if (package->QueryIntAttribute("version", &version) != TIXML_SUCCESS) version = -1;
  CBrmArchivePackageTree* copy = CopyDefinition(FromUtf8(package->Value()), version);
  if (!copy) return nullptr;
  CBrmArchiveTreeNode* root = copy->GetRoot();
  // The copy is not listed until it is fully loaded, so on failure it can be deleted directly,
  // with no other thread able to reach it.
  if (!root || !LoadChildren(root, package)) {
    delete copy;
    return nullptr;
  }
  AppendInstance(copy);
  return root;
}

// The tree is unlisted under the lock and deleted after it, so freeing a large tree does not hold
// up other threads. An object that is not the root of a listed instance is ignored.
void CBrmArchiveServiceImp::FreeDuplicatedObj(IBrmArchiveObject* object) {
  if (!object) return;
  CBrmArchivePackageTree* tree = nullptr;
  instancesLock_.Lock();
  Trees::iterator it = FindDuplicatedPackageWithoutLock(object);
  if (it != instances_.end()) {
    tree = *it;
    instances_.erase(it);
  }
  instancesLock_.Unlock();
  delete tree;
}

// Registers a package without fields: just a named root, which is still enough for MakeObject to
// copy.
int CBrmArchiveServiceImp::AddPackageDefine0(const char* name) {
  if (!name) return 0;
  try {
    CBrmArchivePackageTree* tree = new CBrmArchivePackageTree();
    tree->SetName(CStringT<wchar_t>(name));
    tree->SetVersion(kCodeVersion);
    CBrmArchiveTreeNode* root = tree->GetRoot();
    if (!root) {
      delete tree;
      return 0;
    }
    root->SetName(FromUtf8(name));
    AppendDefinition(tree);
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

// Takes registrationLock_ so that no class can register halfway through. ClearAllIfNoInstances
// calls this while holding that lock, which therefore has to let its owner lock it again.
void CBrmArchiveServiceImp::ClearAllPackageDefines() {
  registrationLock_.Lock();
  definitionsLock_.Lock();
  Trees trees;
  // The trees are moved out and deleted once the locks are free. The index has to be emptied in
  // the same step, as its positions refer to this list.
  trees.swap(definitions_);
  definitionIndex_.clear();
  definitionsLock_.Unlock();
  // The new number no longer equals the one each message class has stored, so RegisterMessageClass
  // defines the class again on its next use.
  __atomic_store_n(&definitionsSet_, definitionsSet_ + 1, __ATOMIC_RELEASE);
  registrationLock_.Unlock();
  for (size_t i = 0; i < trees.size(); ++i) delete trees[i];
}

bool CBrmArchiveServiceImp::ClearAllIfNoInstances() {
  // Locks are taken in the order registration, instances, definitions; code that needs more than
  // one has to keep to it to avoid a deadlock. Holding the instance lock through the clearing
  // means no instance can be listed between the test and the end.
  registrationLock_.Lock();
  instancesLock_.Lock();
  const bool unused = instances_.empty();
  if (unused) ClearAllPackageDefines();
  instancesLock_.Unlock();
  registrationLock_.Unlock();
  return unused;
}

// Every listed instance is still someone's (freeing one takes it off the
// list), and none is deleted while it lives, as in ClearAllIfNoInstances:
// there is never one to delete here.
void CBrmArchiveServiceImp::ClearAllDuplicatedPackage() {}

void CBrmArchiveServiceImp::Dump() {
  definitionsLock_.Lock();
  definitionsLock_.Unlock();
}

// Adds a definition for each BrmPdu element directly below the top element, whose own name does
// not matter. Definitions added before memory runs out remain, even though the result is then 0.
int CBrmArchiveServiceImp::ReadDefineFile(const CStringT<wchar_t>& path) {
  try {
    std::string text;
    if (!Archive::ReadBoundedFile(path.c_str(), kMaxXmlBytes, text)) return 0;
    TiXmlDocument document;
    if (!ParseChecked(text.c_str(), text.size(), document)) return 0;
    TiXmlElement* top = document.FirstChildElement();
    if (!top) return 0;
    for (TiXmlElement* pdu = top->FirstChildElement("BrmPdu"); pdu; pdu = pdu->NextSiblingElement("BrmPdu")) {
      const char* name = pdu->Attribute("name");
      if (!name) continue;
      // A definition without a version keeps -1 and so answers a request for any version.
      int version = -1;
      if (pdu->QueryIntAttribute("version", &version) != TIXML_SUCCESS) version = -1;
      CBrmArchivePackageTree* tree = new CBrmArchivePackageTree();
      tree->SetName(FromUtf8(name));
      tree->SetVersion(version);
      CBrmArchiveTreeNode* root = tree->GetRoot();
      if (!root) {
        delete tree;
        continue;
      }
      // The root carries the package name because ToXmlElement uses it for the top element, and
      // parsing finds the definition by that element's name.
      root->SetName(tree->GetName());
      BuildChildren(pdu, root);
      // A name and version read a second time are added behind the first, which
      // FindPackageDefineWithoutLock goes on returning.
      AppendDefinition(tree);
    }
    Dump();
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

}  // namespace Archive

// ---- Static entry points ----

int CBrmArchiveService::ReadPackageDefineFile(const CStringT<wchar_t>& path) {
  return Archive::CBrmArchiveServiceImp::GetImp().ReadDefineFile(path);
}

int CBrmArchiveService::ReadPackageDefineStream(const unsigned char*, unsigned int,
                                                IBrmArchiveStream::StreamType) {
  return 0;
}

// Returns the root of a new instance, which the caller gives back through FreeArchiveObject, or
// null when the type, size, text or package does not fit.
IBrmArchiveObject* CBrmArchiveService::ParseStream(const unsigned char* data, unsigned int length,
                                                   IBrmArchiveStream::StreamType type) {
  if (!data || length < 2 || type != IBrmArchiveStream::XmlStream) return nullptr;
  // Tested here as well as in ParseChecked, so that input over the limit is not copied first.
  if (length > kMaxXmlBytes) return nullptr;
  try {
    const char* text = reinterpret_cast<const char*>(data);
    std::string terminated;
    // The parser reads up to a zero. Data that already ends in one is used in place; other data,
    // such as the bytes of a stream taken by GetLength, is copied to gain the terminator.
    if (data[length - 1] != 0) {
      terminated.assign(text, length);
      text = terminated.c_str();
    }
    TiXmlDocument document;
    if (!ParseChecked(text, length, document)) return nullptr;
    return Archive::CBrmArchiveServiceImp::GetImp().ParsePackageFromXmlDoc(document);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

IBrmArchiveObject* CBrmArchiveService::ParseFile(const CStringT<wchar_t>& path,
                                                 IBrmArchiveStream::StreamType type) {
  if (type != IBrmArchiveStream::XmlStream) return nullptr;
  try {
    std::string text;
    if (!Archive::ReadBoundedFile(path.c_str(), kMaxXmlBytes, text)) return nullptr;
    TiXmlDocument document;
    if (!ParseChecked(text.c_str(), text.size(), document)) return nullptr;
    return Archive::CBrmArchiveServiceImp::GetImp().ParsePackageFromXmlDoc(document);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

IBrmArchiveObject* CBrmArchiveService::MakeObject(const CStringT<wchar_t>& name, int version) {
  return Archive::CBrmArchiveServiceImp::GetImp().MakeObject(name, version);
}

IBrmArchiveStream* CBrmArchiveService::Flattern(IBrmArchiveObject* object,
                                                IBrmArchiveStream::StreamType type) {
  return Archive::CBrmArchiveServiceImp::GetImp().Flattern(object, type);
}

void CBrmArchiveService::FreeArchiveObject(IBrmArchiveObject* object) {
  Archive::CBrmArchiveServiceImp::GetImp().FreeDuplicatedObj(object);
}

// Deleting the instances would pull them from under whoever still writes or
// reads them, on any thread: while one lives, nothing is cleared.
void CBrmArchiveService::ClearAllPackageDefines() {
  Archive::CBrmArchiveServiceImp::GetImp().ClearAllIfNoInstances();
}

// ---- Helper ----

CBrmArchiveObjHelper::CBrmArchiveObjHelper(const char* packageName) : writer_(nullptr), reader_(nullptr) {
  // This constructor sets up a writer and the one taking data a reader, so a helper has at most
  // one of them. On any failure both stay null, and the caller finds out through GetWritterObj or
  // GetReaderObj.
  if (!packageName) return;
  std::wstring ascii;
  IBrmArchiveObject* root = CBrmArchiveService::MakeObject(
      WidenAscii(packageName, std::strlen(packageName), ascii) ? CStringT<wchar_t>(ascii)
                                                               : CStringT<wchar_t>(packageName),
      -1);
  if (!root) return;
  writer_ = new (std::nothrow) CBrmArchiveObjWritter(root);
  // Without a writer nobody would free the instance, and one left on the list would keep
  // ClearAllPackageDefines from clearing anything.
  if (!writer_) CBrmArchiveService::FreeArchiveObject(root);
}

CBrmArchiveObjHelper::CBrmArchiveObjHelper(const unsigned char* data, unsigned int length)
    : writer_(nullptr), reader_(nullptr) {
  if (!data || length == 0) return;
  IBrmArchiveObject* root = CBrmArchiveService::ParseStream(data, length, IBrmArchiveStream::XmlStream);
  if (!root) return;
  reader_ = new (std::nothrow) CBrmArchiveObjReader(root);
  if (!reader_) CBrmArchiveService::FreeArchiveObject(root);
}

// Frees the instance along with the writer or reader, so pointers obtained from this helper end
// here.
CBrmArchiveObjHelper::~CBrmArchiveObjHelper() {
  if (writer_) {
    // The root is fetched first, because the writer does not own it and the pointer would be lost
    // with the delete.
    IBrmArchiveObject* root = writer_->GetRootObject();
    delete writer_;
    writer_ = nullptr;
    CBrmArchiveService::FreeArchiveObject(root);
  }
  if (reader_) {
    IBrmArchiveObject* root = reader_->GetRootObject();
    delete reader_;
    reader_ = nullptr;
    CBrmArchiveService::FreeArchiveObject(root);
  }
}

IBrmArchiveObjWritter* CBrmArchiveObjHelper::GetWritterObj() {
  return writer_;
}

IBrmArchiveObjReader* CBrmArchiveObjHelper::GetReaderObj() {
  return reader_;
}

// Works for a helper made by package name; one made from data has no writer and gives null. The
// stream holds its own element and text, so it stays usable after the helper is gone, and the
// caller has to delete it.
IBrmArchiveStream* CBrmArchiveObjHelper::Flattern() {
  if (!writer_) return nullptr;
  return CBrmArchiveService::Flattern(writer_->GetRootObject(), IBrmArchiveStream::XmlStream);
}

// The name comes from the root node, so the reference is good while the helper lives. A helper
// whose setup failed gives the shared empty name.
const CStringT<wchar_t>& CBrmArchiveObjHelper::GetPackageName() {
  if (reader_) {
    IBrmArchiveObject* root = reader_->GetRootObject();
    return root ? root->GetName() : EmptyName();
  }
  if (writer_) {
    IBrmArchiveObject* root = writer_->GetRootObject();
    return root ? root->GetName() : EmptyName();
  }
  return EmptyName();
}

}  // namespace Brm
