// CHtmlRichEditUI: loading the content from an HTML note and saving it as
// one.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "duilib/accessibility/acc_support.h"
#include "duilib/controls/control_alive_guard.h"
#include "duilib/controls/html_rich_edit_ui.h"
#include "duilib/core/whole_file.h"
#include "duilib/drawing/global_font.h"
#include "html_note_format.h"
#include "platform/unique_handle.h"

namespace DuiLib {

namespace {

constexpr int kMaxLineChars = 10240;

std::string ToUtf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int length = static_cast<int>(text.size());
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string out(static_cast<size_t>(bytes), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), bytes, nullptr, nullptr);
  return out;
}

// Hides the selection while a whole-text operation moves it one character
// or paragraph at a time: each visible move repaints the selection, which
// costs the text services some forty times what the move itself costs.
class CHiddenSelection {
 public:
  explicit CHiddenSelection(CRichEditUI* edit) : m_edit(edit) { m_edit->HideSelection(true, false); }
  ~CHiddenSelection() { m_edit->HideSelection(false, false); }
  CHiddenSelection(const CHiddenSelection&) = delete;
  CHiddenSelection& operator=(const CHiddenSelection&) = delete;

 private:
  CRichEditUI* m_edit;  // not owned
};

// The rich-text stream of a note being loaded.
struct RtfSource {
  const char* data;
  size_t left;
};

DWORD CALLBACK ReadRtfSource(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* read) {
  auto* source = reinterpret_cast<RtfSource*>(cookie);
  const size_t n = std::min(source->left, static_cast<size_t>(size > 0 ? size : 0));
  std::memcpy(buffer, source->data, n);
  source->data += n;
  source->left -= n;
  *read = static_cast<LONG>(n);
  return 0;
}

// The blanks before a line of the saved document at a nesting level:
// (level + 1) x 4, none below level 0. They only show the nesting to a
// reader of the file (loading skips them), so past 32 levels they stop
// growing: a loaded document nested 100,000 deep would otherwise save
// 400,000 blanks before each of its paragraphs.
std::wstring Blanks(int level) {
  constexpr int kMaxShownLevel = 32;
  const int shown = level < kMaxShownLevel ? level : kMaxShownLevel;
  return std::wstring(shown + 1 > 0 ? static_cast<size_t>(shown + 1) * 4 : 0, L' ');
}

// Character effects read while collecting tags, in kind order.
constexpr DWORD kKindEffects[4] = {CFE_BOLD, CFE_ITALIC, CFE_UNDERLINE, CFE_LINK};

}  // namespace

// Loading -------------------------------------------------------------------------------

void CHtmlRichEditUI::LoadFromHTML(const char* utf8, size_t length) {
  if (utf8 == nullptr || length == 0) return;
  HtmlLines lines;
  if (!ParseHtmlToLines(utf8, length, lines)) return;

  std::wstring plain;
  int previousDepth = 0;
  int counter = 0;
  for (auto& line : lines) {
    plain += line->text;
    plain += L'\r';
    if (line->depth != previousDepth) {
      counter = 0;
      line->number = 0;
    } else if (line->listType == 2) {
      line->number = ++counter;
    }
    previousDepth = line->depth;
  }
  if (plain.empty()) return;
  plain.pop_back();
  CHiddenSelection hidden(this);
  // The old link records would shadow the new links made at the same
  // positions: the note starts without records.
  CleanupHrefs();
  // The whole note in one rich-text stream: formats applied one by one
  // after the text cost the text services time that grows with the note
  // (seconds for a full one).
  const std::string rtf = BuildNoteRtf(lines, kIndentStep);
  RtfSource source{rtf.data(), rtf.size()};
  EDITSTREAM stream = {};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
  stream.pfnCallback = &ReadRtfSource;
  {
    CControlAliveGuard alive(this);
    StreamIn(SF_RTF, stream);
    if (!alive.IsAlive()) return;
    m_sText = plain.c_str();
    AccNotifyControlEvent(EVENT_OBJECT_VALUECHANGE, this);
    if (!alive.IsAlive()) return;
  }

  long p = 0;
  for (const auto& line : lines) {
    for (const CSimpleHtmlRun& run : line->runs) {
      if (run.kind != kHtmlRunLink) continue;
      SetSel(p + run.start, p + run.end);
      const auto url = line->links.find(run.start);
      SetURL(url != line->links.end() ? url->second.c_str() : L"");
    }
    p += static_cast<long>(line->text.size()) + 1;
  }
  SetSel(0, 0);
}

void CHtmlRichEditUI::LoadFromHTML(const CDuiString& html) {
  const std::string utf8 = ToUtf8(std::wstring(html.GetData(), static_cast<size_t>(html.GetLength())));
  LoadFromHTML(utf8.data(), utf8.size());
}

void CHtmlRichEditUI::LoadFromFile(LPCWSTR path) {
  std::vector<BYTE> bytes;
  if (ReadWholeFile(path, 0, MAXDWORD, bytes) != WholeFileRead::kRead) return;
  LoadFromHTML(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Saving --------------------------------------------------------------------------------

CDuiString CHtmlRichEditUI::SaveToHTML() {
  if (m_pManager == nullptr) return CDuiString();
  FollowLinksInText();
  CHiddenSelection hidden(this);
  CSelectionBackup selection(this);
  CGlobalFont* font = m_pManager->GetFontInfo(GetFont(), static_cast<UINT>(-1));
  if (font == nullptr) return CDuiString();

  std::wstring out =
      L"<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Kivo Meeting "
      L"Note</title>\n</head>\n";
  out += L"<body style=\"font-family:";
  // The face name is the skin's, yet it must not end its attribute.
  out += EscapeHtmlAttribute(font->GetFontName().GetData());
  out += L"; font-size:" + std::to_wstring(font->GetFontSize()) + L"px\">\n";

  // The runs of the four kinds, read one character at a time.
  HtmlTagEvents events;
  const long n = GetTextLength(GTL_DEFAULT);
  long runStart[4] = {-1, -1, -1, -1};
  std::vector<std::pair<long, long>> linkRuns;  // first and last character
  for (long i = 0; i < n; ++i) {
    SetSel(i, i + 1);
    CHARFORMAT2W format = {};
    format.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_LINK;
    GetSelectionCharFormat(format);
    bool endedBefore[4] = {};
    bool endedHere[4] = {};
    for (int kind = 0; kind < 4; ++kind) {
      const bool has = (format.dwEffects & kKindEffects[kind]) != 0;
      if (has && runStart[kind] < 0) runStart[kind] = i;
      if (!has && runStart[kind] >= 0) {
        events[runStart[kind]].push_back(kind * 2);
        if (kind == 3) linkRuns.emplace_back(runStart[kind], i - 1);
        endedBefore[kind] = true;
        runStart[kind] = -1;
      } else if (has && i == n - 1) {
        // A run reaching the last character ends there, also one of that
        // character alone.
        events[runStart[kind]].push_back(kind * 2);
        if (kind == 3) linkRuns.emplace_back(runStart[kind], n - 1);
        endedHere[kind] = true;
        runStart[kind] = -1;
      }
    }
    for (int kind : {2, 1, 0, 3}) {
      if (endedBefore[kind]) events[i - 1].push_back(kind * 2 + 1);
      if (endedHere[kind]) events[n - 1].push_back(kind * 2 + 1);
    }
  }

  std::map<int, std::wstring> urls;
  for (const auto& entry : m_hrefs) urls.emplace(entry.first, entry.second->url.GetData());
  // Links side by side make one run of the effect: each record's start
  // inside a run ends the link before it and opens its own.
  for (const auto& run : linkRuns) {
    for (auto it = m_hrefs.upper_bound(static_cast<int>(run.first));
         it != m_hrefs.end() && it->first <= run.second; ++it) {
      events[it->first - 1].push_back(kTagLinkClose);
      events[it->first].push_back(kTagLinkOpen);
    }
  }

  std::wstring pending;
  int previousLevel = -1;
  std::vector<HtmlOpenTag> open;
  std::vector<int> lists;
  long p = 0;
  const int lineCount = GetLineCount();
  for (int i = 0; i < lineCount; ++i) {
    pending += GetLine(i, kMaxLineChars).GetData();
    if (pending.empty() || pending.back() != L'\r') continue;
    pending.pop_back();
    const std::wstring text = std::move(pending);
    pending.clear();
    SetSel(p, p);
    PARAFORMAT2 paragraph = {};
    GetParaFormat(paragraph);
    const int numbering = paragraph.wNumbering;
    // A paragraph left of the margin (pasted rich text, a format set by
    // the program) is written at the margin, not with a negative count
    // of blanks.
    const int level = paragraph.dxStartIndent > 0 ? paragraph.dxStartIndent / kIndentStep : 0;

    std::wstring inner;
    SerializeHtmlLine(text, static_cast<int>(p), events, open, urls, inner);
    if (inner.empty()) inner = L"<br>";

    if (level > previousLevel) {
      lists.push_back(numbering);
      if (numbering == 1) out += Blanks(previousLevel) + L"<ul>\n";
      if (numbering == 2) out += Blanks(previousLevel) + L"<ol>\n";
    } else {
      int l = previousLevel;
      while (l > level) {
        --l;
        if (lists.empty()) continue;
        const int top = lists.back();
        lists.pop_back();
        if (top == 1) out += Blanks(l) + L"</ul>\n";
        if (top == 2) out += Blanks(l) + L"</ol>\n";
      }
    }
    out += Blanks(level);
    out += numbering == 1 || numbering == 2 ? L"<li>" + inner + L"</li>\n" : L"<p>" + inner + L"</p>\n";
    previousLevel = level;
    p += static_cast<long>(text.size()) + 1;
  }
  for (int counter = previousLevel - 1; !lists.empty(); --counter) {
    const int top = lists.back();
    lists.pop_back();
    const std::wstring indent = Blanks(counter);
    if (top == 1) out += indent + L"</ul>\n";
    if (top == 2) out += indent + L"</ol>\n";
  }
  out += L"</body>\n</html>";
  return CDuiString(out.c_str());
}

bool CHtmlRichEditUI::SaveToFile(LPCWSTR path) {
  if (path == nullptr) return false;
  const CDuiString html = SaveToHTML();
  const std::string utf8 = ToUtf8(std::wstring(html.GetData(), static_cast<size_t>(html.GetLength())));
  platform::UniqueKernelHandle file(::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                  FILE_ATTRIBUTE_ARCHIVE | FILE_FLAG_SEQUENTIAL_SCAN,
                                                  nullptr));
  if (!file) return false;
  DWORD written = 0;
  return utf8.empty() ||
         (::WriteFile(file.get(), utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr) &&
          written == utf8.size());
}

}  // namespace DuiLib
