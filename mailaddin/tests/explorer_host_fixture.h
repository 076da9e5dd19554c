// A stand-in host in the test process with the add-in's explorer side
// attached to it as the start-up attaches it: the event dispatcher (which
// makes each explorer's service), the appointment manager with recording
// links, and the explorer manager. Appointments that the manager attaches
// get a recording service whose customisation object notes each delete.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "appointment_item.h"
#include "host.h"
#include "mailaddin/appointment/appt_events_man.h"
#include "mailaddin/explorer/exp_events_man.h"
#include "mailaddin/startup/event_dispatcher.h"
#include "platform/com_object.h"

namespace explorer_test {

// The appointment manager's links with services that record what reaches
// them: the item each service was made for and each delete dispatched.
class RecordingLinks : public IApptManagerLinks {
 public:
  HRESULT CreateApptService(IDispatch* appointment, IUnknown** service) override;
  void UninitApptService(IUnknown*) override {}
  bool IsSameItem(IUnknown* service, IDispatch* appointment) override;
  HRESULT GetCustObj(IUnknown* service, IUnknown** custObj) override;
  void GetSelectedAppts(std::vector<Microsoft::WRL::ComPtr<IDispatch>>* appointments) override;
  std::wstring GetUserPropertyText(IDispatch*, const wchar_t*) override { return {}; }
  void CheckForUpdateDaily() override {}
  bool IsSchedulerLoaded() override { return true; }
  void ShowSchedulerMissing() override {}

  void SetExplorerManager(CExpEventsMan* manager) { explorers_ = manager; }

  std::vector<IDispatch*> attached;  // items, in attach order (not owned)
  std::vector<IDispatch*> deleted;   // items whose delete reached their customisation object

 private:
  CExpEventsMan* explorers_ = nullptr;
};

class ExplorerHostTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs script lines on the host; fails the test for a line that cannot run.
  void Run(const std::string& script);
  IDispatch* Item(int id) { return host_->ItemObject(id)->AsDispatch(); }
  AppointmentState& ItemState(int id) { return host_->ItemObject(id)->state(); }

  std::unique_ptr<CHost> host_;
  RecordingLinks links_;
  std::unique_ptr<CEventDispatcher> dispatcher_;
  std::unique_ptr<CApptEventsMan> apptManager_;
  Microsoft::WRL::ComPtr<platform::ComObject<CExpEventsMan>> manager_;
};

}  // namespace explorer_test
