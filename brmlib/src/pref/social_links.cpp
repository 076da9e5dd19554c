/*
 * Builds and takes apart the strings used for social accounts: local avatar paths, picture URLs
 * and share links. The path functions join the product data folder with a name hashed from the
 * account, and the picture functions go from id to URL and back under one rule for ids. Functions
 * that return int give 1 on success, or 0 with the output untouched.
 */
#include <brm/files/file_name.h>
#include <brm/pref/social_links.h>
#include <brm/text/md5.h>

#include <stdio.h>

#include <string>

namespace Brm {

namespace {

// The social network's endpoints and the meeting service's address
// (percent-encoded, as it goes into the share link's query).
const wchar_t kPictureBaseUrl[] = L"https://graph.sns.example/";
// Starts after the scheme, so that http and https URLs both match.
const wchar_t kPictureMarker[] = L"://graph.sns.example/";
const wchar_t kChatHost[] = L"chat.sns.example";
const wchar_t kShareEndpoint[] = L"https://www.sns.example/share?u=";
const wchar_t kServiceAddress[] = L"https%3A%2F%2Fmeeting.parlanten.com";

// Letters, digits, ".", "_" and "-": nothing that could end the path or
// start a query, fragment, user part or escape in the URL it goes into.
bool IsPlainId(const std::wstring& id) {
  if (id.empty()) return false;
  for (wchar_t c : id) {
    const bool plain = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
                       c == L'.' || c == L'_' || c == L'-';
    if (!plain) return false;
  }
  return true;
}

bool DataFolder(int create, CStringT<wchar_t>& folder) {
  CFileName name;
  name.GetSpecialDirectory(CFileName::PRODUCT_DATA, create);
  if (name.IsEmpty()) return false;
  folder = name;
  return true;
}

// Hashing gives a name of fixed form whatever characters the id has, so none of them can act as a
// path separator. The type at the end keeps equal ids of different networks apart.
std::wstring AvatarName(const wchar_t* prefix, const std::wstring& id, KivoSnsType type) {
  const CStringT<wchar_t> digest = KMMD5Hex(CStringT<wchar_t>(id.c_str(), id.size()));
  return std::wstring(prefix) + digest.c_str() + L"_" + std::to_wstring(static_cast<int>(type));
}

}  // namespace

int KMGetVCardFileName(KivoSnsType type, const CStringT<wchar_t>& account, int create,
                       CStringT<wchar_t>& path) {
  if (account.IsEmpty()) return 0;
  CStringT<wchar_t> folder;
  if (!DataFolder(create, folder)) return 0;
  std::wstring id(account.c_str(), account.GetLength());
  if (type == kKivoSnsSocialNetwork) {
    const size_t dash = id.find(L'-');
    const size_t at = id.find(L'@');
    if (dash != std::wstring::npos && at != std::wstring::npos)
      id = at < dash ? id.substr(dash + 1) : id.substr(dash + 1, at - dash - 1);
  }
  std::wstring result(folder.c_str(), folder.GetLength());
  result += L"\\" + AvatarName(L"avatar_", id, type);
  path = result.c_str();
  return 1;
}

// Hashes the account whole, without the cut that KMGetVCardFileName() makes, and passes 0 for
// create. The different prefix keeps the two kinds of picture from sharing a file.
int KMGetConfLocalPicPath(KivoSnsType type, const CStringT<wchar_t>& account, CStringT<wchar_t>& path) {
  if (account.IsEmpty()) return 0;
  CStringT<wchar_t> folder;
  if (!DataFolder(0, folder)) return 0;
  std::wstring result(folder.c_str(), folder.GetLength());
  result += L"\\" + AvatarName(L"conf_avatar_", std::wstring(account.c_str(), account.GetLength()), type);
  path = result.c_str();
  return 1;
}

// Text without an at sign has no domain; "a@" has an empty one and counts as other.
KivoSnsType KMParseUserAccountType(const CStringT<wchar_t>& account) {
  const std::wstring text(account.c_str(), account.GetLength());
  const size_t at = text.find(L'@');
  if (text.empty() || at == std::wstring::npos) return kKivoSnsNoDomain;
  const std::wstring domain = text.substr(at + 1);
  if (domain.empty()) return kKivoSnsOther;
  return domain.find(kChatHost) != std::wstring::npos ? kKivoSnsSocialNetwork : kKivoSnsOther;
}

int KMParseUserFBIDFromPicUrl(const CStringT<wchar_t>& url, CStringT<wchar_t>& id) {
  const std::wstring text(url.c_str(), url.GetLength());
  if (text.empty()) return 0;
  const size_t marker = text.find(kPictureMarker);
  if (marker == std::wstring::npos) return 0;
  const size_t begin = marker + wcslen(kPictureMarker);
  // The id has at least one character.
  const size_t slash = begin < text.size() ? text.find(L'/', begin + 1) : std::wstring::npos;
  if (slash == std::wstring::npos) return 0;
  const std::wstring found = text.substr(begin, slash - begin);
  if (!IsPlainId(found)) return 0;
  id = found.c_str();
  return 1;
}

// KMParseUserFBIDFromPicUrl() gets the same id back from this URL, since a plain id holds no
// slash.
int KMGetUserBigPicUrl(const CStringT<wchar_t>& id, CStringT<wchar_t>& url) {
  const std::wstring text(id.c_str(), id.GetLength());
  if (!IsPlainId(text)) return 0;
  url = (std::wstring(kPictureBaseUrl) + text + L"/picture?type=large").c_str();
  return 1;
}

// A URL without the size query is copied as it is and still returns 1.
int KMGetSmallPicUrlFromBigPicUrl(const CStringT<wchar_t>& url, CStringT<wchar_t>& smallUrl) {
  if (url.IsEmpty()) return 0;
  CStringT<wchar_t> result(url);
  result.Replace(L"?type=large", L"");
  smallUrl = result;
  return 1;
}

// %2Fj%2F is "/j/" percent-encoded, because the whole join address is one query value: 123 ends
// the link with %2Fj%2F123.
int KMGetShareToJoinUrl(int64_t meetingNumber, CStringT<wchar_t>& url) {
  url =
      (std::wstring(kShareEndpoint) + kServiceAddress + L"%2Fj%2F" + std::to_wstring(meetingNumber)).c_str();
  return 1;
}

int KMGetShareAppUrl(CStringT<wchar_t>& url) {
  url = (std::wstring(kShareEndpoint) + kServiceAddress).c_str();
  return 1;
}

}  // namespace Brm
