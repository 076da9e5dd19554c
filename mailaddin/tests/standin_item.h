// A real appointment of the stand-in host, made in the test process, for
// the body editors to work on: its body (which is also its inspector's Word
// document), its attachments and the Body writes it saw.
#pragma once

#include <windows.h>
#include <oaidl.h>
#include <wrl/client.h>

#include <memory>
#include <string>

#include "host.h"
#include "host_state.h"
#include "test_support/temp_folder.h"

class StandinItem {
 public:
  // With an inspector open the item's editor is Word's document.
  StandinItem(const std::string& body, bool withInspector);
  ~StandinItem();

  IUnknown* item();
  AppointmentState& state();
  // The open inspector.
  Microsoft::WRL::ComPtr<IDispatch> Inspector();
  // The Word document of the open inspector.
  Microsoft::WRL::ComPtr<IDispatch> Document();
  // Times the Body property was written through the object model.
  int BodyWrites() const;
  // The user types `text` at `position` of the document (its bookmarks
  // move as Word moves them).
  void UserInserts(long position, const std::string& text);
  // The user replaces [start, end) of the document with `text`.
  void UserReplaces(long start, long end, const std::string& text);
  // The product folder that the editors write their temporary files to.
  const std::wstring& productFolder() const;
  // Files left in the product folder.
  int FilesInProductFolder() const;

 private:
  bool comInitialized_ = false;
  std::unique_ptr<CHost> host_;
  Microsoft::WRL::ComPtr<IDispatch> item_;
  test_support::TempFolder appData_;
};

// The JSON {"txt": text} or {"txt": text, "html": html} of an invitation.
std::wstring SegmentJson(const std::string& txt, const std::string* html = nullptr);
// The UTF-16 text of a UTF-8 one, and back.
std::wstring Wide(const std::string& text);
std::string Narrow(const std::wstring& text);
