// A small, forgiving HTML reader: turns 8-bit (UTF-8) HTML text into a tree
// of element and text nodes. It knows a fixed table of HTML 4 tag names,
// never opens the void elements (br, img, ...) as parents, drops comments,
// declarations and the content of "script" and "style", and never rejects
// input: what it cannot use it skips. The HTML note editor is its user.
//
// Plain C style: records come from the memory functions below and are freed
// with them, nothing throws. The text is outside input, so nothing here
// recurses: building, searching, walking and freeing take the same stack
// for a tree of 200,000 nested elements as for one element, and closing an
// element costs what it pops (a stray end tag is refused without a search).
//
// Out of memory while feeding: the feed answers null and the tree built so
// far stays valid (finish the parser and free the tree as usual).
#pragma once

#include <cstddef>

namespace DuiLib {

struct HtmlAttribute {
  int id;               // always 0
  char* name;           // owned
  char* value;          // owned; null when written without a value
  HtmlAttribute* next;  // owned
};

struct HtmlNode {
  int tag;                    // index in the tag table: 0 root and text, 1 unknown element
  char* name;                 // owned: the element's name as written; null for root and text
  char* text;                 // owned: a text node's text (white-space runs reduced); null otherwise
  HtmlAttribute* attributes;  // owned, in document order
  HtmlNode* firstChild;       // owned
  HtmlNode* next;             // owned: the next sibling
  HtmlNode* parent;           // not owned; null for the root
};

// A cell of the open-element stack; the cell at its bottom holds the root.
struct HtmlStackCell {
  HtmlNode* node;
  HtmlStackCell* next;
};

struct HtmlParser;

// Tags of the table that callers name.
constexpr int kHtmlTagUnknown = 1;
constexpr int kHtmlTagA = 4;
constexpr int kHtmlTagB = 10;
constexpr int kHtmlTagBody = 16;
constexpr int kHtmlTagEm = 32;
constexpr int kHtmlTagI = 47;
constexpr int kHtmlTagLi = 55;
constexpr int kHtmlTagOl = 63;
constexpr int kHtmlTagP = 66;
constexpr int kHtmlTagScript = 72;
constexpr int kHtmlTagStrong = 77;
constexpr int kHtmlTagStyle = 78;
constexpr int kHtmlTagU = 91;
constexpr int kHtmlTagUl = 92;

// The table index of a name (compared ignoring ASCII letter case, the whole
// name), or kHtmlTagUnknown.
int HtmlTagLookup(const char* name, size_t length);

// A parser with an empty root on its stack; null when memory runs out.
HtmlParser* HtmlParserCreate();

// Reads n characters of data; mark is where the pending token starts (pass
// data itself for a whole document). Answers the mark after the last
// character (where an unfinished token starts), or null when an argument is
// null, n is 0 or memory ran out.
const char* HtmlParserFeed(HtmlParser* parser, const char* data, const char* mark, size_t n);

// Frees the parser, its pending token and its stack cells, and answers the
// cell holding the root (the tree's owner); null for a null parser.
HtmlStackCell* HtmlParserFinish(HtmlParser* parser);

// Depth-first search from `first` over its children and its following
// siblings for the first element named `name` (ASCII letter case ignored).
HtmlNode* HtmlFindElement(const char* name, HtmlNode* first);

// Calls back for `first` and each following sibling, each followed by its
// children at depth + 1, in document order; a non-zero answer stops the
// walk and is answered.
using HtmlWalkCallback = int (*)(HtmlNode* node, int depth, void* user);
int HtmlWalkTree(HtmlWalkCallback callback, HtmlNode* first, int depth, void* user);

// Frees every node with its name, text and attributes, then the cell.
void HtmlFreeTree(HtmlStackCell* rootCell);

// The memory functions of the parser and its trees (the C run time's by
// default). Null restores the default; the pair replaced is answered, so a
// test can count or refuse allocations and put back what it found. Set them
// only while no tree made with the others is alive.
struct HtmlMemoryFunctions {
  void* (*allocate)(size_t size);
  void (*release)(void* block);
};
HtmlMemoryFunctions HtmlSetMemoryFunctions(const HtmlMemoryFunctions* functions);

}  // namespace DuiLib
