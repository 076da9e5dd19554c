// The add-in keys under Software\Microsoft\Office\Outlook\Addins, as an
// installer writes them and as the host reads them at start-up.
#pragma once

#include <string>
#include <vector>

struct AddinKey {
  std::string progId;  // the key's name
  std::string friendlyName;
  std::string description;
  unsigned long loadBehavior = 0;
  std::string hive;  // "HKCU" or "HKLM"
};

// A ProgID fit to be a key name: 1 to 255 characters, no backslash, no
// control characters.
bool IsValidProgId(const std::string& progId);

// Writes the key with LoadBehavior, FriendlyName and Description, under
// HKEY_LOCAL_MACHINE when `machine`, else HKEY_CURRENT_USER. False with
// `error` set when the ProgID is not fit or the registry refuses.
bool WriteAddinKey(const AddinKey& key, bool machine, std::string* error);
bool DeleteAddinKey(const std::string& progId, bool machine, std::string* error);

// The keys of both hives, HKCU first; a ProgID in both counts once, as HKCU's.
std::vector<AddinKey> ReadAddinKeys();
