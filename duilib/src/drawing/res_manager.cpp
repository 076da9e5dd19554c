/*
 * Gives the toolkit one place to ask for fonts and images, passing each request on to the manager
 * that holds them. Font calls go to a singleton; image calls go to a manager kept in a file-level
 * pointer and created on first use. Init feeds a resource XML through the loader singleton, and
 * Release gives up loader, fonts and images together. An image call after Release starts again
 * with a new manager.
 */
#include "duilib/drawing/res_manager.h"

#include "duilib/drawing/global_res.h"
#include "duilib/drawing/image_info.h"
#include "duilib/markup/res_loader.h"

namespace DuiLib {
namespace {

// Owned here: null until the first image call and again after Release.
CImageManager* g_images = nullptr;

}  // namespace

CFontManager* CResManager::GetFontManager() {
  return TSingleton<CFontManager>::GetInstance();
}

// Image methods below go through this getter and never read the pointer directly, so none of them
// meets a null manager.
CImageManager* CResManager::GetImageManager() {
  if (g_images == nullptr) g_images = new CImageManager();
  return g_images;
}

// The module instance is set before the load that follows. A failed load skips parsing and is not
// reported to the caller.
void CResManager::Init(STRINGorID xml, HINSTANCE instance, LPCWSTR type) {
  CResLoader* loader = TSingleton<CResLoader>::GetInstance();
  loader->SetResInstance(instance);
  if (loader->LoadRes(xml, type)) loader->ParseRes();
}

void CResManager::Release() {
  TSingleton<CResLoader>::ReleaseInstance();
  TSingleton<CFontManager>::ReleaseInstance();
  delete g_images;
  // Cleared so that the next GetImageManager call builds a new manager and does not return the
  // deleted one.
  g_images = nullptr;
}

// The font methods ask for the singleton on each call and keep no pointer to it, so nothing held
// here goes stale when Release drops the instance.
int CResManager::GetFontIndex(LPCWSTR idName) {
  return GetFontManager()->GetFontIndex(idName);
}
int CResManager::GetFontIndex(HFONT font) {
  return GetFontManager()->GetFontIndex(font);
}
int CResManager::GetFontIndex(LPCWSTR face, int size, bool bold, bool underline, bool italic) {
  return GetFontManager()->GetFontIndex(face, size, bold, underline, italic);
}
// An index says nothing about scale, so the scale factor has to accompany it whenever a real font
// handle is wanted.
HFONT CResManager::GetFont(int index, UINT scaleFactor) {
  return GetFontManager()->GetFontHandle(index, scaleFactor);
}
HFONT CResManager::GetFont(LPCWSTR face, int size, bool bold, bool underline, bool italic, UINT scaleFactor) {
  return GetFontManager()->GetFontHandle(face, size, bold, underline, italic, scaleFactor);
}
HFONT CResManager::GetFont(LPCWSTR idName, UINT scaleFactor) {
  return GetFontManager()->GetFontHandle(idName, scaleFactor);
}
CGlobalFont* CResManager::GetFontPtr(int index, UINT scaleFactor) {
  return GetFontManager()->GetFontPtr(index, scaleFactor);
}
CGlobalFont* CResManager::GetFontPtr(LPCWSTR face, int size, bool bold, bool underline, bool italic,
                                     UINT scaleFactor) {
  return GetFontManager()->GetFontPtr(face, size, bold, underline, italic, scaleFactor);
}
CGlobalFont* CResManager::GetFontPtr(LPCWSTR idName, UINT scaleFactor) {
  return GetFontManager()->GetFontPtr(idName, scaleFactor);
}
TEXTMETRICW CResManager::GetFontTextMetric(LPCWSTR idName, UINT scaleFactor) {
  return GetFontManager()->GetFontTextMetric(idName, scaleFactor);
}
TEXTMETRICW CResManager::GetFontTextMetric(int index, UINT scaleFactor) {
  return GetFontManager()->GetFontTextMetric(index, scaleFactor);
}
CGlobalFont* CResManager::FindFontPtr(HFONT font) {
  return GetFontManager()->FindFontPtr(font);
}
bool CResManager::IsFontExist(HFONT font) {
  return GetFontManager()->IsFontExist(font);
}
// Containers are looked up without a scale factor, unlike the handles and font pointers above.
CGlobalFontContainer* CResManager::GetFontContainer(int index) {
  return GetFontManager()->GetFontContainer(index);
}
CGlobalFontContainer* CResManager::GetFontContainer(const CGlobalFont* font) {
  return GetFontManager()->GetFontContainer(font);
}
CGlobalFontContainer* CResManager::GetFontContainer(LPCWSTR face, int size, bool bold, bool underline,
                                                    bool italic) {
  return GetFontManager()->GetFontContainer(face, size, bold, underline, italic);
}
CGlobalFontContainer* CResManager::GetFontContainer(LPCWSTR idName) {
  return GetFontManager()->GetFontContainer(idName);
}
// The size is passed on as given; no scaling takes place at this point.
void CResManager::AddGlobalFont(LPCWSTR idName, LPCWSTR face, int size, bool bold, bool underline,
                                bool italic) {
  GetFontManager()->AddGlobalFont(idName, face, size, bold, underline, italic);
}
void CResManager::CheckFonts() {
  GetFontManager()->CheckFonts();
}

// Takes a record the caller has already built and reports only success; the overload below starts
// from a name and type and returns the record.
bool CResManager::AddImage(HINSTANCE instance, LPCWSTR name, TImageInfo* record) {
  return GetImageManager()->AddImage(instance, name, record);
}
TImageInfo* CResManager::AddImage(HINSTANCE instance, LPCWSTR name, LPCWSTR type, DWORD mask) {
  return GetImageManager()->AddImage(instance, name, type, mask);
}
TImageInfo* CResManager::GetImage(HINSTANCE instance, LPCWSTR name) {
  return GetImageManager()->GetImage(instance, name);
}
// Even a check or a reload creates the image manager when there is none yet.
void CResManager::CheckImageRef() {
  GetImageManager()->CheckImageRef();
}
void CResManager::ReloadAllImage() {
  GetImageManager()->ReloadAllImage();
}

}  // namespace DuiLib
