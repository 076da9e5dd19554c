// Where the meeting client is installed: one answer for the install
// detection (CPluginImpHelper::HasKivoBinary and GetInstallPath) and for the
// check that a running process is the installed client (client_identity.h).
#pragma once

#include "bridge/product_path_helper.h"

// The folders that the client's uninstall entries name, each only when it
// holds the client's marker files: the user's entry, then the machine's (its
// 64-bit registry view, then its 32-bit one, where a 32-bit client on 64-bit
// Windows is registered). What a folder holds is still checked before it is
// started or believed (the executable check).
void AddUninstallEntryFolders(const CKivoProductPathHelper& helper, ProductList* list);

// Every folder where the client is installed: the uninstall entries'
// folders, then those that the scan of the install places accepts. False
// when the scan reported a failure; the list holds what was found.
bool FindClientInstallFolders(CKivoProductPathHelper& helper, ProductList* list);
