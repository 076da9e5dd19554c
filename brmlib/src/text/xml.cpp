/*
 * Finds names, attributes, contents and child elements in XML-like text without building a tree or
 * copying anything. Results are pointer pairs into the caller's own text, so they are valid only
 * as long as that text is. The exported overloads for char and wchar_t forward to shared
 * templates, which place a Scanner on the text and let its position advance token by token.
 * Element searches use the lexer that joins a separator to the word behind it, while name and
 * attribute reading uses a simpler one that returns separators singly. To walk attributes or
 * children, pass a null cursor first and then the pointer returned by the previous call, with the
 * same text.
 */
#include <brm/text/xml.h>

namespace {

// From the joining lexer a kind tells which separator stood before the word, so "</a" gives kSlash
// carrying "a". From the simple reader the same kinds stand for the bare separator itself.
enum TokenKind { kNone, kText, kOpen, kSlash, kEquals, kClose };

template <typename T>
struct Token {
  // kNone doubles as the end of the text and as a failed read; the callers stop on it.
  TokenKind kind = kNone;
  const T* begin = nullptr;  // the text carried (inside quotes for a quoted word)
  const T* end = nullptr;
};

template <typename T>
unsigned Unit(T c) {
  // A plain char may be signed, so the byte 0xE9 must go through unsigned char to read as 233 and
  // not as a huge sign-extended number.
  return sizeof(T) == 1 ? static_cast<unsigned char>(c) : static_cast<unsigned>(c);
}

// One pass over the caller's text. `extended` makes 0xFFF0-0xFFFF white
// space and word ends for wide text (the name and attribute readers).
template <typename T>
class Scanner {
 public:
  Scanner(const T* begin, const T* end, bool extended = false) : pos(begin), end_(end), extended_(extended) {}

  // A null end means that the text runs to its NUL. With an end given, whichever comes first stops
  // the scan, and the bound is tested before the unit is read so that nothing at or beyond the end
  // is touched.
  bool AtEnd(const T* p) const { return (end_ && p >= end_) || *p == 0; }

  bool IsSpace(const T* p) const {
    const unsigned u = Unit(*p);
    if ((u >= 1 && u <= 32) || u == 127) return true;
    return extended_ && sizeof(T) > 1 && u >= 0xFFF0 && u <= 0xFFFF;
  }

  void SkipSpace() {
    while (!AtEnd(pos) && IsSpace(pos)) ++pos;
  }

  // The lexer of the element searches. A run of "/", "<" and "=" units
  // applies only its last unit to a text token behind it (each unit reads
  // the next token and keeps a non-text one unchanged); the run is walked in
  // a loop so that a long run cannot exhaust the stack.
  Token<T> Next() {
    Token<T> token;
    T prefix = 0;
    for (;;) {
      SkipSpace();
      if (AtEnd(pos)) return token;
      const T c = *pos;
      if (c != '/' && c != '<' && c != '=') break;
      // Later separators overwrite earlier ones: in "</a" the "<" is replaced by "/", and the word
      // becomes a kSlash token.
      prefix = c;
      ++pos;
    }
    token = Base();
    // A ">" behind a separator stays a kClose, so the "/" in "<a />" leaves no trace.
    if (prefix && token.kind == kText) {
      token.kind = prefix == '/' ? kSlash : (prefix == '<' ? kOpen : kEquals);
    }
    return token;
  }

  // A quoted word, a close token or a bare word at pos.
  Token<T> Base() {
    Token<T> token;
    const T c = *pos;
    if (c == '"' || c == '\'') {
      const T* start = pos + 1;
      const T* p = start;
      while (!AtEnd(p) && *p != c) ++p;
      // A quote that is never closed uses up the rest of the text and yields kNone, which ends the
      // search in progress.
      if (AtEnd(p)) {
        pos = p;
        return token;
      }
      token.kind = kText;
      token.begin = start;
      token.end = p;
      pos = p + 1;
      return token;
    }
    if (c == '>') {
      ++pos;
      token.kind = kClose;
      return token;
    }
    // Next() has already taken white space, "/", "<" and "=" away, and ">" and quotes are handled
    // above, so this word holds at least one unit and each call moves forward. A "/" inside the
    // word does not end it.
    const T* p = pos;
    while (!AtEnd(p) && !IsSpace(p) && *p != '<' && *p != '=' && *p != '>' && Unit(*p) != 127) ++p;
    if (AtEnd(p)) {
      pos = p;
      return token;  // the text ended inside the word
    }
    token.kind = kText;
    token.begin = pos;
    token.end = p;
    pos = p;
    return token;
  }

  // The simple reader of the name and attribute functions: one token right
  // at the current position, no white space skipped.
  Token<T> Simple() {
    Token<T> token;
    if (AtEnd(pos)) return token;
    const T c = *pos;
    if (c == '"' || c == '\'') {
      const T* p = pos + 1;
      while (!AtEnd(p) && *p != c) ++p;
      // Unlike in Base(), the position stays on the opening quote here.
      if (AtEnd(p)) return token;
      token.kind = kText;
      token.begin = pos + 1;
      token.end = p;
      pos = p + 1;
      return token;
    }
    if (c == '/' || c == '<' || c == '=' || c == '>') {
      token.kind = c == '/' ? kSlash : (c == '<' ? kOpen : (c == '=' ? kEquals : kClose));
      token.begin = pos;
      token.end = ++pos;
      return token;
    }
    // At white space this gives an empty kText token with the position unmoved, so callers skip or
    // test for space first. A word that runs up to the end of the text counts as text here,
    // whereas Base() rejects it.
    const T* p = pos;
    while (!AtEnd(p) && !IsSpace(p) && *p != '<' && *p != '=' && *p != '>' && Unit(*p) != 127) ++p;
    token.kind = kText;
    token.begin = pos;
    token.end = p;
    pos = p;
    return token;
  }

  // Finds the next start tag: its name, where its region begins and where
  // its content begins (pos is left there).
  bool StartTag(Token<T>* name, const T** regionBegin) {
    for (;;) {
      // Taken before the token is read, so the region also includes white space in front of the
      // "<".
      const T* scanStart = pos;
      Token<T> token = Next();
      if (token.kind == kNone) return false;
      if (token.kind == kOpen) {
        *name = token;
        *regionBegin = scanStart;
        break;
      }
    }
    for (;;) {
      Token<T> token = Next();
      // The tag has to reach its ">" before the text ends or another "<" or "/" word appears. A
      // ">" inside a quoted attribute value does not close the tag, since it is part of the quoted
      // token.
      if (token.kind == kNone || token.kind == kSlash || token.kind == kOpen) return false;
      if (token.kind == kClose) return true;
    }
  }

  // Finds the end tag of `name` from pos, skipping nested elements of the
  // same name: where the content ends and behind the end tag (pos).
  bool EndTag(const Token<T>& name, const T** contentEnd) {
    // Counts open elements of the same name only. In "<a><a>x</a></a>", searched from behind the
    // first tag, the inner "<a" raises it to 1, the first "</a" lowers it to 0 and the second one
    // matches. Elements with other names need not be balanced.
    int depth = 0;
    for (;;) {
      const T* scanStart = pos;
      Token<T> token = Next();
      if (token.kind == kNone) return false;
      if (token.kind == kOpen && Same(token, name)) {
        ++depth;
      } else if (token.kind == kSlash && Same(token, name)) {
        if (depth > 0) {
          --depth;
          continue;
        }
        // Reading the ">" also moves the position behind the end tag, which Element() and
        // FindNamed() then take as the end of the region.
        if (Next().kind != kClose) return false;
        *contentEnd = scanStart;
        return true;
      }
    }
  }

  // Exact comparison unit by unit, so names are case-sensitive. Equal lengths are checked first,
  // which lets the loop bound only one of the two pointers.
  static bool Same(const Token<T>& a, const Token<T>& b) {
    if (a.end - a.begin != b.end - b.begin) return false;
    for (const T *p = a.begin, *q = b.begin; p != a.end; ++p, ++q) {
      if (*p != *q) return false;
    }
    return true;
  }

  // The next whole element from pos: its region.
  bool Element(const T** regionBegin, const T** regionEnd) {
    Token<T> name;
    const T* contentEnd = nullptr;
    if (!StartTag(&name, regionBegin) || !EndTag(name, &contentEnd)) return false;
    *regionEnd = pos;
    return true;
  }

  // Public because the functions below resume from a cursor by setting it and read it to learn
  // where a tag ended.
  const T* pos;

 private:
  const T* end_;
  bool extended_;
};

// Wraps a NUL-terminated name as a token so that Same() can compare it with scanned ones.
template <typename T>
Token<T> NameToken(const T* name) {
  Token<T> token;
  token.kind = kText;
  token.begin = name;
  token.end = name;
  while (*token.end) ++token.end;
  return token;
}

// Reads the name of the tag that the text starts with, after optional white space. It gives 0 for
// an end tag, because "/" comes back as its own token. On success `out` receives the scanner
// placed right behind the name, where Property() starts to look for attributes.
template <typename T>
int Name(const T* begin, const T* end, const T** nameBegin, const T** nameEnd, Scanner<T>* out) {
  if (!begin) return 0;
  Scanner<T> s(begin, end, true);
  s.SkipSpace();
  if (s.Simple().kind != kOpen) return 0;
  // Without this test "< a" would succeed with an empty name.
  if (s.AtEnd(s.pos) || s.IsSpace(s.pos)) return 0;
  const Token<T> word = s.Simple();
  if (word.kind != kText) return 0;
  *nameBegin = word.begin;
  *nameEnd = word.end;
  if (out) *out = s;
  return 1;
}

// Reads one attribute per call and returns the position behind its value as the next cursor. For
// <a x="1" y="2"> the calls give x and 1, then y and 2, then null, because ">" is not a text
// token. The name pointers are written before the "=" is looked for, so use them only when the
// result is not null.
template <typename T>
const void* Property(const T* begin, const T* end, const void* cursor, const T** nameBegin, const T** nameEnd,
                     const T** valueBegin, const T** valueEnd) {
  if (!begin) return nullptr;
  Scanner<T> s(begin, end, true);
  if (!cursor) {
    const T* b = nullptr;
    const T* e = nullptr;
    if (!Name(begin, end, &b, &e, &s)) return nullptr;
  } else {
    s.pos = static_cast<const T*>(cursor);
  }
  s.SkipSpace();
  if (s.AtEnd(s.pos)) return nullptr;
  const Token<T> name = s.Simple();
  if (name.kind != kText) return nullptr;
  *nameBegin = name.begin;
  *nameEnd = name.end;
  s.SkipSpace();
  if (s.Simple().kind != kEquals) return nullptr;
  s.SkipSpace();
  const Token<T> value = s.Simple();
  if (value.kind != kText) return nullptr;
  *valueBegin = value.begin;
  *valueEnd = value.end;
  return s.pos;
}

// The content starts right behind the ">" of the first start tag and ends before any white space
// in front of the end tag: "<a> hi </a>" gives " hi". An empty element gives two equal pointers,
// and a failed search gives two nulls.
template <typename T>
void Value(const T* begin, const T* end, const T** outBegin, const T** outEnd) {
  *outBegin = *outEnd = nullptr;
  if (!begin) return;
  Scanner<T> s(begin, end);
  Token<T> name;
  const T* region = nullptr;
  if (!s.StartTag(&name, &region)) return;
  const T* contentBegin = s.pos;
  const T* contentEnd = nullptr;
  if (!s.EndTag(name, &contentEnd)) return;
  *outBegin = contentBegin;
  *outEnd = contentEnd;
}

// From s.pos: the region of the first element named `name`.
template <typename T>
void FindNamed(Scanner<T>& s, const T* name, const T** outBegin, const T** outEnd) {
  // Each opening tag is compared in turn without skipping over elements of other names, so a match
  // may lie at any depth.
  const Token<T> wanted = NameToken(name);
  for (;;) {
    const T* scanStart = s.pos;
    const Token<T> token = s.Next();
    if (token.kind == kNone) return;
    if (token.kind == kOpen && Scanner<T>::Same(token, wanted)) {
      // The start tag's remaining tokens are passed over by the end-tag search.
      const T* contentEnd = nullptr;
      // The first element with the right name decides: if its end tag is missing, no later one is
      // tried and the outputs stay null.
      if (!s.EndTag(token, &contentEnd)) return;
      *outBegin = scanStart;
      *outEnd = s.pos;
      return;
    }
  }
}

// The search starts at the beginning of the text, so the outermost element itself can match.
template <typename T>
void Node(const T* begin, const T* end, const T* name, const T** outBegin, const T** outEnd) {
  *outBegin = *outEnd = nullptr;
  if (!begin || !name) return;
  Scanner<T> s(begin, end);
  FindNamed(s, name, outBegin, outEnd);
}

template <typename T>
void ChildNamed(const T* begin, const T* end, const T* name, const T** outBegin, const T** outEnd) {
  *outBegin = *outEnd = nullptr;
  if (!begin || !name) return;
  Scanner<T> s(begin, end);
  Token<T> parent;
  const T* region = nullptr;
  if (!s.StartTag(&parent, &region)) return;
  // The first start tag has been consumed, so the outer element cannot match itself; the search
  // goes on from its content.
  FindNamed(s, name, outBegin, outEnd);
}

template <typename T>
void ChildAt(const T* begin, const T* end, int index, const T** outBegin, const T** outEnd) {
  *outBegin = *outEnd = nullptr;
  if (!begin) return;
  Scanner<T> s(begin, end);
  Token<T> parent;
  const T* region = nullptr;
  if (!s.StartTag(&parent, &region)) return;
  for (int i = 0;; ++i) {
    const T* b = nullptr;
    const T* e = nullptr;
    if (!s.Element(&b, &e)) return;
    // Whole elements are passed over until the count reaches the index, so index 2 skips two and
    // returns the third. A negative index gives the first one.
    if (i >= index) {
      *outBegin = b;
      *outEnd = e;
      return;
    }
  }
}

template <typename T>
const void* ChildByToken(const T* begin, const T* end, const void* cursor, const T** outBegin,
                         const T** outEnd) {
  if (!begin) return nullptr;
  Scanner<T> s(begin, end);
  if (!cursor) {
    Token<T> parent;
    const T* region = nullptr;
    if (!s.StartTag(&parent, &region)) return nullptr;
  } else {
    s.pos = static_cast<const T*>(cursor);
  }
  const T* b = nullptr;
  const T* e = nullptr;
  if (!s.Element(&b, &e)) return nullptr;
  *outBegin = b;
  *outEnd = e;
  // The end of this child serves as the cursor for the next call, which continues right behind it.
  return e;
}

}  // namespace

// The templates stay private to this unit; these overloads are what fixes the two character types.
int brm_xml_name(const char* begin, const char* end, const char** nb, const char** ne) {
  return Name<char>(begin, end, nb, ne, nullptr);
}
int brm_xml_name(const wchar_t* begin, const wchar_t* end, const wchar_t** nb, const wchar_t** ne) {
  return Name<wchar_t>(begin, end, nb, ne, nullptr);
}

const void* brm_xml_property(const char* begin, const char* end, const void* cursor, const char** nb,
                             const char** ne, const char** vb, const char** ve) {
  return Property<char>(begin, end, cursor, nb, ne, vb, ve);
}
const void* brm_xml_property(const wchar_t* begin, const wchar_t* end, const void* cursor, const wchar_t** nb,
                             const wchar_t** ne, const wchar_t** vb, const wchar_t** ve) {
  return Property<wchar_t>(begin, end, cursor, nb, ne, vb, ve);
}

void brm_xml_value(const char* begin, const char* end, const char** ob, const char** oe) {
  Value<char>(begin, end, ob, oe);
}
void brm_xml_value(const wchar_t* begin, const wchar_t* end, const wchar_t** ob, const wchar_t** oe) {
  Value<wchar_t>(begin, end, ob, oe);
}

void brm_xml_node(const char* begin, const char* end, const char* name, const char** ob, const char** oe) {
  Node<char>(begin, end, name, ob, oe);
}
void brm_xml_node(const wchar_t* begin, const wchar_t* end, const wchar_t* name, const wchar_t** ob,
                  const wchar_t** oe) {
  Node<wchar_t>(begin, end, name, ob, oe);
}

void brm_xml_child(const char* begin, const char* end, const char* name, const char** ob, const char** oe) {
  ChildNamed<char>(begin, end, name, ob, oe);
}
void brm_xml_child(const wchar_t* begin, const wchar_t* end, const wchar_t* name, const wchar_t** ob,
                   const wchar_t** oe) {
  ChildNamed<wchar_t>(begin, end, name, ob, oe);
}

void brm_xml_child(const char* begin, const char* end, int index, const char** ob, const char** oe) {
  ChildAt<char>(begin, end, index, ob, oe);
}
void brm_xml_child(const wchar_t* begin, const wchar_t* end, int index, const wchar_t** ob,
                   const wchar_t** oe) {
  ChildAt<wchar_t>(begin, end, index, ob, oe);
}

const void* brm_xml_child_bytoken(const char* begin, const char* end, const void* cursor, const char** ob,
                                  const char** oe) {
  return ChildByToken<char>(begin, end, cursor, ob, oe);
}
const void* brm_xml_child_bytoken(const wchar_t* begin, const wchar_t* end, const void* cursor,
                                  const wchar_t** ob, const wchar_t** oe) {
  return ChildByToken<wchar_t>(begin, end, cursor, ob, oe);
}
