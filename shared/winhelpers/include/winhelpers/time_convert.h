// Conversions between the time forms of the mail client's object model and
// of the meeting client: OLE automation dates (days since 30 December 1899,
// the time of day as fraction), SYSTEMTIME, FILETIME (100 ns units since
// 1601) and Unix seconds (since 1970, UTC).
//
// A function that takes pointers does nothing when one of them is null.
#pragma once

#include <windows.h>

#include "brm/text/cstring.h"

void FileTimeToUInt64(const FILETIME* time, ULONGLONG* value);
void UInt64ToFileTime(ULONGLONG value, FILETIME* time);

// A SYSTEMTIME that SystemTimeToFileTime rejects counts as FILETIME 0, which
// gives -11644473600. Division truncates toward zero.
void SystemTimeToUnixTime(const SYSTEMTIME* time, LONGLONG* seconds);
void UnixTimeToSystemTime(LONGLONG seconds, SYSTEMTIME* time);
void VariantDateToUnixTime(DATE date, LONGLONG* seconds);
void UnixTimeToVariantDate(LONGLONG seconds, DATE* date);
void FileTimeToVariantDate(const FILETIME* time, DATE* date);

// The current UTC time in whole seconds.
void GetUtcNowUnixTime(LONGLONG* seconds);

// (high * 2^32 + low) + days whole days.
ULONGLONG FileTimeAddDays(DWORD low, DWORD high, int days);

// Seconds from b to a (a - b).
void VariantDateDiffSeconds(DATE a, DATE b, LONGLONG* seconds);

// Decimal text, with a minus sign when negative.
void Int64ToWString(LONGLONG value, Brm::CStringT<wchar_t>& text);

// Turns a local OLE date into UTC in place and returns it: adds Bias, plus
// DaylightBias when the date lies in daylight time, as a fraction of a day.
// A null zone means the current one. Returns 0 for a null date.
DATE LocalVariantDateToUtc(DATE* date, const TIME_ZONE_INFORMATION* zone);

// 1 when the local OLE `date` lies in the zone's daylight period, its
// transition moments compared in the zone's local clock time (strictly after
// the start, strictly before the end); where daylight time spans the new
// year (the southern hemisphere), outside them. Rules with a year (absolute
// dates) hold for that year only. 0 for no zone or a zone without daylight
// saving time.
int IsDaylightSavingTime(DATE date, const TIME_ZONE_INFORMATION* zone);
