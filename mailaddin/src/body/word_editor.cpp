/*
 * Puts an invitation into the Word document behind an Outlook inspector, marks it with a bookmark,
 * and later finds, replaces, copies or removes it there. segment_ holds the parsed invitation at
 * hand, identifier_ the JSON that names the bookmark and records the content. Insert and Update
 * fill segment_, write to the document, set the bookmark and last let GenerateID derive
 * identifier_ from segment_. Finding goes through IdentifySeg, which needs an identifier_ from
 * Init or from an earlier insertion. The member htmlMd5 in identifier_ tells an HTML segment,
 * bookmarked whole, from plain text, bookmarked from its second character on.
 */
#include "mailaddin/body/word_editor.h"

#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cwctype>
#include <functional>
#include <utility>

#include "brm/text/md5.h"
#include "mailaddin/body/blank_text.h"
#include "mailaddin/body/invitation_html.h"
#include "mailaddin/body/plain_segment_search.h"
#include "mailaddin/body/segment_json.h"
#include "mailaddin/body/temp_html_file.h"
#include "mailaddin/body/word_automation.h"
#include "mailaddin/startup/host_dispids.h"
#include "office/outlook_interfaces.h"
#include "office/outlook_members.h"
#include "office/word_interfaces.h"
#include "office/word_members.h"
#include "winhelpers/json_text.h"
#include "winhelpers/paths.h"
#include "wlog/wlog.h"

namespace {

using word_automation::Ids;
namespace member = word::member;

// The segment's HTML when it has some; plain text otherwise.
bool SegmentHtml(const Json::Value& segment, std::wstring* html) {
  return winhelpers::ReadJsonWideString(segment, "html", html) && !html->empty();
}

std::wstring SegmentText(const Json::Value& segment) {
  std::wstring text;
  winhelpers::ReadJsonWideString(segment, "txt", &text);
  return text;
}

// The type is asked first because jsoncpp rejects isMember on values such as strings or arrays,
// and ParseID accepts any JSON as identifier_.
bool HasMember(const Json::Value& object, const char* key) {
  return object.isObject() && object.isMember(key);
}

bool IsNonEmptyString(const Json::Value& member) {
  const char* begin = nullptr;
  const char* end = nullptr;
  return member.isString() && member.getString(&begin, &end) && end > begin;
}

// Lower-case hexadecimal MD5 of bytes.
std::wstring Md5Hex(const char* bytes, std::size_t length) {
  // No bytes at all still give a digest, that of empty input. The buffer takes 32 digits and the
  // closing null.
  Vorel::MD5 md5;
  if (length > 0) md5.Update(bytes, static_cast<uint32_t>(length));
  char hex[33];
  md5.HexDigest(hex);
  return std::wstring(hex, hex + 32);
}

// The digest of a text member of a parsed segment, taken of its UTF-8 as it
// stands: that is the UTF-8 form that HashText digests, without a round
// through UTF-16 that a long invitation pays for at every step.
std::wstring Utf8Digest(const Json::Value& text) {
  // The pointers lead into the JSON value itself, so nothing is copied. A member that is no string
  // is digested as empty text, which matches the "" that GenerateID records for it.
  const char* begin = nullptr;
  const char* end = nullptr;
  if (!text.isString() || !text.getString(&begin, &end)) return Md5Hex(nullptr, 0);
  return Md5Hex(begin, static_cast<std::size_t>(end - begin));
}

// Word reads an HTML file without a declared character set in the ANSI
// code page; the file is always UTF-8.
constexpr char kUtf8Declaration[] = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">";

}  // namespace

CWordEditor::CWordEditor(IUnknown* inspector) : document_(GetWordEditor(inspector)) {
  if (document_) {
    WLOG(2) << L"Get the Word Editor";
  }
}

CWordEditor::~CWordEditor() = default;

// Three steps must succeed: the object is an inspector, it has a Word editor, and that editor is a
// Word document. A null result from any of them leaves document_ empty, and Insert then returns 0.
CWordEditor::Object CWordEditor::GetWordEditor(IUnknown* inspector) {
  Microsoft::WRL::ComPtr<outlook::_Inspector> spInspector;
  if (inspector == nullptr ||
      FAILED(inspector->QueryInterface(__uuidof(outlook::_Inspector),
                                       reinterpret_cast<void**>(spInspector.GetAddressOf())))) {
    WLOG(2) << L"spInspector == NULL";
    return nullptr;
  }
  Object editor =
      word_automation::GetObject(spInspector.Get(), host_ids::Inspector(), outlook::member::kWordEditor);
  if (!editor) {
    WLOG(2) << L"spDispWordEditor == NULL";
    return nullptr;
  }
  Microsoft::WRL::ComPtr<word::_Document> document;
  if (FAILED(editor.As(&document))) {
    WLOG(2) << L"spWord == NULL";
    return nullptr;
  }
  return Object(document.Get());
}

BOOL CWordEditor::IsWordEditor(IUnknown* inspector) {
  return GetWordEditor(inspector) ? TRUE : FALSE;
}

CWordEditor::Object CWordEditor::Content() {
  return word_automation::GetObject(document_.Get(), Ids().document, member::kContent);
}

// The insertions read this before and after InsertHtml, and the difference is the length of what
// came in: 300 before and 700 after mean 400 positions.
bool CWordEditor::ContentEnd(long* end) {
  return word_automation::GetLong(Content().Get(), Ids().range, member::kEnd, end);
}

CWordEditor::Object CWordEditor::GetSelectionRange() {
  Object windows = word_automation::GetObject(document_.Get(), Ids().document, member::kWindows);
  long count = 0;
  // Window indexes start at 1, so a count below 1 means there is no window to ask for a selection.
  if (!word_automation::GetLong(windows.Get(), Ids().windows, member::kCount, &count) || count < 1)
    return nullptr;
  Object window =
      word_automation::GetObject(document_.Get(), Ids().document, member::kWindows, {_variant_t(1L)});
  Object selection = word_automation::GetObject(window.Get(), Ids().window, member::kSelection);
  return word_automation::GetObject(selection.Get(), Ids().selection, member::kRange);
}

// The selection in the first window or, without one, the whole content. Callers move or collapse
// this range before they write the invitation, so that nothing the user selected is replaced.
CWordEditor::Object CWordEditor::WorkingRange() {
  Object range = GetSelectionRange();
  if (!range) range = Content();
  if (!range) {
    WLOG(0) << L"spRange == NULL";
  }
  return range;
}

std::wstring CWordEditor::HashText(const std::wstring& text) {
  const std::string utf8 = winhelpers::ToUtf8(text);
  return Md5Hex(utf8.data(), utf8.size());
}

std::wstring CWordEditor::GetRandomString() {
  std::wstring name;
  GUID guid;
  if (SUCCEEDED(::CoCreateGuid(&guid))) {
    wchar_t text[40];
    std::swprintf(text, 40, L"%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0],
                  guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6],
                  guid.Data4[7]);
    // The formatted GUID has 36 characters, so from index 31 on its last five digits remain: one
    // ending in 0123456789AB gives "z789AB". The letter in front is needed because Word takes no
    // bookmark name that starts with a digit.
    name = L"z" + std::wstring(text).substr(31);
  } else {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    name = L"z" + std::to_wstring(std::rand());
  }
  WLOG(2) << name;
  return name;
}

// Accepts the two forms GetRandomString makes: z with exactly five upper-case hexadecimal digits,
// or z with one to five decimal digits. "z789AB" and "z42" pass, "z789ab" and "zone" do not.
// RemoveAllBookmarks deletes by this answer, so a change to the names made there must be followed
// here.
bool CWordEditor::IsOwnBookmarkName(const std::wstring& name) {
  if (name.size() < 2 || name[0] != L'z') return false;
  const std::wstring rest = name.substr(1);
  bool hex = rest.size() == 5, digits = rest.size() <= 5;
  for (wchar_t c : rest) {
    const bool digit = c >= L'0' && c <= L'9';
    hex = hex && (digit || (c >= L'A' && c <= L'F'));
    digits = digits && digit;
  }
  return hex || digits;
}

// Counts the characters before the first printable one, but never the last character: "\r\nJoin"
// gives 2, "\r\n" gives 1 and empty text 0. At least one character of a text that is not empty is
// thus left to mark.
long CWordEditor::GetHeadOffset(const std::wstring& text) {
  long offset = 0;
  for (size_t i = 0; i + 1 < text.size() && !std::iswprint(text[i]); ++i) ++offset;
  return offset;
}

// The same from the end, with the first character never counted: "Join\r" gives 1.
long CWordEditor::GetTailOffset(const std::wstring& text) {
  long offset = 0;
  for (size_t i = text.size(); i > 1 && !std::iswprint(text[i - 1]); --i) ++offset;
  return offset;
}

BOOL CWordEditor::ParseID(const Text& segId) {
  Json::Value parsed;
  if (!winhelpers::ParseJson(std::wstring_view(segId.c_str(), segId.GetLength()), &parsed)) {
    WLOG(0) << L"cannot parse segment id";
    return FALSE;
  }
  // Reached only after a successful parse, so unreadable text leaves the former identifier in
  // place.
  identifier_ = parsed;
  return TRUE;
}

// Describes what segment_ holds, not what stands in the document, so it must run after segment_
// was parsed and its bookmark set. HTML that is not empty wins over the plain text. Its constant
// TRUE is the success result of the methods that end with it.
BOOL CWordEditor::GenerateID(const std::wstring& bookmarkName) {
  Json::Value id(Json::objectValue);
  id["type"] = "bookmark";
  const Json::Value& html = winhelpers::JsonMember(segment_, "html");
  if (IsNonEmptyString(html)) {
    id["category"] = "html";
    id["html"] = html;
    id["htmlMd5"] = winhelpers::JsonString(Utf8Digest(html));
  } else {
    const Json::Value& text = winhelpers::JsonMember(segment_, "txt");
    id["category"] = "plainText";
    id["txt"] = text.isString() ? text : Json::Value("");
    id["txtMd5"] = winhelpers::JsonString(Utf8Digest(text));
  }
  id["pattern"] = Json::Value(Json::arrayValue);
  id["bookmark"] = winhelpers::JsonString(bookmarkName);
  identifier_ = std::move(id);
  return TRUE;
}

BOOL CWordEditor::GetID(Text& segId) {
  // An identifier not yet set is null and is let through; arrays, strings and numbers, which
  // ParseID can have read, are refused.
  if (!identifier_.isObject() && !identifier_.isNull()) return FALSE;
  segId = winhelpers::WriteCompactWideJson(identifier_);
  return TRUE;
}

std::wstring CWordEditor::BookmarkName() const {
  std::wstring name;
  winhelpers::ReadJsonWideString(identifier_, "bookmark", &name);
  return name;
}

// Succeeds when the recorded name matches a bookmark exactly, case included, its positions can be
// read and enough text is left. `range` is set only then. The document itself is merely read, so
// callers can use this as a test before they change anything.
bool CWordEditor::IdentifySeg(Object* range) {
  const std::wstring name = BookmarkName();
  if (name.empty()) {
    WLOG(0) << L"bookmark name is empty";
    return false;
  }
  Object bookmark;
  // Of several bookmarks of the name, the one with the highest index.
  ForEachBookmark([&](IDispatch* candidate, const std::wstring& candidateName) {
    if (candidateName == name) bookmark = candidate;
    return !bookmark;
  });
  if (!bookmark) {
    WLOG(0) << L"spBookmark == NULL";
    return false;
  }
  WLOG(2) << L"Find the Bookmark";
  long start = 0, end = 0;
  if (!word_automation::GetLong(bookmark.Get(), Ids().bookmark, member::kStart, &start) ||
      !word_automation::GetLong(bookmark.Get(), Ids().bookmark, member::kEnd, &end))
    return false;
  // Plain text is bookmarked from its second character on, so that text
  // typed just before it never joins the bookmark; the range takes the
  // first character back.
  if (!HasMember(identifier_, "htmlMd5") && start > 0) --start;
  Object content = Content();
  if (!content || !word_automation::SetRange(content.Get(), start, end)) {
    WLOG(0) << L"cannot get range";
    return false;
  }
  std::wstring text;
  word_automation::GetText(content.Get(), Ids().range, member::kText, &text);
  // A bookmark with 20 characters or fewer counts as not found, for example when the user deleted
  // most of the invitation and the bookmark stayed. Update and Remove then leave the document
  // alone. An unreadable text is empty here and ends the same way.
  if (text.size() <= 20) {
    WLOG(0) << L"bstrRangeContent.Length() <= 20";
    return false;
  }
  *range = content;
  return true;
}

// Compares segment_ with the digests in identifier_ and never looks at the document, so what the
// user edited there makes no difference. A missing digest of the right kind counts as a change:
// HTML offered where plain text was recorded finds no htmlMd5. Only an identifier without txtMd5
// is compared by its text.
bool CWordEditor::IsSegmentChanged() {
  std::wstring recorded;
  const Json::Value& html = winhelpers::JsonMember(segment_, "html");
  if (IsNonEmptyString(html)) {
    return !(winhelpers::ReadJsonWideString(identifier_, "htmlMd5", &recorded) &&
             _wcsicmp(recorded.c_str(), Utf8Digest(html).c_str()) == 0);
  }
  const Json::Value& text = winhelpers::JsonMember(segment_, "txt");
  if (!text.isString()) return true;
  if (winhelpers::ReadJsonWideString(identifier_, "txtMd5", &recorded))
    return _wcsicmp(recorded.c_str(), Utf8Digest(text).c_str()) != 0;
  return !(winhelpers::ReadJsonWideString(identifier_, "txt", &recorded) &&
           _wcsicmp(recorded.c_str(), SegmentText(segment_).c_str()) == 0);
}

// Runs from the highest index down so that `visit` may delete the bookmark it is given. With three
// bookmarks, deleting the third leaves the first two where they were; counting upwards, deleting
// the first would move the second into its place and skip it. `visit` returns false to stop. A
// bookmark without a readable name is passed over.
void CWordEditor::ForEachBookmark(const std::function<bool(IDispatch*, const std::wstring&)>& visit) {
  Object bookmarks = word_automation::GetObject(Content().Get(), Ids().range, member::kBookmarks);
  long count = 0;
  word_automation::GetLong(bookmarks.Get(), Ids().bookmarks, member::kCount, &count);
  for (long i = count; i > 0; --i) {
    Object bookmark =
        word_automation::GetObject(bookmarks.Get(), Ids().bookmarks, member::kItem, {_variant_t(i)});
    std::wstring name;
    if (word_automation::GetText(bookmark.Get(), Ids().bookmark, member::kName, &name) &&
        !visit(bookmark.Get(), name))
      return;
  }
}

bool CWordEditor::BookmarkExists(const std::wstring& name) {
  bool exists = false;
  // Word matches bookmark names without regard to case.
  ForEachBookmark([&](IDispatch*, const std::wstring& existing) {
    // Stopping at the first match also keeps the next bookmark from overwriting the result.
    exists = _wcsicmp(existing.c_str(), name.c_str()) == 0;
    return !exists;
  });
  return exists;
}

std::wstring CWordEditor::NewBookmarkName() {
  // Five hexadecimal digits leave room for a clash with a bookmark already
  // in the document; such a name is drawn again.
  std::wstring name = GetRandomString();
  // Five hexadecimal digits make 1,048,576 names, so a second draw is rare. The limit of 16 ends
  // the loop in any case; the last name drawn is then returned.
  for (int attempt = 0; attempt < 16 && BookmarkExists(name); ++attempt) name = GetRandomString();
  return name;
}

// `range` only gives access to the Bookmarks collection and a place for the new bookmark; where it
// finally stands is decided by `start` and `end`, which callers work out beforehand.
bool CWordEditor::AddBookmark(IDispatch* range, const std::wstring& name, long start, long end) {
  if (range == nullptr) {
    WLOG(0) << L"spRange == NULL";
    return false;
  }
  Object bookmarks = word_automation::GetObject(range, Ids().range, member::kBookmarks);
  if (!bookmarks) {
    WLOG(0) << L"spBookmarks == NULL";
    return false;
  }
  if (name.empty()) {
    WLOG(0) << L"lpszName == NULL";
    return false;
  }
  _variant_t result;
  platform::LateBound(bookmarks.Get(), Ids().bookmarks)
      .Call(member::kAdd, {_variant_t(name.c_str())}, &result);
  // The new bookmark is needed to set its bounds, so a call that returns no object counts as
  // failed. `result` owns the object and must outlive the two calls below.
  if (result.vt != VT_DISPATCH || result.pdispVal == nullptr) {
    WLOG(0) << L"spNewBookmark == NULL";
    return false;
  }
  return word_automation::PutLong(result.pdispVal, Ids().bookmark, member::kStart, start) &&
         word_automation::PutLong(result.pdispVal, Ids().bookmark, member::kEnd, end);
}

BOOL CWordEditor::RemoveBookmark(const std::wstring& name) {
  BOOL removed = FALSE;
  ForEachBookmark([&](IDispatch* bookmark, const std::wstring& existing) {
    // The visitor always continues, so each bookmark of exactly this name goes, and TRUE means
    // that at least one was deleted.
    if (existing == name && word_automation::Call(bookmark, Ids().bookmark, member::kDelete)) removed = TRUE;
    return true;
  });
  return removed;
}

void CWordEditor::RemoveAllBookmarks() {
  // The user's own bookmarks are the user's: only names of this system's
  // form go.
  ForEachBookmark([&](IDispatch* bookmark, const std::wstring& name) {
    if (IsOwnBookmarkName(name)) {
      WLOG(2) << L"Delete Bookmark";
      word_automation::Call(bookmark, Ids().bookmark, member::kDelete);
    }
    return true;
  });
}

void CWordEditor::ResetRangeFont(IDispatch* range) {
  // Exactly the segment's range: formatting and list numbering of the text
  // around it are the user's.
  if (range == nullptr) {
    WLOG(0) << L"spRange == NULL";
    return;
  }
  word_automation::PutLong(range, Ids().range, member::kHighlightColorIndex, 0);
  Object font = word_automation::GetObject(range, Ids().range, member::kFont);
  if (font) {
    word_automation::PutLong(font.Get(), Ids().font, member::kBold, 0);
    word_automation::PutLong(font.Get(), Ids().font, member::kItalic, 0);
    word_automation::PutLong(font.Get(), Ids().font, member::kColorIndex, 0);
    word_automation::PutLong(font.Get(), Ids().font, member::kUnderline, 0);
    // The size is a fractional number of points, so it goes in as a float and not through PutLong
    // like its neighbours.
    platform::LateBound(font.Get(), Ids().font).Put(member::kSize, _variant_t(11.0f));
    word_automation::PutLong(font.Get(), Ids().font, member::kDoubleStrikeThrough, 0);
    word_automation::PutLong(font.Get(), Ids().font, member::kStrikeThrough, 0);
  }
  Object listFormat = word_automation::GetObject(range, Ids().range, member::kListFormat);
  VARIANT missing;
  ::VariantInit(&missing);
  // This is how Automation marks an optional argument as left out; an empty VARIANT would be
  // passed as a value.
  missing.vt = VT_ERROR;
  missing.scode = DISP_E_PARAMNOTFOUND;
  word_automation::Call(listFormat.Get(), Ids().listFormat, member::kRemoveNumbers, {missing});
}

bool CWordEditor::InsertLineBreaks(IDispatch* range, int n) {
  bool inserted = true;
  // A count below 1 still inserts one break. The call stands before `inserted` in the condition,
  // so later breaks are tried even after one failed, while the result stays false. InsertAfter
  // widens the range over the new text, and Initialize_Html takes its insertion point from that.
  for (int i = 0; i < (n < 1 ? 1 : n); ++i)
    inserted =
        word_automation::Call(range, Ids().range, member::kInsertAfter, {_variant_t(L"\r\n")}) && inserted;
  return inserted;
}

// Filters the HTML, writes it to a temporary file and has Word insert that file at `range`. False
// before the InsertFile call means the document was not touched. The length of the insertion is
// not reported, so callers measure it with ContentEnd.
bool CWordEditor::InsertHtml(IDispatch* range, const std::wstring& html) {
  wchar_t folder[520] = {};
  if (GetAppDataProductPath(L"", folder) == 0) {
    WLOG(0) << L"cannot get the product folder";
    return false;
  }
  const std::wstring filtered = invitation_html::Sanitize(html);
  // Asked of the filtered HTML, because text that the filter took out would not appear in the
  // document either.
  if (!invitation_html::ShowsText(filtered)) {
    WLOG(0) << L"the invitation shows no text; nothing is inserted";
    withoutText_ = true;
    return false;
  }
  CTempHtmlFile file;
  if (!file.Write(folder, kUtf8Declaration + winhelpers::ToUtf8(filtered))) return false;
  VARIANT missing;
  ::VariantInit(&missing);
  missing.vt = VT_ERROR;
  missing.scode = DISP_E_PARAMNOTFOUND;
  VARIANT noAttachment;
  ::VariantInit(&noAttachment);
  // The last argument of InsertFile is Attachment, passed as false; the three between it and the
  // path are left out.
  noAttachment.vt = VT_I2;
  noAttachment.iVal = 0;
  const platform::CallResult call = platform::LateBound(range, Ids().range)
                                        .Call(member::kInsertFile, {_variant_t(file.path().c_str()), missing,
                                                                    missing, missing, noAttachment});
  if (!call) {
    WLOG(0) << call.Describe();
  }
  return static_cast<bool>(call);  // the file goes with `file`, inserted or not
}

int CWordEditor::Append(const Text& segment) {
  CAutoFunTrace trace(L"CWordEditor::Append");
  return Insert(segment, false);
}

int CWordEditor::AppendToHead(const Text& segment) {
  CAutoFunTrace trace(L"CWordEditor::AppendToHead");
  return Insert(segment, true);
}

// The common path of Append and AppendToHead. withoutText_ is cleared first and set only when the
// invitation has nothing to show, so a caller can tell that case from other failures, which also
// return 0. HTML that turns out to show no text is not replaced by the plain text.
int CWordEditor::Insert(const Text& segment, bool atHead) {
  if (!document_) {
    WLOG(0) << L"m_spWord == NULL";
    return 0;
  }
  withoutText_ = false;
  // Parsed into the member because GenerateID reads segment_ once the insertion is done.
  if (!mailaddin::ParseSegmentJson({segment.c_str(), segment.GetLength()}, &segment_)) return 0;
  std::wstring html;
  if (SegmentHtml(segment_, &html)) return atHead ? AppendHead_Html(html) : Initialize_Html(html);
  const std::wstring text = SegmentText(segment_);
  withoutText_ = mailaddin::IsBlankText(text);
  if (withoutText_) return 0;
  return atHead ? AppendHead_PlainText(text) : Initialize_PlainText(text);
}

// Changes nothing in the document. An identifier that could be parsed stays set even when its
// segment is not found.
BOOL CWordEditor::Init(const Text& segId) {
  ParseID(segId);
  Object range;
  if (IdentifySeg(&range)) {
    WLOG(2) << L"IdentifySeg return TRUE";
    return TRUE;
  }
  WLOG(0) << L"IdentifySeg return FALSE";
  return FALSE;
}

// Returns 0 both when the unchanged invitation is still in place and when nothing could be
// replaced. The new segment may be of the other kind than the old one: the old span is found by
// the old identifier, and GenerateID then records the new kind together with its bookmark.
int CWordEditor::Update(const Text& segment) {
  CAutoFunTrace trace(L"CWordEditor::Update");
  withoutText_ = false;
  if (!mailaddin::ParseSegmentJson({segment.c_str(), segment.GetLength()}, &segment_)) return 0;
  Object range;
  // The digests are compared first, which spares the search through the document's bookmarks when
  // the content differs.
  if (!IsSegmentChanged() && IdentifySeg(&range)) return 0;
  std::wstring html;
  if (SegmentHtml(segment_, &html)) return Update_Html(html);
  const std::wstring text = SegmentText(segment_);
  withoutText_ = mailaddin::IsBlankText(text);
  return withoutText_ ? 0 : Update_PlainText(text);
}

int CWordEditor::Remove() {
  CAutoFunTrace trace(L"CWordEditor::Remove");
  return HasMember(identifier_, "htmlMd5") ? Remove_Html() : Remove_Plaintext();
}

void CWordEditor::EraseAllContent() {
  Object content = Content();
  if (!document_ || !content) {
    WLOG(0) << L"spRange == NULL";
    return;
  }
  word_automation::PutText(content.Get(), Ids().range, member::kText, std::wstring());
  RemoveAllBookmarks();
}

// Overwrites segment_ with the new segment, and needs identifier_ to describe the one written
// before. Text that cannot be parsed counts as changed.
BOOL CWordEditor::IsInviteChanged(const Text& newSegment) {
  if (!mailaddin::ParseSegmentJson({newSegment.c_str(), newSegment.GetLength()}, &segment_)) return TRUE;
  return IsSegmentChanged() ? TRUE : FALSE;
}

BOOL CWordEditor::CopyAllContentToClipboard() {
  return word_automation::Call(Content().Get(), Ids().range, member::kCopy) ? TRUE : FALSE;
}

BOOL CWordEditor::CopyKivoSegmentToClipboard(const Text& segId) {
  ParseID(segId);
  Object range;
  // Without a segment to be found, the whole document is copied instead.
  if (!IdentifySeg(&range)) return CopyAllContentToClipboard();
  return word_automation::Call(range.Get(), Ids().range, member::kCopy) ? TRUE : FALSE;
}

int CWordEditor::MarkPlainText(IDispatch* range, const std::wstring& name) {
  long start = 0, end = 0;
  std::wstring written;
  if (!word_automation::GetRange(range, &start, &end) ||
      !word_automation::GetText(range, Ids().range, member::kText, &written))
    return 0;
  // With a range of 100 to 150 whose text has two unprintable characters in front and one behind,
  // the bookmark runs from 103 to 149. The first printable character stands at 102, and
  // IdentifySeg gets back to it by taking 1 from the start.
  const long markEnd = end - GetTailOffset(written);
  const long markStart = start + GetHeadOffset(written) + 1;
  if (!AddBookmark(range, name, markStart, markEnd)) return 0;
  // Narrowed to the printable text, first character included, so that the font reset leaves the
  // line breaks around it alone.
  word_automation::SetRange(range, markStart - 1, markEnd);
  ResetRangeFont(range);
  return 1;
}

int CWordEditor::MarkNewSegment(IDispatch* range, long start, long end) {
  const std::wstring name = NewBookmarkName();
  if (!AddBookmark(range, name, start, end)) {
    WLOG(0) << L"Add Bookmark fail";
    return 0;
  }
  // identifier_ changes only once the bookmark stands; a failure above keeps the former one.
  return GenerateID(name);
}

int CWordEditor::MarkNewPlainText(IDispatch* range) {
  const std::wstring name = NewBookmarkName();
  if (!MarkPlainText(range, name)) {
    WLOG(0) << L"Add Bookmark fail";
    return 0;
  }
  return GenerateID(name);
}

int CWordEditor::Initialize_Html(const std::wstring& html) {
  Object range = WorkingRange();
  if (!range) return 0;
  long start = 0, end = 0;
  if (!InsertLineBreaks(range.Get(), 1) || !word_automation::GetRange(range.Get(), &start, &end)) return 0;
  // The range has grown over the break just inserted, so its end is the place after it. Collapsing
  // the range there keeps the user's selection from being replaced.
  const long at = end;
  long before = 0, after = 0;
  if (!word_automation::SetRange(range.Get(), at, at) || !ContentEnd(&before)) return 0;
  if (!InsertHtml(range.Get(), html) || !ContentEnd(&after)) {
    // Take the line break back: nothing of this call stays.
    if (word_automation::SetRange(range.Get(), at - 2, at))
      word_automation::PutText(range.Get(), Ids().range, member::kText, std::wstring());
    return 0;
  }
  // `before` was read after the first line break went in, so that break is not counted. With `at`
  // 52 and a content end that goes from 300 to 700, the length is 400 and the bookmark runs from
  // 52 to 452.
  const long length = after - before;
  // The line break after the segment goes in before the bookmark is set,
  // so that it never joins the bookmark.
  word_automation::SetRange(range.Get(), at + length, at + length);
  InsertLineBreaks(range.Get(), 1);
  return MarkNewSegment(range.Get(), at, at + length);
}

int CWordEditor::Initialize_PlainText(const std::wstring& text) {
  Object range = WorkingRange();
  if (!range) return 0;
  long start = 0, end = 0;
  if (!word_automation::GetRange(range.Get(), &start, &end)) return 0;
  // At the cursor, replacing nothing of the user's (near the very start of
  // the document, at its start).
  const long at = end < 2 ? 0 : end;
  if (!word_automation::SetRange(range.Get(), at, at) ||
      !word_automation::PutText(range.Get(), Ids().range, member::kText, text))
    return 0;
  // Setting the text has widened the collapsed range over it, and from that range MarkPlainText
  // reads the positions.
  return MarkNewPlainText(range.Get());
}

int CWordEditor::AppendHead_Html(const std::wstring& html) {
  Object range = WorkingRange();
  if (!range) return 0;
  long before = 0, after = 0;
  if (!word_automation::SetRange(range.Get(), 0, 0) || !ContentEnd(&before)) return 0;
  if (!InsertHtml(range.Get(), html) || !ContentEnd(&after)) return 0;
  // The insertion starts at 0, so its length is also its end: a content end that goes from 300 to
  // 700 gives a bookmark from 0 to 400.
  const long length = after - before;
  word_automation::SetRange(range.Get(), length, length);
  InsertLineBreaks(range.Get(), 1);
  return MarkNewSegment(range.Get(), 0, length);
}

int CWordEditor::AppendHead_PlainText(const std::wstring& text) {
  Object range = WorkingRange();
  if (!range) return 0;
  // Exactly the inserted text, whatever the user had selected.
  if (!word_automation::SetRange(range.Get(), 0, 0) ||
      !word_automation::Call(range.Get(), Ids().range, member::kInsertBefore,
                             {dispatch_calls::TextVariant(text)}))
    return 0;
  return MarkNewPlainText(range.Get());
}

int CWordEditor::Update_Html(const std::wstring& html) {
  Object range;
  if (!IdentifySeg(&range)) {
    WLOG(0) << L"IdentifySeg == FALSE";
    return 0;
  }
  // The bookmark keeps its name through an update, so an identifier handed out earlier still names
  // it.
  const std::wstring name = BookmarkName();
  long start = 0, end = 0, contentEnd = 0;
  if (!word_automation::GetRange(range.Get(), &start, &end) || !ContentEnd(&contentEnd)) {
    WLOG(0) << L"spRange == NULL";
    return 0;
  }
  // Text before and after the segment does not change, so the new end follows from the tail. A
  // segment from 52 to 452 in a content of 700 has a tail of 248; if the content then ends at 900,
  // the new segment ends at 652.
  const long tail = contentEnd - end;  // the text after the segment
  if (!InsertHtml(range.Get(), html)) {
    // The old segment is still in place and keeps its bookmark.
    return 0;
  }
  RemoveBookmark(name);
  long newContentEnd = 0;
  if (!ContentEnd(&newContentEnd) || !AddBookmark(range.Get(), name, start, newContentEnd - tail)) {
    WLOG(0) << L"AddBookmark == FALSE";
    return 0;
  }
  return GenerateID(name);
}

int CWordEditor::Update_PlainText(const std::wstring& text) {
  Object range;
  if (!IdentifySeg(&range)) {
    WLOG(0) << L"IdentifySeg == FALSE";
    return 0;
  }
  const std::wstring name = BookmarkName();
  RemoveBookmark(name);
  // The range found runs from the first printable character to the last;
  // so does what replaces it, or every update would add the line breaks
  // around the invitation once more.
  const long head = GetHeadOffset(text);
  // The tail is counted in what is left after the head, so the two never overlap. "\r\nJoin
  // now\r\n" has 12 characters, less 2 and 2, which leaves "Join now". For "\r\n\r\n" the head is
  // 3 and the tail of the rest 0; counted on the whole text the tail would be 3 too, and the
  // length would fall below zero.
  const std::wstring printable = text.substr(head, text.size() - head - GetTailOffset(text.substr(head)));
  if (!word_automation::PutText(range.Get(), Ids().range, member::kText, printable)) return 0;
  if (!MarkPlainText(range.Get(), name)) {
    WLOG(0) << L"AddBookmark == FALSE";
    return 0;
  }
  return GenerateID(name);
}

// Serves both kinds of segment. The span is found before the bookmark goes, since nothing else
// tells where the segment stands.
int CWordEditor::Remove_Html() {
  Object range;
  if (!IdentifySeg(&range)) {
    WLOG(0) << L"IdentifySeg == FALSE";
    return 0;
  }
  RemoveBookmark(BookmarkName());
  // The line breaks put in around the segment when it was added go with it,
  // where they still stand.
  long start = 0, end = 0;
  std::wstring document;
  // When either read fails, the range stays as found and only the segment itself is emptied.
  if (word_automation::GetRange(range.Get(), &start, &end) &&
      word_automation::GetText(Content().Get(), Ids().range, member::kText, &document)) {
    plain_segment::Span span{static_cast<size_t>(start), static_cast<size_t>(end)};
    std::wstring written;
    if (HasMember(identifier_, "htmlMd5")) {
      span = plain_segment::WidenOver(document, span, L"\r\n", L"\r\n");
    } else if (winhelpers::ReadJsonWideString(identifier_, "txt", &written)) {
      // Plain text got no line breaks of the add-in's when it was written, so the span grows only
      // over those its recorded text begins or ends with.
      span = plain_segment::WidenOverOwnLineBreaks(document, written, span);
    }
    word_automation::SetRange(range.Get(), static_cast<long>(span.start), static_cast<long>(span.end));
  }
  if (!word_automation::PutText(range.Get(), Ids().range, member::kText, std::wstring())) return 0;
  // identifier_ stays as it was; with its bookmark deleted, another Remove finds nothing and
  // returns 0.
  segment_ = Json::Value();
  return 1;
}

int CWordEditor::Remove_Plaintext() {
  // The range found starts at the segment's first character: nothing
  // before it is the segment's, so it is not widened to the left.
  return Remove_Html();
}
