/*
 * Shows real dialogs through platform::ModalDialog and checks the code ShowModal returns, the
 * state left behind and the module the template is taken from. A dialog class lists its handlers
 * in a message map, and the dialog runs until a handler calls EndWith, whose argument becomes the
 * result of ShowModal. The dialogs end themselves by a timer or a posted command, so no user is
 * needed. The fixture loads the module with the template anew for each test.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/modal_dialog.h"
#include "platform/module_path.h"
#include "platform/unique_handle.h"
#include "test_support/files.h"

namespace {

constexpr UINT kTemplate = 107;
constexpr UINT_PTR kTickTimer = 101;

// A wait dialog of the kind the product runs: its template comes from the
// resource module, a 10 ms timer ticks, and it ends with the code it is
// given after a number of ticks.
class CTickingDialog : public platform::ModalDialog<CTickingDialog> {
 public:
  CTickingDialog(int ticksToRun, INT_PTR endCode) : ticksToRun_(ticksToRun), endCode_(endCode) {}

  static platform::MessageMap<CTickingDialog> Messages() {
    static constexpr platform::MessageEntry<CTickingDialog> kMap[] = {
        {WM_INITDIALOG, &CTickingDialog::OnInitDialog},
        {WM_TIMER, &CTickingDialog::OnTimer},
        {WM_COMMAND, &CTickingDialog::OnCommand},
        {WM_DESTROY, &CTickingDialog::OnDestroy}};
    return kMap;
  }

  // Results for the tests, which read them after ShowModal has returned and the window is gone.
  int ticks = 0;
  std::wstring status;
  bool destroyed = false;

 private:
  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, bool&) {
    // The label is copied now, while the window exists; the test compares it later to prove which
    // template was used.
    wchar_t text[64] = {};
    ::GetDlgItemTextW(Handle(), 1001, text, 64);
    status = text;
    ::SetTimer(Handle(), kTickTimer, 10, nullptr);
    // For WM_INITDIALOG, TRUE asks the system to set the default focus.
    return TRUE;
  }
  LRESULT OnTimer(UINT, WPARAM id, LPARAM, bool& handled) {
    if (id != kTickTimer) {
      // Leaves a timer that is not ours to the default processing.
      handled = false;
      return 0;
    }
    // Testing for equality ends the dialog once, even if another tick should arrive before the
    // window closes. With ticksToRun_ at 3, the first two ticks are only counted.
    if (++ticks == ticksToRun_) EndWith(endCode_);
    return 0;
  }
  LRESULT OnCommand(UINT, WPARAM wParam, LPARAM, bool& handled) {
    const WORD id = LOWORD(wParam);
    if (id != IDOK && id != IDCANCEL) {
      handled = false;
      return 0;
    }
    EndWith(id);
    return 0;
  }
  LRESULT OnDestroy(UINT, WPARAM, LPARAM, bool&) {
    ::KillTimer(Handle(), kTickTimer);
    // During WM_DESTROY the window still exists, so Handle() could still be used to stop the timer
    // above.
    destroyed = true;
    return 0;
  }

  int ticksToRun_;
  INT_PTR endCode_;
};

class ModalDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::wstring path = test_support::ProgramFolder() + L"\\platform_test_resources.dll";
    // Loaded as a data file, the DLL gives access to its resources only; its DllMain does not run.
    // It must lie next to the test program.
    resources_.reset(::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(resources_);
  }
  HINSTANCE Resources() const { return static_cast<HINSTANCE>(resources_.get()); }

  platform::UniqueModule resources_;
};

TEST_F(ModalDialogTest, RunsItsTimerAndEndsWithTheGivenCode) {
  CTickingDialog dialog(3, 6);
  EXPECT_EQ(dialog.ShowModal(Resources(), kTemplate, nullptr), 6);
  EXPECT_EQ(dialog.ticks, 3);
  EXPECT_EQ(dialog.status, L"Working") << "the template of the resource module";
  EXPECT_TRUE(dialog.destroyed);
  EXPECT_EQ(dialog.Handle(), nullptr);
  EXPECT_FALSE(dialog.EndWith(7)) << "no window, nothing to end";
}

TEST_F(ModalDialogTest, CancelCommandEndsWithCancel) {
  class CCancelled : public platform::ModalDialog<CCancelled> {
   public:
    static platform::MessageMap<CCancelled> Messages() {
      static constexpr platform::MessageEntry<CCancelled> kMap[] = {{WM_INITDIALOG, &CCancelled::OnInit},
                                                                    {WM_COMMAND, &CCancelled::OnCommand}};
      return kMap;
    }
    // The command is posted, not sent, so it is handled after initialization has finished, as a
    // real click would be.
    LRESULT OnInit(UINT, WPARAM, LPARAM, bool&) {
      ::PostMessageW(Handle(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return TRUE;
    }
    LRESULT OnCommand(UINT, WPARAM wParam, LPARAM, bool&) {
      // The low word is the control id, here IDCANCEL; the high word holds the notification code.
      EndWith(LOWORD(wParam));
      return 0;
    }
  } dialog;
  EXPECT_EQ(dialog.ShowModal(Resources(), kTemplate, nullptr), IDCANCEL);
}

TEST_F(ModalDialogTest, TemplatesComeFromTheResourceInstance) {
  EXPECT_EQ(platform::ResourceInstance(), platform::ThisModule());
  CTickingDialog fromThisModule(1, 6);
  EXPECT_EQ(fromThisModule.ShowModal(kTemplate, nullptr), -1) << "the test program has no template";

  platform::SetResourceInstance(Resources());
  CTickingDialog fromResources(2, 7);
  EXPECT_EQ(fromResources.ShowModal(kTemplate, nullptr), 7);
  EXPECT_EQ(fromResources.ticks, 2);
  // The setting would outlast this test, while the module it names is freed with the fixture.
  // Passing null brings back the default, the test program itself.
  platform::SetResourceInstance(nullptr);
  EXPECT_EQ(platform::ResourceInstance(), platform::ThisModule());
}

TEST_F(ModalDialogTest, MissingTemplateGivesMinusOne) {
  CTickingDialog dialog(1, 6);
  EXPECT_EQ(dialog.ShowModal(Resources(), 999, nullptr), -1);
  // No window was made, so no timer ever ticked.
  EXPECT_EQ(dialog.ticks, 0);
}

}  // namespace
