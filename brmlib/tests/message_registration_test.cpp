// Registration of the catalogue's definitions: once per class, whatever the
// threads, and again after the archive has dropped its definitions. A program
// of its own, since it must build the classes first and clears the archive.
#include <brm/messaging/archive_service.h>
#include <brm/messaging/message_catalogue.h>
#include <brm/messaging/pipe_channel.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Brm::CStringT;
using Brm::Archive::BrmMessageTemplate_0;
using Brm::Archive::CBrmArchivePackageTree;
using Brm::Archive::CBrmArchiveServiceImp;

struct Row {
  const char* className;
  const wchar_t* name;
  std::function<BrmMessageTemplate_0*()> make;
  int* firsttime;
};

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
#define BRM_MESSAGE(cls, name, id, ...) \
  {#cls, L"" name, []() -> BrmMessageTemplate_0* { return new cls(); }, &cls::s_firsttime},
#include <brm/messaging/message_catalogue.def>
#undef BRM_MESSAGE
  };
  return rows;
}

// Reads the registry's definitions list through its protected lookup.
class DefinitionCounter : public CBrmArchiveServiceImp {
 public:
  static int Count(const wchar_t* name) {
    DefinitionCounter& self = static_cast<DefinitionCounter&>(GetImp());
    const CStringT<wchar_t> wanted(name);
    Trees::iterator end = self.FindPackageDefineWithoutLock(CStringT<wchar_t>(L"\x1 no such name"), -1);
    int count = 0;
    for (Trees::iterator it = self.FindPackageDefineWithoutLock(wanted, -1); it != end; ++it) {
      if ((*it)->GetName().Compare(name) == 0) ++count;
    }
    return count;
  }
};

// Four threads build every class for the first time at once and use it at
// once: each definition is registered exactly once, and no thread meets a
// class whose definition is not there yet.
TEST(MessageRegistration, FourThreadsRegisterEachDefinitionOnce) {
  for (const Row& row : Rows()) ASSERT_EQ(1, *row.firsttime) << row.className;
  std::atomic<int> ready(0);
  std::atomic<int> failures(0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&ready, &failures]() {
      ++ready;
      while (ready < 4) std::this_thread::yield();
      for (int round = 0; round < 3; ++round) {
        for (const Row& row : Rows()) {
          BrmMessageTemplate_0* message = row.make();
          Brm::BrmMQ_Msg* frame = message->MakeMsg(-1);
          // The two classes of 40145: whichever thread builds one first
          // decides which of them has a package.
          const bool clash = std::wstring(row.name) == L"com.kivo.app.assistant.sip.merge.call.response";
          if (!clash && (!frame || message->ParseMsg(frame) != 1)) ++failures;
          Brm::CBrmMessageHelper::FreeMsg(frame);
          delete message;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(0, failures.load());
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.className);
    EXPECT_EQ(0, *row.firsttime);
    // The two classes of 40145 register one definition each under their name.
    const bool shared = std::wstring(row.name) == L"com.kivo.app.assistant.sip.merge.call.response";
    EXPECT_EQ(shared ? 2 : 1, DefinitionCounter::Count(row.name));
  }
}

// Dropping the definitions is refused while a package instance lives (one
// that a sender is still writing, here); once none lives it goes ahead, and
// every class registers its definition again when it is next built, the
// channel's handshake included.
TEST(MessageRegistration, DroppingWaitsForInstancesAndClassesRegisterAgain) {
  const wchar_t* const kUpdated = L"com.kivo.app.framework.policy.updated";
  CQVMBMessage_PolicyUpdated message;
  message.Set_packed_settings(CStringT<char>("24=b:1;"));
  Brm::BrmMQ_Msg* frame = message.MakeMsg(-1);
  ASSERT_NE(nullptr, frame);
  qvx_ipc::QVIPCMessage_Connect request;
  request.Set_ProcessID(42);
  {
    Brm::CBrmArchiveObjHelper sending("com.kivo.app.framework.policy.updated");
    ASSERT_NE(nullptr, sending.GetWritterObj());
    Brm::CBrmArchiveService::ClearAllPackageDefines();
    EXPECT_EQ(1, DefinitionCounter::Count(kUpdated));
    Brm::IBrmArchiveStream* text = sending.Flattern();
    EXPECT_NE(nullptr, text);
    delete text;
  }
  Brm::CBrmArchiveService::ClearAllPackageDefines();
  EXPECT_EQ(0, DefinitionCounter::Count(kUpdated));
  EXPECT_EQ(nullptr, message.MakeMsg(-1));

  struct {
    const char* what;
    std::function<BrmMessageTemplate_0*()> make;
    Brm::BrmMQ_Msg* frame;
  } classes[] = {
      {"policy update", []() -> BrmMessageTemplate_0* { return new CQVMBMessage_PolicyUpdated(); }, frame},
      {"connect request", []() -> BrmMessageTemplate_0* { return new qvx_ipc::QVIPCMessage_Connect(); },
       request.MakeMsg(-1)},
  };
  for (const auto& c : classes) {
    SCOPED_TRACE(c.what);
    BrmMessageTemplate_0* built = c.make();
    Brm::BrmMQ_Msg* made = built->MakeMsg(-1);
    EXPECT_NE(nullptr, made);
    EXPECT_EQ(1, built->ParseMsg(made));
    Brm::CBrmMessageHelper::FreeMsg(made);
    delete built;
  }
  EXPECT_EQ(1, DefinitionCounter::Count(kUpdated));
  CQVMBMessage_PolicyUpdated received;
  EXPECT_EQ(1, received.ParseMsg(frame));
  EXPECT_STREQ("24=b:1;", received.Get_packed_settings().c_str());
  EXPECT_EQ(0, CBrmArchiveServiceImp::GetImp().AddPackageDefine0(nullptr));
  Brm::CBrmMessageHelper::FreeMsg(frame);
}

}  // namespace
