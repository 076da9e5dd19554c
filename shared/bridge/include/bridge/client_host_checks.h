// Facts about this machine that the launcher asks before it installs or
// updates: its download folder, the system version, and whether the 2008
// C++ run-time library is present.
#pragma once

// The application-data folder + "\Parlanten Meeting\LDownload", created level
// by level, into `buffer` (1024 bytes). False for a null buffer or when the
// special folder is not available.
bool GetDownloadFolder(char* buffer);

// supported: NT 5 or later; version5x / version60: the system's version is
// 5.x / 6.0; x64: the native processor is x64. False when the version cannot
// be read.
bool QueryOsFlags(bool* supported, bool* version5x, bool* version60, bool* x64);
bool GetOsVersion(unsigned long* platform, unsigned long* major, unsigned long* minor);
bool IsPreVistaOs();

// Any of the machine-wide uninstall keys of the four 2008 run-time packages.
bool IsVcRuntimeInstalled();
// Windows folder + "\winsxs\x86_microsoft.vc90.crt_*" matches something.
bool HasVcRuntimeInWinSxs();
