// Registration of the message classes' package definitions, and the field
// writers and readers of the message templates. Inside Brmlib.dll only.
#pragma once

#include <brm/messaging/archive_service.h>
#include <brm/text/a2b.h>

#include <new>

namespace Brm {
namespace Archive {

// The pointer argument is never read; its type alone selects the overload. The value set here
// fixes the leaf's type code, which later reads and writes must match.
inline void SetEmptyValue(CBrmArchiveVarivant& value, const int*) {
  value.SetInt32(0);
}
inline void SetEmptyValue(CBrmArchiveVarivant& value, const unsigned int*) {
  value.SetUInt32(0);
}
inline void SetEmptyValue(CBrmArchiveVarivant& value, const __int64*) {
  value.SetInt64(0);
}
inline void SetEmptyValue(CBrmArchiveVarivant& value, const float*) {
  value.SetFloat(0);
}
// Both string types become an ArchString with null text, which is left out of the XML until a text
// is written.
inline void SetEmptyValue(CBrmArchiveVarivant& value, const CStringT<char>*) {
  value.SetString(nullptr);
}
inline void SetEmptyValue(CBrmArchiveVarivant& value, const CStringT<wchar_t>*) {
  value.SetString(nullptr);
}

// Adds an essential leaf of type T that occurs once. This node must already be a container, since
// AppendChild deletes the leaf otherwise.
template <typename T>
int CBrmArchiveTreeNode::AddLeafNode(const char* name) {
  CBrmArchiveTreeNode* node = new (std::nothrow) CBrmArchiveTreeNode();
  if (!node) return 0;
  A2BT<65001, char, wchar_t> wide(name);
  node->SetName(wide);
  node->SetAsContainer(0);
  node->SetAsEssential(1);
  node->SetCountAttr(1);
  SetEmptyValue(node->GetData(), static_cast<const T*>(nullptr));
  AppendChild(node);
  return 1;
}

// Builds one definition whose root has a leaf per field, pairing the types in T with the names by
// position.
template <typename... T>
int CBrmArchiveServiceImp::AddPackageDefineN(const char* name, typename FieldName<T>::Type... fieldNames) {
  try {
    CBrmArchivePackageTree* tree = new CBrmArchivePackageTree();
    A2BT<65001, char, wchar_t> wide(name);
    tree->SetName(wide);
    tree->SetVersion(10000);
    CBrmArchiveTreeNode* root = tree->GetRoot();
    if (!root) {
      delete tree;
      return 0;
    }
    root->SetName(wide);
    // The fold runs from left to right, so the leaves keep the order of the fields, and after the
    // first failure no further leaf is added.
    bool added = true;
    ((added = added && root->AddLeafNode<T>(fieldNames) != 0), ...);
    if (!added) {
      delete tree;
      return 0;
    }
    // The tree is handed over here. AppendDefinition deletes it itself if it runs out of memory,
    // so the handler below must not.
    AppendDefinition(tree);
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

// Threads that construct a class at the same moment wait until its one
// registration is done; s_firsttime is cleared before it, as it always was.
template <typename... T>
int CBrmArchiveServiceImp::RegisterMessageClass(long* registered, int* firsttime, const char* name,
                                                typename FieldName<T>::Type... fieldNames) {
  // `registered` holds the set number under which the class was last registered. With both at 1
  // the call ends here; after ClearAllPackageDefines has raised the set to 2, the numbers differ
  // and the class is registered again.
  if (__atomic_load_n(registered, __ATOMIC_ACQUIRE) == __atomic_load_n(&definitionsSet_, __ATOMIC_ACQUIRE)) {
    return 1;
  }
  registrationLock_.Lock();
  // Checked again under the lock, because another thread may have finished the registration while
  // this one waited.
  if (*registered != definitionsSet_) {
    __atomic_store_n(firsttime, 0, __ATOMIC_RELEASE);
    AddPackageDefineN<T...>(name, fieldNames...);
    // Published after the definition is in the list, so a thread that sees the new number without
    // taking the lock can rely on finding the definition.
    __atomic_store_n(registered, definitionsSet_, __ATOMIC_RELEASE);
  }
  registrationLock_.Unlock();
  return 1;
}

// These overloads let a template write a field by its C++ type. The type must be the one given at
// registration: an unsigned int field has a UInt32 leaf, which WriteInt32 would not find.
inline int WriteField(IBrmArchiveObjWritter* w, const char* name, const int* value) {
  return w->WriteInt32(name, value);
}
inline int WriteField(IBrmArchiveObjWritter* w, const char* name, const unsigned int* value) {
  return w->WriteUInt32(name, value);
}
inline int WriteField(IBrmArchiveObjWritter* w, const char* name, const __int64* value) {
  return w->WriteInt64(name, value);
}
inline int WriteField(IBrmArchiveObjWritter* w, const char* name, const float* value) {
  return w->WriteFloat(name, value);
}
inline int WriteField(IBrmArchiveObjWritter* w, const char* name, const CStringT<char>* value) {
  return w->WriteString(name, value);
}
inline int WriteField(IBrmArchiveObjWritter* w, const char* name, const CStringT<wchar_t>* value) {
  return w->WriteWString(name, value);
}

inline int ReadField(IBrmArchiveObjReader* r, const char* name, int* value) {
  return r->ReadInt32(name, value);
}
inline int ReadField(IBrmArchiveObjReader* r, const char* name, unsigned int* value) {
  return r->ReadUInt32(name, value);
}
inline int ReadField(IBrmArchiveObjReader* r, const char* name, __int64* value) {
  return r->ReadInt64(name, value);
}
inline int ReadField(IBrmArchiveObjReader* r, const char* name, float* value) {
  return r->ReadFloat(name, value);
}
inline int ReadField(IBrmArchiveObjReader* r, const char* name, CStringT<char>* value) {
  return r->ReadString(name, value);
}
inline int ReadField(IBrmArchiveObjReader* r, const char* name, CStringT<wchar_t>* value) {
  return r->ReadWString(name, value);
}

}  // namespace Archive
}  // namespace Brm
