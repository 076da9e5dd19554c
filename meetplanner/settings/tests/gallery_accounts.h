// The accounts of the states the gallery shows the scheduling component's
// windows in (window_gallery_test.cpp), shared with the keyboard walk of
// the same windows in the same states (keyboard_walk_test.cpp).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "settings_window_driver.h"

namespace settings_window_test {

enum class State {
  kFreePlanLongMeeting,   // a free account, a meeting of an hour
  kTrackingFields,        // a required field and an optional one with a long name
  kPersonalMeetingId,     // the meeting on the personal ID, a change that brings its reminder
  kSignInDomains,         // joining limited to forty sign-in domains
  kCountries,             // dial-in countries chosen
  kPasscodeRule,          // the account's rules for the passcode
  kPasscodeBroken,        // a passcode typed against those rules, the focus gone on
  kDomainsRefused,        // the domain editor saved with an entry that is no domain
  kEveryOption,           // every option the account and the client offer, opened
  kAlternateHosts,        // people to choose alternate hosts from
  kAlternateHostRefused,  // a name that matches nobody left in their box by Tab
  kMeetingDeleted,        // the notice of a meeting deleted with its appointment
  kInvitationEdited,      // the notice of an invitation edited by hand
  kWaiting,               // a request waits for the meeting client
};

// The accounts' pages, which their windows' links open.
inline constexpr char kUpgradeLink[] = "https://example.com/upgrade";
inline constexpr char kTrashCanLink[] = "https://example.com/trash";

// The last one's name and address need three lines in the results.
inline constexpr wchar_t kInvitees[] =
    L"[{\"email\":\"ann@x.com\",\"displayName\":\"Ann Lee\"},{\"email\":\"andy@x.com\",\"displayName\":"
    L"\"Andy Moss\"},{\"email\":\"anna.maria.gonzalez@example.com\",\"displayName\":\"Anna Maria "
    L"Gonzalez\"},{\"email\":\"anabel.santos-villanueva@headquarters.example.com\",\"displayName\":"
    L"\"Anabel Fernanda Maria de los Angeles Santos Villanueva-Ortega, Head of Regional Planning and "
    L"Budget Review\"}]";

// An account that offers 25 dial-in countries, `selected` of them chosen.
inline Json::Value CountryAccount(std::initializer_list<const char*> selected) {
  Json::Value config(Json::objectValue);
  config["roomMeetingId"] = "1234567890";
  config["supportFeatureOptions"] = 1;
  Json::Value& countries = config["availableDialinCountry"];
  countries["hash"] = "h1";
  countries["includedTollfree"] = false;
  countries["enableIncludeTollFree"] = true;
  for (const char* code : {"DE", "FR", "IT", "ES", "GB", "NL", "BE", "CH", "AT", "SE", "NO", "DK", "FI",
                           "PL", "PT", "IE", "US", "CA", "BR", "MX", "JP", "TW", "AU", "NZ", "IN"})
    countries["allCountries"].append(code);
  for (const char* code : selected) countries["selectedCountries"].append(code);
  return config;
}

inline std::string Domains(int count) {
  std::string list;
  for (int i = 1; i <= count; ++i)
    list += (i > 1 ? "," : "") + std::string("division") + std::to_string(i) + ".example.com";
  return list;
}

// The account of the state, signed in, with the capabilities its windows need.
inline std::unique_ptr<CGlobalInfo> SignedInFor(State state, std::uint32_t* capabilities) {
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  profile.set_basic_user(0);
  profile.set_num_11(1);  // the account may restrict who joins
  Json::Value config(Json::objectValue);
  *capabilities = 0;
  switch (state) {
    case State::kFreePlanLongMeeting:
      profile.set_basic_user(1);
      config["upgradeInfo"]["upgradeLink"] = kUpgradeLink;
      break;
    case State::kTrackingFields: {
      struct Field {
        const char *id, *name, *values;
        bool required;
      } const fields[] = {
          {"1", "Cost centre", "Apollo;Gemini;Mercury", true},
          // 90 characters.
          {"2", "Project code of the organising department for the quarterly planning and budget review day",
           "", false},
      };
      for (const Field& field : fields) {
        proto::TrackingField* added = profile.add_tracking_fields();
        added->set_id(field.id);
        added->set_trackingfield(field.name);
        added->set_trackingvalue(field.values);
        added->set_required(field.required);
      }
      break;
    }
    case State::kPersonalMeetingId:
      config["roomMeetingId"] = "1234567890";
      break;
    case State::kSignInDomains:
    case State::kDomainsRefused:
      config["userOption3"] = 268435456;  // only signed-in users, by default
      config["meetingAuths"][0]["authId"] = "any";
      config["meetingAuths"][0]["authName"] = "Anyone signed in";
      config["meetingAuths"][0]["authType"] = 0;
      config["meetingAuths"][0]["defaultAuth"] = false;
      config["meetingAuths"][1]["authId"] = "dom";
      config["meetingAuths"][1]["authName"] = "Company domains";
      config["meetingAuths"][1]["authType"] = 1;
      config["meetingAuths"][1]["authDomain"] = Domains(40);
      config["meetingAuths"][1]["defaultAuth"] = true;
      *capabilities = kCapMeetingAuth;
      break;
    case State::kCountries:
      config = CountryAccount({"DE", "FR", "IT", "ES", "GB", "NL", "CH", "US", "TW"});
      *capabilities = kCapDialinCountry;
      break;
    case State::kPasscodeRule:
    case State::kPasscodeBroken:
      config["passwordRulesOption"] = 26;  // a letter, a digit and a special character
      config["passwordMinLength"] = 8;
      break;
    case State::kEveryOption: {
      std::unique_ptr<CGlobalInfo> info;
      SignInWithEveryOption(&info);
      *capabilities = g_capabilities;
      return info;
    }
    case State::kAlternateHosts:
    case State::kAlternateHostRefused:
      *capabilities = kCapAlternateHosts;
      break;
    case State::kMeetingDeleted:
      config["trashCanLink"] = kTrashCanLink;
      break;
    case State::kInvitationEdited:
    case State::kWaiting:
      break;
  }
  return settings_test::SignedIn(winhelpers::WriteCompactJson(config).c_str(), profile);
}

}  // namespace settings_window_test
