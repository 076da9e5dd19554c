/*
 * Walks a window's MSAA tree and returns what it finds as one flat list, each element directly
 * before its own descendants. AccElements gets the window's client object, and Collect recurses
 * from there, appending to a single vector. The client object itself is not in the list.
 */
#include "test_support/acc_elements.h"

#include <cstddef>

namespace test_support {

namespace {

// Direct children are at depth 0 and depth 16 is still read, so 17 levels at most; this ends the
// walk if a tree loops.
constexpr int kMaxDepth = 16;

std::string Utf8(const wchar_t* text) {
  // The size counts the closing null, because the length passed is -1: 1 means empty text, 0 a
  // failed conversion.
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return std::string();
  std::string out(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  out.pop_back();
  return out;
}

void Collect(IAccessible* parent, int depth, std::vector<AccElement>* out) {
  LONG count = 0;
  if (depth > kMaxDepth || FAILED(parent->get_accChildCount(&count)) || count <= 0) return;
  std::vector<VARIANT> children(static_cast<std::size_t>(count));
  LONG got = 0;
  if (FAILED(::AccessibleChildren(parent, 0, count, children.data(), &got))) return;
  for (LONG i = 0; i < got; ++i) {
    VARIANT& child = children[static_cast<std::size_t>(i)];
    AccElement element;
    if (child.vt == VT_DISPATCH && child.pdispVal != nullptr)
      child.pdispVal->QueryInterface(IID_PPV_ARGS(&element.object));
    ::VariantClear(&child);
    // Children given only as a number have no object of their own and are left out.
    if (!element.object) continue;
    VARIANT role;
    ::VariantInit(&role);
    if (SUCCEEDED(element.object->get_accRole(AccSelf(), &role)) && role.vt == VT_I4)
      element.role = role.lVal;
    ::VariantClear(&role);
    element.state = AccStateOf(element.object.Get());
    // Skipping here also leaves out everything below an invisible element.
    if ((element.state & STATE_SYSTEM_INVISIBLE) != 0) continue;
    BSTR name = nullptr;
    if (SUCCEEDED(element.object->get_accName(AccSelf(), &name)) && name != nullptr)
      element.name = Utf8(name);
    ::SysFreeString(name);
    IAccessible* inner = element.object.Get();
    out->push_back(element);
    Collect(inner, depth + 1, out);
  }
}

}  // namespace

VARIANT AccSelf() {
  VARIANT self;
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  return self;
}

LONG AccStateOf(IAccessible* object) {
  VARIANT state;
  ::VariantInit(&state);
  LONG value = 0;
  // An unreadable state stays 0, so Collect treats that element as visible.
  if (SUCCEEDED(object->get_accState(AccSelf(), &state)) && state.vt == VT_I4) value = state.lVal;
  ::VariantClear(&state);
  return value;
}

std::vector<AccElement> AccElements(HWND window) {
  std::vector<AccElement> elements;
  Microsoft::WRL::ComPtr<IAccessible> client;
  if (SUCCEEDED(
          ::AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_PPV_ARGS(&client))) &&
      client)
    Collect(client.Get(), 0, &elements);
  return elements;
}

}  // namespace test_support
