// The toolkit's rich edit against a plain rich-edit window doing the same
// work in the same run, with 32,767 characters (the default limit) and with
// 256 KB of text: set the text, the first layout, a paint, typing at the
// end, and the scan for links.
#include <benchmark/benchmark.h>

#include <windows.h>
#include <richedit.h>

#include <memory>
#include <string>
#include <vector>

#include "controls_window_support.h"
#include "duilib/controls/rich_edit_ui.h"
#include "duilib/layouts/vertical_layout_ui.h"

namespace DuiLib {
namespace {

using controlstest::ManagedWindow;

constexpr int kWidth = 600;
constexpr int kHeight = 400;
constexpr int kTyped = 20;

// Text of `chars` characters: lines of words with a web link in each.
std::wstring SampleText(size_t chars) {
  static const std::wstring line = L"Dial in with the number below or open http://example.com/join now.\r";
  std::wstring text;
  text.reserve(chars);
  while (text.size() + line.size() <= chars) text += line;
  text.append(chars - text.size(), L'x');
  return text;
}

// The toolkit: a window whose root holds one rich edit, laid out at half
// the size. The first layout after the text was set moves both to the full
// size, which rewraps the text.
struct ToolkitEdit {
  ToolkitEdit() : window(kWidth, kHeight) {
    auto* root = new CVerticalLayoutUI();
    edit = new CRichEditUI();
    root->Add(edit);
    window.manager.AttachDialog(root);
    edit->SetLimitText(-1);
    edit->SetAutoURLDetect(true);
    ::ShowWindow(window.GetHWND(), SW_SHOWNOACTIVATE);
    // Laid out at half the width first, as the plain window is made.
    window.manager.GetRoot()->SetPos(RECT{0, 0, kWidth / 2, kHeight / 2}, true);
  }
  void SetText(const std::wstring& text) { edit->SetText(text.c_str()); }
  void Layout() { window.manager.GetRoot()->SetPos(RECT{0, 0, kWidth, kHeight}, true); }
  void Paint() {
    ::InvalidateRect(window.GetHWND(), nullptr, FALSE);
    ::UpdateWindow(window.GetHWND());
  }
  int ScanLinks() {
    std::vector<POINT> links;
    return edit->EnumAllLink(links);
  }
  void TypeAtEnd() {
    edit->SetFocus();
    edit->SetSel(-1, -1);
    for (int i = 0; i < kTyped; ++i) window.SendMessageW(WM_CHAR, L'a' + i, 1);
  }
  ManagedWindow window;
  CRichEditUI* edit;
};

// Plain Win32: a rich-edit child window, made at half the size.
struct PlainEdit {
  PlainEdit() {
    ::LoadLibraryW(L"msftedit.dll");
    parent = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr,
                               nullptr);
    edit = ::CreateWindowExW(0, MSFTEDIT_CLASS, L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | WS_VSCROLL, 0, 0,
                             kWidth / 2, kHeight / 2, parent, nullptr, nullptr, nullptr);
    ::SendMessageW(edit, EM_EXLIMITTEXT, 0, 0x7FFFFFFF);
    ::SendMessageW(edit, EM_AUTOURLDETECT, TRUE, 0);
    ::ShowWindow(parent, SW_SHOWNOACTIVATE);
  }
  ~PlainEdit() { ::DestroyWindow(parent); }
  void SetText(const std::wstring& text) {
    CHARRANGE all = {0, -1};
    ::SendMessageW(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
    ::SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  }
  void Layout() { ::MoveWindow(edit, 0, 0, kWidth, kHeight, FALSE); }
  void Paint() {
    ::InvalidateRect(edit, nullptr, FALSE);
    ::UpdateWindow(edit);
  }
  void TypeAtEnd() {
    ::SetFocus(edit);
    CHARRANGE end = {-1, -1};
    ::SendMessageW(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end));
    for (int i = 0; i < kTyped; ++i) ::SendMessageW(edit, WM_CHAR, L'a' + i, 1);
  }
  // The same character-by-character scan as the toolkit's, over the same
  // (at most 32,767) characters.
  int ScanLinks() {
    GETTEXTLENGTHEX request = {GTL_DEFAULT, 1200};
    long length =
        static_cast<long>(::SendMessageW(edit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&request), 0));
    if (length > 32767) length = 32767;
    int runs = 0;
    bool inLink = false;
    for (long i = 0; i <= length; ++i) {
      CHARRANGE one = {i, i + 1};
      ::SendMessageW(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&one));
      CHARFORMAT2W format = {};
      format.cbSize = sizeof(format);
      format.dwMask = CFM_LINK;
      ::SendMessageW(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
      const bool link = i < length && (format.dwEffects & CFE_LINK) != 0;
      if (link && !inLink) ++runs;
      inLink = link;
    }
    return runs;
  }
  HWND parent = nullptr;
  HWND edit = nullptr;
};

enum Phase { kSetText, kLayout, kPaint, kType, kLinks };

// Each iteration measures one phase on a new edit that went through the
// phases before it.
template <class Edit>
void Run(benchmark::State& state, Phase phase) {
  const std::wstring text = SampleText(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto edit = std::make_unique<Edit>();
    if (phase > kSetText) edit->SetText(text);
    if (phase > kLayout) edit->Layout();
    state.ResumeTiming();
    switch (phase) {
      case kSetText:
        edit->SetText(text);
        break;
      case kLayout:
        edit->Layout();
        break;
      case kPaint:
        edit->Paint();
        break;
      case kType:
        edit->TypeAtEnd();
        break;
      case kLinks:
        benchmark::DoNotOptimize(edit->ScanLinks());
        break;
    }
    state.PauseTiming();
    edit.reset();
    state.ResumeTiming();
  }
}

void BM_RichEditSetText(benchmark::State& state) {
  Run<ToolkitEdit>(state, kSetText);
}
void BM_PlainRichEditSetText(benchmark::State& state) {
  Run<PlainEdit>(state, kSetText);
}
void BM_RichEditFirstLayout(benchmark::State& state) {
  Run<ToolkitEdit>(state, kLayout);
}
void BM_PlainRichEditFirstLayout(benchmark::State& state) {
  Run<PlainEdit>(state, kLayout);
}
void BM_RichEditPaint(benchmark::State& state) {
  Run<ToolkitEdit>(state, kPaint);
}
void BM_PlainRichEditPaint(benchmark::State& state) {
  Run<PlainEdit>(state, kPaint);
}
void BM_RichEditTypeAtEnd(benchmark::State& state) {
  Run<ToolkitEdit>(state, kType);
}
void BM_PlainRichEditTypeAtEnd(benchmark::State& state) {
  Run<PlainEdit>(state, kType);
}
void BM_RichEditLinkScan(benchmark::State& state) {
  Run<ToolkitEdit>(state, kLinks);
}
void BM_PlainRichEditLinkScan(benchmark::State& state) {
  Run<PlainEdit>(state, kLinks);
}

#define RICH_EDIT_SIZES(name) \
  BENCHMARK(name)->Arg(32767)->Arg(256 * 1024)->Unit(benchmark::kMillisecond)->Iterations(3)

RICH_EDIT_SIZES(BM_RichEditSetText);
RICH_EDIT_SIZES(BM_PlainRichEditSetText);
RICH_EDIT_SIZES(BM_RichEditFirstLayout);
RICH_EDIT_SIZES(BM_PlainRichEditFirstLayout);
RICH_EDIT_SIZES(BM_RichEditPaint);
RICH_EDIT_SIZES(BM_PlainRichEditPaint);
RICH_EDIT_SIZES(BM_RichEditTypeAtEnd);
RICH_EDIT_SIZES(BM_PlainRichEditTypeAtEnd);
RICH_EDIT_SIZES(BM_RichEditLinkScan);
RICH_EDIT_SIZES(BM_PlainRichEditLinkScan);

}  // namespace
}  // namespace DuiLib
