// Test helper: an account's configuration and profile, built fresh for each
// case so that no value carries over from an earlier one.
#pragma once

#include <memory>

#include "record_text.h"
#include "settings/setting_gates.h"
#include "winhelpers/json_text.h"

class TestAccount {
 public:
  // Fills `sources` with a configuration parsed from `configJson` and a
  // profile read from `profile`; the capabilities are left as they are.
  void Load(const char* configJson, const com::quorvex::webapp::proto::UserProfile& profile,
            SettingsSources* sources) {
    config_ = std::make_unique<CUserConfig>();
    profile_ = std::make_unique<CUserProfile>();
    config_->ParseFromJson(winhelpers::FromUtf8(configJson));
    profile_->ParseFromBase64(meetplanner_test::Base64Of(profile));
    sources->config = config_.get();
    sources->profile = profile_.get();
  }
  const CUserConfig& config() const { return *config_; }

 private:
  std::unique_ptr<CUserConfig> config_;
  std::unique_ptr<CUserProfile> profile_;
};
