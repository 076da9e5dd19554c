// The invitation filter's walk over one text: HTML's tree builder over the
// stack of every open element, writing the elements it lets through and the
// text that nothing around it hides. Tags the tree builder ignores are not
// written; elements it implies (a table's body and rows) are not written
// either, as they were not in the text; nor are the formatting elements
// that a browser re-makes, which change no line: they stand on the stack,
// where they hold and end what they do in a browser.
//
// One object reads one text, once; its members are defined in the files
// named beside each group below. Portable: no Windows calls.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "block_stack.h"
#include "html_elements.h"
#include "html_open_elements.h"
#include "html_output.h"
#include "html_tokenizer.h"
#include "written_tag.h"

namespace invitation_html {

inline bool IsAnyOf(uint32_t name, std::initializer_list<Element> elements) {
  for (const Element element : elements) {
    if (element == name) return true;
  }
  return false;
}

// The later of two indexes of the stack, kNone counting as none.
inline uint32_t Later(uint32_t a, uint32_t b) {
  if (a == COpenElements::kNone) return b;
  if (b == COpenElements::kNone) return a;
  return a > b ? a : b;
}

class CFilter {
 public:
  CFilter(const std::wstring& html, CHtmlOutput* out)
      : html_(html), out_(*out), tokens_(html), names_(html) {}

  // The entries of the formatting list and the open elements that the
  // walks over them looked at, and the characters of start tags read again.
  uint64_t Steps() const { return steps_ + open_.Steps() + reread_; }

  // Reads the whole text. What is still open at its end ends with it: the
  // output owes the end tags of those it wrote.
  void Run();

 private:
  static constexpr uint32_t kNone = COpenElements::kNone;
  static constexpr size_t kNoEntry = SIZE_MAX;
  // The tag of an element a browser implies: no attributes.
  static const Tag kNoTag;

  // The tree builder's rules for the tags inside the innermost element
  // that has rules of its own.
  enum class Mode {
    kBody,
    kTable,
    kTableBody,
    kRow,
    kCell,
    kCaption,
    kColumnGroup,
    kSelect,
    kSelectInTable,
    kTemplate
  };
  // What became of a tag: taken, or to be read anew after the elements it
  // closed.
  enum class Step { kTaken, kAgain };

  // An entry of the formatting list: where its start tag stands in the
  // text, to be read again where the filter writes it again (an
  // entry is one of many where cells nest: it holds no tag of its own).
  struct Formatting {
    uint32_t index;           // where it is open; kNone once closed; for a bound, how many bounds stand here
    uint32_t tagAt;           // where its start tag starts
    uint32_t name : 8;        // kBound for a bound
    uint32_t tagLength : 22;  // 0 where its tag is too long to hold here
    uint32_t written : 1;     // its start tag was written
    uint32_t bare : 1;        // its start tag has no attributes
    uint32_t attributes;      // AttributesHash of its start tag
    uint32_t writtenLength;   // the characters its start tag took written
    // Not written, as it repeats one open outside a button: where that one
    // leaves the list first, this one is written where it is re-made.
    bool repeat = false;
    // What writing it again costs of what was read: the longer of it as
    // read and as written.
    size_t RereadCost() const { return std::max<size_t>(tagLength, writtenLength); }
  };
  static_assert(kKnownElements < 0xFF, "a formatting element's name fits an entry");
  static constexpr uint32_t kBound = 0xFF;
  static constexpr size_t kLongestTag = (size_t{1} << 22) - 1;

  // A block opened in a medium, or in a written option, group or legend,
  // written aside (filter_held_blocks.cpp).
  struct Held {
    uint32_t block;                     // where it is open
    size_t hiders;                      // the media that hide it, all below it
    std::unique_ptr<CHtmlOutput> text;  // what it holds
    // Held in a written option, group or legend rather than a medium: it
    // shows where it ends, or after the element it was opened in where
    // the formatting below that ends first.
    bool inPlace = false;
    uint32_t leaving = kNone;  // that element
    size_t head = 0;           // the bytes of its start tag, written first
    // Held in place where formatting was re-made right before it: where
    // that ends inside it, it is written inside the block.
    bool remade = false;
  };
  // A medium in a held block holds blocks as the first one does: the
  // formatting's end moves each out of the medium it stands in, at most as
  // many as a browser's adoption of formatting goes through.
  static constexpr size_t kHeldLevels = 8;

  // --- The walk and the rules it picks (filter_walk.cpp)
  void ReadMode(size_t at);
  void TakeText(size_t from, size_t to);
  void Take(const Tag& tag);
  uint32_t ClosedParagraphOrItem(const Tag& tag, uint32_t name) const;
  Step Dispatch(const Tag& tag, uint32_t name);
  bool ReadsAsHtml(const Tag& tag, uint32_t name) const;
  static bool IsHtml(const OpenElement& element, uint32_t name) {
    return element.space == Space::kHtml && element.name == name;
  }
  bool TopIs(uint32_t name) const { return !open_.Empty() && IsHtml(open_.Top(), name); }
  bool TopIsTablePart() const;
  bool InTableText() const;
  bool ReadsTextInBody(bool text) const;
  Mode CurrentMode() const;
  Step TakeHtml(const Tag& tag, uint32_t name);
  Step TakeInForeignContent(const Tag& tag, uint32_t name);

  // --- The stack and what is written (filter_stack.cpp)
  void Push(const OpenElement& element);
  void PopOne();
  void OweLinkAgain(uint32_t at, const Formatting& link);
  void WriteLinkAgain(const OpenElement& closed);
  void Pop();
  void PopTo(uint32_t index);
  void Open(const Tag& tag, uint32_t name, bool implied = false, uint8_t flags = 0, bool written = true);
  void OpenImplied(uint32_t name) { Open(kNoTag, name, true); }
  void WriteStartTag(const Tag& tag, Element as) { AppendStartTag(&Out(), tag, as); }
  void WriteVoid(const Tag& tag, uint32_t name);
  bool InScope(uint32_t name, COpenElements::Kind kind = COpenElements::kScopeKind) const;
  void CloseImplied(uint32_t except = kNone, uint32_t trait = kImpliedEnd);
  void Close(uint32_t name);
  void CloseParagraphInButtonScope();
  void CloseToContext(std::initializer_list<Element> context);
  void PopToHtml();
  void EndTemplate();

  // --- What a medium holds (filter_held_blocks.cpp)
  static bool IsMedium(const OpenElement& element) {
    return element.space == Space::kHtml && (InfoOf(element.name).traits & kHidesContent);
  }
  // Where the text goes: aside while a block is held.
  CHtmlOutput& Out() { return held_.empty() ? out_ : *held_.back().text; }
  // Whether what is read now is written: nothing hides it, or only the
  // media below the innermost block held aside.
  bool Writes() const { return hiding_ == 0 || (!held_.empty() && hiding_ == held_.back().hiders); }
  // Where the innermost block held shows when it comes out: in the
  // block held around it, or the output.
  CHtmlOutput& AroundHeld() { return held_.size() > 1 ? *held_[held_.size() - 2].text : out_; }
  bool StartsHeldBlock(uint32_t name) const;
  uint32_t HeldInPlaceIn(uint32_t name) const;
  bool HeldForRemade(uint32_t name) const;
  std::unique_ptr<CHtmlOutput> SpareOutput(const CHtmlOutput* outer);
  void TakeOut(uint32_t index);
  void KeepTakenOutTag(uint32_t index, const Formatting& ended);
  const Formatting* TakenOutEntry(uint32_t index) const;
  void WriteHiddenFormatting(uint32_t from, uint32_t to, CHtmlOutput* out);
  void EndWrittenLeft(uint32_t index, uint32_t block, const Formatting& ended);
  bool EndInsideRemadeBlocks(uint32_t index, const Formatting& ended, size_t outermost);
  uint32_t FirstWrittenLeaving(uint32_t from, uint32_t block, bool* writtenBefore = nullptr) const;
  size_t CloseWrittenLeft(uint32_t first, uint32_t top, CHtmlOutput& out, bool whole = false);

  // --- A formatting element's end, and the runs of elements it takes out
  // (filter_formatting_end.cpp)
  void EndFormatting(uint32_t index, const Formatting& ended);
  // How far down from a block a browser's adoption re-makes formatting.
  static constexpr size_t kAdoptionReach = 3;
  void DropPastAdoptionReach(uint32_t index, uint32_t block);
  bool Dead(uint32_t at) const;
  uint32_t RunBottom(uint32_t at) const;
  uint32_t RunTop(uint32_t at) const;
  void AddRun(uint32_t bottom, uint32_t top);
  void RunTopPopped(uint32_t at);
  bool LeavesStack(uint32_t at) const;
  void EndFormattingElement(uint32_t name);
  void EndOther(uint32_t name);

  // --- The formatting list and what is re-made from it
  // (filter_remade_formatting.cpp). A browser keeps three alike of each
  // name; the filter keeps at most kMostOfAName of a name, alike or not,
  // and kMostListed in all since the last bound, the latest, so that what
  // each tag looks at is small and a block's end re-makes few.
  static constexpr size_t kMostOfAName = 6;
  static constexpr size_t kMostListed = 24;
  // Start tags with more attributes than this are alike to none: a text
  // that gives many has each compared with few.
  static constexpr size_t kMostCompared = 16;
  // Start tags as written again, kept for the tags that paragraph after
  // paragraph re-makes: a few, and short ones.
  static constexpr size_t kRemadeKept = 64, kRemadeLongest = 256;
  // What is read again to write re-made formatting stays within what was
  // read, and this much more: a short invitation re-makes a font or a link
  // at each of its first blocks, before its text has paid for them.
  static constexpr size_t kRereadAllowance = 4096;
  bool MayReread(size_t cost) const { return reread_ + cost <= tokens_.Position() + kRereadAllowance; }
  static uint32_t AttributesHash(const Tag& tag);
  bool SameAttributes(const Tag& tag, bool bare, size_t at);
  bool HoldsBlockOut(size_t at) const;
  uint32_t LatestFormatting(uint32_t name) const;
  bool RepeatsOutsideButton(const Tag& tag, uint32_t name);
  void ListFormatting(const Tag& tag, uint32_t name, bool repeat = false);
  void EraseFormatting(size_t entry);
  void TakeClosedIntoRun();
  void FormattingClosed(uint32_t index);
  void AddFormattingBound();
  void ClearFormattingToBound();
  bool CanWriteReMade() const;
  void Reconstruct(bool write = false);
  void ReconstructAtVoid(bool written);
  void AskReconstruct();
  const std::wstring* RereadTag(size_t at, Tag* tag) { return RereadTag(formatting_[at], tag); }
  const std::wstring* RereadTag(const Formatting& entry, Tag* tag);

  // --- HTML's body (filter_body.cpp)
  Step TakeInBody(const Tag& tag, uint32_t name);
  Step StartInBody(const Tag& tag, uint32_t name);
  Step EndInBody(uint32_t name);
  uint32_t InnermostHeading() const;
  void EndForm();

  // --- Tables (filter_tables.cpp)
  Step TakeInTable(const Tag& tag, uint32_t name);
  Step TakeInTableBody(const Tag& tag, uint32_t name);
  Step TakeInRow(const Tag& tag, uint32_t name);
  Step TakeInCell(const Tag& tag, uint32_t name);
  Step TakeInCaption(const Tag& tag, uint32_t name);
  Step TakeInColumnGroup(const Tag& tag, uint32_t name);

  // --- A form's list and a template (filter_select_and_template.cpp)
  bool SelectInSelectScope() const;
  Step TakeInSelect(const Tag& tag, uint32_t name, bool inTable);
  Step TakeInTemplate(const Tag& tag, uint32_t name);

  const std::wstring& html_;
  CHtmlOutput& out_;
  CTokenizer tokens_;
  CElementNames names_;
  COpenElements open_;
  CBlockStack<Formatting> formatting_;  // long where cells holding formatting nest
  uint64_t listChanges_ = 1;            // entries added or taken out, and one: no cost taken yet
  // How many entries at its end, after the last bound, are closed; and for
  // each bound, how many were before it.
  size_t closedRun_ = 0;
  CBlockStack<size_t> closedRuns_;
  // The list's changes and its closed entries when the cost of writing
  // those again was taken, and that cost.
  struct ReMadeCost {
    uint64_t changes;
    size_t closed, cost;
  };
  mutable ReMadeCost costOf_ = {0, 0, 0};
  // The runs of dead elements on the stack: by their tops, their bottoms,
  // and the other way.
  std::unordered_map<uint32_t, uint32_t> runBottoms_, runTops_;
  bool reconstructDue_ = false;  // text in the body or an element holding nothing asked; the next tag decides
  uint32_t dueAt_ = 0;           // the stack's size where that was first asked
  uint32_t remadeBelow_ = kNone;   // where a block opened now stands right above formatting re-made for it
  size_t lastStartTagLength_ = 0;  // the characters the last start tag written took
  size_t reread_ = 0;              // characters of start tags read again to re-make them
  mutable uint64_t steps_ = 0;     // entries and elements looked at by the walks above
  std::unordered_map<uint32_t, std::wstring> remade_;  // by where they stand: start tags as written again
  std::wstring remadeLong_;                            // the last long one
  size_t hiding_ = 0;                                  // open elements that hide what they hold
  uint32_t hider_ = kNone;                             // the first of them, where it is a medium
  size_t media_ = 0;                                   // those of them that are media
  std::deque<Held> held_;                              // the blocks held aside, innermost last
  std::vector<std::unique_ptr<CHtmlOutput>> spare_;    // outputs of blocks let go, cleared
  bool framesetChance_ = true;                         // nothing of the body yet
  bool formPointer_ = false;        // a form was opened outside a template: later ones are ignored
  bool rowEndedUnwritten_ = false;  // the next row is written
  uint32_t formIndex_ = kNone;      // where it is, if it is still open
  // For each template open, what its first start tag made of its rules.
  enum class TemplateMode : uint8_t { kOpen, kColumns, kOther };
  std::vector<TemplateMode> templates_;
  // The document's mode: a table may stand in a paragraph. Quirks mode
  // unless a DOCTYPE of today comes first.
  bool quirks_ = true;
  bool modeKnown_ = false;
  struct Relink {
    uint32_t above;   // the written element above the link whose end writes it again
    Formatting link;  // the link's entry
  };
  std::vector<Relink> relinks_;  // links owed again, the innermost last
  // By where they stand: the entries of written formatting elements taken
  // out of the list and the stack but kept for what was opened inside them.
  std::unordered_map<uint32_t, Formatting> takenOut_;
};

}  // namespace invitation_html
