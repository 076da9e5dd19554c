// CAccIdTable: small object ids for a window's controls.
#include "duilib/accessibility/acc_id_table.h"

namespace DuiLib {

int32_t CAccIdTable::IdOf(const void* control) {
  if (control == nullptr) return 0;
  const auto found = m_ids.find(control);
  if (found != m_ids.end()) return found->second;
  // The next free id; after the top the ids wrap and skip those in use
  // (there are far more ids than a window can hold controls).
  while (m_controls.count(m_next) != 0) m_next = m_next == kLastId ? kFirstId : m_next + 1;
  const int32_t id = m_next;
  m_next = m_next == kLastId ? kFirstId : m_next + 1;
  m_ids.emplace(control, id);
  m_controls.emplace(id, control);
  return id;
}

const void* CAccIdTable::ControlOf(int32_t id) const {
  const auto found = m_controls.find(id);
  return found != m_controls.end() ? found->second : nullptr;
}

void CAccIdTable::Release(const void* control) {
  const auto found = m_ids.find(control);
  if (found == m_ids.end()) return;
  m_controls.erase(found->second);
  m_ids.erase(found);
}

}  // namespace DuiLib
