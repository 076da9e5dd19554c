/*
 * Keeps a list of callbacks and calls them in list order until one returns false. The list owns
 * heap copies made with Copy(), so callers keep their own delegates, and removal finds an entry by
 * Equals rather than by address.
 */
#include "duilib/core/event_source.h"

namespace DuiLib {

CEventSource::~CEventSource() {
  for (int i = 0; i < m_aDelegates.GetSize(); ++i) delete static_cast<CDelegateBase*>(m_aDelegates[i]);
}

void CEventSource::operator+=(const CDelegateBase& d) {
  for (int i = 0; i < m_aDelegates.GetSize(); ++i) {
    auto* existing = static_cast<CDelegateBase*>(m_aDelegates[i]);
    // An equal delegate is already listed, so adding it twice still gives one call per event.
    if (existing != nullptr && existing->Equals(d)) return;
  }
  CDelegateBase* copy = d.Copy();
  // If the array cannot take the copy, nothing else owns it.
  if (!m_aDelegates.Add(copy)) delete copy;
}

void CEventSource::operator+=(FnType function) {
  (*this) += CDelegateStatic(function);
}

void CEventSource::operator-=(const CDelegateBase& d) {
  for (int i = 0; i < m_aDelegates.GetSize(); ++i) {
    auto* existing = static_cast<CDelegateBase*>(m_aDelegates[i]);
    if (existing != nullptr && existing->Equals(d)) {
      delete existing;
      m_aDelegates.Remove(i);
      return;
    }
  }
}

void CEventSource::operator-=(FnType function) {
  (*this) -= CDelegateStatic(function);
}

bool CEventSource::operator()(void* param) {
  for (int i = 0; i < m_aDelegates.GetSize(); ++i) {
    auto* delegate = static_cast<CDelegateBase*>(m_aDelegates[i]);
    if (delegate != nullptr && !(*delegate)(param)) return false;
  }
  // An empty list also gives true.
  return true;
}

}  // namespace DuiLib
