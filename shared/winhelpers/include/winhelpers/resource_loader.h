// CResourceLoader: loads the resource-only module (koprc.dll) that holds the
// localized texts, layouts, images, ribbon XML and JSON, and reads strings
// and texts from it with the user-interface language's offset on the id.
//
// Localized strings and texts sit at id + offset: French 5000, German 10000,
// Spanish 20000, Chinese of Hong Kong SAR and Taiwan 50000, any other
// language 0. A look-up tries id + offset first, then the plain id. The
// offset is worked out afresh on every look-up. Nothing read is cached.
//
// The loader loads its module once and keeps it until it is destroyed; it is
// used by the thread that owns the deliverable's windows.
#pragma once

#include <windows.h>

#include <string>

#include "brm/text/cstring.h"
#include "platform/unique_handle.h"

class CResourceLoader {
 public:
  CResourceLoader();
  virtual ~CResourceLoader();
  CResourceLoader(const CResourceLoader&) = delete;
  CResourceLoader& operator=(const CResourceLoader&) = delete;

  // Loads `fileName` from the folder of the module that contains this code;
  // when it is not there and that folder is named "x64", from its parent.
  // Returns 1 at once when a module is already loaded (whatever the name).
  int LoadModule(const wchar_t* fileName);

  // The loaded module, null before LoadModule succeeded. The loader keeps
  // owning it.
  HMODULE GetModule() const;

  int GetLanguageOffset() const;

  // String id + offset, else the plain id; at most 255 characters. Empty
  // without a module or when neither exists.
  Brm::CStringT<wchar_t> LoadStringById(UINT id) const;

  // Text resource (id + offset) modulo 65536, else the plain id, of the
  // narrow type name `type` ("XML", "JSON"): UTF-8 after EF BB BF, UTF-16
  // after FF FE, else the system code page; the mark is not part of the text.
  // Empty without a module or when neither exists.
  Brm::CStringT<wchar_t> LoadTextResource(UINT id, const char* type) const;

  // Writes the bytes of resource `id` (no offset) of type `type` to `path`,
  // replacing an existing file. 1 on success; 0 (with a debugger message)
  // without a module, a missing resource, or a file that cannot be written.
  int ExtractFileFromRes(UINT id, const wchar_t* type, const wchar_t* path) const;

 protected:
  platform::UniqueModule m_hRes;
};

namespace winhelpers {

// The language offset of a UI language id.
int LanguageOffsetFor(LANGID language);

// The folder to try when the resource module is not beside the calling
// module: `folder` without a last element named "x64" (any case), or
// `folder` itself when its last element has another name.
std::wstring ResourceFallbackFolder(const std::wstring& folder);

// Seam for the user-interface language (GetUserDefaultUILanguage by
// default; null restores it). Returns the previous source.
using UiLanguageSource = LANGID (*)();
UiLanguageSource SetUiLanguageSource(UiLanguageSource source);

// The user-interface language, through that seam.
LANGID UiLanguage();

}  // namespace winhelpers
