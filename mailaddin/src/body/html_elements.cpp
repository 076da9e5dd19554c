/*
 * Turns element names into small numbers and holds the table of traits those numbers index. The
 * trait table is filled at compile time. IdOf first asks a fixed hash table of the known names,
 * and only for other names the text's own table, which is probed under a random key and grows as
 * names arrive. That table stores positions in the text instead of copies, so its hashes and
 * comparisons read the text again, with letters lowered on the way.
 */
#include "html_elements.h"

#include <array>
#include <initializer_list>
#include <random>
#include <vector>

namespace invitation_html {

namespace {

// Expands the same list as the Element enum, so an entry's index is its id and the two cannot
// drift apart. The empty wide literal in front joins with the name and makes it wide: L"" "td" is
// L"td".
constexpr std::wstring_view kNames[] = {
#define INVITATION_HTML_ELEMENT_NAME(id, name) L"" name,
    INVITATION_HTML_ELEMENTS(INVITATION_HTML_ELEMENT_NAME)
#undef INVITATION_HTML_ELEMENT_NAME
};

// The one entry past the known ids is left untouched here, so InfoOf finds no traits for an
// unknown name.
constexpr std::array<ElementInfo, kKnownElements + 1> MakeInfos() {
  std::array<ElementInfo, kKnownElements + 1> infos{};
  // Bits are added to what is there, so an element may stand in several lists and the order of the
  // add calls does not matter.
  const auto add = [&infos](uint32_t trait, std::initializer_list<Element> elements) {
    for (Element element : elements) infos[element].traits |= trait;
  };
  add(kWritten, {kA,     kB,     kStrong, kI,     kEm,  kU,  kS,  kStrike,  kSub,   kSup,
                 kSmall, kBig,   kFont,   kSpan,  kDiv, kP,  kBr, kHr,      kPre,   kCode,
                 kH1,    kH2,    kH3,     kH4,    kH5,  kH6, kUl, kOl,      kLi,    kBlockquote,
                 kTable, kThead, kTbody,  kTfoot, kTr,  kTd, kTh, kCaption, kCenter});
  // Has to run before the writtenAs calls below: it points whatever is kWritten so far at itself,
  // and run later it would undo their targets, so that an `address` would be written as `address`
  // and not as `div`.
  for (uint32_t i = 0; i < kKnownElements; ++i) {
    if (infos[i].traits & kWritten) infos[i].writtenAs = static_cast<Element>(i);
  }
  // Blocks a browser shows on lines of their own: written as the block of
  // the allow-list that shows them so, without what makes them more.
  const auto writtenAs = [&infos](Element as, std::initializer_list<Element> elements) {
    // The trait and the target are set together, because writtenAs has a meaning only with
    // kWritten.
    for (Element element : elements) {
      infos[element].traits |= kWritten;
      infos[element].writtenAs = as;
    }
  };
  writtenAs(kDiv, {kAddress,  kArticle,    kAside,    kDd,     kDetails, kDialog,  kDl,     kDt,
                   kFieldset, kFigcaption, kFigure,   kFooter, kForm,    kHeader,  kHgroup, kLegend,
                   kMain,     kNav,        kOptgroup, kOption, kSearch,  kSection, kSummary});
  writtenAs(kUl, {kDir, kMenu});
  writtenAs(kPre, {kListing});
  add(kVoid, {kArea, kBase, kBasefont, kBgsound, kBr, kCol, kEmbed, kFrame, kHr, kImage, kImg, kInput,
              kKeygen, kLink, kMeta, kParam, kSource, kTrack, kWbr});
  add(kRawText,
      {kIframe, kNoembed, kNoframes, kNoscript, kPlaintext, kScript, kStyle, kTextarea, kTitle, kXmp});
  add(kDropsContent, {kMath, kSelect, kSvg, kTemplate});
  add(kHidesContent, {kAudio, kVideo});
  add(kSpecial,
      {kAddress, kApplet,   kArea,     kArticle,  kAside,  kBase,    kBasefont, kBgsound,    kBlockquote,
       kBody,    kBr,       kButton,   kCaption,  kCenter, kCol,     kColgroup, kDd,         kDetails,
       kDir,     kDiv,      kDl,       kDt,       kDialog, kEmbed,   kFieldset, kFigcaption, kFigure,
       kFooter,  kForm,     kFrame,    kFrameset, kH1,     kH2,      kH3,       kH4,         kH5,
       kH6,      kHead,     kHeader,   kHgroup,   kHr,     kHtml,    kIframe,   kImg,        kInput,
       kKeygen,  kLi,       kLink,     kListing,  kMain,   kMarquee, kMenu,     kMeta,       kNav,
       kNoembed, kNoframes, kNoscript, kObject,   kOl,     kP,       kParam,    kPlaintext,  kPre,
       kScript,  kSearch,   kSection,  kSelect,   kSource, kStyle,   kSummary,  kTable,      kTbody,
       kTd,      kTemplate, kTextarea, kTfoot,    kTh,     kThead,   kTitle,    kTr,         kTrack,
       kUl,      kWbr,      kXmp});
  add(kScope, {kApplet, kCaption, kHtml, kTable, kTd, kTh, kMarquee, kObject, kTemplate});
  // Only what a list item's scope adds to kScope, as the next line does for a paragraph's.
  // COpenElements::InScope takes the inner of the two bounds, so the kScope names need no
  // repeating. The table scope stands alone and lists all of its own.
  add(kListScope, {kOl, kUl});
  add(kButtonScope, {kButton});
  add(kTableScope, {kHtml, kTable, kTemplate});
  add(kClosesParagraph,
      {kAddress,  kArticle,    kAside,   kBlockquote, kCenter,    kDetails, kDialog, kDir,  kDiv, kDl,
       kFieldset, kFigcaption, kFigure,  kFooter,     kHeader,    kHgroup,  kMain,   kMenu, kNav, kOl,
       kP,        kSearch,     kSection, kSummary,    kUl,        kH1,      kH2,     kH3,   kH4,  kH5,
       kH6,       kPre,        kListing, kForm,       kPlaintext, kXmp,     kHr});
  add(kHeading, {kH1, kH2, kH3, kH4, kH5, kH6});
  add(kImpliedEnd, {kDd, kDt, kLi, kOptgroup, kOption, kP, kRb, kRp, kRt, kRtc});
  // Repeats all of kImpliedEnd and adds the table's parts.
  add(kImpliedEndThorough, {kDd, kDt, kLi, kOptgroup, kOption, kP, kRb, kRp, kRt, kRtc, kCaption, kColgroup,
                            kTbody, kTd, kTfoot, kTh, kThead, kTr});
  add(kFormatting, {kA, kB, kBig, kCode, kEm, kFont, kI, kNobr, kS, kSmall, kStrike, kStrong, kTt, kU});
  add(kEndsInScope,
      {kAddress, kArticle, kAside,    kBlockquote, kButton, kCenter, kDetails, kDialog,  kDir,
       kDiv,     kDl,      kFieldset, kFigcaption, kFigure, kFooter, kHeader,  kHgroup,  kListing,
       kMain,    kMenu,    kNav,      kOl,         kPre,    kSearch, kSection, kSummary, kUl});
  // An input ends it unless hidden: the filter asks its type.
  add(kEndsFramesetChance, {kPre,    kListing, kLi,       kDd,  kDt,     kButton, kApplet,   kMarquee,
                            kObject, kTable,   kArea,     kBr,  kEmbed,  kImg,    kImage,    kKeygen,
                            kWbr,    kHr,      kTextarea, kXmp, kIframe, kSelect, kTemplate, kBody});
  add(kBreaksOutOfForeign,
      {kB,     kBig,   kBlockquote, kBody,   kBr,   kCenter, kCode,  kDd, kDiv,  kDl,   kDt,
       kEm,    kEmbed, kH1,         kH2,     kH3,   kH4,     kH5,    kH6, kHead, kHr,   kI,
       kImg,   kLi,    kListing,    kMenu,   kMeta, kNobr,   kOl,    kP,  kPre,  kRuby, kS,
       kSmall, kSpan,  kStrong,     kStrike, kSub,  kSup,    kTable, kTt, kU,    kUl,   kVar});
  add(kSetsMode, {kCaption, kColgroup, kSelect, kTable, kTbody, kTd, kTemplate, kTfoot, kTh, kThead, kTr});
  add(kBoundsFormatting, {kTd, kTh, kCaption, kApplet, kMarquee, kObject, kTemplate});
  return infos;
}

}  // namespace

// Built by the compiler: the table is there before any other constant
// asks it, and a lookup is an index.
constexpr std::array<ElementInfo, kKnownElements + 1> kElementInfos = MakeInfos();

// For known elements only: kKnownElements itself has no name. The view is of a literal, so it
// stays valid while the program runs.
std::wstring_view NameOf(Element element) {
  return kNames[element];
}

namespace {

// Lowers ASCII letters only and leaves other characters as they are. One unit stays one unit,
// which lets Is compare a name with the text position by position.
wchar_t LowerChar(wchar_t c) {
  return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// FNV-1a over the name in lower case, its bits mixed down to the low ones
// that pick a slot.
size_t HashOf(const std::wstring& text, size_t at, size_t length) {
  uint64_t hash = 14695981039346656037ull;
  for (size_t i = at; i < at + length; ++i)
    hash = (hash ^ static_cast<uint64_t>(LowerChar(text[i]))) * 1099511628211ull;
  // Products carry bits upward only, while the slot comes from the low nine bits; the shifts bring
  // the high bits down to them.
  hash ^= hash >> 29;
  hash *= 0xbf58476d1ce4e5b9ull;
  return static_cast<size_t>(hash ^ (hash >> 32));
}

// `bits` must be from 1 to 63: at 0 the right shift would be by 64, which is undefined.
uint64_t RotateLeft(uint64_t value, unsigned bits) {
  return value << bits | value >> (64 - bits);
}

// One round of SipHash. The lines feed one another, so another order would give another hash.
void SipRound(uint64_t (&v)[4]) {
  v[0] += v[1];
  v[1] = RotateLeft(v[1], 13) ^ v[0];
  v[0] = RotateLeft(v[0], 32);
  v[2] += v[3];
  v[3] = RotateLeft(v[3], 16) ^ v[2];
  v[0] += v[3];
  v[3] = RotateLeft(v[3], 21) ^ v[0];
  v[2] += v[1];
  v[1] = RotateLeft(v[1], 17) ^ v[2];
  v[2] = RotateLeft(v[2], 32);
}

// SipHash-1-3 under `key` of the name in lower case, four UTF-16 units a
// word: without the key no one can choose names that meet in the table.
size_t KeyedHashOf(const std::wstring& text, size_t at, size_t length, const uint64_t (&key)[2]) {
  // The text's spelling and the lowered name give the same hash. Grow hashes the first and IdOf
  // the second, and both must arrive at the same slot.
  uint64_t v[4] = {key[0] ^ 0x736f6d6570736575ull, key[1] ^ 0x646f72616e646f6dull,
                   key[0] ^ 0x6c7967656e657261ull, key[1] ^ 0x7465646279746573ull};
  const auto compress = [&v](uint64_t word) {
    v[3] ^= word;
    SipRound(v);
    v[0] ^= word;
  };
  uint64_t word = 0;
  size_t i = 0;
  for (; i < length; ++i) {
    // Units 0 to 3 go to bits 0, 16, 32 and 48. The cast to 16 bits keeps a wider wchar_t from
    // spilling into its neighbour.
    word |= static_cast<uint64_t>(static_cast<uint16_t>(LowerChar(text[at + i]))) << (16 * (i % 4));
    if (i % 4 == 3) {
      compress(word);
      word = 0;
    }
  }
  // At most three units are left over, filling the low 48 bits, so the top byte is free for the
  // length. A name of six units gives one full word, then this one with two units and the length
  // 6. It is compressed even when no unit is left.
  compress(word | static_cast<uint64_t>(length & 0xFF) << 56);
  v[2] ^= 0xFF;
  SipRound(v);
  SipRound(v);
  SipRound(v);
  return static_cast<size_t>(v[0] ^ v[1] ^ v[2] ^ v[3]);
}

// Bits of a name's hash that a slot keeps: most names that share a slot's
// neighbourhood differ there, and are told apart without a look at the text.
uint8_t CheckOf(size_t hash) {
  // Bits 24 to 31 stay clear of the slot mask until a table has more than 2^24 slots, so they tell
  // more than the slot already does.
  return static_cast<uint8_t>(hash >> 24);
}

// The id of a known name (in lower case) with that hash, or
// kKnownElements: a table of 1 + the id, 0 for none, kept less than a
// quarter full.
uint32_t KnownIdOf(const std::wstring& name, size_t hash) {
  constexpr size_t kSlots = 512, kMask = kSlots - 1;
  // Fewer than 128 names also means that 1 + the id fits the table's uint8_t, and that a probe
  // meets an empty slot and ends.
  static_assert(4 * kKnownElements < kSlots, "room for every known name");
  // Filled on the first call, from kNames alone.
  static const std::array<uint8_t, kSlots> kSlotIds = [] {
    std::array<uint8_t, kSlots> slots{};
    for (uint32_t id = 0; id < kKnownElements; ++id) {
      const std::wstring known(kNames[id]);
      size_t at = HashOf(known, 0, known.size()) & kMask;
      while (slots[at] != 0) at = (at + 1) & kMask;
      slots[at] = static_cast<uint8_t>(id + 1);
    }
    return slots;
  }();
  // `hash` must come from HashOf, as the slots were filled with it; the keyed hash would look in
  // the wrong places.
  for (size_t at = hash & kMask; kSlotIds[at] != 0; at = (at + 1) & kMask) {
    if (kNames[kSlotIds[at] - 1] == name) return kSlotIds[at] - 1u;
  }
  return kKnownElements;
}

}  // namespace

CElementNames::CElementNames(const std::wstring& html) : html_(html) {
  std::random_device random;
  // random_device yields 32 bits a call, so each half of the key takes two.
  for (uint64_t& half : key_) half = static_cast<uint64_t>(random()) << 32 | random();
}

// A fixed key makes the slots, and so Steps(), repeatable for the same calls. The ids do not
// depend on the key.
CElementNames::CElementNames(const std::wstring& html, uint64_t key0, uint64_t key1)
    : html_(html), key_{key0, key1} {}

// Only the text's side is lowered, so `name` must be in lower case already.
bool CElementNames::Is(const Other& other, const std::wstring& name) const {
  if (other.length != name.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (LowerChar(html_[other.at + i]) != name[i]) return false;
  }
  return true;
}

// Doubles the table once it is three quarters full, placing the names
// again in the order they came.
void CElementNames::Grow() {
  // The mask changes with the size, so old places mean nothing and both arrays are cleared. The
  // entries in others_ stay where they are, which keeps the ids already given out.
  const size_t size = slots_.empty() ? 64 : 2 * slots_.size(), mask = size - 1;
  slots_.assign(size, 0);
  checks_.assign(size, 0);
  for (size_t index = 0; index < others_.size(); ++index) {
    // Hashed again from the text, since a slot keeps only eight bits of the hash. The names are
    // known to differ, so placing them needs no comparison.
    const size_t hash = KeyedHashOf(html_, others_[index].at, others_[index].length, key_);
    size_t at = hash & mask;
    for (++steps_; slots_[at] != 0; ++steps_) at = (at + 1) & mask;
    slots_[at] = static_cast<uint32_t>(index + 1);
    checks_[at] = CheckOf(hash);
  }
}

uint32_t CElementNames::IdOf(const std::wstring& name, size_t at) {
  const uint32_t known = KnownIdOf(name, HashOf(name, 0, name.size()));
  if (known != kKnownElements) return known;
  // Must come before the mask is taken; on the first unknown name it makes the table, so the mask
  // is not built from size 0. With 64 slots, 48 names fit (4 * 48 = 3 * 64); the next call with an
  // unknown name doubles the table, even if that name turns out to be there.
  if (4 * (others_.size() + 1) > 3 * slots_.size()) Grow();
  const size_t hash = KeyedHashOf(name, 0, name.size(), key_), mask = slots_.size() - 1;
  const uint8_t check = CheckOf(hash);
  size_t slot = hash & mask;
  for (++steps_; slots_[slot] != 0; slot = (slot + 1) & mask, ++steps_) {
    // The check byte is compared first, so the text is read only for a likely match.
    if (checks_[slot] == check && Is(others_[slots_[slot] - 1], name))
      return kKnownElements + slots_[slot] - 1;
  }
  others_.push_back({static_cast<uint32_t>(at), static_cast<uint32_t>(name.size())});
  // The size after the push is 1 + the new index, as the slots hold it. The first unknown name
  // stores 1 and gets the id kKnownElements + 0, the same that a later lookup works out from the
  // slot.
  slots_[slot] = static_cast<uint32_t>(others_.size());
  checks_[slot] = check;
  return Count() - 1;
}

}  // namespace invitation_html
