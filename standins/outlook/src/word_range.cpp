/*
 * Implements a range of a document's text, with the bookmark, font and list objects reached from
 * it. The text is the item's UTF-8 body, seen through a cached wide copy that DocumentText keeps
 * current. Changes to the text go through CWordRange::Edit, which passes the bookmarks and the
 * ranges still in use to ReplaceDocumentText, so their positions can follow. Formatting does not
 * touch the text: it is appended to a log on the item, which the font object searches to answer a
 * get. Positions count wide characters from 0, with the end excluded.
 */
#include "word_range.h"

#include <fstream>
#include <sstream>

#include "bridge/client_text.h"
#include "document_text.h"
#include "recipients.h"

namespace {

// Ids have a meaning only within one object. CWordFont uses the plain numbers 1 to 7, which
// overlap these without a clash.
enum : DISPID {
  kStart = 1,
  kEnd,
  kText,
  kCopy,
  kInsertFile,
  kInsertAfter,
  kInsertBefore,
  kBookmarks,
  kHighlightColorIndex,
  kFont,
  kListFormat,
  kRemoveNumbers,
  kCount,
  kItem,
  kAdd,
  kName,
  kDelete,
  kRange,
  kExists,
};

// The font of a range: every put is recorded on the item.
class CWordFont : public CHostObject {
 public:
  static platform::InterfaceTable Interfaces() { return DispatchInterfaces<CWordFont>(); }

  // The bounds are copied, so a font object keeps to the positions its range had when Font was
  // read, even if that range moves later.
  CWordFont(std::shared_ptr<AppointmentState> item, long start, long end)
      : CHostObject({{L"Bold", 1},
                     {L"Italic", 2},
                     {L"ColorIndex", 3},
                     {L"Underline", 4},
                     {L"Size", 5},
                     {L"DoubleStrikeThrough", 6},
                     {L"StrikeThrough", 7}}),
        item_(std::move(item)),
        start_(start),
        end_(end) {}

 protected:
  HRESULT InvokeMember(DISPID id, WORD flags, const CDispatchArgs& args, VARIANT* result) override {
    // Indexed by DISPID, with an unused entry at 0. The order must match the ids given in the
    // constructor, and the check below must match the length.
    static const char* const kNames[] = {
        "", "Bold", "Italic", "ColorIndex", "Underline", "Size", "DoubleStrikeThrough", "StrikeThrough"};
    if (id < 1 || id > 7) return DISP_E_MEMBERNOTFOUND;
    const std::string name = std::string("Font.") + kNames[id];
    if (IsPut(flags)) {
      std::string value;
      if (!args.GetPutText(&value)) return DISP_E_TYPEMISMATCH;
      RecordFormat(*item_, start_, end_, name, value);
      return S_OK;
    }
    // The last value put on exactly this range, else Word's "not set" (0).
    std::string value = "0";
    // Must be spelled just as RecordFormat writes it, for example "[3,8) Font.Bold=". The closing
    // "=" keeps out entries that were recorded without a value.
    const std::string prefix = "[" + std::to_string(start_) + "," + std::to_string(end_) + ") " + name + "=";
    for (const std::string& format : item_->formats) {
      // The loop goes on after a match, because entries are in the order they were put and the
      // latest one counts.
      if (format.compare(0, prefix.size(), prefix) == 0) value = format.substr(prefix.size());
    }
    SetResultText(result, value);
    // The log holds text, so the answer is turned into a number here: "1" is returned as the long
    // 1.
    if (result) ::VariantChangeType(result, result, VARIANT_ALPHABOOL, VT_I4);
    return S_OK;
  }

 private:
  std::shared_ptr<AppointmentState> item_;
  long start_, end_;
};

class CWordListFormat : public CHostObject {
 public:
  static platform::InterfaceTable Interfaces() { return DispatchInterfaces<CWordListFormat>(); }

  CWordListFormat(std::shared_ptr<AppointmentState> item, long start, long end)
      : CHostObject({{L"RemoveNumbers", kRemoveNumbers}}), item_(std::move(item)), start_(start), end_(end) {}

 protected:
  HRESULT InvokeMember(DISPID id, WORD, const CDispatchArgs&, VARIANT*) override {
    if (id != kRemoveNumbers) return DISP_E_MEMBERNOTFOUND;
    // An empty value makes an entry without "=", such as "[0,5) ListFormat.RemoveNumbers". The
    // body is not changed.
    RecordFormat(*item_, start_, end_, "ListFormat.RemoveNumbers", "");
    return S_OK;
  }

 private:
  std::shared_ptr<AppointmentState> item_;
  long start_, end_;
};

// Ignores case. The pointer leads into the item's vector, so it must not be kept across an
// addition or a removal.
BookmarkState* FindBookmark(AppointmentState& item, const std::string& name) {
  for (BookmarkState& bookmark : item.bookmarks) {
    if (::lstrcmpiA(bookmark.name.c_str(), name.c_str()) == 0) return &bookmark;
  }
  return nullptr;
}

// Holds a name and not a pointer, and looks the bookmark up on each call, since the vector's
// elements move when others are added or deleted.
class CWordBookmark : public CHostObject {
 public:
  static platform::InterfaceTable Interfaces() { return DispatchInterfaces<CWordBookmark>(); }

  CWordBookmark(std::shared_ptr<AppointmentState> item, std::string name)
      : CHostObject(
            {{L"Name", kName}, {L"Start", kStart}, {L"End", kEnd}, {L"Delete", kDelete}, {L"Range", kRange}}),
        item_(std::move(item)),
        name_(std::move(name)) {}

 protected:
  HRESULT InvokeMember(DISPID id, WORD flags, const CDispatchArgs& args, VARIANT* result) override {
    BookmarkState* bookmark = FindBookmark(*item_, name_);
    if (bookmark == nullptr) return E_FAIL;  // deleted since this object was made
    const long length = static_cast<long>(DocumentText(*item_).size());
    switch (id) {
      case kName:
        SetResultText(result, bookmark->name);
        return S_OK;
      case kStart:
      case kEnd: {
        long& edge = id == kStart ? bookmark->start : bookmark->end;
        if (IsPut(flags)) {
          long value = 0;
          if (!args.GetPutLong(&value)) return DISP_E_TYPEMISMATCH;
          edge = ClampPosition(value, length);
          // Keeps start at or before end by dragging the other edge along. With a bookmark at 5 to
          // 8, putting Start to 10 gives 10 to 10, and putting End to 3 gives 3 to 3.
          if (bookmark->end < bookmark->start) (id == kStart ? bookmark->end : bookmark->start) = edge;
          return S_OK;
        }
        SetResultLong(result, edge);
        return S_OK;
      }
      case kDelete:
        // The pointer's distance from the start of the vector is the index to erase. After that
        // the pointer is no longer valid, so nothing may use it before the return.
        item_->bookmarks.erase(item_->bookmarks.begin() + (bookmark - item_->bookmarks.data()));
        return S_OK;
      case kRange: {
        // The range receives copies of the two positions; moving its edges later does not move the
        // bookmark.
        auto range = MakeHostObject<CWordRange>(item_, bookmark->start, bookmark->end);
        SetResultDispatch(result, range->AsDispatch());
        return S_OK;
      }
    }
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  std::shared_ptr<AppointmentState> item_;
  std::string name_;
};

// The bookmarks that lie within a range (all of them for the whole text).
class CWordBookmarks : public CHostObject {
 public:
  static platform::InterfaceTable Interfaces() { return DispatchInterfaces<CWordBookmarks>(); }

  CWordBookmarks(std::shared_ptr<AppointmentState> item, long start, long end)
      : CHostObject({{L"Count", kCount}, {L"Item", kItem}, {L"Add", kAdd}, {L"Exists", kExists}}),
        item_(std::move(item)),
        start_(start),
        end_(end) {}

 protected:
  HRESULT InvokeMember(DISPID id, WORD, const CDispatchArgs& args, VARIANT* result) override {
    // Collected anew on each call, so bookmarks added or deleted in between are seen. The pointers
    // hold until Add inserts into the vector, and nothing uses them after that.
    std::vector<BookmarkState*> inside;
    for (BookmarkState& bookmark : item_->bookmarks) {
      // Both bounds are inclusive. For a range of 0 to 10 an empty bookmark at 10 belongs, while
      // one from 8 to 12 does not.
      if (bookmark.start >= start_ && bookmark.end <= end_) inside.push_back(&bookmark);
    }
    switch (id) {
      case kCount:
        SetResultLong(result, static_cast<long>(inside.size()));
        return S_OK;
      case kItem:
      case DISPID_VALUE: {
        std::string name;
        const VARIANT* key = args.Raw(0);
        if (key && V_VT(key) == VT_BSTR) {
          args.GetText(0, &name);
          // A name is looked for among all bookmarks of the item, whereas a position counts within
          // the range.
          if (FindBookmark(*item_, name) == nullptr) return DISP_E_BADINDEX;
        } else {
          size_t index = 0;
          if (!CollectionIndex(args, inside.size(), &index)) return DISP_E_BADINDEX;
          name = inside[index]->name;
        }
        auto bookmark = MakeHostObject<CWordBookmark>(item_, name);
        SetResultDispatch(result, bookmark->AsDispatch());
        return S_OK;
      }
      case kExists: {
        std::string name;
        if (!args.GetText(0, &name)) return DISP_E_TYPEMISMATCH;
        SetResultBool(result, FindBookmark(*item_, name) != nullptr);
        return S_OK;
      }
      case kAdd: {
        std::string name;
        if (!args.GetText(0, &name) || name.empty()) return DISP_E_TYPEMISMATCH;
        // The range comes as a Range object; its Start and End are read by name.
        long start = start_, end = end_;
        // Without a Range object the bookmark takes the bounds of this collection.
        const VARIANT* range = args.Raw(1);
        if (range && V_VT(range) == VT_DISPATCH && V_DISPATCH(range)) {
          if (!ReadEdge(V_DISPATCH(range), L"Start", &start) || !ReadEdge(V_DISPATCH(range), L"End", &end))
            return DISP_E_TYPEMISMATCH;
        }
        const long length = static_cast<long>(DocumentText(*item_).size());
        // The positions may come from a foreign object, so they are fitted to the current text,
        // and an end before the start is then raised to it: 7 to 4 becomes 7 to 7.
        start = ClampPosition(start, length);
        end = ClampPosition(end, length);
        if (end < start) end = start;
        // Adding a bookmark of an existing name moves it, as Word does.
        if (BookmarkState* existing = FindBookmark(*item_, name)) {
          // Only the position changes. The bookmark keeps the spelling it was first added with,
          // even if this call used another case.
          existing->start = start;
          existing->end = end;
        } else {
          item_->bookmarks.push_back({name, start, end});
        }
        auto bookmark = MakeHostObject<CWordBookmark>(item_, name);
        SetResultDispatch(result, bookmark->AsDispatch());
        return S_OK;
      }
    }
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  // Reads a position through IDispatch alone, so any object with members of that name will do.
  // Returns false if the name is unknown, the get fails or the value is not a number.
  static bool ReadEdge(IDispatch* range, const wchar_t* name, long* value) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(range->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return false;
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    VARIANT result;
    ::VariantInit(&result);
    // The number has to be taken before the variant is cleared, which is why the outcome is stored
    // first. The clearing happens on failure too.
    const bool ok = SUCCEEDED(range->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                                            &result, nullptr, nullptr)) &&
                    VariantToLong(result, value);
    ::VariantClear(&result);
    return ok;
  }

  std::shared_ptr<AppointmentState> item_;
  long start_, end_;
};

// The text of a file as it stands: UTF-16 after a byte-order mark, else UTF-8
// (a UTF-8 byte-order mark dropped).
bool ReadFileText(const std::wstring& path, std::wstring* text) {
  std::ifstream file(path.c_str(), std::ios::binary);
  if (!file.is_open()) return false;
  std::ostringstream bytes;
  bytes << file.rdbuf();
  const std::string data = bytes.str();
  // The casts are needed because char may be signed, in which case the byte 0xFF would compare as
  // -1 and never match.
  if (data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0xFF &&
      static_cast<unsigned char>(data[1]) == 0xFE) {
    // The division drops an odd last byte: five bytes after the mark give two characters.
    text->assign(reinterpret_cast<const wchar_t*>(data.data() + 2), (data.size() - 2) / sizeof(wchar_t));
    return true;
  }
  // With fewer than three bytes, compare uses what there is and finds no match, so short files
  // need no check of their own.
  const size_t skip = data.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  *text = Utf8ToWide(data.c_str() + skip);
  return true;
}

}  // namespace

// Returns a reference into the item's cache. The next edit changes what it refers to, so code that
// needs the old text must copy it first, as Edit does.
const std::wstring& DocumentText(AppointmentState& item) {
  DocumentTextCache& cache = item.documentText;
  // Compares the whole body, so a change made directly to item.body is noticed as well and no one
  // has to reset the cache.
  if (cache.body != item.body) {
    cache.text = Utf8ToWide(item.body.c_str());
    cache.body = item.body;
  }
  return cache.text;
}

void RecordFormat(AppointmentState& item, long start, long end, const std::string& name,
                  const std::string& value) {
  // Writes "[3,8) Font.Bold=1", or the same without "=" when there is no value. CWordFont searches
  // for this exact form, so the two have to change together.
  item.formats.push_back("[" + std::to_string(start) + "," + std::to_string(end) + ") " + name +
                         (value.empty() ? "" : "=" + value));
}

CWordRange::CWordRange(std::shared_ptr<AppointmentState> item, long start, long end)
    : CHostObject({{L"Start", kStart},
                   {L"End", kEnd},
                   {L"Text", kText},
                   {L"Copy", kCopy},
                   {L"InsertFile", kInsertFile},
                   {L"InsertAfter", kInsertAfter},
                   {L"InsertBefore", kInsertBefore},
                   {L"Bookmarks", kBookmarks},
                   {L"HighlightColorIndex", kHighlightColorIndex},
                   {L"Font", kFont},
                   {L"ListFormat", kListFormat}}),
      item_(std::move(item)),
      span_(std::make_shared<BookmarkState>(BookmarkState{"", start, end})) {
  // The span is a BookmarkState with an empty name, so that one routine can move ranges and
  // bookmarks alike. Entries of released ranges are removed here; otherwise the list would grow
  // with each range made.
  auto& live = item_->liveRanges;
  for (auto it = live.begin(); it != live.end();) it = it->expired() ? live.erase(it) : it + 1;
  // Held through a weak pointer: the list must not keep a range's span alive after its owner is
  // gone.
  live.push_back(span_);
}

// The one place where this class changes the text. Returns the end that ReplaceDocumentText
// reports, which Replace takes as the new end of its range.
long CWordRange::Edit(long start, long end, const std::wstring& with) {
  // A copy, because the cached text is replaced below and should stay whole until the new body is
  // ready.
  std::wstring text = DocumentText(*item_);
  std::vector<BookmarkState*> spans;
  for (BookmarkState& bookmark : item_->bookmarks) spans.push_back(&bookmark);
  // Holds shared pointers for the time of the edit, so that the raw pointers put into spans stay
  // valid. This range's own span is among them.
  std::vector<std::shared_ptr<BookmarkState>> live;
  for (const auto& weak : item_->liveRanges) {
    if (auto range = weak.lock()) live.push_back(range);
  }
  for (const auto& range : live) spans.push_back(range.get());
  const long newEnd = ReplaceDocumentText(&text, spans, start, end, with);
  item_->body = WideToUtf8(text.c_str());
  // Stores the body and its wide text as a pair, which spares the next DocumentText call a new
  // conversion. The body has to be set first, since the cache entry copies it.
  item_->documentText = {item_->body, std::move(text)};
  return newEnd;
}

void CWordRange::Replace(const std::wstring& with) {
  const long length = static_cast<long>(DocumentText(*item_).size());
  const long start = ClampPosition(span_->start, length);
  // Edit also hands over this range's own span and may move it. The start is therefore saved
  // beforehand, and both edges are written again afterwards.
  const long end = Edit(start, span_->end, with);
  // The range holds exactly the new text.
  span_->start = start;
  span_->end = end;
}

// The checks run before anything is changed, so a failure leaves the text and the range as they
// were. The item's insertFileFails flag comes before the file is opened, and so wins over a
// missing file.
HRESULT CWordRange::InsertFile(const CDispatchArgs& args) {
  std::string path;
  if (!args.GetText(0, &path) || path.empty()) return DISP_E_TYPEMISMATCH;
  if (item_->insertFileFails) return E_FAIL;
  std::wstring text;
  if (!ReadFileText(Utf8ToWide(path.c_str()), &text)) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  Replace(text);
  return S_OK;
}

HRESULT CWordRange::Copy() {
  const std::wstring& document = DocumentText(*item_);
  const long length = static_cast<long>(document.size());
  const long start = ClampPosition(span_->start, length);
  const long end = ClampPosition(span_->end, length);
  // An end before the start counts as an empty range. Without the test the negative length would
  // turn into a huge size_t, and the copy would run to the end of the text.
  const std::wstring text =
      document.substr(static_cast<size_t>(start), static_cast<size_t>(end > start ? end - start : 0));
  if (!::OpenClipboard(nullptr)) return E_FAIL;
  ::EmptyClipboard();
  // The clipboard requires movable memory, and CF_UNICODETEXT a closing zero, hence the extra
  // character. The memcpy below takes that zero from c_str().
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  // Stays false if allocating, locking or placing fails. The steps are nested and do not return
  // early, so that the clipboard is closed on each path.
  bool placed = false;
  if (memory) {
    if (void* target = ::GlobalLock(memory)) {
      memcpy(target, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
      ::GlobalUnlock(memory);
      placed = ::SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    }
    if (!placed) ::GlobalFree(memory);  // the clipboard owns it only once placed
  }
  ::CloseClipboard();
  return placed ? S_OK : E_FAIL;
}

HRESULT CWordRange::InvokeMember(DISPID id, WORD flags, const CDispatchArgs& args, VARIANT* result) {
  // Measured before any edit. The cases that change the text compute their positions first and do
  // not use this length afterwards.
  const long length = static_cast<long>(DocumentText(*item_).size());
  switch (id) {
    case kStart:
    case kEnd: {
      long& edge = id == kStart ? span_->start : span_->end;
      if (IsPut(flags)) {
        long value = 0;
        if (!args.GetPutLong(&value)) return DISP_E_TYPEMISMATCH;
        edge = ClampPosition(value, length);
        // Word keeps a range ordered: moving one edge past the other drags it.
        if (span_->end < span_->start) (id == kStart ? span_->end : span_->start) = edge;
        return S_OK;
      }
      // The answer is fitted to the current text, but the stored edge is left as it is.
      SetResultLong(result, ClampPosition(edge, length));
      return S_OK;
    }
    case kText: {
      if (IsPut(flags)) {
        std::wstring text;
        if (!args.GetPutWideText(&text)) return DISP_E_TYPEMISMATCH;
        Replace(text);
        return S_OK;
      }
      const std::wstring& text = DocumentText(*item_);
      // The body may have become shorter without this range being told, and substr throws for a
      // start beyond the end, so both positions are fitted first.
      const long start = ClampPosition(span_->start, length), end = ClampPosition(span_->end, length);
      SetResultWideText(result, text.substr(static_cast<size_t>(start),
                                            static_cast<size_t>(end > start ? end - start : 0)));
      return S_OK;
    }
    case kCopy:
      return Copy();
    case kInsertFile:
      return InsertFile(args);
    case kInsertAfter:
    case kInsertBefore: {
      std::string text;
      if (!args.GetText(0, &text)) return DISP_E_TYPEMISMATCH;
      const std::wstring wide = Utf8ToWide(text.c_str());
      const long start = ClampPosition(span_->start, length), end = ClampPosition(span_->end, length);
      // The range grows to hold the inserted text.
      const long at = id == kInsertAfter ? end : start;
      // Both edges go to the same place, so nothing is removed. For a range of 3 to 8, InsertAfter
      // works at 8 and InsertBefore at 3.
      Edit(at, at, wide);
      // Written from the values taken before the edit, which may itself have moved the span. Two
      // characters added to a range of 3 to 8 give 3 to 10, whichever side they went in.
      span_->start = start;
      span_->end = end + static_cast<long>(wide.size());
      return S_OK;
    }
    case kBookmarks: {
      // The collection gets the positions as they are now and does not follow the range later.
      // Font and ListFormat are made the same way.
      auto bookmarks = MakeHostObject<CWordBookmarks>(item_, span_->start, span_->end);
      SetResultDispatch(result, bookmarks->AsDispatch());
      return S_OK;
    }
    case kHighlightColorIndex: {
      if (IsPut(flags)) {
        std::string value;
        if (!args.GetPutText(&value)) return DISP_E_TYPEMISMATCH;
        RecordFormat(*item_, span_->start, span_->end, "HighlightColorIndex", value);
        return S_OK;
      }
      SetResultLong(result, 0);
      return S_OK;
    }
    case kFont: {
      // A new object each time, yet puts are not lost with it: they are logged on the item, so
      // another Font object for the same positions reads them back.
      auto font = MakeHostObject<CWordFont>(item_, span_->start, span_->end);
      SetResultDispatch(result, font->AsDispatch());
      return S_OK;
    }
    case kListFormat: {
      auto listFormat = MakeHostObject<CWordListFormat>(item_, span_->start, span_->end);
      SetResultDispatch(result, listFormat->AsDispatch());
      return S_OK;
    }
  }
  return DISP_E_MEMBERNOTFOUND;
}
