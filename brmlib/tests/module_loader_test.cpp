#include <windows.h>

#include <brm/messaging/app_proxy.h>
#include <brm/messaging/module_loader.h>

#include <gtest/gtest.h>
#include <test_support/files.h>
#include <test_support/temp_folder.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_journal;

}  // namespace

// The test modules write what is done to them here.
extern "C" __declspec(dllexport) void BrmTestModuleJournal(const char* line) {
  g_journal.push_back(line);
}

namespace {

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path);
  return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

// Every test starts with an empty journal and no module loaded, and unloads
// what it loaded.
class ModuleLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { g_journal.clear(); }
  void TearDown() override { Brm::GetModuleLoader()->UnloadAllModules(); }
  Brm::IBrmModuleLoader* loader() { return Brm::GetModuleLoader(); }
};

TEST_F(ModuleLoaderTest, ListBindsModulesAndRecordsTheirRoles) {
  const char* list =
      "<modules>"
      "<module name='brmtest_mod_app' type='App' caps='IdleHandler'/>"
      "<other name='brmtest_mod_null_init'/>"
      "<module type='App'/>"
      "<module name='brmtest_mod_ui' type='UI'/>"
      "<module name='brmtest_mod_idle' caps=' IdleHandler ;'/>"
      "<module name='brmtest_mod_plain' caps='IdleHandler'/>"
      "<module name='brmtest_mod_idle_other' caps='Other;IdleHandler'/>"
      "<module name='brmtest_mod_ui'/>"
      "</modules>";
  ASSERT_EQ(1, loader()->LoadModulesFromXml(list));
  EXPECT_EQ((std::vector<std::string>{"brmtest_mod_app:init", "brmtest_mod_ui:init", "brmtest_mod_idle:init",
                                      "brmtest_mod_plain:init", "brmtest_mod_idle_other:init"}),
            g_journal);

  Brm::IBrmModuleRegistry* registry = Brm::GetModuleRegistry();
  ASSERT_NE(nullptr, registry);
  Brm::CQVAppProxy* app = dynamic_cast<Brm::CQVAppProxy*>(registry->GetAppProvider());
  ASSERT_NE(nullptr, app);
  ASSERT_NE(nullptr, registry->GetUIProvider());
  app->UpdateUIProvider(registry->GetUIProvider());
  EXPECT_EQ(7, app->SyncNotifyUI(3, nullptr, nullptr));
  EXPECT_EQ(8, app->AsyncNotifyUI(4, nullptr));

  // The idle handlers whose caps name the role and whose object has it, in
  // load order; a list that begins with another token names nothing.
  g_journal.clear();
  app->DispatchIdleMessage();
  EXPECT_EQ((std::vector<std::string>{"brmtest_mod_app:idle", "brmtest_mod_idle:idle"}), g_journal);

  g_journal.clear();
  EXPECT_EQ(0, loader()->NotifyModules("test.note", 0));
  EXPECT_EQ(0, loader()->DeliverMessageToModules("test.message", nullptr));
  EXPECT_EQ(1, loader()->NotifyModules("test.note", 5));
  EXPECT_EQ(
      (std::vector<std::string>{"brmtest_mod_app:notify:test.note:5", "brmtest_mod_ui:notify:test.note:5",
                                "brmtest_mod_idle:notify:test.note:5", "brmtest_mod_plain:notify:test.note:5",
                                "brmtest_mod_idle_other:notify:test.note:5"}),
      g_journal);

  // Every module ends before any library goes, both in load order.
  g_journal.clear();
  EXPECT_EQ(1, loader()->UnloadAllModules());
  EXPECT_EQ(
      (std::vector<std::string>{"brmtest_mod_app:term", "brmtest_mod_ui:term", "brmtest_mod_idle:term",
                                "brmtest_mod_plain:term", "brmtest_mod_idle_other:term",
                                "brmtest_mod_app:detach", "brmtest_mod_ui:detach", "brmtest_mod_idle:detach",
                                "brmtest_mod_plain:detach", "brmtest_mod_idle_other:detach"}),
      g_journal);
  EXPECT_EQ(nullptr, registry->GetAppProvider());
  EXPECT_EQ(nullptr, registry->GetUIProvider());
  EXPECT_EQ(1, loader()->UnloadAllModules());
}

// The first element that fails ends the walk: earlier modules stay, later
// ones are never bound, and no idle handler is hooked up by that call.
TEST_F(ModuleLoaderTest, FailingElementsStopTheWalk) {
  const struct {
    const char* what;
    const char* failing;
    std::vector<std::string> journal;
  } cases[] = {
      {"a missing library", "brmtest_mod_missing", {}},
      {"InitModule answers null",
       "brmtest_mod_null_init",
       {"brmtest_mod_null_init:init", "brmtest_mod_null_init:detach"}},
      {"no TermModule", "brmtest_mod_no_term", {"brmtest_mod_no_term:detach"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_journal.clear();
    const std::string list =
        std::string("<m><module name='brmtest_mod_app' type='App' caps='IdleHandler'/>") + "<module name='" +
        c.failing + "'/><module name='brmtest_mod_idle' caps='IdleHandler'/></m>";
    EXPECT_EQ(0, loader()->LoadModulesFromXml(list.c_str()));
    std::vector<std::string> expected = {"brmtest_mod_app:init"};
    expected.insert(expected.end(), c.journal.begin(), c.journal.end());
    EXPECT_EQ(expected, g_journal);
    g_journal.clear();
    Brm::CQVAppProxy* app = dynamic_cast<Brm::CQVAppProxy*>(Brm::GetModuleRegistry()->GetAppProvider());
    ASSERT_NE(nullptr, app);
    app->DispatchIdleMessage();
    EXPECT_TRUE(g_journal.empty());
    loader()->UnloadAllModules();
  }
  for (const char* text : {"", "<m>", "<m><module name='brmtest_mod_plain'></m>", "not xml"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(0, loader()->LoadModulesFromXml(text));
  }
  EXPECT_EQ(0, loader()->LoadModulesFromXml(nullptr));
  EXPECT_EQ(1, loader()->LoadModulesFromXml("<m><other/></m>"));
}

// A name is a file name in the host folder, nothing more: a path that would
// reach a real library elsewhere, or this folder's own by another way, is
// refused before anything is loaded.
TEST_F(ModuleLoaderTest, NamesThatAreNotPlainFileNamesAreRefused) {
  for (const char* name : {"planted\\..\\brmtest_mod_plain", "..\\bin\\brmtest_mod_plain",
                           "./brmtest_mod_plain", "planted/../brmtest_mod_plain", "C:brmtest_mod_plain",
                           "brmtest_mod_plain:stream", "brmtest_mod_plain ", "brmtest_mod_plain.", "*"}) {
    SCOPED_TRACE(name);
    g_journal.clear();
    const std::string list = std::string("<m><module name='") + name + "'/></m>";
    EXPECT_EQ(0, loader()->LoadModulesFromXml(list.c_str()));
    EXPECT_TRUE(g_journal.empty());
  }
  EXPECT_EQ(1, loader()->LoadModulesFromXml("<m><module name='brmtest_mod_plain'/></m>"));
  EXPECT_EQ(std::vector<std::string>{"brmtest_mod_plain:init"}, g_journal);
}

// A library that someone leaves in the current directory is not taken as a
// module's dependency; the default search would have taken it.
TEST_F(ModuleLoaderTest, DependencyPlantedInTheCurrentDirectoryIsNotLoaded) {
  wchar_t previous[MAX_PATH] = {};
  ::GetCurrentDirectoryW(MAX_PATH, previous);
  const std::wstring planted = ProgramFolder() + L"planted";
  ASSERT_TRUE(::SetCurrentDirectoryW(planted.c_str()));

  EXPECT_EQ(0, loader()->LoadModulesFromXml("<m><module name='brmtest_mod_planted_dep'/></m>"));
  EXPECT_EQ(nullptr, ::GetModuleHandleW(L"brmtest_planted.dll"));
  EXPECT_TRUE(g_journal.empty());

  HMODULE unsafe = ::LoadLibraryW((ProgramFolder() + L"brmtest_mod_planted_dep.dll").c_str());
  EXPECT_NE(nullptr, unsafe);
  EXPECT_NE(nullptr, ::GetModuleHandleW(L"brmtest_planted.dll"));
  if (unsafe) ::FreeLibrary(unsafe);
  ::SetCurrentDirectoryW(previous);
}

// The first token that is not "IdleHandler" ends the capability list.
TEST_F(ModuleLoaderTest, CapabilityLists) {
  const struct {
    const char* caps;
    bool idle;
  } cases[] = {
      {"IdleHandler", true},        {"IdleHandler;", true},
      {" \tIdleHandler\r\n", true}, {"IdleHandler;Other", true},
      {"Other;IdleHandler", false}, {";IdleHandler", false},
      {"idlehandler", false},       {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caps);
    const std::string list = std::string("<m><module name='brmtest_mod_app' type='App'/>") +
                             "<module name='brmtest_mod_idle' caps='" + c.caps + "'/></m>";
    ASSERT_EQ(1, loader()->LoadModulesFromXml(list.c_str()));
    g_journal.clear();
    dynamic_cast<Brm::CQVAppProxy*>(Brm::GetModuleRegistry()->GetAppProvider())->DispatchIdleMessage();
    EXPECT_EQ(c.idle ? std::vector<std::string>{"brmtest_mod_idle:idle"} : std::vector<std::string>(),
              g_journal);
    loader()->UnloadAllModules();
  }
}

TEST_F(ModuleLoaderTest, ListFromAFile) {
  test_support::TempFolder folder;
  const std::wstring path = folder / L"modules.xml";
  ASSERT_TRUE(test_support::WriteBytes(
      path, "<?xml version=\"1.0\"?>\n<modules>\n  <module name=\"brmtest_mod_plain\"/>\n</modules>\n"));
  char narrow[MAX_PATH] = {};
  ::WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, narrow, MAX_PATH, nullptr, nullptr);
  EXPECT_EQ(1, loader()->LoadModulesFromFile(narrow));
  EXPECT_EQ(std::vector<std::string>{"brmtest_mod_plain:init"}, g_journal);
  EXPECT_EQ(0, loader()->LoadModulesFromFile((std::string(narrow) + ".missing").c_str()));
  EXPECT_EQ(0, loader()->LoadModulesFromFile(nullptr));
}

// A module's callback may unload every module, itself included: the walk
// calls no module after that, and every library stays mapped until the walk
// is over (the callback is still running in one of them).
TEST_F(ModuleLoaderTest, ModuleUnloadingAllFromItsCallback) {
  for (const bool notify : {false, true}) {
    SCOPED_TRACE(notify ? "notify" : "deliver");
    ASSERT_EQ(1, loader()->LoadModulesFromXml("<modules><module name='brmtest_mod_plain'/>"
                                              "<module name='brmtest_mod_unloader'/>"
                                              "<module name='brmtest_mod_idle'/></modules>"));
    g_journal.clear();
    int frame = 0;
    EXPECT_EQ(1, notify ? loader()->NotifyModules("test.unload", 9)
                        : loader()->DeliverMessageToModules("test.unload",
                                                            reinterpret_cast<Brm::BrmMQ_Msg*>(&frame)));
    const std::string heard = notify ? "notify:test.unload:9" : "message:test.unload";
    EXPECT_EQ((std::vector<std::string>{"brmtest_mod_plain:" + heard, "brmtest_mod_unloader:" + heard,
                                        "brmtest_mod_plain:term", "brmtest_mod_unloader:term",
                                        "brmtest_mod_idle:term", "brmtest_mod_plain:detach",
                                        "brmtest_mod_unloader:detach", "brmtest_mod_idle:detach"}),
              g_journal);
  }
}

// A name is one module whatever its letter case, as the file system has it.
TEST_F(ModuleLoaderTest, NamesDifferingInCaseBindOneModule) {
  ASSERT_EQ(1, loader()->LoadModulesFromXml("<modules><module name='brmtest_mod_plain'/>"
                                            "<module name='BRMTEST_MOD_PLAIN'/>"
                                            "<module name='Brmtest_Mod_Plain'/></modules>"));
  EXPECT_EQ(std::vector<std::string>{"brmtest_mod_plain:init"}, g_journal);
  g_journal.clear();
  EXPECT_EQ(1, loader()->NotifyModules("test.note", 1));
  EXPECT_EQ(std::vector<std::string>{"brmtest_mod_plain:notify:test.note:1"}, g_journal);
  g_journal.clear();
  loader()->UnloadAllModules();
  EXPECT_EQ((std::vector<std::string>{"brmtest_mod_plain:term", "brmtest_mod_plain:detach"}), g_journal);
}

}  // namespace
