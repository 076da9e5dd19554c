// The archive's in-memory model: values, paths, nodes, package trees, and
// the typed writer and reader.
#include <brm/messaging/archive.h>
#include <brm/text/a2b.h>

#include "ascii_text.h"

#include <cstring>
#include <new>

namespace Brm {

namespace {

// One shared empty string, so that methods returning a reference can answer for a missing name
// without referring to a temporary.
const CStringT<wchar_t>& EmptyWide() {
  static const CStringT<wchar_t> empty;
  return empty;
}

}  // namespace

// ---- CBrmArchiveVarivant ----

CBrmArchiveVarivant::CBrmArchiveVarivant() : type_(ArchNone) {
  value_.i64 = 0;
}

CBrmArchiveVarivant::CBrmArchiveVarivant(const CBrmArchiveVarivant& other) : type_(ArchNone) {
  value_.i64 = 0;
  Assign(other);
}

CBrmArchiveVarivant& CBrmArchiveVarivant::operator=(const CBrmArchiveVarivant& other) {
  // Without this test, ClearData would free the string that Assign is about to copy.
  if (this != &other) {
    ClearData();
    Assign(other);
  }
  return *this;
}

CBrmArchiveVarivant::~CBrmArchiveVarivant() {
  Clear();
}

// Overwrites the type and value without releasing them, so the caller must have nothing left to
// release: the copy constructor starts from ArchNone and operator= calls ClearData first. Text is
// copied into a new buffer, an object is shared by reference count, and the other types are copied
// as they are.
void CBrmArchiveVarivant::Assign(const CBrmArchiveVarivant& other) {
  type_ = other.type_;
  value_.i64 = 0;
  if (type_ == ArchString) {
    // The type is already ArchString here, so the ClearData call inside SetString will delete[]
    // this pointer; it has to be null by then. A source with null text leaves the copy as an
    // ArchString with null text.
    value_.text = nullptr;
    if (other.value_.text) SetString(other.value_.text);
  } else if (type_ == ArchObject) {
    value_.object = other.value_.object;
    // Each copy releases its own reference.
    if (value_.object) value_.object->AddRef();
  } else {
    value_ = other.value_;
  }
}

void CBrmArchiveVarivant::Clear() {
  ClearData();
  type_ = ArchNone;
  value_.i64 = 0;
}

// Releases what the value owns but leaves type_ as it was, so a caller must set the new type and
// value afterwards. The pointer is nulled, which makes a second call harmless.
void CBrmArchiveVarivant::ClearData() {
  if (type_ == ArchString) {
    delete[] value_.text;
    value_.text = nullptr;
  } else if (type_ == ArchObject) {
    IBrmRefableObject* object = value_.object;
    // The member is emptied before Release, so this value no longer points at the object while
    // that call may be destroying it.
    value_.object = nullptr;
    if (object) object->Release();
  }
}

void CBrmArchiveVarivant::SetInt32(int value) {
  ClearData();
  value_.i64 = 0;
  value_.i32 = value;
  type_ = ArchInt32;
}

void CBrmArchiveVarivant::SetUInt32(unsigned int value) {
  ClearData();
  value_.i64 = 0;
  value_.u32 = value;
  type_ = ArchUInt32;
}

void CBrmArchiveVarivant::SetBool(int value) {
  ClearData();
  value_.i64 = 0;
  value_.i32 = value;
  type_ = ArchBool;
}

void CBrmArchiveVarivant::SetChar(char value) {
  ClearData();
  value_.i64 = 0;
  value_.ch = value;
  type_ = ArchChar;
}

// Stores a private copy, made before the old data is released. Null text is kept as an ArchString
// with a null pointer, and a failed allocation ends in the same state, since new is the nothrow
// form and nothing is reported.
void CBrmArchiveVarivant::SetString(const wchar_t* text) {
  // The text may be this value's own buffer (self-assignment through Set).
  wchar_t* copy = nullptr;
  if (text) {
    const size_t length = wcslen(text);
    // The buffer is zeroed and has five elements more than the text, which also terminates it:
    // "abc" takes 8 elements, the last five of them zero.
    copy = new (std::nothrow) wchar_t[length + 5];
    if (copy) {
      std::memset(copy, 0, (length + 5) * sizeof(wchar_t));
      std::memcpy(copy, text, length * sizeof(wchar_t));
    }
  }
  ClearData();
  value_.i64 = 0;
  value_.text = copy;
  type_ = ArchString;
}

void CBrmArchiveVarivant::SetFloat(float value) {
  ClearData();
  value_.i64 = 0;
  value_.f = value;
  type_ = ArchFloat;
}

void CBrmArchiveVarivant::SetDouble(double value) {
  ClearData();
  value_.d = value;
  type_ = ArchDouble;
}

void CBrmArchiveVarivant::SetInt64(__int64 value) {
  ClearData();
  value_.i64 = value;
  type_ = ArchInt64;
}

// Takes no reference of its own, yet ClearData will call Release later: the caller hands over one
// reference with the pointer. Assign differs, because there both values go on holding the object.
void CBrmArchiveVarivant::SetObject(IBrmRefableObject* object) {
  ClearData();
  value_.i64 = 0;
  value_.object = object;
  type_ = ArchObject;
}

// The getters do not convert. Each answers just for its own type code and otherwise gives zero or
// null, so a UInt32 value of 7 read with GetInt32 gives 0. GetDataType tells a stored zero from a
// mismatch.
int CBrmArchiveVarivant::GetInt32() const {
  return type_ == ArchInt32 ? value_.i32 : 0;
}
unsigned int CBrmArchiveVarivant::GetUInt32() const {
  return type_ == ArchUInt32 ? value_.u32 : 0;
}
int CBrmArchiveVarivant::GetBool() const {
  return type_ == ArchBool ? value_.i32 : 0;
}
char CBrmArchiveVarivant::GetChar() const {
  return type_ == ArchChar ? value_.ch : 0;
}
// The buffer stays the property of the value, and the pointer is good until the next Set, Clear or
// assignment.
const wchar_t* CBrmArchiveVarivant::GetString() const {
  return type_ == ArchString ? value_.text : nullptr;
}
float CBrmArchiveVarivant::GetFloat() const {
  return type_ == ArchFloat ? value_.f : 0.0f;
}
double CBrmArchiveVarivant::GetDouble() const {
  return type_ == ArchDouble ? value_.d : 0.0;
}
__int64 CBrmArchiveVarivant::GetInt64() const {
  return type_ == ArchInt64 ? value_.i64 : 0;
}
// No reference is added for the caller, who must call AddRef to keep the object beyond this value.
IBrmRefableObject* CBrmArchiveVarivant::GetObjectW() const {
  return type_ == ArchObject ? value_.object : nullptr;
}
CBrmArchiveVarivant::ArchDataType CBrmArchiveVarivant::GetDataType() const {
  return type_;
}

// ---- CBrmArchivePath ----

CBrmArchivePath::CBrmArchivePath(const CStringT<wchar_t>& name) {
  // An empty name makes a path of depth 0, which GetNode resolves to the node it starts from.
  // FindLeaf depends on this to ask a child for its own value.
  if (name.GetLength() != 0) names_.push_back(name);
}

CBrmArchivePath::~CBrmArchivePath() {}

unsigned __int64 CBrmArchivePath::Depth() const {
  return names_.size();
}

// Unlike the constructor, this keeps an empty name as a step. GetNode then takes the first child
// at that level, whatever its name.
void CBrmArchivePath::AppendName(const CStringT<wchar_t>& name) {
  names_.push_back(name);
}

void CBrmArchivePath::PopName() {
  if (!names_.empty()) names_.pop_back();
}

const CStringT<wchar_t>& CBrmArchivePath::LastName() const {
  return names_.empty() ? EmptyWide() : names_.back();
}

// An index past the end gives the empty name instead of failing.
const CStringT<wchar_t>& CBrmArchivePath::NameAt(unsigned int i) const {
  return i < names_.size() ? names_[i] : EmptyWide();
}

// Adds to whatever `out` already holds, and puts the separator after every name, the last
// included: names a and b with "/" append "a/b/".
void CBrmArchivePath::ToString(const CStringT<wchar_t>& separator, CStringT<wchar_t>& out) const {
  for (size_t i = 0; i < names_.size(); ++i) {
    out += names_[i];
    out += separator;
  }
}

// ---- IBrmArchiveObject ----

IBrmArchiveObject::IBrmArchiveObject() {}
IBrmArchiveObject::IBrmArchiveObject(const IBrmArchiveObject&) {}
IBrmArchiveObject& IBrmArchiveObject::operator=(const IBrmArchiveObject&) {
  return *this;
}
IBrmArchiveObject::~IBrmArchiveObject() {}

namespace Archive {

// ---- CBrmArchiveTreeNode ----

CBrmArchiveTreeNode::CBrmArchiveTreeNode()
    : firstChild_(nullptr),
      nextSibling_(nullptr),
      container_(0),
      text_(0),
      essential_(1),
      count_(1),
      parsed_(0) {}

// A node owns its children, and through them the whole subtree, but not its siblings. Recursion
// therefore goes one step per level of the tree.
CBrmArchiveTreeNode::~CBrmArchiveTreeNode() {
  // Siblings are deleted in a loop, so a long list cannot exhaust the stack.
  CBrmArchiveTreeNode* child = firstChild_;
  firstChild_ = nullptr;
  while (child) {
    // The link is read first, because the child is gone after the delete.
    CBrmArchiveTreeNode* next = child->nextSibling_;
    child->nextSibling_ = nullptr;
    delete child;
    child = next;
  }
}

const CStringT<wchar_t>& CBrmArchiveTreeNode::GetName() {
  return name_;
}
void CBrmArchiveTreeNode::SetName(const CStringT<wchar_t>& name) {
  name_ = name;
}
CBrmArchiveVarivant& CBrmArchiveTreeNode::GetData() {
  return value_;
}

int CBrmArchiveTreeNode::IsContainer() {
  return container_;
}
// The flag decides whether AppendChild accepts children, whether GetLeafItem or GetTrunkItem
// answers for the node, and whether loading looks for an element or an attribute. Set it before
// adding children.
void CBrmArchiveTreeNode::SetAsContainer(int container) {
  container_ = container;
}
int CBrmArchiveTreeNode::IsText() {
  return text_;
}
void CBrmArchiveTreeNode::SetAsText(int text) {
  text_ = text;
}
int CBrmArchiveTreeNode::IsEssential() {
  return essential_;
}
void CBrmArchiveTreeNode::SetAsEssential(int essential) {
  essential_ = essential;
}
int CBrmArchiveTreeNode::GetCountAttr() {
  return count_;
}
void CBrmArchiveTreeNode::SetCountAttr(int count) {
  count_ = count;
}
// Set when the node is loaded from XML. LoadChildren uses it to pass over copies that were filled
// while an earlier sibling was being loaded.
int CBrmArchiveTreeNode::IsParsed() {
  return parsed_;
}
// A count of -1 stands for any number of repeated elements; ParseAsContainerNode then makes a copy
// for each further one.
int CBrmArchiveTreeNode::IsSupportLoop() {
  return count_ == -1 ? 1 : 0;
}

// Takes over the child in every case: a node that is not a container deletes it and returns 0, so
// the caller must not touch the pointer after a failure. The child becomes the last one, which
// keeps the order of definition.
int CBrmArchiveTreeNode::AppendChild(CBrmArchiveTreeNode* child) {
  if (!child) return 0;
  if (!container_) {
    delete child;
    return 0;
  }
  if (!firstChild_) {
    firstChild_ = child;
  } else {
    CBrmArchiveTreeNode* last = firstChild_;
    while (last->nextSibling_) last = last->nextSibling_;
    last->nextSibling_ = child;
  }
  return 1;
}

// An empty name matches any child, which is how callers walk the whole list. Otherwise the first
// child of that name in list order is returned.
IBrmArchiveObject* CBrmArchiveTreeNode::GetFirstChild(const CStringT<wchar_t>& name) {
  if (name.GetLength() == 0) return firstChild_;
  for (CBrmArchiveTreeNode* child = firstChild_; child; child = child->nextSibling_) {
    if (child->name_.Compare(name.c_str()) == 0) return child;
  }
  return nullptr;
}

// The search begins after this node, so calling it repeatedly with one name visits all later
// siblings of that name.
IBrmArchiveObject* CBrmArchiveTreeNode::GetNextSibling(const CStringT<wchar_t>& name) {
  if (name.GetLength() == 0) return nextSibling_;
  for (CBrmArchiveTreeNode* node = nextSibling_; node; node = node->nextSibling_) {
    if (node->name_.Compare(name.c_str()) == 0) return node;
  }
  return nullptr;
}

// Goes down one level per name and takes the first match each time, so a path cannot reach the
// second of two siblings with the same name. A missing step ends the walk with null, and an empty
// path gives this node.
CBrmArchiveTreeNode* CBrmArchiveTreeNode::GetNode(const CBrmArchivePath& path) {
  CBrmArchiveTreeNode* node = this;
  const unsigned __int64 depth = path.Depth();
  for (unsigned int i = 0; node && i < depth; ++i) {
    // The cast holds because children are put in the list as CBrmArchiveTreeNode and no other
    // class.
    node = static_cast<CBrmArchiveTreeNode*>(node->GetFirstChild(path.NameAt(i)));
  }
  return node;
}

// Gives the value of a node that is not a container; for a container the answer is null, and
// GetTrunkItem is the call that returns it.
CBrmArchiveVarivant* CBrmArchiveTreeNode::GetLeafItem(const CBrmArchivePath& path) {
  CBrmArchiveTreeNode* node = GetNode(path);
  return node && !node->container_ ? &node->value_ : nullptr;
}

IBrmArchiveObject* CBrmArchiveTreeNode::GetTrunkItem(const CBrmArchivePath& path) {
  CBrmArchiveTreeNode* node = GetNode(path);
  return node && node->container_ ? node : nullptr;
}

// Copies the node and everything below it. The copy has no siblings and belongs to the caller
// until it is attached. parsed_ is not carried over, so the copy counts as not yet loaded, and
// `flags` is just passed down.
CBrmArchiveTreeNode* CBrmArchiveTreeNode::Duplicate(int flags) {
  CBrmArchiveTreeNode* copy = new (std::nothrow) CBrmArchiveTreeNode();
  if (!copy) return nullptr;
  // Copying the name may throw, and the half-made node would then be lost; it is deleted and the
  // failure becomes a null result.
  try {
    copy->name_ = name_;
  } catch (const std::bad_alloc&) {
    delete copy;
    return nullptr;
  }
  copy->container_ = container_;
  copy->text_ = text_;
  copy->essential_ = essential_;
  copy->count_ = count_;
  copy->value_ = value_;
  // Keeping the last copied child lets each new one be linked directly, where AppendChild would
  // walk the list again every time.
  CBrmArchiveTreeNode* last = nullptr;
  for (CBrmArchiveTreeNode* child = firstChild_; child; child = child->nextSibling_) {
    CBrmArchiveTreeNode* childCopy = child->Duplicate(flags);
    if (!childCopy) continue;
    if (last) {
      last->nextSibling_ = childCopy;
    } else {
      copy->firstChild_ = childCopy;
    }
    last = childCopy;
  }
  return copy;
}

// Adds a copy of this node as the last child of `parent`, which owns it from then on; the returned
// pointer is for use, not for deletion.
IBrmArchiveObject* CBrmArchiveTreeNode::DuplicateNode(IBrmArchiveObject* parent) {
  if (!parent) return nullptr;
  CBrmArchiveTreeNode* parentNode = dynamic_cast<CBrmArchiveTreeNode*>(parent);
  if (!parentNode) return nullptr;
  // The copy is complete before it is attached, so a node can even be duplicated into itself
  // without the copy containing itself.
  CBrmArchiveTreeNode* copy = Duplicate(0);
  if (!copy) return nullptr;
  // When the parent is not a container, AppendChild has already deleted the copy, so null must be
  // returned here and not the pointer.
  return parentNode->AppendChild(copy) ? copy : nullptr;
}

// ---- CBrmArchivePackageTree ----

CBrmArchivePackageTree::CBrmArchivePackageTree() : version_(-1), root_(nullptr) {}

// The whole tree goes with its root, so node pointers obtained through GetRoot end here too.
CBrmArchivePackageTree::~CBrmArchivePackageTree() {
  delete root_;
}

const CStringT<wchar_t>& CBrmArchivePackageTree::GetName() const {
  return name_;
}
void CBrmArchivePackageTree::SetName(const CStringT<wchar_t>& name) {
  name_ = name;
}
int CBrmArchivePackageTree::GetVersion() {
  return version_;
}
void CBrmArchivePackageTree::SetVersion(int version) {
  version_ = version;
}

// The root is made on first use, as a container so that it can take children. Null is returned
// just when that allocation fails, and the next call tries again.
CBrmArchiveTreeNode* CBrmArchivePackageTree::GetRoot() {
  if (!root_) {
    root_ = new (std::nothrow) CBrmArchiveTreeNode();
    if (root_) root_->SetAsContainer(1);
  }
  return root_;
}

CBrmArchivePackageTree* CBrmArchivePackageTree::DuplicateTree(int flags) {
  CBrmArchivePackageTree* copy = new (std::nothrow) CBrmArchivePackageTree();
  if (!copy) return nullptr;
  try {
    copy->name_ = name_;
  } catch (const std::bad_alloc&) {
    delete copy;
    return nullptr;
  }
  copy->version_ = version_;
  // A tree whose root was never asked for is copied without one; GetRoot on the copy will make it
  // when needed.
  if (root_) {
    copy->root_ = root_->Duplicate(flags);
    // A tree without its root is of no use to the caller, so the whole copy is given up.
    if (!copy->root_) {
      delete copy;
      return nullptr;
    }
  }
  return copy;
}

}  // namespace Archive

// ---- Writer and reader ----

namespace {

// The leaf named by an ANSI field name, when it has the wanted code.
// Whether a node's UTF-16 name equals an ANSI field name. Names are ASCII in
// practice; any other name goes through the code page.
bool SameName(const CStringT<wchar_t>& nodeName, const char* name, size_t length) {
  // `length` counts bytes and GetLength counts UTF-16 units, so unequal lengths rule out equality
  // just for pure ASCII names. "sizes" against a node "size" is 5 to 4 with no high byte, hence
  // false; a byte of 0x80 or above may be part of a longer sequence for one unit, so the converted
  // text is compared.
  if (nodeName.GetLength() != length) {
    for (size_t i = 0; i < length; ++i) {
      if (static_cast<unsigned char>(name[i]) >= 0x80)
        return nodeName.Compare(CStringT<wchar_t>(name).c_str()) == 0;
    }
    return false;
  }
  const wchar_t* text = nodeName.c_str();
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c >= 0x80) return nodeName.Compare(CStringT<wchar_t>(name).c_str()) == 0;
    if (text[i] != static_cast<wchar_t>(c)) return false;
  }
  return true;
}

// The first direct child of `root` with that name, when it is a leaf of the
// wanted code (a one-name path).
CBrmArchiveVarivant* FindLeaf(IBrmArchiveObject* root, const char* name,
                              CBrmArchiveVarivant::ArchDataType type) {
  if (!root || !name || !*name) return nullptr;  // an empty name names no leaf
  const size_t length = std::strlen(name);
  // The empty name makes GetFirstChild and GetNextSibling step through all children, and SameName
  // then compares without converting `name` on each lookup.
  static const CStringT<wchar_t> kAny;
  IBrmArchiveObject* child = root->GetFirstChild(kAny);
  while (child && !SameName(child->GetName(), name, length)) child = child->GetNextSibling(kAny);
  if (!child) return nullptr;
  // The empty path asks the child for its own value, and a container answers null.
  CBrmArchiveVarivant* leaf = child->GetLeafItem(CBrmArchivePath(kAny));
  // The first child of that name decides. If its type differs the result is null, and later
  // children of the same name are not tried.
  return leaf && leaf->GetDataType() == type ? leaf : nullptr;
}

// A typed write or read of a found leaf; 0 when there is no leaf or no
// variable.
template <typename T, typename Set>
int Store(CBrmArchiveVarivant* leaf, const T* value, Set set) {
  if (!leaf || !value) return 0;
  set(*leaf, *value);
  return 1;
}

template <typename T, typename Get>
int Load(CBrmArchiveVarivant* leaf, T* value, Get get) {
  if (!leaf || !value) return 0;
  get(*leaf, *value);
  return 1;
}

}  // namespace

IBrmArchiveObjWritter::~IBrmArchiveObjWritter() {}
IBrmArchiveObjReader::~IBrmArchiveObjReader() {}

// Borrows the tree and does not free it. Whoever made the object must release it after the writer
// is gone, as CBrmArchiveObjHelper does.
CBrmArchiveObjWritter::CBrmArchiveObjWritter(IBrmArchiveObject* root) : root_(root) {}
CBrmArchiveObjWritter::~CBrmArchiveObjWritter() {
  root_ = nullptr;
}
IBrmArchiveObject* CBrmArchiveObjWritter::GetRootObject() {
  return root_;
}

// The writers fill leaves that the package definition already has. An unknown name or another type
// gives 0, and no leaf is created.
CBrmArchiveVarivant* CBrmArchiveObjWritter::Leaf(const char* name, CBrmArchiveVarivant::ArchDataType type) {
  return FindLeaf(root_, name, type);
}

int CBrmArchiveObjWritter::WriteInt64(const char* name, const __int64* value) {
  return Store(Leaf(name, CBrmArchiveVarivant::ArchInt64), value,
               [](CBrmArchiveVarivant& leaf, const __int64& v) { leaf.SetInt64(v); });
}

int CBrmArchiveObjWritter::WriteBool(const char* name, const bool* value) {
  return Store(Leaf(name, CBrmArchiveVarivant::ArchBool), value,
               [](CBrmArchiveVarivant& leaf, const bool& v) { leaf.SetBool(v ? 1 : 0); });
}

int CBrmArchiveObjWritter::WriteDouble(const char* name, const double* value) {
  return Store(Leaf(name, CBrmArchiveVarivant::ArchDouble), value,
               [](CBrmArchiveVarivant& leaf, const double& v) { leaf.SetDouble(v); });
}

int CBrmArchiveObjWritter::WriteFloat(const char* name, const float* value) {
  return Store(Leaf(name, CBrmArchiveVarivant::ArchFloat), value,
               [](CBrmArchiveVarivant& leaf, const float& v) { leaf.SetFloat(v); });
}

int CBrmArchiveObjWritter::WriteWString(const char* name, const CStringT<wchar_t>* value) {
  return Store(Leaf(name, CBrmArchiveVarivant::ArchString), value,
               [](CBrmArchiveVarivant& leaf, const CStringT<wchar_t>& v) { leaf.SetString(v.c_str()); });
}

// Takes the bytes as UTF-8 and stores them as wide text, with a shorter route for plain ASCII.
// SetString measures its input up to the first zero, so anything after an embedded zero is not
// stored.
int CBrmArchiveObjWritter::WriteString(const char* name, const CStringT<char>* value) {
  CBrmArchiveVarivant* leaf = value ? Leaf(name, CBrmArchiveVarivant::ArchString) : nullptr;
  if (!leaf) return 0;
  std::wstring ascii;
  if (Archive::WidenAscii(value->c_str(), value->GetLength(), ascii)) {
    leaf->SetString(ascii.c_str());
  } else {
    A2BT<65001, char, wchar_t> wide(value->c_str(), value->GetLength());
    leaf->SetString(wide.c_str());
  }
  return 1;
}

int CBrmArchiveObjWritter::WriteChar(const char* name, const char* value) {
  return Store(Leaf(name, CBrmArchiveVarivant::ArchChar), value,
               [](CBrmArchiveVarivant& leaf, const char& v) { leaf.SetChar(v); });
}

int CBrmArchiveObjWritter::WriteUInt32(const char* name, const unsigned int* value) {
  return Store(Leaf(name, CBrmArchiveVarivant::ArchUInt32), value,
               [](CBrmArchiveVarivant& leaf, const unsigned int& v) { leaf.SetUInt32(v); });
}

int CBrmArchiveObjWritter::WriteInt32(const char* name, const int* value) {
  return Store(Leaf(name, CBrmArchiveVarivant::ArchInt32), value,
               [](CBrmArchiveVarivant& leaf, const int& v) { leaf.SetInt32(v); });
}

// A null value is accepted here, unlike in WriteWString: the leaf keeps its type, its text becomes
// null and the result is 1.
int CBrmArchiveObjWritter::WriteText(const char* name, const wchar_t* value) {
  CBrmArchiveVarivant* leaf = Leaf(name, CBrmArchiveVarivant::ArchString);
  if (!leaf) return 0;
  leaf->SetString(value);
  return 1;
}

int CBrmArchiveObjWritter::WriteInt32Value(const char* name, int value) {
  CBrmArchiveVarivant* leaf = Leaf(name, CBrmArchiveVarivant::ArchInt32);
  if (!leaf) return 0;
  leaf->SetInt32(value);
  return 1;
}

CBrmArchiveObjReader::CBrmArchiveObjReader(IBrmArchiveObject* root) : root_(root) {}
CBrmArchiveObjReader::~CBrmArchiveObjReader() {
  root_ = nullptr;
}
IBrmArchiveObject* CBrmArchiveObjReader::GetRootObject() {
  return root_;
}

CBrmArchiveVarivant* CBrmArchiveObjReader::Leaf(const char* name, CBrmArchiveVarivant::ArchDataType type) {
  return FindLeaf(root_, name, type);
}

int CBrmArchiveObjReader::ReadInt64(const char* name, __int64* value) {
  return Load(Leaf(name, CBrmArchiveVarivant::ArchInt64), value,
              [](const CBrmArchiveVarivant& leaf, __int64& v) { v = leaf.GetInt64(); });
}

// True just for a stored 1. Loading from XML turns any other non-zero number into 1 first, so "5"
// in the text reads back as true.
int CBrmArchiveObjReader::ReadBool(const char* name, bool* value) {
  return Load(Leaf(name, CBrmArchiveVarivant::ArchBool), value,
              [](const CBrmArchiveVarivant& leaf, bool& v) { v = leaf.GetBool() == 1; });
}

int CBrmArchiveObjReader::ReadDouble(const char* name, double* value) {
  return Load(Leaf(name, CBrmArchiveVarivant::ArchDouble), value,
              [](const CBrmArchiveVarivant& leaf, double& v) { v = leaf.GetDouble(); });
}

int CBrmArchiveObjReader::ReadFloat(const char* name, float* value) {
  return Load(Leaf(name, CBrmArchiveVarivant::ArchFloat), value,
              [](const CBrmArchiveVarivant& leaf, float& v) { v = leaf.GetFloat(); });
}

int CBrmArchiveObjReader::ReadWString(const char* name, CStringT<wchar_t>* value) {
  return Load(Leaf(name, CBrmArchiveVarivant::ArchString), value,
              [](const CBrmArchiveVarivant& leaf, CStringT<wchar_t>& v) { v = leaf.GetString(); });
}

// Gives the text as UTF-8. A leaf with null text counts as found: the result is an empty string
// and 1.
int CBrmArchiveObjReader::ReadString(const char* name, CStringT<char>* value) {
  CBrmArchiveVarivant* leaf = value ? Leaf(name, CBrmArchiveVarivant::ArchString) : nullptr;
  if (!leaf) return 0;
  const wchar_t* text = leaf->GetString();
  if (!text) {
    value->Empty();
    return 1;
  }
  const size_t length = wcslen(text);
  // ASCII needs one byte per unit, so the final length is known before the copy starts.
  char* out = value->GetBufferSetLength(length);
  for (size_t i = 0; i < length; ++i) {
    // The first unit outside ASCII ends the short route, and the whole text is converted afresh.
    // For "abé" the bytes a and b are already written, then replaced by the four-byte UTF-8 form.
    if (static_cast<unsigned int>(text[i]) >= 0x80) {
      A2BT<65001, wchar_t, char> utf8(text);
      *value = utf8;
      return 1;
    }
    out[i] = static_cast<char>(text[i]);
  }
  return 1;
}

int CBrmArchiveObjReader::ReadChar(const char* name, char* value) {
  return Load(Leaf(name, CBrmArchiveVarivant::ArchChar), value,
              [](const CBrmArchiveVarivant& leaf, char& v) { v = leaf.GetChar(); });
}

int CBrmArchiveObjReader::ReadUInt32(const char* name, unsigned int* value) {
  return Load(Leaf(name, CBrmArchiveVarivant::ArchUInt32), value,
              [](const CBrmArchiveVarivant& leaf, unsigned int& v) { v = leaf.GetUInt32(); });
}

int CBrmArchiveObjReader::ReadInt32(const char* name, int* value) {
  return Load(Leaf(name, CBrmArchiveVarivant::ArchInt32), value,
              [](const CBrmArchiveVarivant& leaf, int& v) { v = leaf.GetInt32(); });
}

// The pointer belongs to the leaf and ends with its next write or with the tree. Null means either
// no such leaf or a leaf with null text.
const wchar_t* CBrmArchiveObjReader::ReadText(const char* name) {
  CBrmArchiveVarivant* leaf = Leaf(name, CBrmArchiveVarivant::ArchString);
  return leaf ? leaf->GetString() : nullptr;
}

// A null name gives 0 and a missing leaf gives -1. A caller who must tell these from stored
// numbers should use ReadInt32, which reports success separately.
int CBrmArchiveObjReader::ReadInt32Value(const char* name) {
  if (!name) return 0;
  CBrmArchiveVarivant* leaf = Leaf(name, CBrmArchiveVarivant::ArchInt32);
  return leaf ? leaf->GetInt32() : -1;
}

}  // namespace Brm
