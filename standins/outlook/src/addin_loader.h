// Loads the COM add-ins as the host does and shuts them down again.
//
// Start-up, for every add-in key with LoadBehavior 3: the connect object is
// created by its ProgID (CoCreateInstance, CLSCTX_INPROC_SERVER, so the
// module's own COM registration picks the DLL), asked for IDTExtensibility2
// and connected (OnConnection with ext_cm_Startup); it is asked for
// IRibbonExtensibility and its explorer ribbon; then every connected add-in
// gets OnAddInsUpdate and OnStartupComplete. Shut-down: OnBeginShutdown for
// each, then OnDisconnection(ext_dm_HostShutdown) and the release. The user
// can unload the connected add-ins (OnDisconnection(ext_dm_UserClosed) and
// the release) and load them again while the host runs: a new connect
// object each, connected with ext_cm_AfterStartup, then OnAddInsUpdate (no
// OnStartupComplete: the host's start-up is over).
//
// Each call and its HRESULT goes into the add-in's record. Start-up time
// (everything the add-in does in the host's start-up calls: create,
// OnConnection, the explorer ribbon's GetCustomUI, OnAddInsUpdate and
// OnStartupComplete) and shut-down time are measured; an add-in slower than
// the limit (1000 ms unless set) to start is reported as disabled.
// An add-in that cannot be created or connected is reported as failed and
// the host goes on without it.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <memory>
#include <string>
#include <vector>

#include "host_state.h"
#include "office/addin_interfaces.h"

class CHost;
class CRibbonHost;

// Start-up slower than this disables the add-in, unless the host is given
// another limit.
constexpr double kStartupLimitMs = 1000;

class CAddinLoader {
 public:
  CAddinLoader(CHost* host, CRibbonHost* ribbons);
  ~CAddinLoader();

  void Startup();
  // Asks each connected add-in once for the ribbon `ribbonId` (the
  // appointment ribbon comes with the first appointment inspector).
  void AskRibbon(const std::string& ribbonId);
  void Shutdown();
  // The user unloads every connected add-in; true when there was one.
  bool Unload();
  // The user loads again every add-in unloaded before; true when there was
  // one.
  bool Reload();
  void SetStartupLimitMs(double ms) { startupLimitMs_ = ms; }

 private:
  struct Loaded;
  void Connect(Loaded& addin, office::ext_ConnectMode mode);
  // OnDisconnection(mode) and the release of a connected add-in.
  void Disconnect(Loaded& addin, office::ext_DisconnectMode mode);
  double ElapsedMs(LARGE_INTEGER since) const;

  CHost* host_;  // not owned
  CRibbonHost* ribbons_;
  LARGE_INTEGER frequency_ = {};
  bool startingUp_ = false;  // inside Startup: the add-ins' calls count as start-up time
  std::vector<std::unique_ptr<Loaded>> loaded_;
  double startupLimitMs_ = kStartupLimitMs;
};
