// Avatar file paths and the social network's profile-picture and share
// links. Pure text functions, apart from asking for the user's data folder;
// nothing touches the network. Every failure is the 0 result with the
// output left as it was.
#pragma once

#include <brm/export.h>
#include <brm/text/cstring.h>

#include <stdint.h>

enum KivoSnsType : int {
  kKivoSnsSocialNetwork = 0,  // the domain holds the social network's chat host
  kKivoSnsOther = 2,          // any other account with a "@"
  kKivoSnsNoDomain = 102,     // empty, or no "@"
};

namespace Brm {

// <data folder>\avatar_<md5 of the account id>_<type>; for type 0 the id is
// the part between the first "-" and the "@". `create` makes the data
// folder when missing.
BRM_API int KMGetVCardFileName(KivoSnsType type, const CStringT<wchar_t>& account, int create,
                               CStringT<wchar_t>& path);
// <data folder>\conf_avatar_<md5 of the account>_<type>.
BRM_API int KMGetConfLocalPicPath(KivoSnsType type, const CStringT<wchar_t>& account,
                                  CStringT<wchar_t>& path);
BRM_API KivoSnsType KMParseUserAccountType(const CStringT<wchar_t>& account);
// The profile id of a picture URL: the text between the picture host and
// the next "/". Only ids of letters, digits, ".", "_" and "-" are taken,
// since the id goes into other URLs.
BRM_API int KMParseUserFBIDFromPicUrl(const CStringT<wchar_t>& url, CStringT<wchar_t>& id);
// The large picture of a profile id (same characters as above).
BRM_API int KMGetUserBigPicUrl(const CStringT<wchar_t>& id, CStringT<wchar_t>& url);
// The URL with every "?type=large" removed.
BRM_API int KMGetSmallPicUrlFromBigPicUrl(const CStringT<wchar_t>& url, CStringT<wchar_t>& smallUrl);
// The share page for the meeting's join link, and for the application.
BRM_API int KMGetShareToJoinUrl(int64_t meetingNumber, CStringT<wchar_t>& url);
BRM_API int KMGetShareAppUrl(CStringT<wchar_t>& url);

}  // namespace Brm
