// Test fixture: the stand-in host made in the test's own process, with one
// new appointment whose object-model interface the add-in's code is given.
#pragma once

#include <windows.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "appointment_item.h"
#include "host.h"

namespace mailaddin_test {

class StandinItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    host_ = std::make_unique<CHost>();
    item_ = host_->CreateAppointment();
  }
  void TearDown() override {
    host_.reset();
    ::CoUninitialize();
  }

  AppointmentState& State() { return item_->state(); }
  IDispatch* Item() { return item_->AsDispatch(); }

  void AddRecipient(const std::string& name, const std::string& address, long type = 1,
                    const std::string& addressType = "SMTP", bool sendable = true) {
    RecipientState recipient;
    recipient.name = name;
    recipient.address = address;
    recipient.type = type;
    recipient.addressType = addressType;
    recipient.sendable = sendable;
    State().recipients.push_back(recipient);
  }

  std::unique_ptr<CHost> host_;
  CAppointmentItem* item_ = nullptr;
};

// A BSTR owned by the test.
class Bstr {
 public:
  explicit Bstr(const std::wstring& text)
      : text_(::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  ~Bstr() { ::SysFreeString(text_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  operator BSTR() const { return text_; }

 private:
  BSTR text_;
};

}  // namespace mailaddin_test
