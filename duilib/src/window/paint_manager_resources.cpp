// The paint manager's resources: the process-wide resource module, folder,
// zip and colour adjustment, and per window the fonts, images, default
// attribute lists and default colours, borrowed from a parent manager.
#include "duilib/controls/control_ui.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/global_font.h"
#include "duilib/drawing/global_image.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/drawing/image_info.h"
#include "duilib/drawing/res_manager.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {
namespace {

// Fills m_pStrResourceZip for a package opened from memory, which has no file name of its own.
constexpr wchar_t kMemoryZipName[] = L"membuffer";

// Limits value to 0 through high, both included: with high 200, -5 gives 0, 250 gives 200 and 120
// stays.
short Clamp(short value, short high) {
  return value < 0 ? 0 : (value > high ? high : value);
}

}  // namespace

HINSTANCE CPaintManagerUI::m_hInstance = nullptr;
HINSTANCE CPaintManagerUI::m_hResourceInstance = nullptr;
CDuiString CPaintManagerUI::m_pStrResourcePath;
CDuiString CPaintManagerUI::m_pStrResourceZip;
bool CPaintManagerUI::m_bCachedResourceZip = false;
HSKINZIP CPaintManagerUI::m_hResourceZip = nullptr;
CDuiString CPaintManagerUI::m_pStrDefaultFontName;
// The starting values are the midpoints of the ranges SetHSL allows: 0 to 360 for m_H, 0 to 200
// for m_S and m_L.
short CPaintManagerUI::m_H = 180;
short CPaintManagerUI::m_S = 100;
short CPaintManagerUI::m_L = 100;

HINSTANCE CPaintManagerUI::GetInstance() {
  return m_hInstance;
}

void CPaintManagerUI::SetInstance(HINSTANCE instance) {
  m_hInstance = instance;
  if (CHighContrast* highContrast = CHighContrast::Instance()) highContrast->ResetHighContrastMode();
}

// Returns the module's folder with its trailing backslash: the text is cut just after the last
// one, so C:\App\demo.exe gives C:\App\. Without an instance the result is empty, not the folder
// of the running program, which GetModuleFileNameW would report for null.
CDuiString CPaintManagerUI::GetInstancePath() {
  if (m_hInstance == nullptr) return L"";
  wchar_t path[MAX_PATH + 1] = {};
  ::GetModuleFileNameW(m_hInstance, path, MAX_PATH);
  if (wchar_t* slash = wcsrchr(path, L'\\')) slash[1] = L'\0';
  return path;
}

CDuiString CPaintManagerUI::GetCurrentPath() {
  wchar_t path[MAX_PATH + 1] = {};
  ::GetCurrentDirectoryW(MAX_PATH, path);
  return path;
}

void CPaintManagerUI::SetCurrentPath(LPCWSTR path) {
  ::SetCurrentDirectoryW(path);
}

// A separate resource module wins; until one is set, resources come from the program's own
// instance.
HINSTANCE CPaintManagerUI::GetResourceDll() {
  return m_hResourceInstance != nullptr ? m_hResourceInstance : m_hInstance;
}

void CPaintManagerUI::SetResourceDll(HINSTANCE instance) {
  m_hResourceInstance = instance;
}

const CDuiString& CPaintManagerUI::GetResourcePath() {
  return m_pStrResourcePath;
}

// Keeps a non-empty folder ending in a separator, because SetResourceZip joins it to the file name
// by plain concatenation: skin becomes skin\, while skin/ is kept. An empty path stays empty, and
// the early return keeps GetAt from being asked for index -1.
void CPaintManagerUI::SetResourcePath(LPCWSTR path) {
  m_pStrResourcePath = path;
  if (m_pStrResourcePath.IsEmpty()) return;
  const wchar_t last = m_pStrResourcePath.GetAt(m_pStrResourcePath.GetLength() - 1);
  if (last != L'\\' && last != L'/') m_pStrResourcePath += L'\\';
}

const CDuiString& CPaintManagerUI::GetResourceZip() {
  return m_pStrResourceZip;
}

bool CPaintManagerUI::IsCachedResourceZip() {
  return m_bCachedResourceZip;
}

HSKINZIP CPaintManagerUI::GetResourceZipHandle() {
  return m_hResourceZip;
}

// Opens the package only when cached is true; otherwise just name and flag are stored and the
// handle stays null. The folder is read at this moment, so SetResourcePath has to run first.
void CPaintManagerUI::SetResourceZip(LPCWSTR zipName, bool cached) {
  const CDuiString name = zipName;
  if (name == m_pStrResourceZip && cached == m_bCachedResourceZip) return;
  // The old handle must be closed while m_bCachedResourceZip still describes it, because Term
  // tests that flag; storing the new flag first could leave the handle open.
  Term();
  m_pStrResourceZip = name;
  m_bCachedResourceZip = cached;
  if (cached) m_hResourceZip = OpenSkinZip(m_pStrResourcePath + m_pStrResourceZip);
}

void CPaintManagerUI::SetResourceZip(LPVOID data, unsigned int length) {
  if (m_pStrResourceZip == kMemoryZipName) return;
  Term();
  m_pStrResourceZip = kMemoryZipName;
  m_bCachedResourceZip = true;
  m_hResourceZip = OpenSkinZip(data, length);
}

// Closes the package and clears the handle, so a repeated call does nothing. Name and flag keep
// their values.
void CPaintManagerUI::Term() {
  if (m_bCachedResourceZip && m_hResourceZip != nullptr) CloseSkinZip(m_hResourceZip);
  m_hResourceZip = nullptr;
}

void CPaintManagerUI::SetHSL(bool, short h, short s, short l) {
  if (h == m_H && s == m_S && l == m_L) return;
  m_H = Clamp(h, 360);
  m_S = Clamp(s, 200);
  m_L = Clamp(l, 200);
  // The adjustment is shared by the whole process, so the root of each manager registered by Init
  // is redrawn, not just one window's.
  for (int i = 0; i < m_aPreMessages.GetSize(); ++i) {
    auto* manager = static_cast<CPaintManagerUI*>(m_aPreMessages.GetAt(i));
    if (manager != nullptr && manager->GetRoot() != nullptr) manager->GetRoot()->Invalidate();
  }
}

void CPaintManagerUI::GetHSL(short* h, short* s, short* l) {
  *h = m_H;
  *s = m_S;
  *l = m_L;
}

HINSTANCE CPaintManagerUI::GetResInstance() const {
  return m_hPrivateResInstance != nullptr ? m_hPrivateResInstance : GetResourceDll();
}

// Borrows resources from parent, or stops borrowing when it is null. The font wrapper has its own
// parent link, so both links change together; otherwise fonts and images would be looked up along
// different chains. Only pointers are kept, so the parent has to outlive the link.
bool CPaintManagerUI::UseParentResource(CPaintManagerUI* parent) {
  if (parent == nullptr) {
    m_pParentResourcePM = nullptr;
    m_FontWrapper.SetParentManager(nullptr);
    return true;
  }
  // Refuses a link that would close a loop, since the lookups here follow the chain to its end and
  // might never stop. If A already borrows from B, B asking for A walks A, then B, meets itself
  // and returns false with its old link intact.
  for (const CPaintManagerUI* chain = parent; chain != nullptr; chain = chain->GetParentResource()) {
    if (chain == this) return false;
  }
  m_pParentResourcePM = parent;
  m_FontWrapper.SetParentManager(&parent->m_FontWrapper);
  return true;
}

// The default colours are answered by the top of the parent chain.
namespace {
// A manager with a parent therefore ignores its own colour fields. The getters are lambdas written
// inside member functions, which gives them a member's access that this free function lacks.
template <typename Getter>
DWORD TopOfChain(const CPaintManagerUI* manager, Getter getter) {
  while (manager->GetParentResource() != nullptr) manager = manager->GetParentResource();
  return getter(manager);
}
}  // namespace

DWORD CPaintManagerUI::GetDefaultDisabledColor() const {
  return TopOfChain(this, [](const CPaintManagerUI* m) { return m->m_dwDefaultDisabledColor; });
}

DWORD CPaintManagerUI::GetDefaultFontColor() const {
  return TopOfChain(this, [](const CPaintManagerUI* m) { return m->m_dwDefaultFontColor; });
}

DWORD CPaintManagerUI::GetDefaultLinkFontColor() {
  return TopOfChain(this, [](const CPaintManagerUI* m) { return m->m_dwDefaultLinkFontColor; });
}

DWORD CPaintManagerUI::GetDefaultLinkHoverFontColor() {
  return TopOfChain(this, [](const CPaintManagerUI* m) { return m->m_dwDefaultLinkHoverFontColor; });
}

DWORD CPaintManagerUI::GetDefaultSelectedBkColor() {
  return TopOfChain(this, [](const CPaintManagerUI* m) { return m->m_dwDefaultSelectedBkColor; });
}

// Stores a heap copy of the attribute text, which then belongs to the hash entry. When Insert
// refuses it, the copy is freed here, or nobody would hold it.
void CPaintManagerUI::AddDefaultAttributeList(LPCWSTR controlName, LPCWSTR controlAttrList) {
  auto* list = new (std::nothrow) CDuiString(controlAttrList);
  if (list == nullptr) return;
  if (!m_DefaultAttrHash.Insert(controlName, list)) delete list;
}

// The nearest manager in the chain wins, so a window can override its parent's list. The returned
// text belongs to the stored string and lasts only until that entry is removed.
LPCWSTR CPaintManagerUI::GetDefaultAttributeList(LPCWSTR controlName) const {
  for (const CPaintManagerUI* manager = this; manager != nullptr; manager = manager->GetParentResource()) {
    if (auto* list = static_cast<CDuiString*>(manager->m_DefaultAttrHash.Find(controlName)))
      return list->GetData();
  }
  return nullptr;
}

bool CPaintManagerUI::RemoveDefaultAttributeList(LPCWSTR controlName) {
  auto* list = static_cast<CDuiString*>(m_DefaultAttrHash.Find(controlName));
  if (list == nullptr) return false;
  delete list;
  return m_DefaultAttrHash.Remove(controlName);
}

// The hash holds bare pointers, so the strings are deleted first, while their keys can still be
// found; RemoveAll then drops the entries.
void CPaintManagerUI::RemoveAllDefaultAttributeList() {
  for (int i = 0; i < m_DefaultAttrHash.GetSize(); ++i) {
    if (const wchar_t* key = m_DefaultAttrHash.GetAt(i))
      delete static_cast<CDuiString*>(m_DefaultAttrHash.Find(key));
  }
  m_DefaultAttrHash.RemoveAll();
}

// The value -1, cast to UINT, asks for the window's own scale factor; other values, including 0,
// pass through.
UINT CPaintManagerUI::ResolveScale(UINT scaleFactor) {
  return scaleFactor == static_cast<UINT>(-1) ? m_nScaleFactor : scaleFactor;
}

HFONT CPaintManagerUI::AddFont(LPCWSTR face, int size, bool bold, bool underline, bool italic, bool pixels,
                               UINT scaleFactor) {
  const UINT scale = ResolveScale(scaleFactor);
  // The wrapper takes pixel sizes here, so a logical size is converted with the same scale factor
  // that is passed along. GetFont has to convert in the same way to find the font again.
  return m_FontWrapper.AddFont(face, pixels ? size : CHighDpi::ToPixel(size, scale), bold, underline, italic,
                               scale);
}

HFONT CPaintManagerUI::GetFont(int index, UINT scaleFactor) {
  return m_FontWrapper.GetFont(index, ResolveScale(scaleFactor));
}

HFONT CPaintManagerUI::GetFont(LPCWSTR face, int size, bool bold, bool underline, bool italic, bool pixels,
                               UINT scaleFactor) {
  const UINT scale = ResolveScale(scaleFactor);
  return m_FontWrapper.GetFont(face, pixels ? size : CHighDpi::ToPixel(size, scale), bold, underline, italic,
                               scale);
}

CGlobalFont* CPaintManagerUI::GetFontInfo(int index, UINT scaleFactor) {
  return m_FontWrapper.GetFontInfo(index, ResolveScale(scaleFactor));
}

CGlobalFont* CPaintManagerUI::GetFontInfo(HFONT font) {
  return m_FontWrapper.GetFontInfo(font);
}

int CPaintManagerUI::GetFontHeight(int index, UINT scaleFactor) {
  CGlobalFont* font = GetFontInfo(index, scaleFactor);
  return font != nullptr ? font->GetTextMetric().tmHeight : 0;
}

CGlobalFont* CPaintManagerUI::GetDefaultFontInfo() {
  return m_FontWrapper.GetDefaultFontInfo();
}

HFONT CPaintManagerUI::GetDefaultFont() {
  return m_FontWrapper.GetDefaultFont();
}

int CPaintManagerUI::GetDefaultFontHeight() {
  CGlobalFont* font = GetDefaultFontInfo();
  return font != nullptr ? font->GetTextMetric().tmHeight : 0;
}

void CPaintManagerUI::SetDefaultFont(LPCWSTR face, int size, bool bold, bool underline, bool italic,
                                     bool pixels) {
  // The default font runs the other way from AddFont: the wrapper gets a logical size together
  // with the scale factor, so a pixel size is converted back first.
  m_FontWrapper.SetDefaultFont(face, pixels ? CHighDpi::ToLogic(size, m_nScaleFactor) : size, bold, underline,
                               italic, m_nScaleFactor);
}

void CPaintManagerUI::InitDefaultFont() {
  m_FontWrapper.InitDefaultFont(
      -12, m_pStrDefaultFontName.IsEmpty() ? nullptr : m_pStrDefaultFontName.GetData(), m_nScaleFactor);
}

void CPaintManagerUI::ReplaceFontFamily(LPCWSTR oldFace, LPCWSTR newFace) {
  m_FontWrapper.ReplaceFontFamily(oldFace, newFace);
}

void CPaintManagerUI::ConvertFonts(UINT oldDpi, UINT newDpi) {
  m_FontWrapper.ConvertFonts(oldDpi, newDpi);
}

// Each manager in the chain is asked with its own resource module, because a parent can use
// another one. The first hit wins, and a miss loads nothing.
TImageInfo* CPaintManagerUI::GetImage(LPCWSTR name) {
  for (CPaintManagerUI* manager = this; manager != nullptr; manager = manager->GetParentResource()) {
    if (TImageInfo* image = CResManager::GetImage(manager->GetResInstance(), name)) return image;
  }
  return nullptr;
}

// Looks only under this manager's own module, not along the parent chain, and loads the image on a
// miss.
TImageInfo* CPaintManagerUI::GetImageEx(LPCWSTR name, LPCWSTR type, DWORD mask) {
  if (TImageInfo* image = CResManager::GetImage(GetResInstance(), name)) return image;
  return AddImage(name, type, mask);
}

TImageInfo* CPaintManagerUI::AddImage(LPCWSTR name, LPCWSTR type, DWORD mask) {
  TImageInfo* image = CResManager::AddImage(GetResInstance(), name, type, mask);
  if (image != nullptr && !image->IsSvgImage()) AddGlobalImage(image->GetGlobalImage(100), false);
  return image;
}

TImageInfo* CPaintManagerUI::AddImage(LPCWSTR name, HBITMAP bitmap, int width, int height, bool alpha,
                                      LPBYTE bits) {
  if (bitmap == nullptr || width <= 0 || height <= 0) return nullptr;
  auto* image = new (std::nothrow) TImageInfo(bitmap, bits, width, height, alpha);
  if (image == nullptr) return nullptr;
  // The new TImageInfo passes to CResManager only when it is accepted; on refusal it is deleted
  // here.
  if (!CResManager::AddImage(GetResInstance(), name, image)) {
    delete image;
    return nullptr;
  }
  if (!image->IsSvgImage()) AddGlobalImage(image->GetGlobalImage(100), false);
  return image;
}

bool CPaintManagerUI::RemoveImage(LPCWSTR name) {
  TImageInfo* image = GetImage(name);
  if (image == nullptr) return false;
  CGlobalImage* bitmap = image->GetGlobalImage(m_nScaleFactor);
  if (bitmap == nullptr) return false;
  // Only the reference this window holds is dropped.
  if (m_mImages.erase(bitmap) != 0) bitmap->ReleaseRef();
  CResManager::CheckImageRef();
  return true;
}

// Takes one reference per bitmap and window: the count test stops a second AddRef, which the
// single release on removal would not balance. The flag marks the bitmaps that RemoveSvgImages
// drops.
void CPaintManagerUI::AddGlobalImage(CGlobalImage* image, bool svg) {
  if (image == nullptr || m_mImages.count(image) != 0) return;
  image->AddRef();
  m_mImages.emplace(image, svg);
}

void CPaintManagerUI::RemoveAllImages() {
  for (auto& entry : m_mImages) {
    if (entry.first != nullptr) entry.first->ReleaseRef();
  }
  m_mImages.clear();
  CResManager::CheckImageRef();
}

// Drops the entries flagged as SVG together with their references. Since erase returns the next
// valid iterator, the loop steps forward itself only when it keeps an entry.
void CPaintManagerUI::RemoveSvgImages() {
  for (auto it = m_mImages.begin(); it != m_mImages.end();) {
    if (it->first == nullptr) {
      it = m_mImages.erase(it);
    } else if (it->second) {
      it->first->ReleaseRef();
      it = m_mImages.erase(it);
    } else {
      ++it;
    }
  }
  CResManager::CheckImageRef();
}

}  // namespace DuiLib
