// Running the test build of the launcher as a program: a folder of its own
// with the program, the common library, the resource module and the
// stand-ins a test puts there; a roaming folder and a record file that the
// test build's seams use (launcher_test_seams.cpp); the process, its
// windows and message boxes.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "test_support/temp_folder.h"

namespace launcher_test {

class LauncherFolder {
 public:
  LauncherFolder();
  LauncherFolder(const LauncherFolder&) = delete;
  LauncherFolder& operator=(const LauncherFolder&) = delete;

  // The launcher's folder, the roaming folder, the record file.
  const std::wstring& app() const { return app_; }
  const std::wstring& appData() const { return appData_; }
  std::wstring recordPath() const { return temp_ / L"record.txt"; }
  const test_support::TempFolder& temp() const { return temp_; }

  // Copies `fileName` from the tests' folder into the launcher's folder.
  bool AddPeer(const wchar_t* fileName) const;
  // The lines a peer beside the launcher recorded ("<file>.record.txt").
  std::vector<std::wstring> PeerRecord(const wchar_t* fileName) const;
  // The lines of the test build's record.
  std::vector<std::wstring> Record() const;
  // The record's lines that start with `prefix`.
  std::vector<std::wstring> RecordLines(const std::wstring& prefix) const;

 private:
  test_support::TempFolder temp_;
  std::wstring app_;
  std::wstring appData_;
};

// The UTF-8 lines of `path`, empty when it is missing.
std::vector<std::wstring> ReadLines(const std::wstring& path);
// The lines of `path` once it has at least `count` of them (a program the
// launcher started without waiting writes them); what it has after the
// time limit otherwise.
std::vector<std::wstring> WaitForLines(const std::wstring& path, std::size_t count);

// One run of the launcher. The environment of the test build's seams is
// given per run: the record file and roaming folder of the folder, trust
// refused and an administrator unless `environment` says otherwise.
class LauncherProcess {
 public:
  LauncherProcess() = default;
  ~LauncherProcess();
  LauncherProcess(const LauncherProcess&) = delete;
  LauncherProcess& operator=(const LauncherProcess&) = delete;

  bool Start(const LauncherFolder& folder, const std::wstring& arguments,
             const std::map<std::wstring, std::wstring>& environment = {});
  // The exit code, or kProgramTimedOut (the process is ended then).
  DWORD Wait(DWORD timeoutMs = 30000);
  bool Running() const;
  DWORD id() const { return processId_; }

  // The top-level window of `className` this process shows, waiting for it.
  HWND WaitForWindow(const wchar_t* className, DWORD timeoutMs = 20000) const;

 private:
  HANDLE process_ = nullptr;
  DWORD processId_ = 0;
};

// Runs the launcher to its end: the exit code.
DWORD RunLauncher(const LauncherFolder& folder, const std::wstring& arguments,
                  const std::map<std::wstring, std::wstring>& environment = {});

// A command of the launcher run in this process, on a thread of its own,
// through the launcher's Run as its entry calls it: the command's result,
// or kCommandHung when it had not ended within `timeoutMs` (a box or a
// window it shows waits for the user; the thread's windows are closed then).
constexpr int kCommandHung = -1000;
int RunCommandHere(const std::wstring& line, DWORD timeoutMs = 10000);

// The test build's seams set in this process, as a launcher of `folder`
// gets them from its environment: the folder's roaming folder, the given
// elevation type (an administrator by default), every check refused unless
// `trusted`; checks and starts are counted and no program is started. The
// launcher's own seams are back once the object is gone.
class SeamsHere {
 public:
  explicit SeamsHere(const LauncherFolder& folder, int elevation = 2, bool trusted = false);
  ~SeamsHere();
  SeamsHere(const SeamsHere&) = delete;
  SeamsHere& operator=(const SeamsHere&) = delete;

  int checks() const;
  int starts() const;
};

// A message box of the launcher.
struct Box {
  HWND window = nullptr;
  std::wstring caption;
  std::wstring text;
};
// Waits for a message box of `process` and reads it.
bool WaitForBox(const LauncherProcess& process, Box* box, DWORD timeoutMs = 20000);
// Presses the box's OK button.
void PressOk(const Box& box);

// A left click at `x`, `y` of the window's client area (pixels), as the
// mouse gives it: move, press, release.
void ClickAt(HWND window, int x, int y);
// The window's title.
std::wstring WindowTitle(HWND window);

// A text of the product's resource module in this process's language.
std::wstring ProductString(UINT id);

}  // namespace launcher_test
