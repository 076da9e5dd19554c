// CWordEditor: the invitation segment in the Word document behind an
// appointment's inspector. The segment is marked with a bookmark of a name
// made up here ("z" and five hexadecimal digits); its identifier names the
// bookmark and carries the MD5 digest of the content written, so that a
// later call finds the segment by the bookmark and tells by the digest
// whether a new segment differs from it.
//
// HTML is inserted from a temporary file (temp_html_file.h) after passing
// the invitation filter (invitation_html.h); plain text is inserted as text.
// Only this system's bookmarks and the segment's own range are touched.
#pragma once

#include <oaidl.h>
#include <wrl/client.h>

#include <json/value.h>

#include <functional>
#include <string>

#include "mailaddin/body/body_segment.h"

class CWordEditor : public CBodySegment {
 public:
  // `inspector` is asked for the document (GetWordEditor).
  explicit CWordEditor(IUnknown* inspector);
  ~CWordEditor() override;

  // TRUE when the inspector's WordEditor is a Word document.
  static BOOL IsWordEditor(IUnknown* inspector);

  int Append(const Text& segment) override;
  int AppendToHead(const Text& segment) override;
  BOOL Init(const Text& segId) override;
  int Update(const Text& segment) override;
  int Remove() override;
  BOOL GetID(Text& segId) override;
  // Empties the document and removes this system's bookmarks.
  void EraseAllContent() override;
  BOOL IsInviteChanged(const Text& newSegment) override;
  BOOL CopyAllContentToClipboard() override;
  BOOL CopyKivoSegmentToClipboard(const Text& segId) override;
  BOOL IsInvitationWithoutText() override { return withoutText_ ? TRUE : FALSE; }

  BOOL ParseID(const Text& segId);
  BOOL GenerateID(const std::wstring& bookmarkName);

  // Lower-case hexadecimal MD5 of the text's UTF-8 form.
  static std::wstring HashText(const std::wstring& text);
  // "z" and the last five upper-case hexadecimal digits of a new GUID.
  static std::wstring GetRandomString();
  // Whether a bookmark name is of the form this system gives its bookmarks.
  static bool IsOwnBookmarkName(const std::wstring& name);
  // Non-printable units at the start (at most length - 1) and at the end
  // (down to index 1) of a text.
  static long GetHeadOffset(const std::wstring& text);
  static long GetTailOffset(const std::wstring& text);

 private:
  using Object = Microsoft::WRL::ComPtr<IDispatch>;

  static Object GetWordEditor(IUnknown* inspector);
  Object Content();
  Object GetSelectionRange();
  Object WorkingRange();
  bool ContentEnd(long* end);

  bool IdentifySeg(Object* range);
  bool IsSegmentChanged();
  std::wstring BookmarkName() const;
  std::wstring NewBookmarkName();
  // Calls `visit` with each bookmark of the document and its name, from the
  // highest index down, until it returns false.
  void ForEachBookmark(const std::function<bool(IDispatch*, const std::wstring&)>& visit);
  bool BookmarkExists(const std::wstring& name);
  bool AddBookmark(IDispatch* range, const std::wstring& name, long start, long end);
  BOOL RemoveBookmark(const std::wstring& name);
  void RemoveAllBookmarks();
  void ResetRangeFont(IDispatch* range);
  bool InsertLineBreaks(IDispatch* range, int n);
  // Writes the filtered HTML to a temporary file, inserts it in place of
  // `range` and deletes the file, whatever the insertion gave. HTML that
  // shows no text once filtered is not inserted (false).
  bool InsertHtml(IDispatch* range, const std::wstring& html);

  int Insert(const Text& segment, bool atHead);
  int Initialize_Html(const std::wstring& html);
  int Initialize_PlainText(const std::wstring& text);
  int AppendHead_Html(const std::wstring& html);
  int AppendHead_PlainText(const std::wstring& text);
  int Update_Html(const std::wstring& html);
  int Update_PlainText(const std::wstring& text);
  int Remove_Html();
  int Remove_Plaintext();
  // Bookmarks the plain text now in `range` (from its first printable
  // character, the bookmark one further in) and resets its formatting.
  int MarkPlainText(IDispatch* range, const std::wstring& name);
  // A new bookmark over [start, end), or over the plain text in `range`;
  // the new identifier (GenerateID) or 0.
  int MarkNewSegment(IDispatch* range, long start, long end);
  int MarkNewPlainText(IDispatch* range);

  Object document_;
  Json::Value segment_;
  Json::Value identifier_;
  bool withoutText_ = false;  // the last Append or Update refused an invitation that shows no text
};
