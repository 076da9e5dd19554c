/*
 * Checks folder removal, the probing for writable product folders, the scan for installed products
 * and the Program Files (x86) test, against real directories. The fixture replaces the source of
 * base folders with TestPlaces, which maps each folder kind to its own folder under a temporary
 * root. An expected path therefore shows which kind was chosen: k0 stands for kind 0, k2 for kind
 * 2. SetUp has to install the source before a helper call, and TearDown takes it out again.
 */
#include "bridge/product_folder_tools.h"

#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>

#include "bridge/client_protocol.h"
#include "standin_fixture.h"

namespace {

using namespace bridge_test;

// Global because the folder source is a plain function pointer and cannot carry a fixture object;
// SetUp sets both values again for each test.
std::string g_root;
int g_buildableKinds = 10;

bool TestPlaces(int kind, bool, std::string* base) {
  // Kinds from the limit upwards fail, and kind 9 fails whatever the limit is. With the default
  // limit of 10, kinds 0 to 8 can be built.
  if (kind >= g_buildableKinds || kind == 9) return false;
  *base = g_root + "\\k" + std::to_string(kind) + "\\";
  ::CreateDirectoryA(base->c_str(), nullptr);
  return true;
}

class FolderToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_root = root_.narrow();
    g_buildableKinds = 10;
    SetProductBaseFolderSource(&TestPlaces);
  }
  void TearDown() override { SetProductBaseFolderSource(nullptr); }

  static bool Exists(const std::string& path) {
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  // A new fixture object is made for each test, so each one starts with its own root.
  TempDir root_;
  CKivoProductPathHelper helper_;
};

TEST_F(FolderToolsTest, RemovalTakesTheWholeTreeAndRefusesWhatItCannotHoldWhole) {
  const std::string tree = g_root + "\\tree";
  ::CreateDirectoryA(tree.c_str(), nullptr);
  ::CreateDirectoryA((tree + "\\sub").c_str(), nullptr);
  WriteTextFile(root_.path() + L"\\tree\\sub\\file.txt", "x");
  // The tree holds a file inside a subfolder, so removing only empty folders would not be enough.
  EXPECT_EQ(ProductPathHelper::RecursiveRemoveDirA(tree.c_str()), 1);
  EXPECT_FALSE(Exists(tree));
  EXPECT_EQ(ProductPathHelper::RecursiveRemoveDirA(nullptr), 0);
  EXPECT_EQ(CKivoProductPathHelper::RecursiveRemoveDirA(nullptr), 0);

  // A path too long for the removal's buffer is never cut short (a shortened
  // path could name somebody else's folder).
  const std::string longPath = g_root + "\\" + std::string(300, 'a');
  // The last part alone has 300 characters, more than the usual MAX_PATH of 260.
  EXPECT_EQ(ProductPathHelper::RecursiveRemoveDirA(longPath.c_str()), 0);
  EXPECT_TRUE(Exists(g_root));

  const std::wstring wideTree = root_.path() + L"\\wide";
  ::CreateDirectoryW(wideTree.c_str(), nullptr);
  EXPECT_EQ(CKivoProductPathHelper::RecursiveRemoveDirA(wideTree.c_str()), 1);
}

TEST_F(FolderToolsTest, TheWritableProbeLeavesExistingFoldersAndTheirContentAlone) {
  const std::string folder = g_root + "\\place\\";
  EXPECT_EQ(CanCreateSubfolder(folder.c_str(), "probe"), 1);
  EXPECT_TRUE(Exists(folder));             // the folder itself was created
  EXPECT_FALSE(Exists(folder + "probe"));  // the probe is gone again

  ::CreateDirectoryA((folder + "kept").c_str(), nullptr);
  WriteTextFile(root_.path() + L"\\place\\kept\\data.txt", "precious");
  // The probe's folder already exists and holds a file. That counts as success, but only a folder
  // made by the probe itself may be removed, or the user's data would go with it.
  EXPECT_EQ(CanCreateSubfolder(folder.c_str(), "kept"), 1);
  EXPECT_EQ(ReadTextFile(root_.path() + L"\\place\\kept\\data.txt"), "precious");

  EXPECT_EQ(CanCreateSubfolder(folder.c_str(), nullptr), 0);
  // Two levels are missing here. The probe creates the folder it is given but not that folder's
  // parents.
  EXPECT_EQ(CanCreateSubfolder((g_root + "\\no\\such\\").c_str(), "x"), 0);
}

TEST_F(FolderToolsTest, WritablePlacesWalkTheFolderKinds) {
  const char* const names[] = {"a", "b"};
  char out[260] = {};
  ASSERT_TRUE(FindWritableSubfolder(names, 2, helper_, out, sizeof out));
  // Kind 0 can be built and the first name works, so the walk ends there without reaching b or
  // another kind.
  EXPECT_EQ(std::string(out), g_root + "\\k0\\Parlanten Meeting\\a");
  ASSERT_TRUE(FindWritableFolder(names, 2, helper_, out, sizeof out));
  EXPECT_EQ(std::string(out), g_root + "\\k0\\Parlanten Meeting\\");
  ASSERT_TRUE(FindWritableFolder(nullptr, 0, helper_, out, sizeof out));
  EXPECT_EQ(std::string(out), g_root + "\\k0\\Parlanten Meeting\\");
  ASSERT_TRUE(IsProgramFilesWritable(nullptr, 0, helper_, out, sizeof out));
  // This search starts with the Program Files kind, so the result lies under k2 although k0 is
  // writable too.
  EXPECT_EQ(std::string(out), g_root + "\\k2\\Parlanten Meeting\\");
  ASSERT_TRUE(FindWritableProgramFilesSubfolder(names, 2, helper_, out, sizeof out));
  EXPECT_EQ(std::string(out), g_root + "\\k2\\Parlanten Meeting\\a");

  // One character less than the 260 accepted above. The buffer is refused for its size, even if
  // this particular path would fit.
  char small[259] = {};
  EXPECT_FALSE(FindWritableSubfolder(names, 2, helper_, small, sizeof small));
  EXPECT_FALSE(FindWritableSubfolder(nullptr, 0, helper_, out, sizeof out));
  EXPECT_FALSE(FindWritableFolder(names, 2, helper_, nullptr, 260));
}

TEST_F(FolderToolsTest, TheWalkStopsAtTheFirstKindThatCannotBeBuilt) {
  // With a limit of 0 even the first kind fails, so neither search gets a folder to probe.
  g_buildableKinds = 0;
  SetProductBaseFolderSource(&TestPlaces);
  const char* const names[] = {"a"};
  char out[260] = {};
  EXPECT_FALSE(FindWritableSubfolder(names, 1, helper_, out, sizeof out));
  EXPECT_FALSE(FindWritableFolder(names, 1, helper_, out, sizeof out));
}

TEST_F(FolderToolsTest, TheOrderedScanPutsTheMachineWideFoldersFirst) {
  // CreateDirectoryA makes one level per call, so each parent has to be created before its child.
  for (const char* kind : {"k0", "k2"}) {
    const std::string bin = g_root + "\\" + kind + "\\Parlanten Meeting\\bin";
    ::CreateDirectoryA((g_root + "\\" + kind).c_str(), nullptr);
    ::CreateDirectoryA((g_root + "\\" + kind + "\\Parlanten Meeting").c_str(), nullptr);
    ::CreateDirectoryA(bin.c_str(), nullptr);
    // A folder is given all the marker files, since these are what identifies an installed client.
    for (const char* marker : client_protocol::kClientMarkerFiles) {
      WriteTextFile(
          std::wstring(bin.begin(), bin.end()) + L"\\" + std::wstring(marker, marker + std::strlen(marker)),
          "");
    }
  }
  ProductList list;
  EXPECT_EQ(CheckKivoProductInfoOrdered(helper_, &list), 1);
  // Only k0 and k2 received markers, so other folders that the source creates during the scan add
  // nothing. The checks below show k2 listed ahead of k0 despite its higher number.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(std::string(list[0].path), g_root + "\\k2\\Parlanten Meeting\\bin");
  EXPECT_EQ(std::string(list[1].path), g_root + "\\k0\\Parlanten Meeting\\bin");
}

TEST(ProgramFilesX86Test, MatchesTheFolderAndWhatLiesInsideIgnoringCase) {
  char folder[MAX_PATH] = {};
  ASSERT_TRUE(
      SUCCEEDED(::SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILESX86, nullptr, SHGFP_TYPE_CURRENT, folder)));
  std::string base(folder);
  // A trailing backslash is removed so that the paths built below have exactly one separator.
  if (base.back() == '\\') base.pop_back();
  std::string lower = base;
  // tolower needs a value in the unsigned char range; a negative char from a non-ASCII path would
  // be undefined behaviour.
  for (char& c : lower) c = static_cast<char>(::tolower(static_cast<unsigned char>(c)));
  EXPECT_TRUE(IsUnderProgramFilesX86(base.c_str()));
  EXPECT_TRUE(IsUnderProgramFilesX86((base + "\\Vendor\\app.exe").c_str()));
  EXPECT_TRUE(IsUnderProgramFilesX86((lower + "\\vendor").c_str()));
  // Shares the folder's text as a prefix but is a sibling, so a match has to end at a separator or
  // at the end of the path.
  EXPECT_FALSE(IsUnderProgramFilesX86((base + "Other\\app.exe").c_str()));
  EXPECT_FALSE(IsUnderProgramFilesX86("C:\\Elsewhere"));
  EXPECT_FALSE(IsUnderProgramFilesX86(nullptr));
}

}  // namespace
