// The messages the user sees in the host are in the user's interface
// language. CTest runs this program once per language, with the locale
// (LC_ALL) from which Wine takes the user's interface language; each
// language's texts sit in the resource module at its own id offset.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_flow_fixture.h"

namespace {

using host_flow::ConfirmedMessages;
using host_flow::HostFlowTest;
using host_flow::ProductString;

struct Language {
  const char* locale;  // LC_ALL of the run
  LANGID language;     // the interface language Wine makes of it
  unsigned offset;     // where the language's texts start in the resource module
};

constexpr Language kLanguages[] = {
    {"en_US.UTF-8", 0x0409, 0},     {"fr_FR.UTF-8", 0x040C, 5000},  {"de_DE.UTF-8", 0x0407, 10000},
    {"es_ES.UTF-8", 0x0C0A, 20000}, {"zh_TW.UTF-8", 0x0404, 50000},
};

const Language* RunLanguage() {
  char locale[64] = {};
  if (::GetEnvironmentVariableA("LC_ALL", locale, sizeof locale) == 0) return nullptr;
  for (const Language& language : kLanguages) {
    if (std::string(language.locale) == locale) return &language;
  }
  return nullptr;
}

struct Failure {
  const char* what;
  const char* scenario;
  unsigned message;  // the text's id in English
};

class LanguageInHostTest : public HostFlowTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(LanguageInHostTest, TheUserSeesTheMessageInTheirLanguage) {
  const Language* language = RunLanguage();
  ASSERT_NE(language, nullptr) << "run with LC_ALL set to a locale of the table";
  ASSERT_EQ(::GetUserDefaultUILanguage(), language->language) << language->locale;
  const std::string expected = ProductString(GetParam().message + language->offset);
  ASSERT_FALSE(expected.empty()) << "text " << GetParam().message + language->offset;
  if (language->offset != 0) {
    ASSERT_NE(expected, ProductString(GetParam().message)) << "not translated";
  }

  StartClient(GetParam().scenario);
  const host_test::HostRun run =
      RunHost("start\nopen new\nset Subject Plan\nanswer-dialogs ok\nclick kopAppt_Add\nsave\n");
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

  EXPECT_EQ(ConfirmedMessages(run.dump), std::vector<std::string>{expected})
      << run.dump["dialogs"].toStyledString();
  for (const Json::Value& dialog : run.dump["dialogs"])
    EXPECT_EQ(dialog["title"].asString(), ProductString(101 + language->offset));
}

INSTANTIATE_TEST_SUITE_P(Table, LanguageInHostTest,
                         ::testing::Values(
                             // The client refuses to create the meeting: the component's action error.
                             Failure{"error3068", "reply 4:1 1 text 0;Error 3068\n", 137},
                             // The client's window refuses the request.
                             Failure{"refusing", "answer 4 1\n", 109}),
                         [](const ::testing::TestParamInfo<Failure>& info) {
                           return std::string(info.param.what);
                         });

}  // namespace
