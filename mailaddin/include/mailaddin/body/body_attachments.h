// CBodyAttachments: the attachments of an item and where they stood when
// the editor was built, so that attachments inside newly inserted
// invitation text can be moved to the invitation's start.
#pragma once

#include <windows.h>
#include <oaidl.h>
#include <wrl/client.h>

#include <vector>

class CBodyAttachments {
 public:
  CBodyAttachments() = default;
  virtual ~CBodyAttachments();
  CBodyAttachments(const CBodyAttachments&) = delete;
  CBodyAttachments& operator=(const CBodyAttachments&) = delete;

  // Keeps the item's attachments and their Position values, then runs
  // UpdateMineField(start, end). TRUE when the attachments could be read.
  BOOL Init(IDispatch* item, long start, long end);
  // Lets the attachments go.
  void Uninit();
  // Every recorded attachment whose position p has start < p <= end, in
  // list order, gets Position start, and start grows by one after each.
  void UpdateMineField(long& start, long end);
  // A copy of the recorded positions, in list order.
  BOOL GetAttachmentPos(std::vector<long>& positions) const;

 private:
  Microsoft::WRL::ComPtr<IDispatch> item_;
  std::vector<Microsoft::WRL::ComPtr<IDispatch>> attachments_;
  std::vector<long> positions_;
  long start_ = 0;
  long end_ = 0;
};
