/*
 * Finds a character name standing at a given place in a text and gives the character's code and
 * the name's length. The lookup cuts candidates from the text, longest first, and searches for
 * each by bisection in a constant table, so the table's order and the search's comparison must
 * agree. Case counts: "AMP" and "amp" are both found, "Amp" is not.
 */
#include "legacy_reference_names.h"

#include <algorithm>
#include <cwchar>
#include <iterator>

namespace invitation_html {

namespace {

struct LegacyName {
  const wchar_t* name;
  // Never 0 in the table, so that 0 can mean that no name was found.
  unsigned character;
};

// Sorted by name, ordinally (upper case first).
constexpr LegacyName kNames[] = {
    {L"AElig", 0xC6},  {L"AMP", 0x26},    {L"Aacute", 0xC1}, {L"Acirc", 0xC2},  {L"Agrave", 0xC0},
    {L"Aring", 0xC5},  {L"Atilde", 0xC3}, {L"Auml", 0xC4},   {L"COPY", 0xA9},   {L"Ccedil", 0xC7},
    {L"ETH", 0xD0},    {L"Eacute", 0xC9}, {L"Ecirc", 0xCA},  {L"Egrave", 0xC8}, {L"Euml", 0xCB},
    {L"GT", 0x3E},     {L"Iacute", 0xCD}, {L"Icirc", 0xCE},  {L"Igrave", 0xCC}, {L"Iuml", 0xCF},
    {L"LT", 0x3C},     {L"Ntilde", 0xD1}, {L"Oacute", 0xD3}, {L"Ocirc", 0xD4},  {L"Ograve", 0xD2},
    {L"Oslash", 0xD8}, {L"Otilde", 0xD5}, {L"Ouml", 0xD6},   {L"QUOT", 0x22},   {L"REG", 0xAE},
    {L"THORN", 0xDE},  {L"Uacute", 0xDA}, {L"Ucirc", 0xDB},  {L"Ugrave", 0xD9}, {L"Uuml", 0xDC},
    {L"Yacute", 0xDD}, {L"aacute", 0xE1}, {L"acirc", 0xE2},  {L"acute", 0xB4},  {L"aelig", 0xE6},
    {L"agrave", 0xE0}, {L"amp", 0x26},    {L"aring", 0xE5},  {L"atilde", 0xE3}, {L"auml", 0xE4},
    {L"brvbar", 0xA6}, {L"ccedil", 0xE7}, {L"cedil", 0xB8},  {L"cent", 0xA2},   {L"copy", 0xA9},
    {L"curren", 0xA4}, {L"deg", 0xB0},    {L"divide", 0xF7}, {L"eacute", 0xE9}, {L"ecirc", 0xEA},
    {L"egrave", 0xE8}, {L"eth", 0xF0},    {L"euml", 0xEB},   {L"frac12", 0xBD}, {L"frac14", 0xBC},
    {L"frac34", 0xBE}, {L"gt", 0x3E},     {L"iacute", 0xED}, {L"icirc", 0xEE},  {L"iexcl", 0xA1},
    {L"igrave", 0xEC}, {L"iquest", 0xBF}, {L"iuml", 0xEF},   {L"laquo", 0xAB},  {L"lt", 0x3C},
    {L"macr", 0xAF},   {L"micro", 0xB5},  {L"middot", 0xB7}, {L"nbsp", 0xA0},   {L"not", 0xAC},
    {L"ntilde", 0xF1}, {L"oacute", 0xF3}, {L"ocirc", 0xF4},  {L"ograve", 0xF2}, {L"ordf", 0xAA},
    {L"ordm", 0xBA},   {L"oslash", 0xF8}, {L"otilde", 0xF5}, {L"ouml", 0xF6},   {L"para", 0xB6},
    {L"plusmn", 0xB1}, {L"pound", 0xA3},  {L"quot", 0x22},   {L"raquo", 0xBB},  {L"reg", 0xAE},
    {L"sect", 0xA7},   {L"shy", 0xAD},    {L"sup1", 0xB9},   {L"sup2", 0xB2},   {L"sup3", 0xB3},
    {L"szlig", 0xDF},  {L"thorn", 0xFE},  {L"times", 0xD7},  {L"uacute", 0xFA}, {L"ucirc", 0xFB},
    {L"ugrave", 0xF9}, {L"uml", 0xA8},    {L"uuml", 0xFC},   {L"yacute", 0xFD}, {L"yen", 0xA5},
    {L"yuml", 0xFF},
};

// Must grow with the table: a name longer than this would never be found.
constexpr size_t kLongestName = 6;

}  // namespace

// `at` is where the name's first letter stands, past any '&'. What follows the name is not looked
// at, so a ';' is neither needed nor counted. `length` is set only when a name is found.
unsigned LegacyReferenceAt(const std::wstring& text, size_t at, size_t* length) {
  // The check keeps the subtraction from wrapping where `at` is past the end.
  const size_t available = at < text.size() ? std::min(text.size() - at, kLongestName) : 0;
  for (size_t size = available; size >= 2; --size) {
    const std::wstring candidate = text.substr(at, size);
    const auto found = std::lower_bound(std::begin(kNames), std::end(kNames), candidate,
                                        [](const LegacyName& entry, const std::wstring& name) {
                                          return std::wcscmp(entry.name, name.c_str()) < 0;
                                        });
    // The search gives the first name not below the candidate, which may be another one, so
    // equality is still checked.
    if (found != std::end(kNames) && candidate == found->name) {
      *length = size;
      return found->character;
    }
  }
  return 0;
}

}  // namespace invitation_html
