/*
 * Gathers the client's install folders in a ProductList, going through the uninstall entries
 * before CheckKivoProductInfo makes its own search.
 */
#include "bridge/install_folders.h"

#include <string>

#include "bridge/client_requests.h"

void AddUninstallEntryFolders(const CKivoProductPathHelper& helper, ProductList* list) {
  char location[1024] = {};
  if (ReadInstallLocation(location)) CheckProductFolder(location, "", helper, list);
  for (const std::string& machineLocation : ReadMachineInstallLocations())
    CheckProductFolder(machineLocation.c_str(), "", helper, list);
}

bool FindClientInstallFolders(CKivoProductPathHelper& helper, ProductList* list) {
  AddUninstallEntryFolders(helper, list);
  // The result is that of CheckKivoProductInfo alone, so the list may hold uninstall-entry folders
  // even when this returns false.
  return CheckKivoProductInfo(helper, list) != 0;
}
