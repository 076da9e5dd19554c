// The HTML note format of CHtmlRichEditUI without the rich edit: reading a
// document into paragraphs with their runs, and writing one paragraph's
// text with its tags. Private to the toolkit.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace DuiLib {

// Kinds of a formatting run.
constexpr int kHtmlRunBold = 0x1;
constexpr int kHtmlRunItalic = 0x100;
constexpr int kHtmlRunUnderline = 0x10000;
constexpr int kHtmlRunLink = 0x100000;

struct CSimpleHtmlRun {
  int start = 0;  // UTF-16 positions in the paragraph's text
  int end = 0;    // exclusive
  int kind = 0;
};

// One paragraph read from a document.
class CSimpleHtmlLine {
 public:
  virtual ~CSimpleHtmlLine() = default;

  std::wstring text;
  int listType = 0;                   // 0 plain, 1 bullet item, 2 numbered item
  int depth = 0;                      // below the body: its children have depth 0
  int number = 0;                     // ordinal among numbered neighbours, from 0
  std::vector<CSimpleHtmlRun> runs;   // in the order they were closed
  std::map<int, std::wstring> links;  // run start -> URL
};

using HtmlLines = std::vector<std::unique_ptr<CSimpleHtmlLine>>;

// Reads the "p" and "li" paragraphs of the body of a UTF-8 document.
// False when the document could not be read (nothing is to be loaded);
// true with no lines for a document without body or paragraphs.
bool ParseHtmlToLines(const char* utf8, size_t length, HtmlLines& lines);

// The paragraphs as one rich-text (RTF) document, so that the rich edit
// takes the whole note in one stream: each paragraph's list format and
// indent (`indentStep` twips per depth), its bold, italic and underline
// runs, and its text with every character that RTF gives a meaning
// escaped (non-ASCII and control characters as \uN). Each paragraph
// ends with \par; a line break inside a paragraph's
// text starts a plain paragraph, as it does in plain text. Link runs are
// not in it: the control makes its links with their records itself.
// `number` of the lines must already be assigned.
std::string BuildNoteRtf(const HtmlLines& lines, int indentStep);

// The five entities the note writes (and "&#39;"), decoded in one pass,
// so that an entity's text typed by the user reads back as typed.
std::wstring DecodeHtmlEntities(const std::wstring& text);

// Text of a paragraph: a blank as "&nbsp;", " & < > as entities, control
// characters left out.
void AppendEscapedHtmlChar(std::wstring& out, wchar_t ch);

// A URL for a double-quoted attribute: " & < > ' as entities, so that no
// URL can end the attribute or the tag.
std::wstring EscapeHtmlAttribute(const std::wstring& value);

// Tag codes of the writer: even opens, the next odd closes; code / 2 is
// the kind: 0 bold, 1 italic, 2 underline, 3 link.
enum HtmlTagCode {
  kTagBoldOpen = 0,
  kTagBoldClose,
  kTagItalicOpen,
  kTagItalicClose,
  kTagUnderlineOpen,
  kTagUnderlineClose,
  kTagLinkOpen,
  kTagLinkClose
};

// Tag codes per text position, in the order they were appended.
using HtmlTagEvents = std::map<int, std::vector<int>>;

// A tag open while writing: its kind and, for a link, its URL. A link
// without an address writes no tags: its text stands alone.
struct HtmlOpenTag {
  int kind = 0;
  std::wstring url;
};

// Appends the inner HTML of the paragraph `text` that starts at position
// `start` of the whole text: tags still open from earlier paragraphs are
// opened again first, and every tag open at its end is closed and stays
// in `open` for the next paragraph. `urls` maps a link's start to its URL;
// a link with none there (one the text services made, or whose document
// gave none) is written as its text.
// Events at the paragraph's mark (start + length) are taken too: a run
// that ends with the mark is closed here, one that starts there opens in
// the next paragraph.
void SerializeHtmlLine(const std::wstring& text, int start, const HtmlTagEvents& events,
                       std::vector<HtmlOpenTag>& open, const std::map<int, std::wstring>& urls,
                       std::wstring& out);

}  // namespace DuiLib
