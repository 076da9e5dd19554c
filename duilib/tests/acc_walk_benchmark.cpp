// A screen reader's full walk over a window of 200 controls: the window's
// object through AccessibleObjectFromWindow, then every object's children
// (AccessibleChildren) with its name, role and state. The toolkit's window
// (labels, buttons, texts and progress bars in 20 rows) against a plain
// window of 200 native child controls walked the same way, in one run.
#include <windows.h>
#include <oleacc.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "controls_window_support.h"
#include "duilib/markup/dialog_builder.h"

namespace DuiLib {
namespace {

using controlstest::ManagedWindow;

// Both benchmarks time the same recursive reading: WalkWindow fetches a window's root object and
// Walk counts the objects below it. Each window is built before the timed loop, so the figures
// cover accessibility calls and not creation. The count goes out as the "objects" counter, and the
// toolkit run also fails when it differs from the total that kRows and kPerRow give. COM stays
// initialised until the window is gone.
constexpr int kRows = 20;
constexpr int kPerRow = 10;  // 200 controls
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The running index row * 10 + i picks the kind by its remainder modulo 4, so each kind comes 50
// times and the rows start differently: row 1 begins with index 10, remainder 2, a Text. Twenty
// rows of 30 and ten cells of 80 exactly fill the 800 by 600 window.
std::wstring TwoHundredControlLayout() {
  static const wchar_t* const kKinds[] = {
      L"<Label text=\"Label %\" width=\"80\"/>",
      L"<Button text=\"Button %\" width=\"80\"/>",
      L"<Text showhtml=\"true\" text=\"{a https://x.example/}Link %{/a}\" width=\"80\"/>",
      L"<Progress min=\"0\" max=\"100\" value=\"40\" tooltip=\"Progress %\" width=\"80\"/>",
  };
  std::wstring xml = L"<Window size=\"800,600\"><VerticalLayout>";
  for (int row = 0; row < kRows; ++row) {
    xml += L"<HorizontalLayout height=\"30\">";
    for (int i = 0; i < kPerRow; ++i) {
      std::wstring control = kKinds[(row * kPerRow + i) % 4];
      // Only the first '%' is replaced, and a template without one would make replace throw
      // std::out_of_range, so each kind needs exactly one.
      control.replace(control.find(L'%'), 1, std::to_wstring(row * kPerRow + i));
      xml += control;
    }
    xml += L"</HorizontalLayout>";
  }
  xml += L"</VerticalLayout></Window>";
  return xml;
}

// Reads name, role and state of `object` and walks its children; the
// number of objects met.
int Walk(IAccessible* object) {
  VARIANT self;
  ::VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  // A call may succeed and still leave the name null; SysFreeString accepts that.
  if (SUCCEEDED(object->get_accName(self, &name))) ::SysFreeString(name);
  VARIANT role;
  VARIANT state;
  ::VariantInit(&role);
  ::VariantInit(&state);
  // The results go unchecked: after a failed call the initialised VARIANT is still a defined value
  // to hand to DoNotOptimize.
  object->get_accRole(self, &role);
  object->get_accState(self, &state);
  benchmark::DoNotOptimize(role);
  benchmark::DoNotOptimize(state);

  // The object counts itself first, so it is still counted when its children cannot be read. A
  // toolkit row thus returns 1 + 10 = 11 and the root 1 + 20 * 11 = 221.
  int met = 1;
  LONG count = 0;
  if (FAILED(object->get_accChildCount(&count)) || count <= 0) return met;
  std::vector<VARIANT> children(static_cast<size_t>(count));
  LONG obtained = 0;
  if (FAILED(::AccessibleChildren(object, 0, count, children.data(), &obtained))) return met;
  // AccessibleChildren may deliver fewer entries than the child count promised, so the loop stops
  // at what was obtained.
  for (LONG i = 0; i < obtained; ++i) {
    VARIANT& child = children[static_cast<size_t>(i)];
    // QueryInterface adds a reference of its own, released after the recursion; the one held by
    // the VARIANT goes with VariantClear.
    if (child.vt == VT_DISPATCH && child.pdispVal != nullptr) {
      IAccessible* accessible = nullptr;
      if (SUCCEEDED(
              child.pdispVal->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&accessible)))) {
        met += Walk(accessible);
        accessible->Release();
      }
    } else if (child.vt == VT_I4) {
      // A simple child answered by its parent.
      BSTR childName = nullptr;
      if (SUCCEEDED(object->get_accName(child, &childName))) ::SysFreeString(childName);
      ++met;
    }
    ::VariantClear(&child);
  }
  return met;
}

int WalkWindow(HWND hwnd) {
  void* root = nullptr;
  // Zero stands for failure, since a walk that starts returns at least 1.
  if (FAILED(
          ::AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible), &root)))
    return 0;
  auto* object = static_cast<IAccessible*>(root);
  const int met = Walk(object);
  object->Release();
  return met;
}

void BM_ToolkitAccessibilityWalkOf200Controls(benchmark::State& state) {
  ::CoInitialize(nullptr);
  {
    // The inner block destroys the window, and the objects it holds, before CoUninitialize runs.
    ManagedWindow window(kWidth, kHeight);
    CDialogBuilder builder;
    const std::wstring xml = TwoHundredControlLayout();
    CControlUI* root = builder.Create(STRINGorID(xml.c_str()), nullptr, nullptr, &window.manager);
    window.manager.AttachDialog(root);
    ::ShowWindow(window.GetHWND(), SW_SHOWNOACTIVATE);
    ::UpdateWindow(window.GetHWND());
    int met = 0;
    for (auto _ : state) met = WalkWindow(window.GetHWND());
    // The root, its 20 rows and their 200 controls.
    state.counters["objects"] = met;
    if (met != 1 + kRows + kRows * kPerRow) state.SkipWithError("the walk did not meet every control");
  }
  ::CoUninitialize();
}
BENCHMARK(BM_ToolkitAccessibilityWalkOf200Controls)->Unit(benchmark::kMillisecond);

// WM_GETOBJECT also gets the default handling, so the system's standard accessible object answers
// for this window.
LRESULT CALLBACK PlainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// The library may call this function several times in a run. A repeated registration fails
// harmlessly, because the class from the first call still exists.
void BM_PlainWin32AccessibilityWalkOf200Controls(benchmark::State& state) {
  ::CoInitialize(nullptr);
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = PlainWindowProc;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"DuiBenchmarkPlainAccDialog";
  ::RegisterClassW(&windowClass);
  HWND dialog = ::CreateWindowExW(0, L"DuiBenchmarkPlainAccDialog", L"plain", WS_POPUP | WS_VISIBLE, 0, 0,
                                  kWidth, kHeight, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  static const wchar_t* const kClasses[] = {L"STATIC", L"BUTTON", L"STATIC", L"msctls_progress32"};
  // Control 57 is a BUTTON (57 % 4 = 1) at x = 7 * 80 = 560, y = 5 * 30 = 150, the same grid and
  // order of kinds as in the markup.
  for (int i = 0; i < kRows * kPerRow; ++i) {
    const std::wstring text = L"Control " + std::to_wstring(i);
    ::CreateWindowExW(0, kClasses[i % 4], text.c_str(), WS_CHILD | WS_VISIBLE, (i % kPerRow) * 80,
                      (i / kPerRow) * 30, 80, 30, dialog, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  }
  int met = 0;
  for (auto _ : state) met = WalkWindow(dialog);
  // This count is reported without a check, because the system's object for a child window brings
  // standard parts of its own.
  state.counters["objects"] = met;
  ::DestroyWindow(dialog);
  ::CoUninitialize();
}
BENCHMARK(BM_PlainWin32AccessibilityWalkOf200Controls)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace DuiLib
