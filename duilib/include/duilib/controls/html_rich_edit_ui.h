// CHtmlRichEditUI: the rich edit as a small note editor. Bold, italic and
// underline runs, bullet and numbered paragraphs with indentation, links
// that keep their URLs, smart typing ("* ", "- ", "# ", "5) " at the start
// of a plain paragraph make it a list item), Tab and Shift+Tab indenting,
// and the conversion of the content to and from a simple HTML document.
// Markup class name "HtmlRichEdit"; its class and interface names are the
// rich edit's.
//
// Loading reads the paragraphs ("p", "li") of the document's body with
// their bold, italic, underline and link runs and skips everything else;
// the document is outside input and may be hostile (see html_parser.h).
// Saving writes what loading reads. Links are opened only through the
// toolkit's link opener; a clicked link also sends "link" with wParam = the
// link's first character, whose record `GetHref` gives.
#pragma once

#include <map>
#include <memory>

#include "duilib/controls/rich_edit_ui.h"

namespace DuiLib {

// A link record: the range it was made over, its text then and its URL.
struct sHrefInfo {
  sHrefInfo() = default;
  sHrefInfo(int startPos, int endPos, const CDuiString& linkText, const CDuiString& linkUrl)
      : start(startPos), end(endPos), text(linkText), url(linkUrl) {}

  int start = 0;
  int end = 0;
  CDuiString text;
  CDuiString url;
};

class CHtmlRichEditUI : public CRichEditUI {
 public:
  // Indentation steps of Tab, Shift+Tab and list depths, in twips.
  static constexpr int kIndentStep = 200;

  CHtmlRichEditUI();
  ~CHtmlRichEditUI() override;

  bool IsMsgFocusControlWant(UINT message, WPARAM wParam, LPARAM lParam) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void OnTxNotify(DWORD code, void* data) override;
  LRESULT MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;

  void SetSmartTypeMode(bool on) { m_bSmartTypeMode = on; }
  bool IsSmartTypeMode() const { return m_bSmartTypeMode; }

  // Character formats of the selection; nothing on an empty selection.
  void SetSelectionFormat(DWORD mask, DWORD effects);
  void SetBold(bool on);
  void SetItatic(bool on);
  void SetUnderLine(bool on);
  void GetCharSelectionStyles(bool& bold, bool& italic, bool& underline) const;

  // Paragraph formats of the selection: 0 plain, 1 bullet, 2 numbered from
  // `start`; indents in twips.
  void SetParaFormatType(int type, int start);
  int GetParaFormatType() const;
  void SetParaFormatIndent(int delta);
  int GetParaFormatIndent() const;
  void SetParaOrderedList(int start);
  void SetParaOrderedListIndex(int start);

  // Turns a typed list marker at the start of a plain paragraph into a list.
  void DoSmartType();

  // Links over the selection; the control owns their records. Finding,
  // reading, removing and saving first move the records to where their
  // links' text stands now, so a record is found at its link's current
  // position (the one "link" gives).
  void SetURL(LPCWSTR url);
  void RemoveURL();
  bool GetCharSelectionLinkInfo(CDuiString& url);
  const sHrefInfo* GetHref(int start);
  const sHrefInfo* GetHrefByRange(int a, int b);
  void RemoveHref(int a, int b);

  // The content as an HTML document; empty without a paint manager or
  // font. The selection is left as it was.
  CDuiString SaveToHTML();
  // Writes SaveToHTML as UTF-8; false when the file cannot be written.
  bool SaveToFile(LPCWSTR path);

  // Replaces the content with the paragraphs of an HTML document (UTF-8).
  // A text without a body or without paragraphs leaves the content alone.
  void LoadFromHTML(const char* utf8, size_t length);
  void LoadFromHTML(const CDuiString& html);
  void LoadFromFile(LPCWSTR path);

 protected:
  void AddHref(int start, int end, const CDuiString& text, const CDuiString& url);
  void CleanupHrefs();

 private:
  // Moves each link record to the link of the text that carries it now
  // (typing before a link moves the link, not its record), and drops the
  // records whose link is gone.
  void FollowLinksInText();
  // The first record, in start order, whose closed range holds a or b, as
  // the records stand.
  const sHrefInfo* FindHref(int a, int b) const;

  std::map<int, std::unique_ptr<sHrefInfo>> m_hrefs;
  bool m_bSmartTypeMode = true;
};

}  // namespace DuiLib
