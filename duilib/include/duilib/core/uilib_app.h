// CUIlibApp: the toolkit's UI language, one per process (TSingleton).
#pragma once

namespace DuiLib {

class CUIlibApp {
 public:
  CUIlibApp() = default;
  CUIlibApp(const CUIlibApp&) = delete;
  CUIlibApp& operator=(const CUIlibApp&) = delete;

  void SetLangID(int langId) { m_nLangID = langId; }
  int GetLangID() const { return m_nLangID; }

 private:
  int m_nLangID = 1033;
};

}  // namespace DuiLib
