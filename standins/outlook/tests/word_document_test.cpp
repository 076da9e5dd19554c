// The Word document of an inspector, reached by name as the add-in reaches
// it: its text is the item's body, its bookmarks and formatting the item's.
#include "word_document.h"

#include <gtest/gtest.h>

#include "bridge/client_text.h"
#include "office/word_interfaces.h"
#include "platform/late_bound.h"
#include "test_support/files.h"
#include "test_support/temp_folder.h"

namespace {

platform::DispIdCache g_ids;

// The object `name` (with `args`) of `object`, or null.
Microsoft::WRL::ComPtr<IDispatch> Object(IDispatch* object, const wchar_t* name,
                                         platform::LateBound::Args args = {}) {
  // Null covers a failed call as well as a result that is not an object. The ComPtr adds its own
  // reference, because the variant releases its one on return.
  _variant_t result;
  platform::LateBound bound(object, g_ids);
  if (!bound.Get(name, args, &result) || result.vt != VT_DISPATCH) return nullptr;
  return Microsoft::WRL::ComPtr<IDispatch>(result.pdispVal);
}

// A missing property or one of another type gives -1, which cannot pass for a position or count
// expected in these tests.
long Long(IDispatch* object, const wchar_t* name) {
  _variant_t result;
  platform::LateBound(object, g_ids).Get(name, &result);
  return result.vt == VT_I4 ? result.lVal : -1;
}

// "?" marks a failed read, so it is not mistaken for an empty range.
std::wstring Text(IDispatch* object) {
  _variant_t result;
  platform::LateBound(object, g_ids).Get(L"Text", &result);
  return result.vt == VT_BSTR ? std::wstring(result.bstrVal) : L"?";
}

class WordDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests change the text through document_ and check the result on item_, which both sides
    // share.
    item_->body = "Hello world";
    document_ = CreateWordDocument(item_);
  }
  std::shared_ptr<AppointmentState> item_ = std::make_shared<AppointmentState>();
  Microsoft::WRL::ComPtr<IDispatch> document_;
};

TEST_F(WordDocumentTest, ContentAndTheSelectionRange) {
  auto content = Object(document_.Get(), L"Content");
  ASSERT_TRUE(content);
  EXPECT_EQ(Text(content.Get()), L"Hello world");
  // "Hello world" has 11 characters, and End is the position after the last one.
  EXPECT_EQ(Long(content.Get(), L"End"), 11);

  auto windows = Object(document_.Get(), L"Windows");
  ASSERT_TRUE(windows);
  EXPECT_EQ(Long(windows.Get(), L"Count"), 1);
  auto window = Object(document_.Get(), L"Windows", {_variant_t(1L)});
  ASSERT_TRUE(window);
  auto selection = Object(window.Get(), L"Selection");
  auto range = Object(selection.Get(), L"Range");
  ASSERT_TRUE(range);
  // The selection starts out empty, at the beginning of the text.
  EXPECT_EQ(Long(range.Get(), L"Start"), 0);
  EXPECT_EQ(Long(range.Get(), L"End"), 0);
  // Windows are numbered from 1 and there is one, so asking for number 2 must fail.
  EXPECT_FALSE(Object(document_.Get(), L"Windows", {_variant_t(2L)}));

  // The document answers for Word's document interface.
  Microsoft::WRL::ComPtr<word::_Document> word;
  EXPECT_EQ(document_.As(&word), S_OK);
}

TEST_F(WordDocumentTest, TextEditsKeepBookmarksInPlace) {
  auto range = Object(document_.Get(), L"Content");
  platform::LateBound bound(range.Get(), g_ids);
  // Moving Start to 6 leaves [6,11), "world", which the bookmark then covers.
  ASSERT_TRUE(bound.Put(L"Start", _variant_t(6L)));
  EXPECT_EQ(Text(range.Get()), L"world");
  auto bookmarks = Object(range.Get(), L"Bookmarks");
  ASSERT_TRUE(platform::LateBound(bookmarks.Get(), g_ids)
                  .Call(L"Add", {_variant_t(L"segment"), _variant_t(range.Get())}));
  ASSERT_EQ(item_->bookmarks.size(), 1u);

  // Text before the bookmark moves it; text put at its end joins it.
  auto start = Object(document_.Get(), L"Content");
  platform::LateBound(start.Get(), g_ids).Put(L"End", _variant_t(0L));
  ASSERT_TRUE(platform::LateBound(start.Get(), g_ids).Call(L"InsertBefore", {_variant_t(L">> ")}));
  // Inserting the 3 characters of ">> " moved both the bookmark and this range from [6,11) to
  // [9,14). Had the range stayed put, the "!" would land inside "world"; at 14 it extends the
  // bookmark to [9,15).
  ASSERT_TRUE(bound.Call(L"InsertAfter", {_variant_t(L"!")}));
  EXPECT_EQ(item_->body, ">> Hello world!");
  EXPECT_EQ(item_->bookmarks[0].start, 9);
  EXPECT_EQ(item_->bookmarks[0].end, 15);

  auto bookmark = Object(bookmarks.Get(), L"Item", {_variant_t(L"segment")});
  ASSERT_TRUE(bookmark);
  EXPECT_EQ(Long(bookmark.Get(), L"Start"), 9);
  ASSERT_TRUE(platform::LateBound(bookmark.Get(), g_ids).Call(L"Delete"));
  EXPECT_TRUE(item_->bookmarks.empty());
}

TEST_F(WordDocumentTest, InsertFileKeepsTheFilesTextWithItsTags) {
  const test_support::TempFolder folder;
  const std::wstring path = folder / L"insert.htm";
  // The file starts with a UTF-8 byte order mark, which must not appear in the body.
  ASSERT_TRUE(
      test_support::WriteBytes(path, "\xEF\xBB\xBF<p>Join: <a href=\"https://x\">link</a> \xC3\xA9</p>"));
  auto range = Object(document_.Get(), L"Content");
  platform::LateBound bound(range.Get(), g_ids);
  // Start and then End are set to 5, which leaves an empty range between "Hello" and the space, so
  // nothing is replaced.
  bound.Put(L"Start", _variant_t(5L));
  bound.Put(L"End", _variant_t(5L));
  ASSERT_TRUE(bound.Call(L"InsertFile", {_variant_t(path.c_str()), _variant_t(L""), _variant_t(false),
                                         _variant_t(false), _variant_t(false)}));
  EXPECT_EQ(item_->body, "Hello<p>Join: <a href=\"https://x\">link</a> \xC3\xA9</p> world");
  // Positions count characters, not bytes: the accented letter takes two bytes in the body but
  // adds one here, giving 43 and an End of 48.
  EXPECT_EQ(Long(range.Get(), L"End"), 5 + 43);  // the inserted text, tags and all

  // The file-not-found code is expected although the folder is missing too; the arguments after
  // the path can be left out.
  EXPECT_EQ(bound.Call(L"InsertFile", {_variant_t(L"Z:\\no\\such.htm")}).Code(),
            HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));

  // A test can make Word refuse a file; the text stays as it was.
  item_->insertFileFails = true;
  // Copied at this point because the successful insert above has already changed the body.
  const std::string before = item_->body;
  EXPECT_FALSE(bound.Call(L"InsertFile", {_variant_t(path.c_str())}));
  EXPECT_EQ(item_->body, before);
}

TEST_F(WordDocumentTest, FormattingIsRecordedOnTheItem) {
  auto range = Object(document_.Get(), L"Content");
  // Narrows the range to [0,5), "Hello"; the objects taken from it below record their changes for
  // these positions.
  platform::LateBound(range.Get(), g_ids).Put(L"End", _variant_t(5L));
  auto font = Object(range.Get(), L"Font");
  platform::LateBound fontBound(font.Get(), g_ids);
  ASSERT_TRUE(fontBound.Put(L"Bold", _variant_t(1L)));
  ASSERT_TRUE(fontBound.Put(L"Size", _variant_t(12L)));
  EXPECT_EQ(Long(font.Get(), L"Bold"), 1);
  ASSERT_TRUE(platform::LateBound(range.Get(), g_ids).Put(L"HighlightColorIndex", _variant_t(0L)));
  auto list = Object(range.Get(), L"ListFormat");
  ASSERT_TRUE(platform::LateBound(list.Get(), g_ids).Call(L"RemoveNumbers"));
  // Comparing the whole list checks the order as well, and that reading Bold back added no entry.
  const std::vector<std::string> expected = {"[0,5) Font.Bold=1", "[0,5) Font.Size=12",
                                             "[0,5) HighlightColorIndex=0", "[0,5) ListFormat.RemoveNumbers"};
  EXPECT_EQ(item_->formats, expected);
}

}  // namespace
