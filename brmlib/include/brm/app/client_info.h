// Versions, folders and the start of the meeting client: the version texts
// the client reports (its own and the two plug-ins', which the application
// context's "CorvanthisChat" values "fake.version", "OutlookPlugin.version"
// and "LyncPlugin.version" replace), a comparison of dotted version texts,
// the per-user logs and reports folders, and the start of
// "parlantenmeeting.exe" from the running program's folder.
#pragma once

#include <brm/export.h>
#include <brm/text/cstring.h>

namespace Brm {

// The built-in version, or "fake.version" when the application context has
// it at the first call; the first answer is kept for the process.
BRM_API void GetCurrentVersion(CStringT<char>& version);
// Always the built-in version.
BRM_API CStringT<char> GetDisplayVersion();
// 1 when version is newer than base (the current version when base is
// empty) by its first four dotted numbers. Equal versions, and a text of
// fewer than four parts on either side, give 0.
BRM_API int IsNewerVersion(const CStringT<char>& version, const CStringT<char>& base);
// The product folder (created) followed by "\logs\" or "\reports\", created
// when `create` is non-zero. The empty text when the user's application
// data folder is unknown: the path would name the drive's root.
BRM_API void GetLogFullPath(CStringT<wchar_t>& path, int create);
BRM_API void GetReportFullPath(CStringT<wchar_t>& path, int create);
// Start "parlantenmeeting.exe" beside the running program with the command
// line "parlantenmeeting.exe <parameters>" (the assistant:
// "kAssistant.exe <parameters>"); 1 when it started. Nothing starts for
// empty parameters.
BRM_API int CreateKivoAssistantProcess(const CStringT<wchar_t>& parameters, unsigned int& processId);
BRM_API int CreateKivoProcessWithParameters(const CStringT<wchar_t>& parameters);
BRM_API int CreateKivoProcessWithParameters2(const CStringT<wchar_t>& parameters, unsigned long& processId);
// "3.6.0.0", or the context's value; read anew on every call.
BRM_API void GetCurrentOutlookPluginVersion(CStringT<char>& version);
BRM_API void GetCurrentLyncPluginVersion(CStringT<char>& version);

}  // namespace Brm
