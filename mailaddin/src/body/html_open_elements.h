// The elements open inside an element that the invitation filter drops
// with all it holds (a drawing, a formula, a form's list, a template), each
// in its language, as HTML's tree builder keeps them to find where the
// dropped element ends. Portable: no Windows calls.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "html_tokenizer.h"

namespace invitation_html {

struct Node {
  enum class Space { kHtml, kSvg, kMath };
  std::wstring name;
  Space space = Space::kHtml;
  bool htmlPoint = false;  // start tags and text inside are HTML again (a drawing's title, a formula's HTML)
  bool mathText = false;   // most start tags inside are HTML again (a formula's text)
  bool special = false;    // the search for an end tag's element stops here
};

// The element a start tag opens: the root of a drawing or formula, or an
// HTML element.
Node RootNode(const Tag& tag);
Node HtmlNode(const std::wstring& name);
// An element of the drawing's or formula's own language.
Node ForeignNode(const Tag& tag, Node::Space space);

// Whether a start tag at `current`, an element of a drawing or formula,
// is read as HTML.
bool ReadsStartTagAsHtml(const Node& current, const Tag& tag);

// The stack, innermost last. What the tree builder asks of it (the
// innermost element of a name, of HTML, or special) is answered without a
// walk down the stack: hostile markup nests thousands of elements deep.
class COpenInside {
 public:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  explicit COpenInside(Node root) { Push(std::move(root)); }

  bool Empty() const { return nodes_.empty(); }
  size_t Size() const { return nodes_.size(); }
  const Node& Top() const { return nodes_.back(); }
  const Node& At(size_t index) const { return nodes_[index]; }

  void Push(Node node);
  void Pop();
  // Closes the element at `index` and all inside it.
  void PopTo(size_t index);

  // Indexes of the innermost element named `name` in any language, of the
  // innermost HTML element named `name`, of the innermost HTML element and
  // of the innermost special element; kNone when there is none.
  size_t Innermost(const std::wstring& name) const;
  size_t InnermostHtml(const std::wstring& name) const;
  size_t InnermostHtmlElement() const { return html_.empty() ? kNone : html_.back(); }
  size_t InnermostSpecial() const { return special_.empty() ? kNone : special_.back(); }

 private:
  static size_t Last(const std::map<std::wstring, std::vector<size_t>>& indexes, const std::wstring& name);

  std::vector<Node> nodes_;
  std::map<std::wstring, std::vector<size_t>> byName_, htmlByName_;
  std::vector<size_t> html_, special_;
};

}  // namespace invitation_html
