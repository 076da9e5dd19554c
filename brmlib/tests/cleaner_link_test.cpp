// Folder links inside the folders the cleaners empty, all leading to one
// victim folder outside them (made by make_cleaner_links.sh before this
// program runs): the victim survives every cleaner.
#include <windows.h>

#include <brm/files/file_name.h>
#include <brm/logging/log_cleaner.h>
#include <brm/logging/log_gc.h>

#include <gtest/gtest.h>
#include <test_support/files.h>

#include <string>
#include <vector>

namespace {

typedef Brm::CStringT<wchar_t> WString;

const wchar_t kVictim[] = L"C:\\brm_links\\victim";
const wchar_t* const kVictimFiles[] = {
    L"Kivo.exe_1.log",          L"precious.txt", L"kivous.db", L"client.config",
    L"x@chat.parlanten.com.db", L"a.wav",        L"empty.log"};

std::wstring Product() {
  Brm::CFileName product;
  product.GetSpecialDirectory(Brm::CFileName::PRODUCT_HOME, 0);
  return product.c_str();
}

bool IsLink(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

void ExpectVictimWhole() {
  for (const wchar_t* name : kVictimFiles)
    EXPECT_TRUE(test_support::Exists(std::wstring(kVictim) + L"\\" + name)) << name;
}

TEST(CleanerLinks, VictimSurvivesEveryCleaner) {
  const std::wstring product = Product();
  // The links are there and the system sees them as links: otherwise this
  // test would prove nothing.
  for (const std::wstring& link :
       {std::wstring(L"C:\\brm_links\\logs\\linked"), std::wstring(L"C:\\brm_links\\linked_logs"),
        product + L"\\logs\\audio_test\\linked", product + L"\\logs\\linked_dir", product + L"\\data\\linked",
        product + L"\\data\\bob@chat.parlanten.com"}) {
    ASSERT_TRUE(IsLink(link)) << std::string(link.begin(), link.end());
  }
  ASSERT_TRUE(test_support::Exists(L"C:\\brm_links\\logs\\linked\\precious.txt"));

  const logging::LogFilterItem_s keepNothing;
  logging::CleanLogsWithFilters(L"C:\\brm_links\\logs\\", {}, keepNothing);
  EXPECT_FALSE(test_support::Exists(L"C:\\brm_links\\logs\\old.log"));  // the cleaner did run
  logging::CleanLogsWithFilters(L"C:\\brm_links\\linked_logs\\", {}, keepNothing);
  logging::CleanLogsWithFilters(L"C:\\brm_links\\logs\\linked\\", {}, keepNothing);
  ExpectVictimWhole();

  Brm::BrmLogGC gc;
  EXPECT_EQ(gc.CleanLog(Brm::BrmLogGC::LOG_KIVO), 1);
  EXPECT_EQ(gc.CleanLog(Brm::BrmLogGC::LOG_AUDIO_TEST), 0);  // the link stays, and its folder
  EXPECT_EQ(gc.BatchDelete(WString((product + L"\\logs").c_str()), std::vector<WString>{WString(L".")}, 1),
            1);
  EXPECT_EQ(gc.Delete(WString((product + L"\\logs\\linked_dir\\precious.txt").c_str())), 0);
  EXPECT_EQ(gc.CleanDir(WString(L"C:\\brm_links\\linked_logs"), 1), 0);
  ExpectVictimWhole();

  EXPECT_EQ(gc.ResetAppData(0), 1);
  EXPECT_EQ(gc.ResetAppData(1), 0);  // the links stay, and the data folder
  EXPECT_TRUE(IsLink(product + L"\\data\\linked"));
  ExpectVictimWhole();
}

}  // namespace
