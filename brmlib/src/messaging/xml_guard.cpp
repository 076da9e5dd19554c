#include "xml_guard.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace Brm {
namespace Archive {

namespace {

// TinyXML's own classes: white space as isspace in the C locale, and every
// byte from 127 up counts as a letter.
bool IsSpace(unsigned char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsNameStart(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 127;
}
bool IsNameChar(unsigned char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

class Walker {
 public:
  Walker(const char* text, size_t length) : p_(text), end_(text + length) {
    const void* nul = std::memchr(text, 0, length);
    if (nul) end_ = static_cast<const char*>(nul);
  }

  bool Run(const XmlLimits& limits) {
    limits_ = limits;
    const unsigned int maxDepth = limits.depth;
    static const char kBom[] = "\xEF\xBB\xBF";
    if (Starts(kBom)) {
      p_ += 3;
      utf8_ = true;
    }
    SkipSpace();
    if (Starts("<?") && (!CountNode() || !SkipDeclaration())) return false;
    std::vector<std::pair<const char*, size_t> > open;  // names of open elements
    for (;;) {
      // White space alone between tags makes no node.
      SkipSpace();
      if (p_ >= end_) return open.empty();
      if (*p_ != '<') {
        // A run of text is one node, read up to the next "<"; outside any
        // element it is not allowed at all.
        if (open.empty() || !CountNode()) return false;
        while (p_ < end_ && *p_ != '<') {
          if (!SkipCharacter()) return false;
        }
        continue;
      }
      if (Starts("<!--")) {
        const char* close = Find("-->", p_ + 4);
        if (!close || !CountNode()) return false;
        p_ = close + 3;
        continue;
      }
      if (Starts("</")) {
        if (open.empty()) return false;
        p_ += 2;
        const char* name = p_;
        if (!ReadName()) return false;
        const std::pair<const char*, size_t>& top = open.back();
        if (static_cast<size_t>(p_ - name) != top.second || std::memcmp(name, top.first, top.second) != 0) {
          return false;
        }
        SkipSpace();
        if (p_ >= end_ || *p_ != '>') return false;
        ++p_;
        open.pop_back();
        continue;
      }
      ++p_;
      const char* name = p_;
      if (!ReadName()) return false;
      const size_t nameLength = static_cast<size_t>(p_ - name);
      // An empty element is one more level of the parser's recursion too.
      if (open.size() >= maxDepth || !CountNode()) return false;
      bool empty = false;
      if (!ReadAttributes(&empty)) return false;
      if (!empty) open.push_back(std::make_pair(name, nameLength));
    }
  }

 private:
  bool Starts(const char* s) const {
    const size_t n = std::strlen(s);
    return static_cast<size_t>(end_ - p_) >= n && std::memcmp(p_, s, n) == 0;
  }

  const char* Find(const char* s, const char* from) const {
    const size_t n = std::strlen(s);
    for (const char* q = from; static_cast<size_t>(end_ - q) >= n; ++q) {
      if (std::memcmp(q, s, n) == 0) return q;
    }
    return nullptr;
  }

  void SkipSpace() {
    while (p_ < end_ && IsSpace(static_cast<unsigned char>(*p_))) ++p_;
  }

  bool ReadName() {
    if (p_ >= end_ || !IsNameStart(static_cast<unsigned char>(*p_))) return false;
    ++p_;
    while (p_ < end_ && IsNameChar(static_cast<unsigned char>(*p_))) ++p_;
    return true;
  }

  // One character of text or of a value. Read as UTF-8, TinyXML takes a byte
  // from 0xC2 up with the one to three bytes after it, whatever they are; only
  // continuation bytes may follow, so that no quote or "<" goes with it.
  bool SkipCharacter() {
    if (Starts("&#") && end_ - p_ > 2 && !IsPlainReference()) return false;
    const unsigned char lead = static_cast<unsigned char>(*p_);
    const ptrdiff_t length = !utf8_ || lead < 0xC2 || lead > 0xF4 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (end_ - p_ < length) return false;
    for (ptrdiff_t i = 1; i < length; ++i) {
      const unsigned char next = static_cast<unsigned char>(p_[i]);
      if (next < 0x80 || next > 0xBF) return false;
    }
    p_ += length;
    return true;
  }

  // TinyXML reads "&#" up to the first ";" after it and only then checks the
  // digits back to the last "x" (or "#"), so "&#x<!--x;" passes over a
  // comment's start. Only "&#x" hex digits ";" and "&#" decimal digits ";"
  // pass.
  bool IsPlainReference() const {
    const bool hex = p_[2] == 'x';
    for (const char* q = p_ + (hex ? 3 : 2); q < end_; ++q) {
      if (*q == ';') return true;
      const bool digit =
          (*q >= '0' && *q <= '9') || (hex && ((*q >= 'a' && *q <= 'f') || (*q >= 'A' && *q <= 'F')));
      if (!digit) return false;
    }
    return false;
  }

  // "<?" up to the first ">", which must close "?>". TinyXML ends an
  // unknown "<?...>" at its first ">", so nothing inside may hold "<" or ">".
  bool SkipDeclaration() {
    if (StartsNoCase("<?xml")) return SkipXmlDeclaration();
    // An unknown leaves the text's encoding as it was.
    const char* q = p_ + 2;
    while (q < end_ && *q != '>' && *q != '<') ++q;
    if (q >= end_ || *q != '>' || q[-1] != '?' || q - 1 < p_ + 2) return false;
    p_ = q + 1;
    return true;
  }

  // "<?xml" (any case) with plain attributes, then "?>". TinyXML reads the
  // quoted value of an attribute whose name begins with version, encoding or
  // standalone up to its closing quote, past any ">", and steps over any
  // other text up to white space or ">"; it also skips byte-order marks as
  // white space. Only a declaration that both readers must end at the same
  // ">" passes: ASCII only, white space before each attribute, and values
  // without white space, quotes, "<", ">" or "&". Without a byte-order mark
  // TinyXML then reads the rest as UTF-8 unless the last attribute whose name
  // begins with "encoding" names something other than UTF-8 or UTF8 (an
  // empty one names nothing).
  bool SkipXmlDeclaration() {
    const char* q = p_ + 5;
    bool utf8 = true;
    for (;;) {
      const char* spaceStart = q;
      while (q < end_ && IsSpace(static_cast<unsigned char>(*q))) ++q;
      if (end_ - q >= 2 && q[0] == '?' && q[1] == '>') {
        p_ = q + 2;
        utf8_ = utf8_ || utf8;
        return true;
      }
      if (q == spaceStart || q >= end_) return false;
      if (!IsAsciiNameChar(*q)) return false;
      const bool encoding = StartsNoCase(q, "encoding");
      while (q < end_ && IsAsciiNameChar(*q)) ++q;
      while (q < end_ && IsSpace(static_cast<unsigned char>(*q))) ++q;
      if (q >= end_ || *q != '=') return false;
      ++q;
      while (q < end_ && IsSpace(static_cast<unsigned char>(*q))) ++q;
      if (q >= end_ || (*q != '"' && *q != '\'')) return false;
      const char quote = *q++;
      if (encoding) utf8 = *q == quote || StartsNoCase(q, "utf-8") || StartsNoCase(q, "utf8");
      while (q < end_ && *q != quote) {
        const unsigned char c = static_cast<unsigned char>(*q);
        if (c <= ' ' || c >= 127 || c == '"' || c == '\'' || c == '<' || c == '>' || c == '&') return false;
        ++q;
      }
      if (q >= end_) return false;
      ++q;
    }
  }

  static bool IsAsciiNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == ':';
  }

  bool StartsNoCase(const char* s) const { return StartsNoCase(p_, s); }

  bool StartsNoCase(const char* at, const char* s) const {
    const size_t n = std::strlen(s);
    if (static_cast<size_t>(end_ - at) < n) return false;
    for (size_t i = 0; i < n; ++i) {
      char c = at[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != s[i]) return false;
    }
    return true;
  }

  bool CountNode() { return ++nodes_ <= limits_.nodes; }

  // Attributes up to ">" or "/>", at most limits_.attributesPerElement;
  // values must be quoted.
  bool ReadAttributes(bool* empty) {
    for (unsigned int count = 0;; ++count) {
      SkipSpace();
      if (p_ >= end_) return false;
      if (*p_ == '>') {
        ++p_;
        return true;
      }
      if (*p_ == '/') {
        if (p_ + 1 >= end_ || p_[1] != '>') return false;
        p_ += 2;
        *empty = true;
        return true;
      }
      if (count == limits_.attributesPerElement || !CountNode() || !ReadName()) return false;
      SkipSpace();
      if (p_ >= end_ || *p_ != '=') return false;
      ++p_;
      SkipSpace();
      if (p_ >= end_ || (*p_ != '"' && *p_ != '\'')) return false;
      const char quote = *p_++;
      while (p_ < end_ && *p_ != quote) {
        if (!SkipCharacter()) return false;
      }
      if (p_ >= end_) return false;
      ++p_;
    }
  }

  const char* p_;
  const char* end_;
  XmlLimits limits_ = {};
  unsigned int nodes_ = 0;  // nodes TinyXML would have built so far
  bool utf8_ = false;       // whether TinyXML reads the text as UTF-8
};

}  // namespace

bool XmlTextIsAcceptable(const char* text, size_t length, const XmlLimits& limits) {
  if (!text) return false;
  return Walker(text, length).Run(limits);
}

bool ReadBoundedFile(const wchar_t* path, size_t maxBytes, std::string& text) {
  const std::unique_ptr<FILE, int (*)(FILE*)> file(_wfopen(path, L"rb"), &std::fclose);
  if (!file) return false;
  bool ok = true;
  char buffer[16384];
  for (;;) {
    const size_t got = fread(buffer, 1, sizeof(buffer), file.get());
    if (got == 0) break;
    if (text.size() + got > maxBytes) {
      ok = false;
      break;
    }
    text.append(buffer, got);
  }
  if (ferror(file.get())) ok = false;
  return ok;
}

}  // namespace Archive
}  // namespace Brm
