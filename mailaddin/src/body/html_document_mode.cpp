/*
 * Judges whether a DOCTYPE puts a browser in quirks mode. ReadDoctype splits the declaration into
 * a lower-case name, up to two identifiers and a flag for malformed input; IsQuirks then weighs
 * these against fixed names and identifiers. Nothing is kept between calls, so the answer depends
 * on the text and the position alone.
 */
#include "html_document_mode.h"

#include <algorithm>
#include <optional>

#include "html_tokenizer.h"

namespace invitation_html {

namespace {

// An absent identifier is kept apart from an empty one: IsQuirks treats a missing system
// identifier differently from a pair of quotes with nothing between them.
struct Doctype {
  std::wstring name;  // lower case
  std::optional<std::wstring> publicId, systemId;
  bool forceQuirks = false;
};

// Reads the DOCTYPE at `at` ("<!doctype" in any case) as HTML's tokenizer
// does, up to the first '>', which ends it wherever it stands.
Doctype ReadDoctype(const std::wstring& html, size_t at) {
  Doctype doctype;
  // Without a '>', find returns npos and min turns it into the text's size, so `end` bounds the
  // reads either way.
  const size_t end = std::min(html.find(L'>', at), html.size());
  size_t i = at + 9;
  const auto skipSpace = [&] {
    while (i < end && IsSpace(html[i])) ++i;
  };
  // Called with `i` on a quote before `end`, as isQuote checks. With the quote at 20 and its
  // partner at 24, the identifier is the three characters from 21 and `i` moves to 25. A partner
  // that is missing or beyond `end` makes `close` equal to `end`; `i` then lies past `end`, and
  // the callers read no further.
  const auto quoted = [&](std::optional<std::wstring>* id) {
    const wchar_t quote = html[i];
    const size_t close = std::min(html.find(quote, i + 1), end);
    *id = html.substr(i + 1, close - i - 1);
    i = close + 1;
    return close < end;  // else the '>' cut it short
  };
  const auto isQuote = [&] { return i < end && (html[i] == L'"' || html[i] == L'\''); };
  if (end == html.size()) doctype.forceQuirks = true;  // cut off by the end of the text
  skipSpace();
  if (i >= end) {
    doctype.forceQuirks = true;  // no name
    return doctype;
  }
  while (i < end && !IsSpace(html[i])) doctype.name += html[i++];
  doctype.name = Lower(doctype.name);
  skipSpace();
  // `<!DOCTYPE html>` leaves here with no identifier and no flag, which IsQuirks takes as no
  // quirks.
  if (i >= end) return doctype;
  // Neither keyword holds a '>', so a match cannot reach past `end`.
  const bool isPublic = StartsWithNoCase(html, i, L"public");
  if (!isPublic && !StartsWithNoCase(html, i, L"system")) {
    doctype.forceQuirks = true;
    return doctype;
  }
  // Both keywords have six letters. White space after them is optional: a quote may follow at
  // once.
  i += 6;
  skipSpace();
  if (!isQuote()) {
    doctype.forceQuirks = true;  // a keyword without its identifier
    return doctype;
  }
  if (!quoted(isPublic ? &doctype.publicId : &doctype.systemId)) {
    doctype.forceQuirks = true;
    return doctype;
  }
  skipSpace();
  // A public identifier may stand alone; systemId then stays unset, which decides the HTML 4.01
  // case in IsQuirks.
  if (i >= end || !isPublic) return doctype;  // anything after the system identifier is ignored
  if (!isQuote()) {
    doctype.forceQuirks = true;
    return doctype;
  }
  if (!quoted(&doctype.systemId)) doctype.forceQuirks = true;
  return doctype;
}

bool StartsWithAny(const std::wstring& id, std::initializer_list<const wchar_t*> prefixes) {
  return std::any_of(prefixes.begin(), prefixes.end(),
                     [&id](const wchar_t* prefix) { return StartsWithNoCase(id, 0, prefix); });
}

// The flag and the name are tested first, so the identifiers matter only in a well-formed DOCTYPE
// named `html`. They are lowered here because the texts they are compared with are in lower case.
bool IsQuirks(const Doctype& doctype) {
  if (doctype.forceQuirks || doctype.name != L"html") return true;
  const std::wstring publicId = Lower(doctype.publicId.value_or(std::wstring()));
  // These are compared whole: a longer identifier that begins like one of them does not match
  // here.
  if (publicId == L"-//w3o//dtd w3 html strict 3.0//en//" ||
      publicId == L"-/w3c/dtd html 4.0 transitional/en" || publicId == L"html")
    return true;
  if (doctype.systemId &&
      Lower(*doctype.systemId) == L"http://www.ibm.com/data/dtd/v11/ibmxhtml1-transitional.dtd")
    return true;
  // A 4.01 identifier makes quirks mode only when no system identifier was given. With one, even
  // an empty one, it goes on to the list below and matches nothing there: `html 4.0
  // transitional//` is no prefix of `html 4.01 transitional//`.
  if (!doctype.systemId &&
      StartsWithAny(publicId, {L"-//w3c//dtd html 4.01 frameset//", L"-//w3c//dtd html 4.01 transitional//"}))
    return true;
  // The entries stop before the language, so `-//W3C//DTD HTML 3.2 Final//EN` matches whatever
  // code ends it.
  return StartsWithAny(publicId,
                       {
                           L"+//silmaril//dtd html pro v0r11 19970101//",
                           L"-//as//dtd html 3.0 aswedit + extensions//",
                           L"-//advasoft ltd//dtd html 3.0 aswedit + extensions//",
                           L"-//ietf//dtd html 2.0 level 1//",
                           L"-//ietf//dtd html 2.0 level 2//",
                           L"-//ietf//dtd html 2.0 strict level 1//",
                           L"-//ietf//dtd html 2.0 strict level 2//",
                           L"-//ietf//dtd html 2.0 strict//",
                           L"-//ietf//dtd html 2.0//",
                           L"-//ietf//dtd html 2.1e//",
                           L"-//ietf//dtd html 3.0//",
                           L"-//ietf//dtd html 3.2 final//",
                           L"-//ietf//dtd html 3.2//",
                           L"-//ietf//dtd html 3//",
                           L"-//ietf//dtd html level 0//",
                           L"-//ietf//dtd html level 1//",
                           L"-//ietf//dtd html level 2//",
                           L"-//ietf//dtd html level 3//",
                           L"-//ietf//dtd html strict level 0//",
                           L"-//ietf//dtd html strict level 1//",
                           L"-//ietf//dtd html strict level 2//",
                           L"-//ietf//dtd html strict level 3//",
                           L"-//ietf//dtd html strict//",
                           L"-//ietf//dtd html//",
                           L"-//metrius//dtd metrius presentational//",
                           L"-//microsoft//dtd internet explorer 2.0 html strict//",
                           L"-//microsoft//dtd internet explorer 2.0 html//",
                           L"-//microsoft//dtd internet explorer 2.0 tables//",
                           L"-//microsoft//dtd internet explorer 3.0 html strict//",
                           L"-//microsoft//dtd internet explorer 3.0 html//",
                           L"-//microsoft//dtd internet explorer 3.0 tables//",
                           L"-//netscape comm. corp.//dtd html//",
                           L"-//netscape comm. corp.//dtd strict html//",
                           L"-//o'reilly and associates//dtd html 2.0//",
                           L"-//o'reilly and associates//dtd html extended 1.0//",
                           L"-//o'reilly and associates//dtd html extended relaxed 1.0//",
                           L"-//sq//dtd html 2.0 hotmetal + extensions//",
                           L"-//softquad software//dtd hotmetal pro 6.0::19990601::extensions to html 4.0//",
                           L"-//softquad//dtd hotmetal pro 4.0::19971010::extensions to html 4.0//",
                           L"-//spyglass//dtd html 2.0 extended//",
                           L"-//sun microsystems corp.//dtd hotjava html//",
                           L"-//sun microsystems corp.//dtd hotjava strict html//",
                           L"-//w3c//dtd html 3 1995-03-24//",
                           L"-//w3c//dtd html 3.2 draft//",
                           L"-//w3c//dtd html 3.2 final//",
                           L"-//w3c//dtd html 3.2//",
                           L"-//w3c//dtd html 3.2s draft//",
                           L"-//w3c//dtd html 4.0 frameset//",
                           L"-//w3c//dtd html 4.0 transitional//",
                           L"-//w3c//dtd html experimental 19960712//",
                           L"-//w3c//dtd html experimental 970421//",
                           L"-//w3c//dtd w3 html//",
                           L"-//w3o//dtd w3 html 3.0//",
                           L"-//webtechs//dtd mozilla html 2.0//",
                           L"-//webtechs//dtd mozilla html//",
                       });
}

}  // namespace

// `at` must be the '<' of a DOCTYPE: reading starts nine characters on without a check of what
// they are.
bool DoctypeMakesQuirksMode(const std::wstring& html, size_t at) {
  return IsQuirks(ReadDoctype(html, at));
}

}  // namespace invitation_html
