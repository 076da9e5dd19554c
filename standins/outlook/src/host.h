// The stand-in host: its state, its automation objects and the operations
// that the script and the object model share (open, save, send, delete,
// close), each firing the host's events in the host's order and honouring
// Cancel. One per process, on the process's single STA thread.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host_state.h"
#include "script.h"

class CAddinLoader;
class CApplication;
class CAppointmentItem;
class CDialogWatcher;
class CExplorer;
class CExplorers;
class CFolder;
class CHostObject;
class CInspector;
class CInspectors;
class CNamespace;
class CRibbonHost;

class CHost {
 public:
  CHost();
  ~CHost();
  CHost(const CHost&) = delete;
  CHost& operator=(const CHost&) = delete;

  // Runs the commands in order, pumping messages after each. A command that
  // cannot run is recorded in the state's errors and the script goes on.
  void Run(const std::vector<ScriptCommand>& commands);
  // Shuts the add-ins down when they were started; the state then holds the
  // shut-down times.
  void Shutdown();
  // An add-in whose start-up takes longer than this is reported disabled
  // (the real host's 1000 ms unless the command line says otherwise).
  void SetStartupLimitMs(double ms);

  HostState& state() { return state_; }
  CApplication* application() { return application_.Get(); }
  CNamespace* session() { return namespace_.Get(); }
  CExplorers* explorers() { return explorers_.Get(); }
  CInspectors* inspectors() { return inspectors_.Get(); }
  CFolder* calendar() { return calendar_.Get(); }
  CFolder* deletedItems() { return deletedItems_.Get(); }
  CFolder* FolderOf(const AppointmentState& item);
  CFolder* FolderNamed(const std::string& name);  // "deletedItems", else the calendar
  CExplorer* ActiveExplorer();
  CRibbonHost& ribbons() { return *ribbons_; }
  IUnknown* mapiSession();  // the IMAPISession, made on first use
  const std::wstring& directoryPath() const { return directoryPath_; }

  // The one automation object of an item.
  CAppointmentItem* ItemObject(int id);
  // The open inspector of an item, or null.
  CInspector* InspectorOf(int itemId);

  // A new appointment, not yet in any folder (CreateItem).
  CAppointmentItem* CreateAppointment();
  // Opens an inspector on the item (NewInspector, then the item's Open; a
  // cancelled Open closes the inspector again). Returns the inspector or null.
  CInspector* OpenInspector(CAppointmentItem* item);
  // Opens an inspector on a mail message (NewInspector; the message has no
  // events of its own here, and the inspector no ribbon).
  CInspector* OpenMailInspector();
  // Write(Cancel); unless cancelled the item is saved into the calendar
  // (ItemAdd there the first time) and AfterWrite follows. True when saved.
  bool SaveItem(CAppointmentItem* item);
  // Send(Cancel); unless cancelled the item is sent and saved, and its open
  // inspector is closed. True when sent.
  bool SendItem(CAppointmentItem* item);
  // BeforeDelete(Item, Cancel); unless cancelled the item moves to the
  // deleted items (ItemAdd there). True when deleted.
  bool DeleteItem(CAppointmentItem* item);
  // The item's Close(Cancel) (an appointment's); unless cancelled its
  // inspector closes (the inspector's Close) and its window goes. True when
  // closed.
  bool CloseInspector(CInspector* inspector);
  // The explorer's Close; the window goes.
  void CloseExplorer(CExplorer* explorer);
  // PropertyChange(name) on the item.
  void PropertyChanged(CAppointmentItem* item, const std::string& name);

  // Takes the process's memory use into the state, for the next dump.
  void MeasureMemory();

  // Records an event in the state's list.
  void RecordEvent(const std::string& source, const std::string& name, const std::string& argument,
                   bool hasCancel, bool cancelled, int sinks);

 private:
  bool RunCommand(const ScriptCommand& command, std::string* error);
  // Runs one command; a failure goes to the state's errors with its line.
  void RunRecorded(const ScriptCommand& command);
  bool Start(bool withExplorer, std::string* error);
  // A new inspector's window and object, not yet announced.
  CInspector* MakeInspector(int itemId, const std::string& caption);
  // NewInspector for it.
  void AnnounceInspector(CInspector* inspector);
  // The host quits when its last window closed, unless a program holds it.
  void QuitWhenNoWindowIsLeft();
  // The user loads the unloaded add-ins again; their ribbons show in the
  // windows open.
  bool ReloadAddins(std::string* error);
  CExplorer* OpenExplorer();
  bool SwitchFolder(CExplorer* explorer, const std::string& folder);
  double ElapsedMs(const LARGE_INTEGER& since) const;
  CAppointmentItem* CurrentItem();
  CInspector* CurrentInspector();
  bool SetField(CAppointmentItem* item, const std::string& field, const std::string& value,
                std::string* error);
  void PumpMessages();
  void Wait(unsigned long ms);
  // Pumps messages until `done` answers true, at most `ms`; its last answer.
  bool WaitUntil(unsigned long ms, const std::function<bool()>& done);

  HostState state_;
  bool started_ = false;
  bool held_ = false;  // a program holds the host: no window is needed
  std::wstring directoryPath_;
  Microsoft::WRL::ComPtr<CApplication> application_;
  Microsoft::WRL::ComPtr<CNamespace> namespace_;
  Microsoft::WRL::ComPtr<CExplorers> explorers_;
  Microsoft::WRL::ComPtr<CInspectors> inspectors_;
  Microsoft::WRL::ComPtr<CFolder> calendar_;
  Microsoft::WRL::ComPtr<CFolder> deletedItems_;
  Microsoft::WRL::ComPtr<IUnknown> mapiSession_;
  std::map<int, Microsoft::WRL::ComPtr<CAppointmentItem>> itemObjects_;
  std::unique_ptr<CRibbonHost> ribbons_;
  std::unique_ptr<CAddinLoader> addins_;
  std::unique_ptr<CDialogWatcher> dialogs_;  // while a script runs and the add-ins shut down
};
