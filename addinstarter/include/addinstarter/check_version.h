// Whether an update package waits for a product, and removing stale ones.
//
// A party outside the system places the package (a Windows Installer file)
// and "version.json" ({"version": "...", "installer": "name.msi"}) into the
// product's update folder under the roaming application-data folder. The
// launcher never downloads anything. Every failure (no file, bad JSON, no
// registration) reads as "no update waits"; nothing is reported.
//
// The package name comes from a user-writable file while the update runs as
// administrator: only names that IsSafeInstallerName accepts are deleted or
// installed, and only inside the update folder.
#pragma once

#include <string>

#include "addinstarter/update_version.h"

namespace addinstarter {

class CCheckVersion {
 public:
  virtual ~CCheckVersion() = default;

  // The product's update folder, created when missing; empty when it cannot
  // be had.
  virtual std::wstring GetUpdateFolder() = 0;
  // The installed version as "major.minor.build"; empty when the product is
  // not registered, "0.0.0" when its file has no version resource.
  virtual std::wstring GetInstalledVersion() = 0;
  virtual bool IsInstalled() = 0;

  // The waiting package's version text, or empty: no "version.json", bad
  // JSON, not newer (then both files are removed), or no usable package
  // (then both stay).
  std::wstring GetNewVersion();
  bool HasNewVersion() { return !GetNewVersion().empty(); }

  // "installer" of "version.json" when it is a string and a safe name;
  // empty otherwise.
  std::wstring GetInstallerName();
  // The update folder and the installer's name joined; empty without a safe
  // name or folder.
  std::wstring GetInstallerPath();
  // "version.json" names an installer, but not one GetInstallerPath takes.
  bool IsInstallerNameRefused();

  // Deletes the package and "version.json". A package name that is present
  // but not safe deletes nothing at all.
  void RemoveUpdateFiles();
};

// The Outlook add-in (product kind 0): "CheckForUpdate" in the per-user
// product folder; the installed version from the add-in's registered
// in-process server, read from the user's and the machine's class keys in
// both registry views (the highest version found counts), so that a view or
// hive mismatch never reads as "not installed".
class COutlookPluginCheckVersion : public CCheckVersion {
 public:
  std::wstring GetUpdateFolder() override;
  std::wstring GetInstalledVersion() override;
  bool IsInstalled() override;
};

// The Lync plug-in (product kind 2): the folder "CheckForUpdate" of
// "Parlanten Meeting Lync Plugin" under the roaming application-data
// folder; the installed
// version from Lync's session-manager registration of the plug-in.
class CLyncPluginCheckVersion : public CCheckVersion {
 public:
  std::wstring GetUpdateFolder() override;
  std::wstring GetInstalledVersion() override;
  bool IsInstalled() override;
};

// The product version of `path` (the version resource's product version,
// fourth word dropped); 0.0.0 when the file has none.
VersionTriple GetFileProductVersion(const std::wstring& path);

}  // namespace addinstarter
