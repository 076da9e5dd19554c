// The HTML note format: paragraphs out of the reader's tree, entities, and
// one paragraph's tags. The tree is outside input: it is walked with loops
// and an explicit stack, never recursion.
#include "html_note_format.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "duilib/controls/html_parser.h"

namespace DuiLib {

namespace {

std::wstring FromUtf8(const char* text) {
  if (text == nullptr || *text == '\0') return std::wstring();
  const int length = static_cast<int>(std::strlen(text));
  const int wide = ::MultiByteToWideChar(CP_UTF8, 0, text, length, nullptr, 0);
  if (wide <= 0) return std::wstring();
  std::wstring out(static_cast<size_t>(wide), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text, length, out.data(), wide);
  return out;
}

int RunKindOf(const HtmlNode* node) {
  switch (node->tag) {
    case kHtmlTagA:
      return kHtmlRunLink;
    case kHtmlTagB:
    case kHtmlTagStrong:
      return kHtmlRunBold;
    case kHtmlTagEm:
    case kHtmlTagI:
      return kHtmlRunItalic;
    case kHtmlTagU:
      return kHtmlRunUnderline;
    default:
      return 0;
  }
}

struct Collected {
  const HtmlNode* node;
  int depth;
};

int CollectParagraph(HtmlNode* node, int depth, void* user) {
  if (node->tag == kHtmlTagP || node->tag == kHtmlTagLi) {
    static_cast<std::vector<Collected>*>(user)->push_back(Collected{node, depth});
  }
  return 0;
}

// Fills `line` from the sibling list `first`: texts, and the runs of the
// formatting elements around them; other elements add nothing.
void AppendHtmlContent(const HtmlNode* first, CSimpleHtmlLine& line) {
  struct Open {
    const HtmlNode* element;
    int start;
  };
  std::vector<Open> open;
  const HtmlNode* node = first;
  for (;;) {
    if (node == nullptr) {
      if (open.empty()) return;
      const Open done = open.back();
      open.pop_back();
      line.runs.push_back(
          CSimpleHtmlRun{done.start, static_cast<int>(line.text.size()), RunKindOf(done.element)});
      node = done.element->next;
      continue;
    }
    if (node->name == nullptr) {
      if (node->text != nullptr && *node->text != '\0') line.text += DecodeHtmlEntities(FromUtf8(node->text));
      node = node->next;
      continue;
    }
    const int kind = RunKindOf(node);
    if (kind == 0) {
      node = node->next;
      continue;
    }
    const int start = static_cast<int>(line.text.size());
    if (kind == kHtmlRunLink) {
      // The address wherever it stands among the attributes: a link whose
      // title comes first would otherwise be saved without its address.
      for (const HtmlAttribute* attribute = node->attributes; attribute != nullptr;
           attribute = attribute->next) {
        if (attribute->name != nullptr && std::strcmp(attribute->name, "href") == 0) {
          line.links.emplace(start, DecodeHtmlEntities(FromUtf8(attribute->value)));
          break;
        }
      }
    }
    open.push_back(Open{node, start});
    node = node->firstChild;
  }
}

}  // namespace

bool ParseHtmlToLines(const char* utf8, size_t length, HtmlLines& lines) {
  lines.clear();
  if (utf8 == nullptr || length == 0) return false;
  HtmlParser* parser = HtmlParserCreate();
  if (parser == nullptr) return false;
  const bool fed = HtmlParserFeed(parser, utf8, utf8, length) != nullptr;
  HtmlStackCell* root = HtmlParserFinish(parser);
  if (!fed || root == nullptr) {
    HtmlFreeTree(root);
    return false;
  }
  const HtmlNode* body = HtmlFindElement("body", root->node);
  std::vector<Collected> collected;
  if (body != nullptr) HtmlWalkTree(&CollectParagraph, body->firstChild, 0, &collected);
  for (const Collected& c : collected) {
    if (c.node->firstChild == nullptr) continue;
    int listType = 0;
    if (c.node->tag == kHtmlTagLi && c.node->parent != nullptr) {
      if (c.node->parent->tag == kHtmlTagUl) listType = 1;
      if (c.node->parent->tag == kHtmlTagOl) listType = 2;
    }
    auto line = std::make_unique<CSimpleHtmlLine>();
    line->listType = listType;
    line->depth = c.depth;
    AppendHtmlContent(c.node->firstChild, *line);
    lines.push_back(std::move(line));
  }
  HtmlFreeTree(root);
  return true;
}

namespace {

// One UTF-16 unit of a paragraph's text as RTF.
void AppendRtfChar(std::string& out, wchar_t ch) {
  switch (ch) {
    case L'\\':
      out += "\\\\";
      return;
    case L'{':
      out += "\\{";
      return;
    case L'}':
      out += "\\}";
      return;
    case L'\t':
      out += "\\tab ";
      return;
    case L'\r':
    case L'\n':
      out += "\\par\\pard ";
      return;
    default:
      break;
  }
  if (ch >= 0x20 && ch < 0x7F) {
    out += static_cast<char>(ch);
    return;
  }
  // Signed 16 bits, as RTF wants them; "?" is what a reader without
  // Unicode shows (\uc1).
  out += "\\u" + std::to_string(static_cast<int>(static_cast<short>(ch))) + "?";
}

// Switches the character effects from `from` to `to` (run kinds).
void AppendRtfEffects(std::string& out, int from, int to) {
  const struct {
    int kind;
    const char* on;
    const char* off;
  } kEffects[] = {
      {kHtmlRunBold, "\\b ", "\\b0 "},
      {kHtmlRunItalic, "\\i ", "\\i0 "},
      {kHtmlRunUnderline, "\\ul ", "\\ulnone "},
  };
  for (const auto& e : kEffects) {
    if ((from & e.kind) != (to & e.kind)) out += (to & e.kind) != 0 ? e.on : e.off;
  }
}

}  // namespace

std::string BuildNoteRtf(const HtmlLines& lines, int indentStep) {
  std::string out = "{\\rtf1\\ansi\\uc1\\b0\\i0\\ulnone ";
  for (size_t index = 0; index < lines.size(); ++index) {
    const CSimpleHtmlLine& line = *lines[index];
    out += "\\pard";
    if (line.listType == 1) {
      out += "{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\'B7}}";
    } else if (line.listType == 2) {
      out +=
          "{\\*\\pn\\pnlvlbody\\pndec\\pnstart" + std::to_string(line.number + 1) + "\\pnindent0{\\pntxta.}}";
    }
    // A control word last, so that its delimiting blank is not text.
    out += "\\li" + std::to_string(static_cast<long long>(line.depth) * indentStep) + " ";
    // How many runs of each kind cover each character, as differences
    // (runs of one kind may nest: a note's reader may meet <b><b>).
    const int length = static_cast<int>(line.text.size());
    std::vector<int> deltas[3];
    for (auto& d : deltas) d.assign(line.text.size() + 1, 0);
    for (const CSimpleHtmlRun& run : line.runs) {
      const int slot = run.kind == kHtmlRunBold        ? 0
                       : run.kind == kHtmlRunItalic    ? 1
                       : run.kind == kHtmlRunUnderline ? 2
                                                       : -1;
      const int start = std::max(run.start, 0);
      const int end = std::min(run.end, length);
      if (slot < 0 || start >= end) continue;
      ++deltas[slot][start];
      --deltas[slot][end];
    }
    int depth[3] = {};
    int current = 0;
    for (int k = 0; k < length; ++k) {
      int effects = 0;
      for (int slot = 0; slot < 3; ++slot) {
        depth[slot] += deltas[slot][k];
        if (depth[slot] > 0)
          effects |= slot == 0 ? kHtmlRunBold : slot == 1 ? kHtmlRunItalic : kHtmlRunUnderline;
      }
      AppendRtfEffects(out, current, effects);
      current = effects;
      AppendRtfChar(out, line.text[k]);
    }
    // The paragraph's mark is plain.
    AppendRtfEffects(out, current, 0);
    // The last \par too: it carries the last paragraph's format and
    // becomes the text's final mark, so it adds no paragraph.
    out += "\\par\n";
  }
  out += "}";
  return out;
}

std::wstring DecodeHtmlEntities(const std::wstring& text) {
  static const struct {
    const wchar_t* entity;
    wchar_t ch;
  } kEntities[] = {
      {L"&quot;", L'"'}, {L"&amp;", L'&'},  {L"&lt;", L'<'},
      {L"&gt;", L'>'},   {L"&nbsp;", L' '}, {L"&#39;", L'\''},
  };
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    bool replaced = false;
    if (text[i] == L'&') {
      for (const auto& e : kEntities) {
        const size_t n = std::wcslen(e.entity);
        if (text.compare(i, n, e.entity) == 0) {
          out += e.ch;
          i += n;
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

namespace {

// The entity of a character that would end a text or an attribute.
const wchar_t* MarkupEntity(wchar_t ch) {
  switch (ch) {
    case L'"':
      return L"&quot;";
    case L'&':
      return L"&amp;";
    case L'<':
      return L"&lt;";
    case L'>':
      return L"&gt;";
    default:
      return nullptr;
  }
}

}  // namespace

void AppendEscapedHtmlChar(std::wstring& out, wchar_t ch) {
  if (const wchar_t* entity = MarkupEntity(ch)) {
    out += entity;
  } else if (ch == L' ') {
    out += L"&nbsp;";
  } else if (ch >= 0x20) {
    out += ch;
  }
}

std::wstring EscapeHtmlAttribute(const std::wstring& value) {
  std::wstring out;
  out.reserve(value.size());
  for (wchar_t ch : value) {
    if (const wchar_t* entity = MarkupEntity(ch)) {
      out += entity;
    } else if (ch == L'\'') {
      out += L"&#39;";  // the reader ends a quoted value at either quote
    } else {
      out += ch;
    }
  }
  return out;
}

namespace {

bool WritesTags(const HtmlOpenTag& tag) {
  return tag.kind != kTagLinkOpen / 2 || !tag.url.empty();
}

void WriteOpenTag(const HtmlOpenTag& tag, std::wstring& out) {
  if (!WritesTags(tag)) return;
  switch (tag.kind) {
    case 0:
      out += L"<b>";
      break;
    case 1:
      out += L"<i>";
      break;
    case 2:
      out += L"<u>";
      break;
    default:
      out += L"<a href=\"" + EscapeHtmlAttribute(tag.url) + L"\">";
      break;
  }
}

void WriteCloseTag(const HtmlOpenTag& tag, std::wstring& out) {
  static const wchar_t* const kClose[] = {L"</b>", L"</i>", L"</u>", L"</a>"};
  if (WritesTags(tag)) out += kClose[tag.kind & 3];
}

// A tag of `kind` opening at `position`; a link takes the URL recorded
// there, if any.
HtmlOpenTag TagAt(int kind, int position, const std::map<int, std::wstring>& urls) {
  HtmlOpenTag tag;
  tag.kind = kind;
  if (kind == kTagLinkOpen / 2) {
    const auto url = urls.find(position);
    if (url != urls.end()) tag.url = url->second;
  }
  return tag;
}

// Closes the innermost open tag of `kind`: the tags above it are closed
// and opened again, in their order.
void CloseKind(int kind, std::vector<HtmlOpenTag>& open, std::wstring& out) {
  std::vector<HtmlOpenTag> above;
  while (!open.empty()) {
    HtmlOpenTag top = std::move(open.back());
    open.pop_back();
    WriteCloseTag(top, out);
    if (top.kind == kind) break;
    above.push_back(std::move(top));
  }
  for (auto it = above.rbegin(); it != above.rend(); ++it) {
    WriteOpenTag(*it, out);
    open.push_back(std::move(*it));
  }
}

}  // namespace

void SerializeHtmlLine(const std::wstring& text, int start, const HtmlTagEvents& events,
                       std::vector<HtmlOpenTag>& open, const std::map<int, std::wstring>& urls,
                       std::wstring& out) {
  for (const HtmlOpenTag& tag : open) WriteOpenTag(tag, out);
  for (size_t k = 0; k < text.size(); ++k) {
    const int q = start + static_cast<int>(k);
    const auto found = events.find(q);
    if (found == events.end()) {
      AppendEscapedHtmlChar(out, text[k]);
      continue;
    }
    for (int code : found->second) {
      if (code % 2 != 0) continue;
      HtmlOpenTag tag = TagAt(code / 2, q, urls);
      WriteOpenTag(tag, out);
      open.push_back(std::move(tag));
    }
    AppendEscapedHtmlChar(out, text[k]);
    for (int code : found->second) {
      if (code % 2 != 0) CloseKind(code / 2, open, out);
    }
  }
  // The paragraph's mark: a run ending with it closes here, where its
  // last character was written; one starting at it opens in the next
  // paragraph; one of the mark alone shows nothing and is dropped.
  const int mark = start + static_cast<int>(text.size());
  const auto atMark = events.find(mark);
  std::vector<int> opensAtMark;
  if (atMark != events.end()) {
    for (int code : atMark->second) {
      if (code % 2 == 0) opensAtMark.push_back(code / 2);
    }
    for (int code : atMark->second) {
      if (code % 2 == 0) continue;
      const auto opened = std::find(opensAtMark.begin(), opensAtMark.end(), code / 2);
      if (opened != opensAtMark.end()) {
        opensAtMark.erase(opened);
      } else {
        CloseKind(code / 2, open, out);
      }
    }
  }
  for (auto it = open.rbegin(); it != open.rend(); ++it) WriteCloseTag(*it, out);
  for (int kind : opensAtMark) open.push_back(TagAt(kind, mark, urls));
}

}  // namespace DuiLib
