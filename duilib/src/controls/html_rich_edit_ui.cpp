// CHtmlRichEditUI: character and paragraph formats, smart typing, Tab
// indenting and link records.
#include "duilib/controls/html_rich_edit_ui.h"

#include <cwchar>
#include <cwctype>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "duilib/controls/control_alive_guard.h"
#include "duilib/core/value_parsers.h"

namespace DuiLib {

namespace {

constexpr int kMaxLineChars = 10240;

// The link runs [start, end) of characters start to end, a half at a time
// where the editor reports one link state for a whole range, so that a
// long note is read run by run.
void CollectLinkRuns(CRichEditUI& edit, long start, long end, std::vector<std::pair<long, long>>& runs) {
  edit.SetSel(start, end);
  CHARFORMAT2W format = {};
  format.cbSize = sizeof(format);
  format.dwMask = CFM_LINK;
  edit.GetSelectionCharFormat(format);
  if (end - start > 1 && (format.dwMask & CFM_LINK) == 0) {
    const long middle = start + (end - start) / 2;
    CollectLinkRuns(edit, start, middle, runs);
    CollectLinkRuns(edit, middle, end, runs);
    return;
  }
  if ((format.dwEffects & CFE_LINK) == 0) return;
  if (!runs.empty() && runs.back().second == start) {
    runs.back().second = end;
  } else {
    runs.emplace_back(start, end);
  }
}

// The end of the records from `first` whose texts make up `text` one after
// the other, from its start to its end; `first` when they do not.
size_t SideBySideRecords(const std::vector<std::unique_ptr<sHrefInfo>>& records, size_t first,
                         const CDuiString& text) {
  const std::wstring whole = text.GetData();
  size_t at = 0;
  size_t k = first;
  while (at < whole.size() && k < records.size()) {
    const std::wstring part = records[k]->text.GetData();
    if (part.empty() || whole.compare(at, part.size(), part) != 0) break;
    at += part.size();
    ++k;
  }
  return at == whole.size() ? k : first;
}

}  // namespace

CHtmlRichEditUI::CHtmlRichEditUI() = default;

CHtmlRichEditUI::~CHtmlRichEditUI() {
  CleanupHrefs();
}

void CHtmlRichEditUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (name != nullptr && _wcsicmp(name, L"smarttypemode") == 0) {
    SetSmartTypeMode(value != nullptr && _wcsicmp(value, L"true") == 0);
    return;
  }
  CRichEditUI::SetAttribute(name, value);
}

bool CHtmlRichEditUI::IsMsgFocusControlWant(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_bSmartTypeMode && !IsReadOnly()) {
    if (message == WM_KEYDOWN && wParam == VK_TAB) {
      if (::GetKeyState(VK_SHIFT) >= 0) {
        SetParaFormatIndent(kIndentStep);
      } else {
        // Not left of the margin: the text services would take a negative
        // indent and push the text out of sight.
        const int indent = GetParaFormatIndent();
        if (indent > 0) SetParaFormatIndent(-(indent < kIndentStep ? indent : kIndentStep));
      }
      return true;
    }
    if (message == WM_KEYUP && wParam == VK_SPACE) {
      DoSmartType();
      return true;
    }
  }
  return CRichEditUI::IsMsgFocusControlWant(message, wParam, lParam);
}

LRESULT CHtmlRichEditUI::MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  // Tab indents (above); the character the key also makes must not reach
  // the text as well.
  if (message == WM_CHAR && wParam == L'\t' && m_bSmartTypeMode && !IsReadOnly() && !IsWantTab() &&
      IsFocused() && IsVisible() && IsEnabled()) {
    handled = true;
    return 0;
  }
  return CRichEditUI::MessageHandler(message, wParam, lParam, handled);
}

// Formats -------------------------------------------------------------------------------

void CHtmlRichEditUI::SetSelectionFormat(DWORD mask, DWORD effects) {
  long start = 0;
  long end = 0;
  GetSel(start, end);
  if (start == end) return;
  CHARFORMAT2W format = {};
  format.cbSize = sizeof(format);
  format.dwMask = mask;
  format.dwEffects = effects;
  SetSelectionCharFormat(format);
}

void CHtmlRichEditUI::SetBold(bool on) {
  SetSelectionFormat(CFM_BOLD, on ? CFE_BOLD : 0);
}

void CHtmlRichEditUI::SetItatic(bool on) {
  SetSelectionFormat(CFM_ITALIC, on ? CFE_ITALIC : 0);
}

void CHtmlRichEditUI::SetUnderLine(bool on) {
  SetSelectionFormat(CFM_UNDERLINE, on ? CFE_UNDERLINE : 0);
}

void CHtmlRichEditUI::GetCharSelectionStyles(bool& bold, bool& italic, bool& underline) const {
  CHARFORMAT2W format = {};
  format.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
  GetSelectionCharFormat(format);
  bold = (format.dwEffects & CFE_BOLD) != 0;
  italic = (format.dwEffects & CFE_ITALIC) != 0;
  underline = (format.dwEffects & CFE_UNDERLINE) != 0;
}

void CHtmlRichEditUI::SetParaFormatType(int type, int start) {
  PARAFORMAT2 format = {};
  format.cbSize = sizeof(format);
  format.dwMask = PFM_NUMBERING | PFM_NUMBERINGSTYLE;
  format.wNumbering = static_cast<WORD>(type);
  format.wNumberingStyle = PFNS_PERIOD;
  if (type != 1) {
    format.dwMask |= PFM_NUMBERINGSTART;
    format.wNumberingStart = static_cast<WORD>(start);
  }
  SetParaFormat(format);
}

int CHtmlRichEditUI::GetParaFormatType() const {
  PARAFORMAT2 format = {};
  GetParaFormat(format);
  return format.wNumbering;
}

void CHtmlRichEditUI::SetParaFormatIndent(int delta) {
  PARAFORMAT2 format = {};
  format.cbSize = sizeof(format);
  format.dwMask = PFM_OFFSETINDENT;
  format.dxStartIndent = delta;
  SetParaFormat(format);
}

int CHtmlRichEditUI::GetParaFormatIndent() const {
  PARAFORMAT2 format = {};
  GetParaFormat(format);
  return format.dxStartIndent;
}

void CHtmlRichEditUI::SetParaOrderedList(int start) {
  SetParaFormatType(2, start);
}

void CHtmlRichEditUI::SetParaOrderedListIndex(int start) {
  PARAFORMAT2 format = {};
  format.cbSize = sizeof(format);
  format.dwMask = PFM_NUMBERINGSTART;
  format.wNumberingStart = static_cast<WORD>(start);
  SetParaFormat(format);
}

// Smart typing --------------------------------------------------------------------------

void CHtmlRichEditUI::DoSmartType() {
  if (GetParaFormatType() != 0) return;
  long caret = 0;
  long end = 0;
  GetSel(caret, end);
  if (caret != end) return;
  const long line = LineFromChar(caret);
  const long lineStart = LineIndex(line);
  if (caret != lineStart + 2 && caret != lineStart + 3) return;
  const CDuiString text = GetLine(line, kMaxLineChars);
  if (text.GetLength() < 2) return;
  const wchar_t first = text[0];
  int type = 0;
  int start = 1;
  if (first == L'*' || first == L'-') {
    type = 1;
  } else if (first == L'#') {
    type = 2;
  } else if (first >= L'0' && first <= L'9') {
    if (caret == lineStart + 3 && text[1] != L'.' && text[1] != L')') return;
    type = 2;
    start = first - L'0';
  } else {
    return;
  }
  // The marker goes first: the text services reset the paragraph format
  // when the deletion empties the whole text (Wine does).
  SetSel(lineStart, caret);
  ReplaceSel(L"", false);
  SetParaFormatType(type, start);
}

// Links ---------------------------------------------------------------------------------

void CHtmlRichEditUI::SetURL(LPCWSTR url) {
  long start = 0;
  long end = 0;
  GetSel(start, end);
  if (start == end) return;
  // The records first go where their links stand now: one still at a
  // moved link's old start would keep the new link from its own.
  FollowLinksInText();
  CHARFORMAT2W format = {};
  format.cbSize = sizeof(format);
  format.dwMask = CFM_COLOR | CFM_LINK;
  format.dwEffects = CFE_LINK;
  format.crTextColor = 0;
  SetSelectionCharFormat(format);
  AddHref(start, end, GetSelText(), CDuiString(url != nullptr ? url : L""));
}

void CHtmlRichEditUI::RemoveURL() {
  FollowLinksInText();
  long start = 0;
  long end = 0;
  GetSel(start, end);
  const sHrefInfo* href = FindHref(start, end);
  if (href == nullptr) return;
  {
    CSelectionBackup backup(this);
    SetSel(href->start, href->end);
    CHARFORMAT2W format = {};
    format.cbSize = sizeof(format);
    format.dwMask = CFM_LINK;
    SetSelectionCharFormat(format);
  }
  const int key = href->start;
  m_hrefs.erase(key);
}

bool CHtmlRichEditUI::GetCharSelectionLinkInfo(CDuiString& url) {
  FollowLinksInText();
  CHARFORMAT2W format = {};
  format.dwMask = CFM_LINK;
  GetSelectionCharFormat(format);
  if ((format.dwEffects & CFE_LINK) == 0) return false;
  long start = 0;
  long end = 0;
  GetSel(start, end);
  if (const sHrefInfo* href = FindHref(start, start)) url = href->url;
  return true;
}

const sHrefInfo* CHtmlRichEditUI::GetHref(int start) {
  FollowLinksInText();
  const auto found = m_hrefs.find(start);
  return found != m_hrefs.end() ? found->second.get() : nullptr;
}

const sHrefInfo* CHtmlRichEditUI::GetHrefByRange(int a, int b) {
  FollowLinksInText();
  return FindHref(a, b);
}

void CHtmlRichEditUI::RemoveHref(int a, int b) {
  FollowLinksInText();
  if (const sHrefInfo* href = FindHref(a, b)) {
    const int key = href->start;
    m_hrefs.erase(key);
  }
}

const sHrefInfo* CHtmlRichEditUI::FindHref(int a, int b) const {
  for (const auto& entry : m_hrefs) {
    const sHrefInfo& href = *entry.second;
    if ((href.start <= a && a <= href.end) || (href.start <= b && b <= href.end)) return &href;
  }
  return nullptr;
}

void CHtmlRichEditUI::AddHref(int start, int end, const CDuiString& text, const CDuiString& url) {
  m_hrefs.emplace(start, std::make_unique<sHrefInfo>(start, end, text, url));
}

void CHtmlRichEditUI::CleanupHrefs() {
  m_hrefs.clear();
}

void CHtmlRichEditUI::FollowLinksInText() {
  if (m_hrefs.empty()) return;
  std::vector<std::pair<long, long>> runs;
  {
    CSelectionBackup selection(this);
    HideSelection(true, false);
    const long n = GetTextLength(GTL_DEFAULT);
    if (n > 0) CollectLinkRuns(*this, 0, n, runs);
    HideSelection(false, false);
  }
  // Links keep their order whatever is typed around them: each run takes
  // the next record with its text, or the next records whose texts make
  // it up one after the other (links side by side show as one run), or,
  // when its text was edited, the next record in order; records passed
  // over lost their link.
  std::vector<std::unique_ptr<sHrefInfo>> records;
  for (auto& entry : m_hrefs) records.push_back(std::move(entry.second));
  m_hrefs.clear();
  auto place = [&](size_t index, long start, long end) {
    sHrefInfo& record = *records[index];
    record.start = static_cast<int>(start);
    record.end = static_cast<int>(end);
    record.text = GetTextRange(start, end);
    m_hrefs.emplace(record.start, std::move(records[index]));
  };
  size_t next = 0;
  for (const auto& run : runs) {
    const CDuiString text = GetTextRange(run.first, run.second);
    size_t match = next;
    while (match < records.size() && records[match]->text != text.GetData()) ++match;
    if (match < records.size()) {
      place(match, run.first, run.second);
      next = match + 1;
      continue;
    }
    size_t first = next;
    size_t last = next;
    for (; first < records.size(); ++first) {
      last = SideBySideRecords(records, first, text);
      if (last > first + 1) break;
    }
    if (first < records.size()) {
      long start = run.first;
      for (size_t k = first; k < last; ++k) {
        const long end = start + records[k]->text.GetLength();
        place(k, start, end);
        start = end;
      }
      next = last;
      continue;
    }
    if (next >= records.size()) break;
    place(next, run.first, run.second);
    ++next;
  }
}

void CHtmlRichEditUI::OnTxNotify(DWORD code, void* data) {
  CControlAliveGuard alive(this);
  CRichEditUI::OnTxNotify(code, data);
  if (!alive.IsAlive() || code != EN_LINK || data == nullptr || m_pManager == nullptr) return;
  const auto* link = static_cast<const ENLINK*>(data);
  if (link->msg != WM_LBUTTONUP) return;
  m_pManager->SendNotify(this, L"link", static_cast<WPARAM>(link->chrg.cpMin), 0);
}

}  // namespace DuiLib
