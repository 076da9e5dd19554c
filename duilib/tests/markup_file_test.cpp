/*
 * Loads markup by name, both from loose files in the skin folder and from entries of a skin zip,
 * and checks the tree on success and the exact message on failure. The fixture gives each test a
 * fresh folder, into which the test writes its own files and archives before loading them. The
 * folder and the zip are static settings of CPaintManagerUI, not of a CMarkup, so a test picks its
 * archive with SetResourceZip before it calls LoadFromFile, and the fixture resets both settings
 * around every test.
 */
#include <windows.h>

#include <minizip/zip.h>
// iowin32.h needs zlib's declarations first.
#include <minizip/iowin32.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "duilib/markup/markup.h"
#include "duilib/window/paint_manager_ui.h"
#include "markup_tree.h"
#include "test_support/files.h"
#include "test_support/temp_folder.h"

namespace DuiLib {
namespace {

// A fresh folder under the temporary folder, removed with its files; it is
// the skin folder while the fixture lives.
class MarkupFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CPaintManagerUI::SetResourcePath((temp_.path() + L"\\").c_str());
    CPaintManagerUI::SetResourceZip(L"");
  }
  // Runs before temp_ is destroyed, so the static settings no longer name the folder when it is
  // removed, and the next test starts without an archive.
  void TearDown() override {
    CPaintManagerUI::SetResourceZip(L"");
    CPaintManagerUI::SetResourcePath(L"");
  }

  void WriteFile(const std::wstring& name, const std::string& bytes) {
    ASSERT_TRUE(test_support::WriteBytes(temp_ / name, bytes));
  }

  struct Entry {
    const char* name;
    std::string bytes;
    // True writes the entry with deflate at level 6; false stores it with method 0, so its bytes
    // stand in the archive unchanged, which Corrupt needs to find them.
    bool deflate;
  };
  // A zip archive written with minizip's writer.
  void WriteZip(const std::wstring& name, const std::vector<Entry>& entries) {
    // minizip takes the path as an untyped pointer; the wide-character Win32 functions are what
    // make it read a wchar_t path.
    zlib_filefunc64_def files;
    fill_win32_filefunc64W(&files);
    zipFile zip = zipOpen2_64((temp_ / name).c_str(), APPEND_STATUS_CREATE, nullptr, &files);
    ASSERT_NE(nullptr, zip);
    for (const Entry& entry : entries) {
      zip_fileinfo info = {};
      ASSERT_EQ(ZIP_OK, zipOpenNewFileInZip(zip, entry.name, &info, nullptr, 0, nullptr, 0, nullptr,
                                            entry.deflate ? Z_DEFLATED : 0, entry.deflate ? 6 : 0));
      ASSERT_EQ(ZIP_OK,
                zipWriteInFileInZip(zip, entry.bytes.data(), static_cast<unsigned>(entry.bytes.size())));
      ASSERT_EQ(ZIP_OK, zipCloseFileInZip(zip));
    }
    ASSERT_EQ(ZIP_OK, zipClose(zip, nullptr));
  }

  // Flips one byte of `needle` inside the file.
  void Corrupt(const std::wstring& name, const std::string& needle) {
    // The file keeps its length and only one byte of content changes, so the archive's own
    // structure stays readable and just the entry's checksum is wrong.
    std::string bytes = test_support::ReadBytes(temp_ / name);
    const size_t at = bytes.find(needle);
    ASSERT_NE(std::string::npos, at);
    bytes[at + needle.size() / 2] ^= 0x20;
    ASSERT_TRUE(test_support::WriteBytes(temp_ / name, bytes));
  }

  test_support::TempFolder temp_;
};

const char kLayout[] = "<Window size=\"400,300\"><Button name=\"btn_ok\" text=\"OK\"/></Window>";

// A valid document of exactly `size` bytes: the element, then blanks.
std::string DocumentOfSize(size_t size) {
  // The element takes 4 bytes, so `size` must be at least 4 or the resize would cut it.
  std::string document = "<a/>";
  document.resize(size, ' ');
  return document;
}

TEST_F(MarkupFileTest, LoadsFilesFromTheSkinFolder) {
  WriteFile(L"main.xml", kLayout);
  CMarkup markup;
  ASSERT_TRUE(markup.LoadFromFile(L"main.xml")) << ErrorOf(markup);
  EXPECT_STREQ(L"btn_ok", markup.GetRoot().GetChild().GetAttributeValue(L"name"));

  EXPECT_FALSE(markup.LoadFromFile(L"missing.xml"));
  EXPECT_EQ(L"Error opening file", ErrorOf(markup));
  WriteFile(L"empty.xml", "");
  EXPECT_FALSE(markup.LoadFromFile(L"empty.xml"));
  EXPECT_EQ(L"File is empty", ErrorOf(markup));
  // The markup held main.xml earlier; failed loads must not leave that tree behind.
  EXPECT_FALSE(markup.IsValid());
}

TEST_F(MarkupFileTest, FilesUpTo4MiBLoad) {
  // 4 * 1024 * 1024 = 4194304 bytes is the last size accepted; one blank more is refused.
  WriteFile(L"limit.xml", DocumentOfSize(4194304));
  WriteFile(L"over.xml", DocumentOfSize(4194305));
  CMarkup markup;
  EXPECT_TRUE(markup.LoadFromFile(L"limit.xml")) << ErrorOf(markup);
  EXPECT_FALSE(markup.LoadFromFile(L"over.xml"));
  EXPECT_EQ(L"File too large", ErrorOf(markup));
}

TEST_F(MarkupFileTest, ReadsSkinZipEntriesIgnoringCase) {
  WriteZip(L"skin.zip", {{"layouts/Main.xml", kLayout, true},
                         {"stored.xml", "<s/>", false},
                         {"empty.xml", "", true},
                         {"limit.xml", DocumentOfSize(4194304), true},
                         {"over.xml", DocumentOfSize(4194305), true}});
  // Both ways of using the archive must give the same results; only the cached one has a handle
  // right after SetResourceZip.
  for (bool cached : {false, true}) {
    CPaintManagerUI::SetResourceZip(L"skin.zip", cached);
    EXPECT_EQ(cached, CPaintManagerUI::GetResourceZipHandle() != nullptr);
    CMarkup markup;
    ASSERT_TRUE(markup.LoadFromFile(L"LAYOUTS/main.XML")) << ErrorOf(markup);
    EXPECT_EQ(L"Window[size=400,300,]\"\"{Button[name=btn_ok,text=OK,]\"\"}", DescribeTree(markup));
    EXPECT_TRUE(markup.LoadFromFile(L"stored.xml"));
    EXPECT_TRUE(markup.LoadFromFile(L"limit.xml"));

    const struct {
      const wchar_t* name;
      const wchar_t* message;
    } failures[] = {{L"absent.xml", L"Could not find ziped file"},
                    {L"empty.xml", L"File is empty"},
                    {L"over.xml", L"File too large"}};
    // These failures follow successful loads on the same markup and zip setting, so each must
    // replace the previous outcome with its own message.
    for (const auto& f : failures) {
      EXPECT_FALSE(markup.LoadFromFile(f.name)) << f.name;
      EXPECT_EQ(f.message, ErrorOf(markup)) << f.name;
    }
  }
}

TEST_F(MarkupFileTest, ABrokenOrMissingArchiveIsReported) {
  // SetResourceZip reports nothing here; a missing archive shows up at the next load, cached or
  // not.
  CPaintManagerUI::SetResourceZip(L"nowhere.zip");
  CMarkup markup;
  EXPECT_FALSE(markup.LoadFromFile(L"main.xml"));
  EXPECT_EQ(L"Error opening zip file", ErrorOf(markup));
  CPaintManagerUI::SetResourceZip(L"nowhere.zip", true);
  EXPECT_FALSE(markup.LoadFromFile(L"main.xml"));
  EXPECT_EQ(L"Error opening zip file", ErrorOf(markup));

  WriteFile(L"notazip.zip", "this is not an archive");
  CPaintManagerUI::SetResourceZip(L"notazip.zip");
  EXPECT_FALSE(markup.LoadFromFile(L"main.xml"));
  EXPECT_EQ(L"Error opening zip file", ErrorOf(markup));

  const std::string content = "<stored value=\"a payload long enough to find in the archive\"/>";
  WriteZip(L"broken.zip", {{"stored.xml", content, false}});
  // The content is 62 characters long, so the byte at index 31 changes: the n of "enough" becomes
  // N. The text would still parse, so only the checksum can reveal the damage.
  Corrupt(L"broken.zip", content);
  CPaintManagerUI::SetResourceZip(L"broken.zip");
  EXPECT_FALSE(markup.LoadFromFile(L"stored.xml"));
  EXPECT_EQ(L"Could not unzip file", ErrorOf(markup)) << "the checksum no longer matches";
}

}  // namespace
}  // namespace DuiLib
