// A window's controls as a screen reader meets them: the visible elements
// of its accessibility tree, in tree order, with the objects to act on.
#pragma once

#include <windows.h>

#include <oleacc.h>
#include <wrl/client.h>

#include <string>
#include <vector>

namespace test_support {

struct AccElement {
  LONG role = 0;
  LONG state = 0;
  std::string name;  // UTF-8
  Microsoft::WRL::ComPtr<IAccessible> object;
};

// The visible elements of `window`'s client area (an invisible element
// hides its children too), at most 16 levels deep; the window may belong to
// another process. Empty when the window answers no accessibility.
std::vector<AccElement> AccElements(HWND window);

// CHILDID_SELF as the VARIANT that IAccessible's calls take.
VARIANT AccSelf();

// The current state bits of `object`; 0 when it cannot tell.
LONG AccStateOf(IAccessible* object);

}  // namespace test_support
