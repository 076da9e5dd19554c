// What the invitation filter knows of each HTML element, by name: how HTML's
// tree builder treats it and what the filter writes for it, found in one
// lookup a tag. Names it does not know get numbers of their own for one
// text. Portable: no Windows calls.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace invitation_html {

// Lower-case names; the ids of the names that the tree builder or the
// filter asks for by name.
// clang-format off
#define INVITATION_HTML_ELEMENTS(X)                                                                         \
  X(kA, "a")                                                                                               \
  X(kAddress, "address") X(kAnnotationXml, "annotation-xml") X(kApplet, "applet") X(kArea, "area")         \
  X(kArticle, "article") X(kAside, "aside") X(kAudio, "audio") X(kB, "b") X(kBase, "base")                 \
  X(kBasefont, "basefont") X(kBgsound, "bgsound") X(kBig, "big") X(kBlockquote, "blockquote")              \
  X(kBody, "body") X(kBr, "br") X(kButton, "button") X(kCaption, "caption") X(kCenter, "center")           \
  X(kCode, "code") X(kCol, "col") X(kColgroup, "colgroup") X(kDd, "dd") X(kDesc, "desc")                   \
  X(kDetails, "details") X(kDialog, "dialog") X(kDir, "dir") X(kDiv, "div") X(kDl, "dl") X(kDt, "dt")      \
  X(kEm, "em") X(kEmbed, "embed") X(kFieldset, "fieldset") X(kFigcaption, "figcaption")                    \
  X(kFigure, "figure") X(kFont, "font") X(kFooter, "footer") X(kForeignObject, "foreignobject")            \
  X(kForm, "form") X(kFrame, "frame") X(kFrameset, "frameset") X(kH1, "h1") X(kH2, "h2") X(kH3, "h3")      \
  X(kH4, "h4") X(kH5, "h5") X(kH6, "h6") X(kHead, "head") X(kHeader, "header") X(kHgroup, "hgroup")        \
  X(kHr, "hr") X(kHtml, "html") X(kI, "i") X(kIframe, "iframe") X(kImage, "image") X(kImg, "img")          \
  X(kInput, "input") X(kKeygen, "keygen") X(kLegend, "legend") X(kLi, "li") X(kLink, "link")               \
  X(kListing, "listing") X(kMain, "main") X(kMalignmark, "malignmark") X(kMarquee, "marquee")              \
  X(kMath, "math") X(kMenu, "menu") X(kMeta, "meta") X(kMglyph, "mglyph") X(kMi, "mi") X(kMn, "mn")        \
  X(kMo, "mo") X(kMs, "ms") X(kMtext, "mtext") X(kNav, "nav") X(kNobr, "nobr") X(kNoembed, "noembed")      \
  X(kNoframes, "noframes") X(kNoscript, "noscript") X(kObject, "object") X(kOl, "ol")                      \
  X(kOptgroup, "optgroup") X(kOption, "option") X(kP, "p") X(kParam, "param") X(kPlaintext, "plaintext")   \
  X(kPre, "pre") X(kRb, "rb") X(kRp, "rp") X(kRt, "rt") X(kRtc, "rtc") X(kRuby, "ruby") X(kS, "s")         \
  X(kScript, "script") X(kSearch, "search") X(kSection, "section") X(kSelect, "select")                    \
  X(kSmall, "small") X(kSource, "source") X(kSpan, "span") X(kStrike, "strike") X(kStrong, "strong")       \
  X(kStyle, "style") X(kSub, "sub") X(kSummary, "summary") X(kSup, "sup") X(kSvg, "svg")                   \
  X(kTable, "table") X(kTbody, "tbody") X(kTd, "td") X(kTemplate, "template") X(kTextarea, "textarea")     \
  X(kTfoot, "tfoot") X(kTh, "th") X(kThead, "thead") X(kTitle, "title") X(kTr, "tr") X(kTrack, "track")    \
  X(kTt, "tt") X(kU, "u") X(kUl, "ul") X(kVar, "var") X(kVideo, "video") X(kWbr, "wbr") X(kXmp, "xmp")
// clang-format on

enum Element : uint32_t {
#define INVITATION_HTML_ELEMENT_ID(id, name) id,
  INVITATION_HTML_ELEMENTS(INVITATION_HTML_ELEMENT_ID)
#undef INVITATION_HTML_ELEMENT_ID
      kKnownElements
};

// What an HTML element is, as bits.
enum Trait : uint32_t {
  kWritten = 1u << 0,  // the filter writes it (as itself or as `writtenAs`)
  kVoid = 1u << 1,     // holds nothing: its start tag is all of it
  // Its content is text up to its own end tag, which goes with it: code,
  // styles, embedded documents, titles and form text.
  kRawText = 1u << 2,
  // Nothing it holds is written: a drawing or formula (another language), a
  // form's list, a template. It ends where a browser ends it.
  kDropsContent = 1u << 3,
  // Media: a browser plays them and shows none of what they hold.
  kHidesContent = 1u << 4,
  kSpecial = 1u << 5,      // the search for an end tag's element stops here
  kScope = 1u << 6,        // an element in scope is looked for down to here
  kListScope = 1u << 7,    // ... and down to here for a list item
  kButtonScope = 1u << 8,  // ... and down to here for a paragraph
  kTableScope = 1u << 9,   // a table's part is looked for down to here
  kClosesParagraph = 1u << 10,
  kHeading = 1u << 11,
  kImpliedEnd = 1u << 12,          // closed by what closes its parent
  kImpliedEndThorough = 1u << 13,  // ... at a template's end
  kFormatting = 1u << 14,
  kEndsInScope = 1u << 15,  // its end tag closes it when it is in scope
  // After its start tag a frameset no longer replaces the document's body.
  kEndsFramesetChance = 1u << 16,
  kBreaksOutOfForeign = 1u << 17,  // its start tag ends a drawing or formula
  kSetsMode = 1u << 18,            // the tree builder reads tags inside it by its own rules
  // The formatting a browser re-makes stops here: it re-makes none opened
  // outside inside it (a cell, a caption, an object, a template).
  kBoundsFormatting = 1u << 19,
};

struct ElementInfo {
  uint32_t traits = 0;
  Element writtenAs = kKnownElements;  // with kWritten: the element written for it
};

// Every known element's, and last an unknown one's (none of the traits).
extern const std::array<ElementInfo, kKnownElements + 1> kElementInfos;

inline const ElementInfo& InfoOf(uint32_t element) {
  return kElementInfos[element < kKnownElements ? element : kKnownElements];
}
std::wstring_view NameOf(Element element);

// The ids of one text's element names: the known ones first, then the
// others in the order they come. A text may hold hundreds of thousands of
// names of its own: each is kept as where it first stands in the text, in
// a table of ids that is probed without a copy of the name. The table's
// hash is keyed anew for each text from the system's random source: a text
// cannot choose names that crowd one place of it.
class CElementNames {
 public:
  // `html` must outlive it.
  explicit CElementNames(const std::wstring& html);
  // With a key of the caller's.
  CElementNames(const std::wstring& html, uint64_t key0, uint64_t key1);

  // The id of `name`, in lower case, which stands at `at` of the text in
  // any letter case.
  uint32_t IdOf(const std::wstring& name, size_t at);
  uint32_t Count() const { return kKnownElements + static_cast<uint32_t>(others_.size()); }
  // The slots of the table looked at so far, for names and as it grew.
  uint64_t Steps() const { return steps_; }

 private:
  // Where a name stands in the text (a text's indexes fit in 32 bits, as
  // the stack's do).
  struct Other {
    uint32_t at;
    uint32_t length;
  };
  bool Is(const Other& other, const std::wstring& name) const;
  void Grow();

  const std::wstring& html_;
  std::deque<Other> others_;  // by id, less kKnownElements: never moved as it grows
  // Open addressing: 1 + the index in others_, 0 for none; and bits of the
  // hash of the name in each.
  std::vector<uint32_t> slots_;
  std::vector<uint8_t> checks_;
  uint64_t key_[2];
  uint64_t steps_ = 0;
};

}  // namespace invitation_html
