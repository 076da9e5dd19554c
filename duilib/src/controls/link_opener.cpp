// The link opener: a scheme check in front of the shell's launch.
#include "duilib/controls/link_opener.h"

#include <shellapi.h>

#include <cwchar>
#include <cwctype>
#include <initializer_list>

#include "duilib/window/window_helpers.h"

namespace DuiLib {
namespace {

bool LaunchInBrowser(LPCWSTR url) {
  const HINSTANCE result = ::ShellExecuteW(nullptr, L"open", url, nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

LinkLaunchFunction g_launch = &LaunchInBrowser;

// The length of the "http://" or "https://" prefix, 0 for any other start.
size_t WebSchemeLength(LPCWSTR url) {
  for (LPCWSTR scheme : {L"http://", L"https://"}) {
    const size_t length = wcslen(scheme);
    if (_wcsnicmp(url, scheme, length) == 0) return length;
  }
  return 0;
}

// What kind of target a refused link names, for the log.
LPCWSTR RefusedKind(LPCWSTR url) {
  if (url == nullptr || *url == L'\0') return L"empty";
  if ((url[0] == L'\\' && url[1] == L'\\') || (url[0] == L'/' && url[1] == L'/')) return L"UNC path";
  if (std::iswalpha(static_cast<wint_t>(url[0])) && url[1] == L':') return L"program or file path";
  if (WebSchemeLength(url) != 0) return L"malformed web link";
  if (wcschr(url, L':') != nullptr) return L"other scheme";
  return L"relative path";
}

}  // namespace

bool IsOpenableWebLink(LPCWSTR url) {
  if (url == nullptr) return false;
  const size_t prefix = WebSchemeLength(url);
  if (prefix == 0) return false;
  const wchar_t first = url[prefix];
  // A host must follow: "http:///x" and "http://\\server" name no web host.
  if (first == L'\0' || first == L'/' || first == L'\\' || first == L'?' || first == L'#') return false;
  for (LPCWSTR at = url; *at != L'\0'; ++at) {
    if (*at <= L' ' || *at == 0x7F || std::iswspace(static_cast<wint_t>(*at))) return false;
  }
  return true;
}

bool OpenWebLink(LPCWSTR url) {
  if (!IsOpenableWebLink(url)) {
    DUI__Trace(L"link refused: %s", RefusedKind(url));
    return false;
  }
  return g_launch(url);
}

LinkLaunchFunction SetLinkLaunchFunction(LinkLaunchFunction function) {
  const LinkLaunchFunction previous = g_launch;
  g_launch = function != nullptr ? function : &LaunchInBrowser;
  return previous;
}

}  // namespace DuiLib
