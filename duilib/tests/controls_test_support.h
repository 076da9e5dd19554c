// Controls for the control, container and layout tests: one that counts
// its live instances, one of a fixed size, and a container whose memory is
// poisoned (not reused) when it is deleted, so that a later call through a
// stale pointer crashes the test instead of passing by luck.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "duilib/controls/control_ui.h"
#include "duilib/layouts/container_ui.h"

namespace DuiLib::controlstest {

class CountedControl : public CControlUI {
 public:
  static inline int live = 0;
  bool keepAlive = false;
  CountedControl() { ++live; }
  ~CountedControl() override { --live; }
  bool DoNotAutoDestroyMe() override { return keepAlive; }
};

class FixedControl : public CControlUI {
 public:
  FixedControl(int width, int height) {
    SetFixedWidth(width, true);
    SetFixedHeight(height, true);
  }
};

// Deleted objects keep their memory, filled with 0xDD.
template <class Base>
class Poisoned : public Base {
 public:
  static void* operator new(size_t size) {
    void* memory = std::malloc(size + sizeof(size_t));
    if (memory == nullptr) throw std::bad_alloc();
    *static_cast<size_t*>(memory) = size;
    return static_cast<size_t*>(memory) + 1;
  }
  static void operator delete(void* object) {
    if (object == nullptr) return;
    size_t size = *(static_cast<size_t*>(object) - 1);
    std::memset(object, 0xDD, size);  // leaked on purpose: never reused
  }
};

using PoisonedContainer = Poisoned<CContainerUI>;
using PoisonedControl = Poisoned<CControlUI>;

inline CControlUI* CALLBACK FindAny(CControlUI* control, LPVOID) {
  return control;
}

}  // namespace DuiLib::controlstest
