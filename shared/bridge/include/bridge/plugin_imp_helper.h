// The bridge's process-wide record behind every request to the meeting
// client: the request parameter list with its action code, the product-path
// helper of the install detection, and the operations that find, version and
// start the client.
//
// One instance per process (`CPluginImpHelper::Instance`), used on the
// thread that owns the deliverable's windows; no locks.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "bridge/client_version.h"
#include "bridge/plugin_param_list.h"
#include "bridge/product_path_helper.h"
#include "brm/text/cstring.h"

// Decides whether the client executable found by the install detection may
// be started. `lockedFile` is open on `path` without write or delete sharing
// and stays open until the program has been started.
using ClientExecutableVerifier = bool (*)(const wchar_t* path, HANDLE lockedFile);

// The default verifier: a trusted Authenticode signature of the meeting
// client's publisher.
bool VerifyClientExecutableSignature(const wchar_t* path, HANDLE lockedFile);

class CPluginImpHelper {
 public:
  static CPluginImpHelper& Instance();

  // LaunchPTApp results.
  enum LaunchResult : int {
    kLaunchStarted = 0,
    kLaunchFailed = 1,
    kLaunchNotFound = 2,
    kLaunchUntrusted = 7
  };

  // Parameter list. False (logged) when the pair was refused: a null name, a
  // name over 127 or a value over 2047 characters.
  bool SetRequestParam(const char* name, const char* value);
  const char* GetRequestParam(const char* name) const;
  // Empties the list and the action code; every request begins with it.
  void ResetRequestState();
  bool HasNoConferenceId() const;
  int ActionCode() const { return action_; }
  const PluginParamList& Params() const { return params_; }

  // Sends the command line of the current list to the client's host window
  // as the kind of the action code: 0 when the client answered 0, 8 when it
  // did not take it in time (it may still handle it), else 999.
  int SendCommandLine();

  // Whether the client is installed: its host window exists, a folder that
  // an uninstall entry (the user's or the machine's) names holds it, or the
  // folder scan finds an installation (install_folders.h).
  bool HasKivoBinary();

  // The client's install folder into `buffer` (1024 bytes): the first of
  // its install folders in the order of precedence (FindInstallFolders).
  bool GetInstallPath(char* buffer);

  // Folder of the program that owns `window`; empty when it cannot be had.
  Brm::CStringT<wchar_t> GetKivoPathByWindow(HWND window);

  // The product version of `file`; the outputs stay as they were when it
  // cannot be read.
  void GetFileVersion(const char* file, ClientVersion* version);

  // Starts the client's executable with the launch URL of the current list
  // from the first of its install folders, in the order of precedence, where
  // it passes the verifier and the started process runs the checked file
  // (checked_start.h). A folder that fails is passed over (logged); when
  // none starts, the result is the first folder's.
  int LaunchPTApp();

  // Seam: the check of the client executable, before it is started and
  // before a running process is taken for the client (client_identity.h);
  // null restores the signature check. Remembered verdicts are forgotten.
  // Returns the previous check.
  static ClientExecutableVerifier SetExecutableVerifier(ClientExecutableVerifier verifier);
  static bool VerifyExecutable(const wchar_t* path, HANDLE lockedFile);

 private:
  CPluginImpHelper();
  ~CPluginImpHelper();
  CKivoProductPathHelper& PathHelper();
  // The folders that hold the client's marker files, in the order of
  // precedence: the running client's folder, the uninstall entries' (the
  // user's, then the machine's), then the scan's finds. `named` tells
  // whether the first came from the running client or an entry.
  void FindInstallFolders(ProductList* folders, bool* named);
  // One start of the client from `folder`; an empty `url` starts it bare.
  int LaunchFrom(const std::string& folder, const std::string& url, const std::string& shownUrl);
  void ReleaseScratchFile();

  // A fresh empty temporary file, made at construction; the file and its
  // name go with the first request, or at the latest with the process.
  std::string scratchName_;
  std::unique_ptr<CKivoProductPathHelper> paths_;
  int action_ = 0;
  PluginParamList params_;
};
