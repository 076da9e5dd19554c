// Text with inline markup. Tags open with '<' or '{' and close with '>' or
// '}': <a target> links, <b> <i> <u> styles, <c colour>, <f index | face
// size words>, <i image [cells index]> pictures, <n> line breaks, <p space>
// paragraphs, <r> raw text, <s> selection, <x pixels> skips, <y height>
// fixed line heights. "<{>" "<}>" "{<}" "{>}" are the literal brackets.
//
// Each line is laid out twice when drawing: a measuring pass finds its
// height and link rectangles, then a drawing pass over the same characters
// puts every run on the line's common bottom.
#include <cwchar>
#include <cwctype>
#include <vector>

#include "duilib/core/high_dpi.h"
#include "duilib/drawing/global_font.h"
#include "duilib/drawing/global_image.h"
#include "duilib/drawing/image_info.h"
#include "duilib/drawing/render_engine.h"
#include "platform/unique_handle.h"

namespace DuiLib {
namespace {

// Opening and closing brackets are tested apart, so the two kinds may be mixed: "<b}" is read as a
// tag too.
bool IsOpen(wchar_t ch) {
  return ch == L'<' || ch == L'{';
}
bool IsClose(wchar_t ch) {
  return ch == L'>' || ch == L'}';
}
// Lower case alone makes a tag, so "<B>" is drawn as text.
bool IsTagLetter(wchar_t ch) {
  return ch >= L'a' && ch <= L'z';
}
// Ideographs, kana, hangul and the full-width forms: a line may break
// between them as between words.
bool IsCjk(wchar_t ch) {
  return (ch >= 0x2E80 && ch <= 0x9FFF) || (ch >= 0xAC00 && ch <= 0xD7AF) || (ch >= 0xF900 && ch <= 0xFAFF) ||
         (ch >= 0xFF00 && ch <= 0xFFEF);
}

// Closing punctuation stays with what it closes, opening punctuation with
// what it opens, in any script.
bool NeverStartsALine(wchar_t ch) {
  // wcschr also finds the terminating NUL of its string, so without the first test the end of the
  // text would count as punctuation.
  return ch != L'\0' && wcschr(
                            L".,;:!?)]}%\u3001\u3002\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF01\uFF09\u300D\u300F"
                            L"\u3011\u3009\u300B\u3015\uFF3D\uFF5D\u30FC\u2026\u30FB",
                            ch) != nullptr;
}
bool NeverEndsALine(wchar_t ch) {
  return ch != L'\0' && wcschr(L"([{\uFF08\u300C\u300E\u3010\u3008\u300A\u3014\uFF3B\uFF5B", ch) != nullptr;
}

// Whether a line may break between two characters of a run (blanks are in
// runs in raw text): at a blank, after a hyphen (not one that signs a
// number), and before or after a CJK character; never inside a word or a
// number of any alphabet.
bool MayBreakBetween(wchar_t before, wchar_t after) {
  // These bans come before the permissions below: an ideograph allows a break after it, but not
  // when a full stop follows.
  if (NeverStartsALine(after) || NeverEndsALine(before)) return false;
  if (before == L' ' || before == L'\t' || after == L' ' || after == L'\t') return true;
  // "-5" stays whole, while "well-known" may break after its hyphen.
  if (before == L'-') return !iswdigit(after);
  return IsCjk(before) || IsCjk(after);
}

// "<{>" and "<}>" stand for braces, "{<}" and "{>}" for angle brackets.
bool IsEscape(const wchar_t* p) {
  // Each test stops at the first mismatch, so a NUL ends the comparison before anything behind it
  // is read.
  return (p[0] == L'<' && (p[1] == L'{' || p[1] == L'}') && p[2] == L'>') ||
         (p[0] == L'{' && (p[1] == L'<' || p[1] == L'>') && p[2] == L'}');
}

bool IsRawEnd(const wchar_t* p) {
  return IsOpen(p[0]) && p[1] == L'/' && p[2] == L'r' && IsClose(p[3]);
}

const wchar_t* SkipBlanks(const wchar_t* p) {
  while (*p == L' ' || *p == L'\t') ++p;
  return p;
}

// The first closing bracket at or after `p`, or the end of the text.
const wchar_t* FindClose(const wchar_t* p) {
  while (*p != L'\0' && !IsClose(*p)) ++p;
  return p;
}

COLORREF ToGdiColor(DWORD argb) {
  // GDI keeps red in the lowest byte and has no alpha here: 0xFF112233 becomes 0x00332211.
  return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

int LineHeightOf(const TEXTMETRICW& tm, int indent) {
  return tm.tmHeight + tm.tmExternalLeading + indent;
}

// The working state that a line's drawing pass starts again from.
struct LineState {
  // Open tags push onto these stacks and closing tags pop. An empty stack means the host's default
  // font, the caller's colour or no indent.
  std::vector<CGlobalFont*> fonts;
  std::vector<DWORD> colors;
  std::vector<int> indents;
  const wchar_t* position = nullptr;
  bool raw = false;
  bool selected = false;
};

// Lays out one text, with p_ as the reading position and pt_ as the pen. When drawing, lineDraw_
// flips at each line end: lineStart_ keeps the state a line began with, and the drawing pass
// starts from that copy. With DT_CALCRECT, lineDraw_ stays false and each line is walked once.
// Both passes must move pt_, the stacks and the link index alike, or the drawn line would not
// match the measured one.
class HtmlTextLayout {
 public:
  HtmlTextLayout(HDC hdc, IHtmlTextHost* host, RECT& rc, LPCWSTR text, DWORD color, RECT* links,
                 CDuiString* linkTexts, int& linkCount, UINT style, IScalable* scale, bool highContrast)
      : hdc_(hdc),
        host_(host),
        rc_(rc),
        text_(text),
        color_(color),
        links_(links),
        linkTexts_(linkTexts),
        linkCount_(linkCount),
        capacity_(links != nullptr && linkTexts != nullptr ? linkCount : 0),
        style_(style),
        scale_(scale),
        highContrast_(highContrast),
        draw_((style & DT_CALCRECT) == 0),
        scaleFactor_(scale != nullptr ? scale->GetScaleFactor() : host->GetScaleFactor()) {}

  void Run();

 private:
  CGlobalFont* CurrentFont() {
    return state_.fonts.empty() ? host_->GetDefaultFontInfo() : state_.fonts.back();
  }
  DWORD CurrentColor() const { return state_.colors.empty() ? color_ : state_.colors.back(); }
  int CurrentIndent() const { return state_.indents.empty() ? 0 : state_.indents.back(); }
  // True for all of a DT_CALCRECT layout, and for the first of the two passes over a line when
  // drawing.
  bool Measuring() const { return !draw_ || !lineDraw_; }
  // Keeps tm_ in step with the font selected in the DC, as line heights and text positions are
  // computed from it. A missing font leaves both as they were.
  void SelectFont(CGlobalFont* font) {
    if (font == nullptr || font->GetHFont() == nullptr) return;
    ::SelectObject(hdc_, font->GetHFont());
    tm_ = font->GetTextMetric();
  }
  void GrowLine() { cyLine_ = (std::max)(cyLine_, LineHeightOf(tm_, CurrentIndent())); }
  void PushStyledFont(LPCWSTR face, int size, bool bold, bool underline, bool italic);
  void PopFont();
  void AlignByPremeasure();
  void EndLine();
  void OpenTag();
  void CloseTag();
  void InlineImage(const wchar_t* argument, const wchar_t* tagEnd);
  void TextRun();
  void DrawRunText(int x, int y, const wchar_t* run, int count);

  HDC hdc_;
  IHtmlTextHost* host_;
  // This is the caller's own rectangle: alignment moves it, and DT_CALCRECT writes the measured
  // right and bottom into it.
  RECT& rc_;
  LPCWSTR text_;
  DWORD color_;
  RECT* links_;
  CDuiString* linkTexts_;
  // On entry the number of slots in both link arrays, on return the number of link rectangles
  // counted.
  int& linkCount_;
  // Zero if either array is missing, which switches off all writes to them.
  const int capacity_;
  const UINT style_;
  IScalable* scale_;
  const bool highContrast_;
  const bool draw_;
  const UINT scaleFactor_;

  LineState state_;
  LineState lineStart_;
  const wchar_t* p_ = nullptr;
  TEXTMETRICW tm_ = {};
  POINT pt_ = {};
  int cyLine_ = 0;
  // The line height from the measuring pass. The drawing pass places its runs by this, because
  // cyLine_ starts growing afresh.
  int cyLineFound_ = 0;
  LONG cxMax_ = 0;
  LONG cyMaxImage_ = 0;
  bool lineEnd_ = false;
  bool lineDraw_ = false;
  int linkIndex_ = 0;
  // The link index and inLink_ as they were when the line began; the drawing pass counts from them
  // again.
  int lineLinkIndex_ = 0;
  bool inLink_ = false;
  bool lineInLink_ = false;
  POINT linkStart_ = {};
  int hoverLink_ = -1;
};

void HtmlTextLayout::PushStyledFont(LPCWSTR face, int size, bool bold, bool underline, bool italic) {
  HFONT handle = host_->GetFont(face, size, bold, underline, italic, true, scaleFactor_);
  // Asks the host for an existing font first and adds one on a miss. If neither works, nothing is
  // pushed and the current font stays.
  if (handle == nullptr) handle = host_->AddFont(face, size, bold, underline, italic, scaleFactor_);
  CGlobalFont* font = handle != nullptr ? host_->GetFontInfo(handle) : nullptr;
  if (font == nullptr) return;
  state_.fonts.push_back(font);
  SelectFont(font);
  GrowLine();
}

void HtmlTextLayout::PopFont() {
  // A closing tag with no font on the stack is ignored.
  if (state_.fonts.empty()) return;
  CGlobalFont* popped = state_.fonts.back();
  state_.fonts.pop_back();
  CGlobalFont* now = CurrentFont();
  if (popped->IsItalic() && now != nullptr && !now->IsItalic()) {
    // Clears the overhang of the italic run.
    ABC abc = {};
    ::SelectObject(hdc_, popped->GetHFont());
    ::GetCharABCWidthsW(hdc_, L' ', L' ', &abc);
    pt_.x += abc.abcC / 2;
  }
  SelectFont(now);
  GrowLine();
}

void HtmlTextLayout::AlignByPremeasure() {
  RECT measured = {0, 0, 9999, 100};
  int none = 0;
  CRenderEngine::DrawHtmlText(hdc_, host_, measured, text_, color_, nullptr, nullptr, none,
                              style_ | DT_CALCRECT, scale_, highContrast_);
  const int tw = measured.right - measured.left;
  const int th = measured.bottom - measured.top;
  // Text of several lines is not shifted sideways here; TextRun offsets it as it draws.
  if (style_ & DT_SINGLELINE) {
    if (style_ & DT_CENTER) {
      rc_.left = rc_.left + (rc_.right - rc_.left) / 2 - tw / 2;
      rc_.right = rc_.left + tw;
    }
    if (style_ & DT_RIGHT) rc_.left = rc_.right - tw;
  }
  if (style_ & DT_VCENTER) {
    rc_.top = rc_.top + (rc_.bottom - rc_.top) / 2 - th / 2;
    rc_.bottom = rc_.top + th;
  }
  if (style_ & DT_BOTTOM) rc_.top = rc_.bottom - th;
}

// Handles a line end at the top of the loop; false ends the layout.
void HtmlTextLayout::EndLine() {
  // A line feed belongs to the line it ends: it is consumed when that line
  // is done, never before its drawing pass.
  if (*p_ == L'\n' && Measuring() == !draw_) ++p_;
  // A link that opened where its first word went on to the next line has
  // nothing on this one: it takes no rectangle here.
  const bool linkOnLine = inLink_ && linkIndex_ < capacity_ && linkStart_.x < (std::min)(pt_.x, rc_.right);
  // The line is finished, so the counters reached become the starting point of the next one.
  if (draw_ && lineDraw_) {
    if (linkOnLine) ++linkIndex_;  // the link goes on
    lineLinkIndex_ = linkIndex_;
    lineInLink_ = inLink_;
  }
  if (Measuring()) {
    if (linkOnLine) {
      links_[linkIndex_] = RECT{linkStart_.x, linkStart_.y, (std::min)(pt_.x, rc_.right), pt_.y + cyLine_};
      // A link that goes on needs a rectangle of its own on the next line, with the same target.
      if (linkIndex_ + 1 < capacity_) linkTexts_[linkIndex_ + 1] = linkTexts_[linkIndex_];
      ++linkIndex_;
    }
    // Links closed on this line got the height of their own text; now that the line's height is
    // known, they are stretched to it.
    for (int i = lineLinkIndex_; i < linkIndex_ && i < capacity_; ++i) links_[i].bottom = pt_.y + cyLine_;
    // The drawing pass meets the same tags again, so the counters go back. This waits until here
    // because the rectangles above need the values from the end of the line.
    if (draw_) {
      linkIndex_ = lineLinkIndex_;
      inLink_ = lineInLink_;
    }
  }
}

void HtmlTextLayout::Run() {
  // An empty rectangle is refused when measuring too, so a DT_CALCRECT caller must pass one with
  // some width and height.
  if (text_ == nullptr || host_ == nullptr || ::IsRectEmpty(&rc_)) return;
  RECT clipBox = {};
  ::GetClipBox(hdc_, &clipBox);
  const platform::UniqueRegion oldClip(::CreateRectRgnIndirect(&clipBox));
  // Made before alignment can move rc_, so drawing is cut at the rectangle the caller passed.
  const platform::UniqueRegion clip(::CreateRectRgnIndirect(&rc_));
  if (draw_) ::ExtSelectClipRgn(hdc_, clip.get(), RGN_AND);

  // SelectFont drops the handles it replaces, so this is the one that restores the DC's font at
  // the end.
  HGDIOBJ oldFont = ::SelectObject(hdc_, host_->GetDefaultFont());
  CGlobalFont* defaultFont = host_->GetDefaultFontInfo();
  if (defaultFont != nullptr) tm_ = defaultFont->GetTextMetric();
  ::SetBkMode(hdc_, TRANSPARENT);
  ::SetTextColor(hdc_, ToGdiColor(color_));
  ::SetBkColor(hdc_, ToGdiColor(host_->GetDefaultSelectedBkColor()));

  if (draw_ && (style_ & (DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM))) AlignByPremeasure();
  if (links_ != nullptr) {
    // The mouse is tested against the rectangles the caller passed in, before this layout
    // overwrites them. The hovered index then picks the colour and underline in OpenTag.
    const POINT mouse = host_->GetMousePos();
    for (int i = 0; i < linkCount_; ++i) {
      if (::PtInRect(&links_[i], mouse)) {
        hoverLink_ = i;
        break;
      }
    }
  }

  p_ = text_;
  // Read after alignment, which may have moved rc_.
  pt_ = POINT{rc_.left, rc_.top};
  linkStart_ = pt_;
  cyLine_ = LineHeightOf(tm_, 0);
  state_.position = p_;
  lineStart_ = state_;

  while (*p_ != L'\0') {
    if (pt_.x >= rc_.right || *p_ == L'\n' || lineEnd_) {
      EndLine();
      // A single line ends the layout at once when measuring, but when drawing only after its
      // drawing pass.
      if ((style_ & DT_SINGLELINE) && (!draw_ || lineDraw_)) break;
      if (draw_) lineDraw_ = !lineDraw_;
      pt_.x = rc_.left;
      // The pen moves down once the line is done with; between measuring and drawing it stays at
      // the same height.
      if (!lineDraw_) pt_.y += cyLine_;
      if (draw_ && pt_.y > rc_.bottom) break;
      linkStart_ = pt_;
      cyLine_ = LineHeightOf(tm_, CurrentIndent());
      if (rc_.left >= rc_.right) break;
      lineEnd_ = false;
      if (!lineDraw_) {
        state_.position = p_;
        lineStart_ = state_;
        lineStart_.position = p_;
      }
      // EndLine may have consumed a last line feed. The pen has already moved down by then, so "A"
      // with a line feed after it measures two lines.
      if (*p_ == L'\0') break;
    }

    if (state_.raw && IsRawEnd(p_)) {
      state_.raw = false;
      p_ += 4;
    } else if (!state_.raw && IsOpen(p_[0]) && IsTagLetter(p_[1]) && (p_[2] == L' ' || IsClose(p_[2]))) {
      // The letter must be followed by a blank or a closing bracket, so "<bold>" is no tag and
      // ends up in TextRun as plain text.
      OpenTag();
    } else if (!state_.raw && IsOpen(p_[0]) && p_[1] == L'/' && IsTagLetter(p_[2])) {
      CloseTag();
    } else if (!state_.raw && IsEscape(p_)) {
      // Escapes: the middle character is drawn as it is.
      SIZE size = {};
      CRenderEngine::SmartGetTextExtentPoint32(host_, hdc_, p_ + 1, 1, &size);
      if (draw_ && lineDraw_) {
        CRenderEngine::SmartTextout(host_, hdc_, pt_.x,
                                    pt_.y + cyLineFound_ - tm_.tmHeight - tm_.tmExternalLeading, p_ + 1, 1);
      }
      pt_.x += size.cx;
      cxMax_ = (std::max)(cxMax_, pt_.x);
      p_ += 3;
    } else if (!state_.raw && *p_ == L' ') {
      // This takes a blank where a run would begin; blanks further on are taken in by TextRun.
      SIZE size = {};
      CRenderEngine::SmartGetTextExtentPoint32(host_, hdc_, L" ", 1, &size);
      if (draw_ && lineDraw_) {
        CRenderEngine::SmartTextout(host_, hdc_, pt_.x,
                                    pt_.y + cyLineFound_ - tm_.tmHeight - tm_.tmExternalLeading, L" ", 1);
      }
      pt_.x += size.cx;
      cxMax_ = (std::max)(cxMax_, pt_.x);
      ++p_;
    } else {
      TextRun();
    }

    if (pt_.x >= rc_.right || *p_ == L'\n' || *p_ == L'\0') lineEnd_ = true;
    if (draw_ && lineEnd_ && !lineDraw_) {
      // The measuring pass is done: draw the same characters again.
      state_ = lineStart_;
      // The block at the top of the loop sees lineEnd_ next and sets pt_.x back to the left. The
      // DC must follow the restored state as well: colour, font and background mode still belong
      // to the line's end.
      p_ = lineStart_.position;
      cyLineFound_ = cyLine_;
      ::SetTextColor(hdc_, ToGdiColor(CurrentColor()));
      SelectFont(CurrentFont());
      ::SetBkMode(hdc_, state_.selected ? OPAQUE : TRANSPARENT);
    }
  }
  linkCount_ = linkIndex_;
  if (style_ & DT_CALCRECT) {
    // Both maxima are positions and not sizes, so left and top stay as they are.
    rc_.bottom = (std::max)(cyMaxImage_, pt_.y + cyLine_);
    rc_.right = (std::min)(rc_.right, static_cast<LONG>(cxMax_));
  }
  if (draw_) ::SelectClipRgn(hdc_, oldClip.get());
  ::SelectObject(hdc_, oldFont);
}

void HtmlTextLayout::OpenTag() {
  const wchar_t letter = p_[1];
  const wchar_t* argument = p_ + 2;
  // A tag that is never closed reaches to the end of the text, and reading then stops at the NUL
  // and not behind it.
  const wchar_t* tagEnd = FindClose(argument);
  const wchar_t* after = *tagEnd != L'\0' ? tagEnd + 1 : tagEnd;
  CGlobalFont* font = CurrentFont();
  switch (letter) {
    case L'a': {
      // The target is all of the tag up to its closing bracket, blanks included. The drawing pass
      // meets the same tag, so it is stored while measuring.
      if (linkIndex_ < capacity_ && Measuring()) {
        const wchar_t* target = SkipBlanks(argument);
        linkTexts_[linkIndex_].Empty();
        linkTexts_[linkIndex_].Assign(target, static_cast<int>(tagEnd - target));
      }
      const DWORD linkColor =
          linkIndex_ == hoverLink_ ? host_->GetDefaultLinkHoverFontColor() : host_->GetDefaultLinkFontColor();
      state_.colors.push_back(linkColor);
      ::SetTextColor(hdc_, ToGdiColor(linkColor));
      if (font != nullptr && !font->IsUnderline()) {
        PushStyledFont(font->GetFontName(), font->GetFontSize(), font->IsBold(), linkIndex_ == hoverLink_,
                       font->IsItalic());
      }
      linkStart_ = pt_;
      inLink_ = true;
      break;
    }
    case L'b':
    case L'u':
      if (font != nullptr && !(letter == L'b' ? font->IsBold() : font->IsUnderline())) {
        PushStyledFont(font->GetFontName(), font->GetFontSize(), letter == L'b' || font->IsBold(),
                       letter == L'u' || font->IsUnderline(), font->IsItalic());
      }
      break;
    case L'i': {
      const wchar_t* first = SkipBlanks(argument);
      if (first == tagEnd) {
        if (font != nullptr && !font->IsItalic()) {
          PushStyledFont(font->GetFontName(), font->GetFontSize(), font->IsBold(), font->IsUnderline(), true);
        }
      } else {
        InlineImage(first, tagEnd);
        // Returning here leaves p_ on the tag, which the next line needs.
        if (lineEnd_) return;  // the image moves to the next line: read the tag again there
      }
      break;
    }
    case L'c': {
      // CloseTag skips </c> under the same condition, so the colour stack stays paired.
      if (highContrast_) break;
      const wchar_t* value = SkipBlanks(argument);
      if (*value == L'#') ++value;
      const DWORD color = static_cast<DWORD>(wcstoul(value, nullptr, 16));
      state_.colors.push_back(color);
      ::SetTextColor(hdc_, ToGdiColor(color));
      break;
    }
    case L'f': {
      const wchar_t* value = SkipBlanks(argument);
      // A leading digit means a font index. Otherwise "<f Arial 12 bold>" gives the face up to the
      // first blank, then the size, then the style words in any order and case; without a number
      // the size is 10.
      if (*value >= L'0' && *value <= L'9') {
        CGlobalFont* indexed = host_->GetFontInfo(static_cast<int>(wcstol(value, nullptr, 10)), scaleFactor_);
        if (indexed != nullptr) {
          state_.fonts.push_back(indexed);
          SelectFont(indexed);
        }
        GrowLine();
        break;
      }
      const wchar_t* faceEnd = value;
      while (faceEnd < tagEnd && *faceEnd != L' ') ++faceEnd;
      const CDuiString face(value, static_cast<int>(faceEnd - value));
      const wchar_t* rest = SkipBlanks(faceEnd);
      int size = 10;
      if (*rest >= L'0' && *rest <= L'9') {
        wchar_t* end = nullptr;
        size = static_cast<int>(wcstol(rest, &end, 10));
        rest = end;
      }
      CDuiString words(rest, static_cast<int>(tagEnd > rest ? tagEnd - rest : 0));
      words.MakeLower();
      PushStyledFont(face, size, words.Find(L"bold") >= 0, words.Find(L"underline") >= 0,
                     words.Find(L"italic") >= 0);
      break;
    }
    case L'n':
      if (!(style_ & DT_SINGLELINE)) lineEnd_ = true;
      break;
    case L'p': {
      // A paragraph starts a new line only when something already stands on this one.
      if (pt_.x > rc_.left) lineEnd_ = true;
      const int indent =
          CHighDpi::ToPixel(static_cast<int>(wcstol(SkipBlanks(argument), nullptr, 10)), scale_);
      // The value adds to the height of the lines and does not shift them sideways.
      state_.indents.push_back(indent);
      cyLine_ = (std::max)(cyLine_, LineHeightOf(tm_, indent));
      break;
    }
    case L'r':
      state_.raw = true;
      break;
    case L's':
      state_.selected = !state_.selected;
      // While measuring, only the flag is followed; the DC changes in the drawing pass.
      if (draw_ && lineDraw_) ::SetBkMode(hdc_, state_.selected ? OPAQUE : TRANSPARENT);
      break;
    case L'x':
      // Taken as pixels without scaling, whereas <p> and <y> scale their values.
      pt_.x += static_cast<int>(wcstol(SkipBlanks(argument), nullptr, 10));
      cxMax_ = (std::max)(cxMax_, pt_.x);
      break;
    case L'y':
      // This replaces the height gathered so far, while larger fonts or images later in the line
      // can still raise it.
      cyLine_ = CHighDpi::ToPixel(static_cast<int>(wcstol(SkipBlanks(argument), nullptr, 10)), scale_);
      break;
    default:
      break;
  }
  p_ = after;
}

void HtmlTextLayout::CloseTag() {
  const wchar_t letter = p_[2];
  const wchar_t* tagEnd = FindClose(p_ + 3);
  const wchar_t* after = *tagEnd != L'\0' ? tagEnd + 1 : tagEnd;
  switch (letter) {
    case L'a':
      if (linkIndex_ < capacity_) {
        if (Measuring()) {
          links_[linkIndex_] =
              RECT{linkStart_.x, linkStart_.y, pt_.x, pt_.y + tm_.tmHeight + tm_.tmExternalLeading};
        }
        // Both passes advance the index, so hovering and rectangles refer to the same link in
        // each.
        ++linkIndex_;
      }
      if (!state_.colors.empty()) state_.colors.pop_back();
      ::SetTextColor(hdc_, ToGdiColor(CurrentColor()));
      inLink_ = false;
      PopFont();
      break;
    // These four closing tags do the same: each pops the topmost font, whichever tag pushed it.
    case L'b':
    case L'f':
    case L'i':
    case L'u':
      PopFont();
      break;
    case L'c':
      if (highContrast_) break;
      if (!state_.colors.empty()) state_.colors.pop_back();
      ::SetTextColor(hdc_, ToGdiColor(CurrentColor()));
      break;
    case L'p':
      if (pt_.x > rc_.left) lineEnd_ = true;
      if (!state_.indents.empty()) state_.indents.pop_back();
      GrowLine();
      break;
    case L's':
      state_.selected = !state_.selected;
      if (draw_ && lineDraw_) ::SetBkMode(hdc_, state_.selected ? OPAQUE : TRANSPARENT);
      break;
    default:
      break;
  }
  p_ = after;
}

void HtmlTextLayout::InlineImage(const wchar_t* argument, const wchar_t* tagEnd) {
  const CDuiString tag(argument, static_cast<int>(tagEnd - argument));
  CDuiString name, type;
  int cells = 1, cell = 0;
  // Two forms are read: attributes such as "file='a.png' restype='png'", or plain words such as
  // "a.png 4 2", meaning four cells side by side and the one with index 2, the third.
  if (tag.Find(L"file='") >= 0 || tag.Find(L"res='") >= 0) {
    const wchar_t* q = tag.GetData();
    while (true) {
      q = SkipBlanks(q);
      const wchar_t* keyStart = q;
      while (*q != L'\0' && *q != L'=' && *q != L' ') ++q;
      const CDuiString key(keyStart, static_cast<int>(q - keyStart));
      q = SkipBlanks(q);
      // Anything malformed ends the reading, and the attributes found before it still count.
      if (*q != L'=') break;
      q = SkipBlanks(q + 1);
      if (*q != L'\'') break;
      const wchar_t* valueStart = ++q;
      while (*q != L'\0' && *q != L'\'') ++q;
      if (*q != L'\'') break;
      const CDuiString value(valueStart, static_cast<int>(q - valueStart));
      ++q;
      if (!value.IsEmpty()) {
        if (key == L"file" || key == L"res") name = value;
        if (key == L"restype") type = value;
      }
      if (*q != L' ') break;
    }
  } else {
    const wchar_t* wordEnd = argument;
    while (wordEnd < tagEnd && *wordEnd != L' ') ++wordEnd;
    name.Assign(argument, static_cast<int>(wordEnd - argument));
    const wchar_t* numbers = SkipBlanks(wordEnd);
    if (numbers < tagEnd) {
      wchar_t* end = nullptr;
      cells = static_cast<int>(wcstol(numbers, &end, 10));
      cell = static_cast<int>(wcstol(SkipBlanks(end), nullptr, 10));
    }
  }
  // At least one cell keeps the division by cells below valid, and an index out of range falls
  // back to the first cell.
  if (cells < 1) cells = 1;
  if (cell < 0 || cell >= cells) cell = 0;
  TImageInfo* image = host_->GetImageEx(name, type.IsEmpty() ? nullptr : type.GetData(), 0);
  // An image that cannot be found takes no room, and layout goes on behind the tag.
  if (image == nullptr) return;

  const UINT imageScale = scale_ != nullptr ? scale_->GetScaleFactor() : 100;
  image->AddSvgImage(imageScale);
  CGlobalImage* bitmap = image->GetGlobalImage(imageScale);
  if (bitmap == nullptr || !bitmap->IsSizeValid()) return;
  host_->AddGlobalImage(bitmap, image->IsSvgImage());
  const CDuiSize size = bitmap->GetSize();
  const int cellWidth = size.cx / cells;
  // An SVG is requested at the target scale, so its size is already in pixels, while other images
  // are scaled up here.
  const int width = image->IsSvgImage() ? cellWidth : CHighDpi::ToPixel(cellWidth, scale_);
  const int height = image->IsSvgImage() ? size.cy : CHighDpi::ToPixel(static_cast<int>(size.cy), scale_);

  // At the start of a line the image stays even if it is too wide; otherwise it would move on to a
  // new line without end.
  if (pt_.x + width > rc_.right && pt_.x > rc_.left && !(style_ & DT_SINGLELINE)) {
    lineEnd_ = true;
    return;
  }
  if (draw_ && lineDraw_) {
    RECT dest = {pt_.x, pt_.y + cyLineFound_ - height, pt_.x + width, pt_.y + cyLineFound_};
    // An image lower than the line is centred in it: 20 high in a line of 30, it covers 5 to 25.
    if (height < cyLineFound_) {
      dest.bottom -= (cyLineFound_ - height) / 2;
      dest.top = dest.bottom - height;
    }
    const RECT source = {cell * cellWidth, 0, (cell + 1) * cellWidth, size.cy};
    const RECT none = {};
    CRenderEngine::DrawImage(hdc_, bitmap->GetBitmap(), dest, dest, source, none, none, image->bAlpha, 255,
                             false, false, false, L"", L"", true, image->IsSvgImage(), scale_);
  }
  cyLine_ = (std::max)(cyLine_, height);
  pt_.x += width;
  cyMaxImage_ = (std::max)(cyMaxImage_, pt_.y + height);
  cxMax_ = (std::max)(cxMax_, pt_.x);
}

void HtmlTextLayout::DrawRunText(int x, int y, const wchar_t* run, int count) {
  CRenderEngine::SmartTextout(host_, hdc_, x, y, run, count);
}

// Lays out as many characters as fit on the line, starting at p_, and leaves p_ behind the last
// one taken. The start is kept apart because an ellipsis moves pt_.x before the run is drawn.
void HtmlTextLayout::TextRun() {
  const int startX = pt_.x;
  const wchar_t* run = p_;
  const wchar_t* q = p_;
  int chars = 0, length = 0, goodChars = 0, goodLength = 0;
  std::vector<int> steps;  // the length of each character, for cutting back
  // A bracket that opened no tag is taken as text first, since the loop below would stop at it at
  // once.
  if (!state_.raw && IsOpen(*q)) {
    const wchar_t* next = ::CharNextW(q);
    steps.push_back(static_cast<int>(next - q));
    length += steps.back();
    ++chars;
    q = next;
  }
  SIZE size = {};
  while (*q != L'\0' && *q != L'\n') {
    if (!state_.raw && IsOpen(*q)) break;
    if (state_.raw && IsRawEnd(q)) break;
    const wchar_t* next = ::CharNextW(q);
    steps.push_back(static_cast<int>(next - q));
    ++chars;
    length += steps.back();
    // The widest character times the count is a cheap upper estimate, and the exact width is
    // measured once that reaches the edge. With 100 pixels left and a widest character of 20, the
    // first four characters need no measuring.
    size.cx = chars * tm_.tmMaxCharWidth;
    if (pt_.x + size.cx >= rc_.right)
      CRenderEngine::SmartGetTextExtentPoint32(host_, hdc_, run, length, &size);
    if (pt_.x + size.cx > rc_.right) {
      // At the start of a line the overflowing character is kept, so that a very narrow rectangle
      // still takes one per line.
      if (pt_.x != rc_.left) {
        length -= steps.back();
        steps.pop_back();
        --chars;
      }
      // Goes back to the last place to break: if "red car" overflows within "car", "red " stays
      // and the next line begins with "car".
      if ((style_ & DT_WORDBREAK) && goodChars > 0) {
        chars = goodChars;
        length = goodLength;
        steps.resize(static_cast<size_t>(chars));
      } else if ((style_ & DT_WORDBREAK) && !(style_ & DT_SINGLELINE) && pt_.x != rc_.left) {
        // A word without a place to break goes whole to the next line;
        // only a word wider than a whole line is cut.
        chars = 0;
        length = 0;
        steps.clear();
      }
      if ((style_ & DT_END_ELLIPSIS) && chars > 0) {
        // Up to two characters give way to the dots. Setting pt_.x to the right edge also tells
        // the drawing code below that the run was cut.
        const int cut = chars > 1 ? 2 : 1;
        for (int i = 0; i < cut; ++i) {
          length -= steps.back();
          steps.pop_back();
          --chars;
        }
        pt_.x = rc_.right;
      }
      lineEnd_ = true;
      cxMax_ = (std::max)(cxMax_, rc_.right);
      break;
    }
    // Reached while the run still fits, so the remembered break place fits as well.
    if (MayBreakBetween(*q, *next)) {
      goodChars = chars;
      goodLength = length;
    }
    q = next;
  }
  // Measured afresh, since size may still hold the estimate or the width before cutting back.
  size = SIZE{};
  if (length > 0) CRenderEngine::SmartGetTextExtentPoint32(host_, hdc_, run, length, &size);
  if (draw_ && lineDraw_ && length > 0) {
    int offset = 0;
    if (!(style_ & DT_SINGLELINE)) {
      if (style_ & DT_CENTER) {
        offset = (rc_.right - rc_.left - size.cx) / 2;
      } else if (style_ & DT_RIGHT) {
        offset = rc_.right - rc_.left - size.cx;
      }
    }
    DrawRunText(startX + offset, pt_.y + cyLineFound_ - tm_.tmHeight - tm_.tmExternalLeading, run, length);
    // A cut run ends in an ellipsis at the line's top.
    if (pt_.x >= rc_.right && (style_ & DT_END_ELLIPSIS))
      DrawRunText(startX + offset + size.cx, pt_.y, L"...", 3);
  }
  pt_.x += size.cx;
  cxMax_ = (std::max)(cxMax_, pt_.x);
  p_ = run + length;
  // An empty run with lineEnd_ set is a word moving to the next line, so its first character must
  // not be skipped.
  if (length == 0 && !lineEnd_) ++p_;  // never stall on a character that cannot be laid out
}

}  // namespace

void CRenderEngine::DrawHtmlText(HDC hdc, IHtmlTextHost* host, RECT& rc, LPCWSTR text, DWORD color,
                                 RECT* links, CDuiString* linkTexts, int& linkCount, UINT style,
                                 IScalable* scale, bool highContrast) {
  // The layout's constructor already asks the host for its scale factor, so the host must be
  // checked before it is built.
  if (hdc == nullptr || host == nullptr || text == nullptr) return;
  // The layout object lives for this call alone; results go back through rc, the two link arrays
  // and linkCount.
  HtmlTextLayout(hdc, host, rc, text, color, links, linkTexts, linkCount, style, scale, highContrast).Run();
}

}  // namespace DuiLib
