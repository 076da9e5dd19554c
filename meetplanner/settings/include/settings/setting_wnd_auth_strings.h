// The resource module's string ids of the settings window's authentication,
// recording and dial-in country texts, and of the sign-in domain editor.
#pragma once

#include <windows.h>

namespace setting_wnd_string {

constexpr UINT kAutoRecordCloudOnly = 127;
constexpr UINT kAutoRecordLocalOnly = 128;
constexpr UINT kCountryOne = 148;     // %s
constexpr UINT kCountryTwo = 149;     // %s, %s
constexpr UINT kCountryMore = 150;    // %s, %d (the others)
constexpr UINT kDomainEdit = 248;     // the link of a short domain list
constexpr UINT kDomainsEdit = 249;    // ... of a long one, %d domains
constexpr UINT kDomainTitle = 250;    // the domain editor's title
constexpr UINT kAuthWithdrawn = 255;  // %s, the option's name
constexpr UINT kDomainsView = 260;    // the link of a long locked list, %d domains

}  // namespace setting_wnd_string
