// Registration scripts: the text kept as a "REGISTRY" resource that says
// which keys and values a COM server writes, and which it removes again.
//
//   HKCR
//   {
//     NoRemove CLSID
//     {
//       ForceRemove {CB8F0A64-809F-421A-8013-179657CBD184} = s 'OutlookConnector Class'
//       {
//         InprocServer32 = s '%MODULE%'
//         {
//           val ThreadingModel = s 'Apartment'
//         }
//       }
//     }
//   }
//
// A key is a word or a quoted name, optionally preceded by NoRemove (kept at
// unregistration), ForceRemove (removed whole before it is written) or
// Delete (removed at registration), optionally followed by "= s 'text'" or
// "= d 'number'" (its default value) and by a block of subkeys and
// "val name = s|d value" entries. Quoted texts use '' for a quote.
//
// %NAME% inside a word or a quoted text is replaced by the replacement of
// that name (%% stands for %). Replacement happens after the text is split
// into tokens, so a replacement text (a module path with a quote in it)
// can never change the structure of the script. An unknown %NAME% is an
// error, as is any malformed line: nothing is returned then.
//
// Portable: no Windows calls.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ScriptValue {
  enum class Kind { kString, kDword };
  Kind kind = Kind::kString;
  std::wstring text;         // kString
  std::uint32_t number = 0;  // kDword
};

struct ScriptKey {
  enum class Flag { kNone, kNoRemove, kForceRemove, kDelete };
  Flag flag = Flag::kNone;
  std::wstring name;
  std::optional<ScriptValue> defaultValue;
  std::vector<std::pair<std::wstring, ScriptValue>> values;
  std::vector<ScriptKey> subkeys;
};

struct ScriptRoot {
  std::wstring root;  // as written: HKCR, HKCU, HKLM or their long names
  std::vector<ScriptKey> keys;
};

using ScriptReplacements = std::map<std::wstring, std::wstring>;

// Parses `text`. On failure returns false, leaves `roots` empty and sets
// `error` to a short description with the offending token.
bool ParseRegistryScript(std::wstring_view text, const ScriptReplacements& replacements,
                         std::vector<ScriptRoot>* roots, std::wstring* error);

}  // namespace platform
