// The add-in's edge towards its callers that cannot take an exception: the
// host (COM methods, event sinks, ribbon callbacks) and the system's timer
// dispatch. An exception thrown by the add-in's own work (out of memory in a
// string or JSON value, a fault in a helper) must not unwind into them: a
// frame of another module cannot catch it and the process would end.
//
// Each such entry point runs its work through AtComEdge: whatever escapes is
// caught, logged with the entry point's name, and the caller gets E_FAIL (or,
// for work that answers nothing, nothing happens). State the work changed
// before it threw stays as it was left.
#pragma once

#include <windows.h>

#include <exception>
#include <type_traits>

namespace mailaddin {

// Logs at ERROR that `where` failed with an exception (`what`, may be null);
// never throws.
void LogEdgeFailure(const wchar_t* where, const char* what) noexcept;

template <typename Work>
auto AtComEdge(const wchar_t* where, Work&& work) noexcept -> decltype(work()) {
  using Result = decltype(work());
  static_assert(std::is_void_v<Result> || std::is_same_v<Result, HRESULT>,
                "edge work answers an HRESULT or nothing");
  try {
    return work();
  } catch (const std::exception& e) {
    LogEdgeFailure(where, e.what());
  } catch (...) {
    LogEdgeFailure(where, nullptr);
  }
  if constexpr (!std::is_void_v<Result>) return E_FAIL;
}

}  // namespace mailaddin
