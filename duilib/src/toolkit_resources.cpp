/*
 * Keeps the process-wide resource settings: module instance, folder, zip name and, in cached mode,
 * an open zip handle. The static methods share one state object. Set the folder before a cached
 * zip, because the archive is opened at once from the folder stored at that moment.
 */
#include "duilib/toolkit_resources.h"

namespace DuiLib {
namespace {

struct ResourceState {
  HINSTANCE instance = nullptr;
  CDuiString resourcePath;
  CDuiString resourceZip;
  bool cachedZip = false;
  HSKINZIP zipHandle = nullptr;  // owned; closed when the zip changes
};

// The function-local static is constructed on first use, so it is ready even for calls made during
// static initialisation.
ResourceState& State() {
  static ResourceState state;
  return state;
}

}  // namespace

HINSTANCE CToolkitResources::GetInstance() {
  return State().instance != nullptr ? State().instance : ::GetModuleHandleW(nullptr);
}

void CToolkitResources::SetInstance(HINSTANCE instance) {
  State().instance = instance;
}

const CDuiString& CToolkitResources::GetResourcePath() {
  return State().resourcePath;
}

void CToolkitResources::SetResourcePath(const wchar_t* path) {
  CDuiString& stored = State().resourcePath;
  stored = path;
  // An empty path gets no separator, which would turn it into the root folder.
  if (stored.IsEmpty()) return;
  const wchar_t last = stored.GetAt(stored.GetLength() - 1);
  if (last != L'\\' && last != L'/') stored += L'\\';
}

const CDuiString& CToolkitResources::GetResourceZip() {
  return State().resourceZip;
}

bool CToolkitResources::IsCachedResourceZip() {
  return State().cachedZip;
}

HSKINZIP CToolkitResources::GetResourceZipHandle() {
  return State().zipHandle;
}

void CToolkitResources::SetResourceZip(const wchar_t* name, bool cached) {
  ResourceState& state = State();
  // The old archive is closed even if the same name is set again; handles fetched earlier become
  // invalid.
  CloseSkinZip(state.zipHandle);
  state.zipHandle = nullptr;
  state.resourceZip = name;
  state.cachedZip = cached;
  if (cached && !state.resourceZip.IsEmpty()) {
    state.zipHandle = OpenSkinZip(state.resourcePath + state.resourceZip);
  }
}

}  // namespace DuiLib
