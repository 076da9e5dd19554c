// CAccIdTable: the object ids by which one window's accessibility events and
// its WM_GETOBJECT answers name that window's controls.
//
// A control's address cannot serve as the id: an object id is 32 bits, so a
// 64-bit address is cut and a screen reader could not find the control an
// event names. The table hands out small positive ids instead, one per
// control, from kFirstId up; an id is forgotten when its control goes and is
// not handed out again until the ids have wrapped around, so that a stale id
// a screen reader still holds does not name some other control. The table
// never reads through the pointers it keeps.
#pragma once

#include <cstdint>
#include <unordered_map>

namespace DuiLib {

class CAccIdTable {
 public:
  // Above the system's object ids (which are 0 and negative) and the range
  // a window may keep for its own; the top is the largest positive id.
  static constexpr int32_t kFirstId = 0x10000;
  static constexpr int32_t kLastId = 0x7FFFFFFF;

  // The id of `control`, handed out on first use; 0 for null.
  int32_t IdOf(const void* control);
  // The control that holds `id`, or null.
  const void* ControlOf(int32_t id) const;
  // Forgets the control's id; nothing when it has none.
  void Release(const void* control);
  size_t GetSize() const { return m_ids.size(); }

 private:
  std::unordered_map<const void*, int32_t> m_ids;
  std::unordered_map<int32_t, const void*> m_controls;
  int32_t m_next = kFirstId;
};

}  // namespace DuiLib
