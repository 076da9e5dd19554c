/*
 * Turns the current user's SID into a security descriptor by way of its string form, and hands the
 * result over in an owning wrapper.
 */
#include "user_only_access.h"

#include <sddl.h>

#include <string>

#include <brm/app/system_info.h>

namespace Brm {

platform::UniqueLocalMemory<PSECURITY_DESCRIPTOR> UserOnlyDescriptor() {
  platform::UniqueLocalMemory<PSECURITY_DESCRIPTOR> descriptor;
  const CStringT<wchar_t>& sid = GetUserSID();
  if (sid.IsEmpty()) return descriptor;
  // One allow entry with generic-all rights: S-1-5-7 would give D:P(A;;GA;;;S-1-5-7).
  const std::wstring sddl = L"D:P(A;;GA;;;" + std::wstring(sid.c_str()) + L")";
  ::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, descriptor.put(),
                                                         nullptr);
  return descriptor;
}

}  // namespace Brm
