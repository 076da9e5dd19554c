// The rotating log in folders where links stand (made by
// make_cleaner_links.sh before this program runs): the files the links lead
// to are neither written, emptied nor deleted.
#include <windows.h>

#include <brm/logging/logging.h>

#include <gtest/gtest.h>
#include <test_support/files.h>

#include <string>

namespace {

const wchar_t kVictim[] = L"C:\\brm_links\\victim";

// The victim's files hold what the fixture wrote, and nothing else.
void ExpectUntouched(const wchar_t* name) {
  const std::string bytes = test_support::ReadBytes(std::wstring(kVictim) + L"\\" + name);
  EXPECT_TRUE(bytes == "precious\n") << bytes.size() << " bytes: " << bytes.substr(0, 20);
}

// Fills the current file, so that the next line moves on to the next one.
void FillAndMoveOn() {
  logging::LogMessage("t.cc", 1).stream() << std::string(0x40000, 'x');
  logging::LogMessage("t.cc", 1).stream() << "next";
}

TEST(LoggerLinks, LinksAtTheIndexAndTheNextFileLeadNoWriteAway) {
  logging::SetLogItems(false, false, false, false);
  ASSERT_TRUE(logging::BaseInitLoggingImpl_built_with_NDEBUG(L"C:\\brm_links\\log_folder", L"app", 2, 0x40000,
                                                             1, 0, 0));
  FillAndMoveOn();
  ExpectUntouched(L"precious.txt");
  ExpectUntouched(L"Kivo.exe_1.log");
  // The log stayed where it was.
  const std::string kept = test_support::ReadBytes(L"C:\\brm_links\\log_folder\\app_0.log");
  ASSERT_GE(kept.size(), 5u);
  EXPECT_EQ(kept.substr(kept.size() - 5), "next\n");
  logging::SetLogDestination(0);
}

TEST(LoggerLinks, LogFolderThatIsALinkIsRefused) {
  EXPECT_FALSE(logging::BaseInitLoggingImpl_built_with_NDEBUG(L"C:\\brm_links\\linked_logs", L"app", 2,
                                                              0x40000, 1, 0, 0));
  logging::LogMessage("t.cc", 1).stream() << "line";
  EXPECT_FALSE(test_support::Exists(std::wstring(kVictim) + L"\\app_0.log"));
  logging::SetLogDestination(0);
}

}  // namespace
