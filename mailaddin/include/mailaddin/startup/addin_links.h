// The add-in's own links between its process-wide parts: what the
// appointment manager needs of the rest of the add-in (appointment services,
// the explorers' selection, user properties, the global state) and what an
// appointment's customisation object uses around it (the scheduler proxy,
// the audio-conference scheduler, the user's conferences and schedule-for
// hosts). The start-up makes one of each for the process and never frees
// them; Outlook's user-interface thread only.
#pragma once

#include "mailaddin/appointment/appt_events_man.h"
#include "mailaddin/appointment/kivo_appt_environment.h"

class CExpEventsMan;

class CAddinApptLinks : public IApptManagerLinks {
 public:
  // The explorer manager whose explorers give the selection; not owned,
  // null until the start-up made it (then nothing is selected).
  void SetExplorerManager(CExpEventsMan* explorers) { explorers_ = explorers; }

  HRESULT CreateApptService(IDispatch* appointment, IUnknown** service) override;
  void UninitApptService(IUnknown* service) override;
  bool IsSameItem(IUnknown* service, IDispatch* appointment) override;
  HRESULT GetCustObj(IUnknown* service, IUnknown** custObj) override;
  void GetSelectedAppts(std::vector<Microsoft::WRL::ComPtr<IDispatch>>* appointments) override;
  std::wstring GetUserPropertyText(IDispatch* appointment, const wchar_t* name) override;
  void CheckForUpdateDaily() override;
  bool IsSchedulerLoaded() override;
  // The scheduler proxy tells the user itself, once per process, where it
  // finds the component missing; a second box here would repeat it.
  void ShowSchedulerMissing() override;

 private:
  CExpEventsMan* explorers_ = nullptr;  // not owned
};

class CAddinApptEnvironment : public IKivoApptEnvironment {
 public:
  std::unique_ptr<IApptScheduler> MakeMeetingScheduler() override;
  std::unique_ptr<IApptScheduler> MakePacScheduler() override;
  bool HasPacInfo(int index) override;
  bool MatchScheduleForHost(const std::wstring& ownerJson) override;
};
