/*
 * Caches loaded pictures under a key made of the module instance and the name, and owns the
 * records. AddImage loads and stores, GetImage only looks up, and CheckImageRef removes raster
 * records whose bitmaps are no longer referenced. The key can be taken apart again, which lets
 * ReloadAllImage repeat a load from the key and the type and mask kept in the record.
 */
#include "duilib/drawing/image_manager.h"

#include <cwchar>

#include "duilib/drawing/image_info.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/drawing/svg_parameter_processor.h"

namespace DuiLib {

// A null instance and "a_b.png" give "0_a_b.png". The name goes in as written, so spellings that
// differ in case get separate keys.
CDuiString CImageManager::MakeKey(HINSTANCE instance, LPCWSTR name) {
  CDuiString key;
  key.Format(L"%d_", static_cast<int>(reinterpret_cast<INT_PTR>(instance)));
  key += name;
  return key;
}

bool CImageManager::ParseKey(const CDuiString& key, HINSTANCE& instance, CDuiString& name) {
  // The number before the separator contains no underscore, so the first one ends it and
  // underscores in the name survive.
  const int separator = key.Find(L'_');
  if (separator < 0) return false;
  instance = reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(_wtoi(key.Left(separator))));
  name = key.Mid(separator + 1);
  return true;
}

bool CImageManager::IsNumber(LPCWSTR name) {
  if (name == nullptr || *name == L'\0') return false;
  for (; *name != L'\0'; ++name) {
    if (*name < L'0' || *name > L'9') return false;
  }
  return true;
}

// A name made only of digits counts as a resource id, but only when a type is given; otherwise it
// is used as text. The caller owns the returned record.
TImageInfo* CImageManager::LoadImage(HINSTANCE instance, LPCWSTR name, LPCWSTR type, DWORD mask) {
  if (name == nullptr) return nullptr;
  CDuiString lowered = name;
  SVGParameterProcessor processor(lowered);
  TImageInfo* record = nullptr;
  if (type != nullptr && IsNumber(name)) {
    record = CRenderEngine::LoadImageW(
        instance, STRINGorID(static_cast<UINT>(static_cast<WORD>(_wtoi(name)))), type, mask);
  } else {
    record = CRenderEngine::LoadImageW(instance, STRINGorID(lowered.GetData()), type, mask);
  }
  if (record == nullptr) return nullptr;
  // Type and mask are kept because ReloadAllImage needs them to load the picture the same way
  // again.
  if (type != nullptr) record->sResType = type;
  record->dwMask = mask;
  if (record->IsSvgImage()) {
    record->m_bReload = processor.ProcessImage(record->GetSvgImage());
    record->m_fSvgScale = processor.GetScale();
  }
  return record;
}

bool CImageManager::AddImage(HINSTANCE instance, LPCWSTR name, TImageInfo* record) {
  if (record == nullptr || name == nullptr || *name == L'\0') return false;
  m_images.emplace(MakeKey(instance, name), record);
  return true;
}

// Loads before it looks at the cache, so calling GetImage first avoids loading a picture that is
// already there.
TImageInfo* CImageManager::AddImage(HINSTANCE instance, LPCWSTR name, LPCWSTR type, DWORD mask) {
  TImageInfo* record = LoadImage(instance, name, type, mask);
  if (record == nullptr) return nullptr;
  if (name == nullptr || *name == L'\0') {
    delete record;
    return nullptr;
  }
  // A key already present keeps its record: hand that one out, so that the
  // newly loaded copy is not left without an owner.
  auto inserted = m_images.emplace(MakeKey(instance, name), record);
  if (!inserted.second) {
    delete record;
    return inserted.first->second;
  }
  return record;
}

TImageInfo* CImageManager::GetImage(HINSTANCE instance, LPCWSTR name) const {
  if (name == nullptr) return nullptr;
  auto found = m_images.find(MakeKey(instance, name));
  return found != m_images.end() ? found->second : nullptr;
}

void CImageManager::CheckImageRef() {
  for (auto it = m_images.begin(); it != m_images.end();) {
    TImageInfo* record = it->second;
    if (record != nullptr) record->CheckImageRef();
    // An SVG record stays even without bitmaps, since it can rasterise again. A raster record
    // without its bitmap has nothing left to draw and is removed.
    if (record != nullptr && (record->IsSvgImage() || record->GetImageCount() > 0)) {
      ++it;
      continue;
    }
    delete record;
    it = m_images.erase(it);
  }
}

void CImageManager::ReloadAllImage() {
  for (auto& entry : m_images) {
    TImageInfo* record = entry.second;
    if (record == nullptr || entry.first.IsEmpty() || !record->NeedReload()) continue;
    HINSTANCE instance = nullptr;
    CDuiString name;
    if (!ParseKey(entry.first, instance, name)) continue;
    TImageInfo* reloaded = LoadImage(
        instance, name, record->sResType.IsEmpty() ? nullptr : record->sResType.GetData(), record->dwMask);
    // The old record is given up only once its replacement exists, so a failed load keeps the
    // picture usable. After a successful one, pointers to the old record are invalid.
    if (reloaded == nullptr) continue;
    delete record;
    entry.second = reloaded;
  }
}

// Deletes the records whatever their reference counts, so pointers from GetImage or AddImage must
// not be used afterwards.
void CImageManager::RemoveAll() {
  for (auto& entry : m_images) delete entry.second;
  m_images.clear();
}

}  // namespace DuiLib
