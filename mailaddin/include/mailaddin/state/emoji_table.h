// CEmojiTable: the emoji sequences that are replaced by "-" in a subject
// before it is sent to the scheduling component. The sequences come from the
// resource module's JSON resource 208, loaded on first use (and again on
// every use while the table is still empty).
#pragma once

#include <set>

#include "brm/text/cstring.h"

class CResourceLoader;

class CEmojiTable {
 public:
  // Reads the resource through `resources` (the process's resource loader).
  explicit CEmojiTable(const CResourceLoader& resources);
  virtual ~CEmojiTable() = default;

  // Fills the table from the resource; a missing resource, a text that does
  // not parse or a root that is not an array leaves it as it was.
  void Load();
  // Adds the sequences of a JSON text of the resource's form: an array of
  // objects whose "cp" member's "o" member holds hexadecimal code points
  // ("1f468-200d-1f469"). False when it does not parse as an array.
  bool LoadFromJson(const Brm::CStringT<wchar_t>& text);

  // The UTF-16 text of a code-point text: each hexadecimal number and the one
  // character after it; values above 10FFFF are dropped.
  static Brm::CStringT<wchar_t> CodePointsToText(const Brm::CStringT<wchar_t>& codePoints);

  // Replaces every occurrence of every sequence by "-", the sequences taken
  // in the table's order (ordinal: a sequence before its extensions).
  void ReplaceEmoji(Brm::CStringT<wchar_t>& text);

  const std::set<Brm::CStringT<wchar_t>>& Sequences() const { return sequences_; }

 private:
  const CResourceLoader& resources_;
  std::set<Brm::CStringT<wchar_t>> sequences_;
};
