// Exchange invitees in real processes: Add on an appointment with many
// Exchange recipients, which the stand-in host's address book resolves,
// makes the meeting, and the add-in's address cache (ex2smtp.json in the
// product folder) learns every name in one write.
#include <windows.h>

#include <json/value.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "host_flow_fixture.h"
#include "test_support/files.h"
#include "test_support/wait.h"
#include "winhelpers/json_text.h"

namespace {

using client_replies::MeetingRecord;
using client_replies::MeetingTextReply;
using host_flow::HostFlowTest;
using host_flow::ProductFile;

constexpr int kInvitees = 200;
constexpr char kOwnerDn[] = "/o=Org/ou=Exchange/cn=Recipients/cn=owner";
constexpr char kOwnerSmtp[] = "owner@example.com";
constexpr wchar_t kCacheLeaf[] = L"ex2smtp.json";
// Touched by the test after the host's run: once the watch has seen it,
// it has seen every change before it.
constexpr wchar_t kLastChangeLeaf[] = L"watch-end.tmp";
constexpr DWORD kWatchWaitMs = 20000;

std::string InviteeDn(int i) {
  return "/o=Org/ou=Exchange/cn=Recipients/cn=invitee" + std::to_string(i);
}
std::string InviteeSmtp(int i) {
  return "invitee" + std::to_string(i) + "@example.com";
}

unsigned long long LastWriteTime(const WIN32_FILE_ATTRIBUTE_DATA& data) {
  return (static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) |
         data.ftLastWriteTime.dwLowDateTime;
}

// Watches the product folder from this process while the host runs, and
// tells apart the versions of the cache file by their last-write time:
// each write truncates and rewrites the file, and gives it a new time. The
// file is never opened here, so the add-in's writes never meet a reader.
class CacheFileWatch {
 public:
  CacheFileWatch() {
    const std::wstring cache = ProductFile(kCacheLeaf);
    folder_ = cache.substr(0, cache.rfind(L'\\'));
    directory_ = ::CreateFileW(folder_.c_str(), FILE_LIST_DIRECTORY,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    overlapped_.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    stop_ = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Armed here, before the host starts: changes from now on are kept.
    if (directory_ != INVALID_HANDLE_VALUE && overlapped_.hEvent != nullptr && stop_ != nullptr && Arm())
      thread_ = std::thread([this] { Watch(); });
  }
  ~CacheFileWatch() {
    Stop();
    if (pending_) {
      // The buffer and the OVERLAPPED are this object's: the read ends first.
      DWORD bytes = 0;
      ::CancelIoEx(directory_, &overlapped_);
      ::GetOverlappedResult(directory_, &overlapped_, &bytes, TRUE);
    }
    if (directory_ != INVALID_HANDLE_VALUE) ::CloseHandle(directory_);
    if (overlapped_.hEvent != nullptr) ::CloseHandle(overlapped_.hEvent);
    if (stop_ != nullptr) ::CloseHandle(stop_);
    ::DeleteFileW(LastChangeFile().c_str());
  }
  CacheFileWatch(const CacheFileWatch&) = delete;
  CacheFileWatch& operator=(const CacheFileWatch&) = delete;

  bool ok() const { return thread_.joinable(); }

  // Ends the watch once every change so far has been seen: the versions of
  // the cache file written meanwhile, by their last-write times.
  std::set<unsigned long long> Finish() {
    test_support::WriteBytes(LastChangeFile(), "end");
    const bool sawTheEnd = test_support::WaitUntil([this] { return sawTheEnd_.load(); }, kWatchWaitMs);
    Stop();
    EXPECT_TRUE(sawTheEnd) << "the folder's changes did not reach the watch";
    return versions_;
  }

 private:
  std::wstring LastChangeFile() const { return folder_ + L"\\" + kLastChangeLeaf; }

  void Stop() {
    if (stop_ != nullptr) ::SetEvent(stop_);
    if (thread_.joinable()) thread_.join();
  }

  bool Arm() {
    pending_ = ::ReadDirectoryChangesW(
                   directory_, buffer_, sizeof(buffer_), FALSE,
                   FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE,
                   nullptr, &overlapped_, nullptr) != FALSE;
    return pending_;
  }

  void Watch() {
    const HANDLE events[] = {overlapped_.hEvent, stop_};
    while (::WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0) {
      DWORD bytes = 0;
      pending_ = false;
      if (!::GetOverlappedResult(directory_, &overlapped_, &bytes, FALSE)) return;
      ::ResetEvent(overlapped_.hEvent);
      for (DWORD at = 0; at < bytes;) {
        const auto* record = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(buffer_ + at);
        Seen(std::wstring(record->FileName, record->FileNameLength / sizeof(wchar_t)));
        if (record->NextEntryOffset == 0) break;
        at += record->NextEntryOffset;
      }
      if (!Arm()) return;
    }
  }

  void Seen(const std::wstring& leaf) {
    if (lstrcmpiW(leaf.c_str(), kLastChangeLeaf) == 0) sawTheEnd_ = true;
    if (lstrcmpiW(leaf.c_str(), kCacheLeaf) != 0) return;
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    // An empty file is one between its truncation and its write.
    if (::GetFileAttributesExW((folder_ + L"\\" + kCacheLeaf).c_str(), GetFileExInfoStandard, &data) &&
        (data.nFileSizeLow != 0 || data.nFileSizeHigh != 0))
      versions_.insert(LastWriteTime(data));
  }

  std::wstring folder_;
  HANDLE directory_ = INVALID_HANDLE_VALUE;
  HANDLE stop_ = nullptr;
  OVERLAPPED overlapped_ = {};
  alignas(DWORD) BYTE buffer_[64 * 1024] = {};
  bool pending_ = false;  // a read is under way; the watch thread's while it runs
  std::thread thread_;
  std::atomic<bool> sawTheEnd_{false};
  std::set<unsigned long long> versions_;  // the watch thread's until it ends
};

// The cache file, removed again after the test.
class CacheFile {
 public:
  CacheFile() : path_(ProductFile(kCacheLeaf)) { ::DeleteFileW(path_.c_str()); }
  ~CacheFile() { ::DeleteFileW(path_.c_str()); }
  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;
};

// The address book: the owner and the invitees, each with an Exchange
// address and an SMTP address.
std::string Directory() {
  Json::Value entries(Json::arrayValue);
  auto add = [&entries](const std::string& name, const std::string& dn, const std::string& smtp) {
    Json::Value entry;
    entry["displayName"] = name;
    entry["emailAddress"] = dn;
    entry["addressType"] = "EX";
    entry["smtpAddress"] = smtp;
    entries.append(entry);
  };
  add("Owen Owner", kOwnerDn, kOwnerSmtp);
  for (int i = 1; i <= kInvitees; ++i) add("Invitee " + std::to_string(i), InviteeDn(i), InviteeSmtp(i));
  return winhelpers::WriteCompactJson(entries);
}

TEST_F(HostFlowTest, AddWithManyExchangeInviteesWritesTheAddressCacheOnce) {
  CacheFile cache;
  ASSERT_FALSE(cache.path().empty());
  // The owner's name is known from an earlier meeting: opening the item
  // writes nothing.
  const std::string ownerEntry = "\"" + std::string(kOwnerDn) + "\":[\"" + kOwnerSmtp + "\"]";
  ASSERT_TRUE(test_support::WriteBytes(cache.path(), "{" + ownerEntry + "}"));
  host_test::WriteTextFile(File("directory.json"), Directory());

  std::string script =
      "directory " + File("directory.json") + "\nmailbox " + kOwnerDn + "\n" + host_flow::kNewAppointment;
  for (int i = 1; i <= kInvitees; ++i)
    script += "add-recipient Invitee" + std::to_string(i) + " " + InviteeDn(i) + " EX\n";
  script += "click kopAppt_Add\nsave\n";

  StartClient("reply 4:1 1 text 900111;\n" +
              MeetingTextReply(MeetingRecord(host_flow::MeetingStartTime("2026-12-14 10:00"), 30, "Plan")));
  CacheFileWatch watch;
  ASSERT_TRUE(watch.ok());
  const host_test::HostRun run = RunHost(script);
  const std::set<unsigned long long> versions = watch.Finish();
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

  // The meeting was made. The create carries no invitees: the scheduling
  // component keeps them apart, for the settings window.
  EXPECT_EQ(host_flow::RequestCodes(ScheduleTexts()), (std::vector<std::string>{"1", "4"}));
  const Json::Value* item = host_flow::Item(run.dump, 1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(host_flow::NamedValue(*item, "pmMeetingKey"), "900111");

  // The cache holds the owner and each invitee once, with the address the
  // address book gave.
  const std::string text = test_support::ReadBytes(cache.path());
  Json::Value held;
  ASSERT_TRUE(winhelpers::ParseJson(text, &held)) << text;
  EXPECT_EQ(held.size(), static_cast<Json::ArrayIndex>(kInvitees + 1)) << text;
  EXPECT_NE(text.find(ownerEntry), std::string::npos) << text;
  std::vector<std::string> notOnce;
  for (int i = 1; i <= kInvitees; ++i) {
    const std::string entry = "\"" + InviteeDn(i) + "\":[\"" + InviteeSmtp(i) + "\"]";
    const size_t first = text.find(entry);
    if (first == std::string::npos || text.find("\"" + InviteeDn(i) + "\"", first + 1) != std::string::npos)
      notOnce.push_back(InviteeDn(i));
  }
  EXPECT_TRUE(notOnce.empty()) << ::testing::PrintToString(notOnce) << "\n" << text;

  // One write for the Add, not one per name.
  EXPECT_EQ(versions.size(), 1u) << "versions of the cache file written during the run";
}

}  // namespace
