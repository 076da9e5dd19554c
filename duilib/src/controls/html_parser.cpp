// The HTML reader: a character state machine over the text, an explicit
// stack of open elements, and loops (never recursion) over the tree.
#include "duilib/controls/html_parser.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace DuiLib {

namespace {

// Sorted; the index is the tag. Entries 0 and 1 are the root/text and the
// unknown element.
const char* const kTags[] = {
    "",       "",         "!--",    "!doctype", "a",      "abbr",   "acronym",    "address",  "applet",
    "area",   "b",        "base",   "basefont", "bdo",    "big",    "blockquote", "body",     "br",
    "button", "caption",  "center", "cite",     "code",   "col",    "colgroup",   "dd",       "del",
    "dfn",    "dir",      "div",    "dl",       "dt",     "em",     "fieldset",   "font",     "form",
    "frame",  "frameset", "h1",     "h2",       "h3",     "h4",     "h5",         "h6",       "head",
    "hr",     "html",     "i",      "iframe",   "img",    "input",  "ins",        "kbd",      "label",
    "legend", "li",       "link",   "map",      "menu",   "meta",   "noframes",   "noscript", "object",
    "ol",     "optgroup", "option", "p",        "param",  "pre",    "q",          "s",        "samp",
    "script", "select",   "small",  "span",     "strike", "strong", "style",      "sub",      "sup",
    "table",  "tbody",    "td",     "textarea", "tfoot",  "th",     "thead",      "title",    "tr",
    "tt",     "u",        "ul",     "var",
};
constexpr int kTagCount = static_cast<int>(sizeof(kTags) / sizeof(kTags[0]));
static_assert(kTagCount == 94, "the tag table has 94 entries");

bool IsVoidTag(int tag) {
  switch (tag) {
    case 9:   // area
    case 11:  // base
    case 12:  // basefont
    case 17:  // br
    case 23:  // col
    case 36:  // frame
    case 45:  // hr
    case 49:  // img
    case 50:  // input
    case 56:  // link
    case 59:  // meta
    case 67:  // param
      return true;
    default:
      return false;
  }
}

bool IsRawTextTag(int tag) {
  return tag == kHtmlTagScript || tag == kHtmlTagStyle;
}

bool IsBlank(unsigned char ch) {
  return ch == '\t' || ch == '\n' || ch == '\r' || ch == ' ';
}

// ASCII only: bytes of UTF-8 sequences and of other encodings stay as
// they are, whatever the run time's locale.
unsigned char LowerAscii(unsigned char ch) {
  return ch >= 'A' && ch <= 'Z' ? static_cast<unsigned char>(ch - 'A' + 'a') : ch;
}

void* DefaultAllocate(size_t size) {
  return std::malloc(size);
}

void DefaultRelease(void* block) {
  std::free(block);
}

HtmlMemoryFunctions g_memory = {&DefaultAllocate, &DefaultRelease};

void* Allocate(size_t size) {
  return g_memory.allocate(size);
}

void Release(void* block) {
  if (block != nullptr) g_memory.release(block);
}

// Copies [begin, end): white-space runs of text keep their first character,
// runs of spaces elsewhere become one space. An empty token gives null, as
// does a failed allocation (told apart by the caller through `failed`).
char* CopyToken(const char* begin, const char* end, bool text, bool& failed) {
  if (end <= begin) return nullptr;
  char* copy = static_cast<char*>(Allocate(static_cast<size_t>(end - begin) + 1));
  if (copy == nullptr) {
    failed = true;
    return nullptr;
  }
  char* out = copy;
  bool inRun = false;
  for (const char* p = begin; p < end; ++p) {
    const unsigned char ch = static_cast<unsigned char>(*p);
    const bool run = text ? IsBlank(ch) : ch == ' ';
    if (run && inRun) continue;
    inRun = run;
    *out++ = static_cast<char>(ch);
  }
  *out = '\0';
  return copy;
}

void FreeAttributes(HtmlAttribute* attribute) {
  while (attribute != nullptr) {
    HtmlAttribute* next = attribute->next;
    Release(attribute->name);
    Release(attribute->value);
    Release(attribute);
    attribute = next;
  }
}

}  // namespace

struct HtmlParser {
  HtmlStackCell* rootCell = nullptr;
  HtmlStackCell* stack = nullptr;  // top first; the root cell at the bottom
  HtmlNode* last = nullptr;        // last node added at the current level
  int tag = 0;
  char* tagName = nullptr;
  HtmlAttribute* attributes = nullptr;
  HtmlAttribute* lastAttribute = nullptr;
  int attributeId = 0;
  char* attributeName = nullptr;
  int state = 0;
  int count = 0;
  bool blank = false;
  // Open elements per tag (the root not counted): an end tag with nothing
  // open is refused without walking the stack.
  size_t open[kTagCount] = {};
};

int HtmlTagLookup(const char* name, size_t length) {
  if (name == nullptr || length == 0) return kHtmlTagUnknown;
  int low = 2;
  int high = kTagCount - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const unsigned char* entry = reinterpret_cast<const unsigned char*>(kTags[middle]);
    int order = 0;
    size_t i = 0;
    for (; i < length; ++i) {
      const unsigned char ch = LowerAscii(static_cast<unsigned char>(name[i]));
      if (entry[i] == '\0' || ch != entry[i]) {
        order = entry[i] == '\0' ? 1 : (ch < entry[i] ? -1 : 1);
        break;
      }
    }
    if (order == 0 && entry[i] != '\0') order = -1;  // the name is a prefix of the entry
    if (order == 0) return middle;
    if (order < 0) {
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  return kHtmlTagUnknown;
}

namespace {

void ClearPendingTag(HtmlParser* parser) {
  parser->tag = 0;
  Release(parser->tagName);
  parser->tagName = nullptr;
  FreeAttributes(parser->attributes);
  parser->attributes = nullptr;
  parser->lastAttribute = nullptr;
  Release(parser->attributeName);
  parser->attributeName = nullptr;
}

HtmlNode* NewNode() {
  auto* node = static_cast<HtmlNode*>(Allocate(sizeof(HtmlNode)));
  if (node != nullptr) *node = HtmlNode{0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return node;
}

void LinkNode(HtmlParser* parser, HtmlNode* node) {
  if (parser->last != nullptr) {
    parser->last->next = node;
    node->parent = parser->last->parent;
  } else {
    HtmlNode* top = parser->stack->node;
    node->parent = top;
    top->firstChild = node;
  }
  parser->last = node;
}

// Appends an attribute named by `name` (taken) with `value` (taken).
bool AppendAttribute(HtmlParser* parser, char* name, char* value) {
  auto* attribute = static_cast<HtmlAttribute*>(Allocate(sizeof(HtmlAttribute)));
  if (attribute == nullptr) {
    Release(name);
    Release(value);
    return false;
  }
  *attribute = HtmlAttribute{parser->attributeId, name, value, nullptr};
  if (parser->lastAttribute != nullptr) {
    parser->lastAttribute->next = attribute;
  } else {
    parser->attributes = attribute;
  }
  parser->lastAttribute = attribute;
  return true;
}

// The end of a start tag: links the element (pushing it unless `empty` or
// void), or inside "script"/"style" keeps the raw-text tag current.
bool EndStartTag(HtmlParser* parser, bool empty) {
  if (IsRawTextTag(parser->tag)) {
    const int tag = parser->tag;
    ClearPendingTag(parser);
    parser->tag = tag;
    return true;
  }
  HtmlNode* node = NewNode();
  if (node == nullptr) return false;
  node->tag = parser->tag;
  node->name = parser->tagName;
  node->attributes = parser->attributes;
  parser->tagName = nullptr;
  parser->attributes = nullptr;
  parser->lastAttribute = nullptr;
  LinkNode(parser, node);
  if (!empty && !IsVoidTag(node->tag)) {
    auto* cell = static_cast<HtmlStackCell*>(Allocate(sizeof(HtmlStackCell)));
    if (cell == nullptr) {
      ClearPendingTag(parser);
      return false;
    }
    *cell = HtmlStackCell{node, parser->stack};
    parser->stack = cell;
    ++parser->open[node->tag];
    parser->last = nullptr;
  }
  ClearPendingTag(parser);
  return true;
}

// An end tag named [mark, end). Answers whether an element was closed.
bool CloseElement(HtmlParser* parser, const char* mark, const char* end) {
  const size_t length = static_cast<size_t>(end - mark);
  if (IsRawTextTag(parser->tag)) {
    if (length <= std::strlen(kTags[parser->tag]) && HtmlTagLookup(mark, length) == parser->tag) {
      parser->tag = 0;
      return true;
    }
    return false;
  }
  const int tag = HtmlTagLookup(mark, length);
  // A stray end tag is ignored and leaves no tag current: one of "script"
  // or "style" would otherwise drop the rest of the document as raw text.
  if (parser->open[tag] == 0) {
    parser->tag = 0;
    return false;
  }
  // Pop up to and including the nearest open element of this tag. The root
  // (tag 0, no name) is never counted as open, so its cell is never reached.
  HtmlStackCell* cell = parser->stack;
  while (cell->node->tag != tag) {
    parser->stack = cell->next;
    --parser->open[cell->node->tag];
    Release(cell);
    cell = parser->stack;
  }
  parser->stack = cell->next;
  --parser->open[tag];
  parser->last = cell->node;
  Release(cell);
  ClearPendingTag(parser);
  return true;
}

}  // namespace

HtmlParser* HtmlParserCreate() {
  auto* parser = static_cast<HtmlParser*>(Allocate(sizeof(HtmlParser)));
  if (parser == nullptr) return nullptr;
  new (parser) HtmlParser();
  HtmlNode* root = NewNode();
  auto* cell = static_cast<HtmlStackCell*>(Allocate(sizeof(HtmlStackCell)));
  if (root == nullptr || cell == nullptr) {
    Release(root);
    Release(cell);
    Release(parser);
    return nullptr;
  }
  *cell = HtmlStackCell{root, nullptr};
  parser->rootCell = cell;
  parser->stack = cell;
  return parser;
}

const char* HtmlParserFeed(HtmlParser* parser, const char* data, const char* mark, size_t n) {
  if (parser == nullptr || data == nullptr || mark == nullptr || n == 0) return nullptr;
  bool failed = false;
  const char* const end = data + n;
  for (const char* p = data; p < end; ++p) {
    const unsigned char ch = static_cast<unsigned char>(*p);
    // Moves the mark just after this character and clears the text count.
    auto markHere = [&]() {
      mark = p + 1;
      parser->count = 0;
      parser->blank = false;
    };
    const bool raw = IsRawTextTag(parser->tag);
    bool again = false;  // handle this character once more in state 9
    // After a tag name, an attribute or a value: '/' starts the tag's end,
    // '>' ends the tag (in state 9), anything else waits for an attribute.
    auto nextInTag = [&]() {
      markHere();
      if (ch == '/') {
        parser->state = 10;
      } else if (ch == '>') {
        again = true;
      } else {
        parser->state = 5;
      }
    };
    // The value from the mark to here, for the attribute name read before.
    auto appendValue = [&]() {
      char* value = CopyToken(mark, p, false, failed);
      if (failed) return false;
      char* name = parser->attributeName;
      parser->attributeName = nullptr;
      return AppendAttribute(parser, name, value);
    };
    switch (parser->state) {
      case 0:
        if (IsBlank(ch)) {
          if (raw) {
            markHere();
          } else if (!parser->blank) {
            parser->blank = true;
            ++parser->count;
          }
        } else if (ch == '<') {
          if (parser->count > 1 || (parser->count == 1 && *mark != ' ')) {
            HtmlNode* node = NewNode();
            if (node == nullptr) return nullptr;
            node->text = CopyToken(mark, p, true, failed);
            if (failed) {
              Release(node);
              return nullptr;
            }
            LinkNode(parser, node);
          }
          markHere();
          parser->state = 1;
        } else {
          parser->blank = false;
          if (raw) {
            markHere();
          } else {
            ++parser->count;
          }
        }
        break;
      case 1:
        if (raw && ch != '/') {
          markHere();
          parser->state = 0;
        } else if (IsBlank(ch)) {
          markHere();
        } else if (ch == '!') {
          markHere();
          parser->state = 2;
        } else if (ch == '/') {
          markHere();
          parser->state = 4;
        } else {
          parser->state = 3;
        }
        break;
      case 2:
        markHere();
        parser->state = ch == '-' ? 13 : 11;
        break;
      case 3:
        if (IsBlank(ch) || ch == '/' || ch == '>') {
          parser->tag = HtmlTagLookup(mark, static_cast<size_t>(p - mark));
          Release(parser->tagName);
          parser->tagName = CopyToken(mark, p, false, failed);
          if (failed) return nullptr;
          nextInTag();
        }
        break;
      case 4:
        if (ch == '>') {
          CloseElement(parser, mark, p);
          markHere();
          parser->state = 0;
        } else if (IsBlank(ch)) {
          const bool closed = CloseElement(parser, mark, p);
          markHere();
          // The rest up to ">" belongs to the end tag, stray or not; only
          // inside raw text is an end tag of another name text itself.
          parser->state = closed || !IsRawTextTag(parser->tag) ? 11 : 0;
        }
        break;
      case 5:
        if (IsBlank(ch)) {
          markHere();
        } else if (ch == '/') {
          markHere();
          parser->state = 10;
        } else if (ch == '>') {
          again = true;
        } else if (ch == '?') {
          parser->count = 0;
          parser->blank = false;
          again = true;
        } else {
          parser->state = 6;
        }
        break;
      case 6:
        if (IsBlank(ch) || ch == '/' || ch == '>') {
          char* name = CopyToken(mark, p, false, failed);
          if (failed || !AppendAttribute(parser, name, nullptr)) return nullptr;
          nextInTag();
        } else if (ch == '=') {
          Release(parser->attributeName);
          parser->attributeName = CopyToken(mark, p, false, failed);
          if (failed) return nullptr;
          markHere();
          parser->state = 7;
        }
        break;
      case 7:
        if (ch == '"' || ch == '\'') {
          markHere();
          parser->state = 8;
        } else if (IsBlank(ch) || ch == '/' || ch == '>') {
          if (!appendValue()) return nullptr;
          nextInTag();
        }
        break;
      case 8:
        if (ch == '"' || ch == '\'') {
          if (!appendValue()) return nullptr;
          markHere();
          parser->state = 5;
        }
        break;
      case 9:
        again = true;
        break;
      case 10:
        markHere();
        if (ch == '>') {
          if (!EndStartTag(parser, true)) return nullptr;
          parser->state = 0;
        }
        break;
      case 11:
        if (ch == '>') {
          markHere();
          parser->state = 0;
        }
        break;
      case 13:
        markHere();
        parser->state = 14;
        break;
      case 14:
        markHere();
        if (ch == '-') parser->state = 15;
        break;
      case 15:
        markHere();
        parser->state = ch == '-' ? 16 : 14;
        break;
      case 16:
        markHere();
        parser->state = ch == '>' ? 0 : 14;
        break;
      default:
        parser->state = 0;
        break;
    }
    if (again) {
      // State 9: waits for ">" to end the start tag.
      markHere();
      parser->state = 9;
      if (ch == '>') {
        if (!EndStartTag(parser, false)) return nullptr;
        parser->state = 0;
      }
    }
  }
  return mark;
}

HtmlStackCell* HtmlParserFinish(HtmlParser* parser) {
  if (parser == nullptr) return nullptr;
  HtmlStackCell* root = parser->rootCell;
  HtmlStackCell* cell = parser->stack;
  while (cell != nullptr && cell != root) {
    HtmlStackCell* next = cell->next;
    Release(cell);
    cell = next;
  }
  ClearPendingTag(parser);
  parser->~HtmlParser();
  Release(parser);
  return root;
}

namespace {

bool NameEquals(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const unsigned char x = LowerAscii(static_cast<unsigned char>(*a));
    const unsigned char y = LowerAscii(static_cast<unsigned char>(*b));
    if (x != y) return false;
    if (x == '\0') return true;
  }
}

// The node after `node` in document order within the walk that began with
// the sibling list at `startDepth`, with `depth` kept up to date; null at
// the end. Children first, then the next sibling, then up.
HtmlNode* NextInWalk(HtmlNode* node, int& depth, int startDepth) {
  if (node->firstChild != nullptr) {
    ++depth;
    return node->firstChild;
  }
  while (node != nullptr) {
    if (node->next != nullptr) return node->next;
    if (depth == startDepth) return nullptr;
    node = node->parent;
    --depth;
  }
  return nullptr;
}

}  // namespace

HtmlNode* HtmlFindElement(const char* name, HtmlNode* first) {
  if (name == nullptr) return nullptr;
  int depth = 0;
  for (HtmlNode* node = first; node != nullptr; node = NextInWalk(node, depth, 0)) {
    if (node->name != nullptr && NameEquals(node->name, name)) return node;
  }
  return nullptr;
}

int HtmlWalkTree(HtmlWalkCallback callback, HtmlNode* first, int depth, void* user) {
  if (callback == nullptr) return 0;
  const int startDepth = depth;
  for (HtmlNode* node = first; node != nullptr; node = NextInWalk(node, depth, startDepth)) {
    const int answer = callback(node, depth, user);
    if (answer != 0) return answer;
  }
  return 0;
}

void HtmlFreeTree(HtmlStackCell* rootCell) {
  if (rootCell == nullptr) return;
  // The children of each node are spliced in after it, so the tree becomes
  // one list that is freed front to back.
  HtmlNode* node = rootCell->node;
  if (node != nullptr) node->next = nullptr;
  while (node != nullptr) {
    if (HtmlNode* child = node->firstChild) {
      HtmlNode* lastChild = child;
      while (lastChild->next != nullptr) lastChild = lastChild->next;
      lastChild->next = node->next;
      node->next = child;
    }
    HtmlNode* next = node->next;
    Release(node->name);
    Release(node->text);
    FreeAttributes(node->attributes);
    Release(node);
    node = next;
  }
  Release(rootCell);
}

HtmlMemoryFunctions HtmlSetMemoryFunctions(const HtmlMemoryFunctions* functions) {
  const HtmlMemoryFunctions previous = g_memory;
  if (functions != nullptr && functions->allocate != nullptr && functions->release != nullptr) {
    g_memory = *functions;
  } else {
    g_memory = HtmlMemoryFunctions{&DefaultAllocate, &DefaultRelease};
  }
  return previous;
}

}  // namespace DuiLib
