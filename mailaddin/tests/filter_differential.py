#!/usr/bin/python3
"""The invitation filter against a standards parser.

Generates invitations with a fixed seed (tag soup and office-style
invitations with end tags left out), runs them through the filter in one
Wine run of invitation_filter_batch, and reads both the invitation and the
filter's result as a browser reads them (html5lib, Debian's python3-html5lib):
the text a browser shows, in its lines, and each character's formatting.
The filter must keep every word a browser shows, in the lines it shows
them, formatted as it shows them, write nothing active, and write what
shows text. The differences by design are named in BY_DESIGN, and the
reading of the invitation that the filter must give applies exactly those.
The differences known and not yet followed are named in KNOWN_GAPS: each is
counted and shown made small, never failing, and only where html5lib's
reading took that very path, reading without it gives the filter's text,
and the two differ in their lines alone or in text shown in excess.
Each other difference is shrunk to a small input and reported, and the
check fails. The comparison itself is tried first on filtered texts whose
differences are known (COMPARISONS), and on the known gap's bounds
(GAP_BOUNDS): a joined line or a split word that it let pass would pass in
every invitation.

Run by CTest with Debian's Python (/usr/bin/python3), which has html5lib,
on several fixed seeds (SEEDS), each drawing its own invitations. To look
further than the suite does, run it by hand with other seeds (--seeds) or
more invitations a seed (--soup, --office); a difference shown names its
seed. --emulator may be env(1) for a native build of the batch program.
"""

import argparse
import os
import random
import re
import struct
import subprocess
import sys
import tempfile
import unicodedata

try:
    import html5lib
except ImportError:
    sys.exit("html5lib is missing: scripts/setup.sh installs Debian's python3-html5lib")

# --- The differences by design ---------------------------------------------
# Each one, with why. The reading of the invitation that the filter must
# give (Reader with by_design=True) applies these and nothing else.
BY_DESIGN = {
    "script and style": "script, style, template, frames' and embedded documents' text is never written "
    "(a browser shows none of it either)",
    "drawings": "a drawing or formula (svg, math) is dropped whole, the HTML at its integration points too: "
    "the filter writes no markup of another language",
    "selects": "a select is dropped with its options: its box shows one choice, which an invitation does not need",
    "controls": "form controls (input, textarea, keygen) are dropped with their values; a button's text stays",
    "noscript": "noscript is read as a browser with scripting on reads it: raw text, not shown",
    "control characters": "the invitation's control characters go before the filter (one rule for every "
    "text of the meeting client), so a browser's boxes for them are not words",
    "hidden yet shown": "the filter keeps no means of hiding: what the hidden attribute, a closed dialog or "
    "details, or a datalist hide shows as text; more text, never less",
}

# --- The differences known and not yet followed ----------------------------
# Counted and shown, never failing the check; each is held to what html5lib
# did on the invitation (Browser.formatting_remade), so that any other
# difference in an invitation still fails.
KNOWN_GAPS = {
    "formatting re-made": "a formatting element's end tag with a block opened in it, or a formatting element a "
    "block closed before what follows: a browser moves the block out and re-makes the formatting; the filter keeps "
    "open what a browser keeps open, but writes as it goes, so it writes the re-made formatting where a browser "
    "re-makes it only within what it read, and holds aside only a block opened in a medium or in a written option, "
    "group or legend; where a browser moves a block out of an element written or dropped before otherwise, its "
    "lines may run otherwise. Only lines "
    "may differ there, or more text show: a word lost, joined or split, or an invitation with text refused, is a "
    "fault; and a second link's or nobr's start tag, which ends the first alone, is not the gap",
}

HTML = "http://www.w3.org/1999/xhtml"

# The browser's default style sheet: what starts and ends a line (option and
# optgroup outside a select are blocks by the browsers' form style sheets).
BLOCKS = {
    "address", "article", "aside", "blockquote", "body", "caption", "center", "dd", "details", "dialog",
    "dir", "div", "dl", "dt", "fieldset", "figcaption", "figure", "footer", "form", "frameset", "h1", "h2",
    "h3", "h4", "h5", "h6", "header", "hgroup", "hr", "html", "legend", "li", "listing", "main", "menu",
    "nav", "ol", "optgroup", "option", "p", "plaintext", "pre", "search", "section", "summary", "table",
    "tbody", "tfoot", "thead", "tr", "ul", "xmp",
}
CELLS = {"td", "th"}
TABLE_PARTS = {"{%s}%s" % (HTML, name) for name in ("table", "thead", "tbody", "tfoot", "tr")}
PREFORMATTED = {"pre", "listing", "xmp", "plaintext", "textarea"}
# Not rendered, or replaced by what they stand for (media, frames).
NOT_RENDERED = {
    "head", "title", "script", "style", "template", "noscript", "noembed", "noframes", "iframe", "area",
    "base", "basefont", "link", "meta", "param", "rp", "audio", "video", "canvas", "img", "image", "embed",
    "frame", "source", "track", "wbr", "col", "colgroup",
}
CONTROLS = {"input", "textarea", "keygen"}

# What the filter may write: inert elements and attributes only.
WRITTEN_ELEMENTS = {
    "html", "head", "body", "a", "b", "strong", "i", "em", "u", "s", "strike", "sub", "sup", "small", "big",
    "font", "span", "div", "p", "br", "hr", "pre", "code", "h1", "h2", "h3", "h4", "h5", "h6", "ul", "ol",
    "li", "blockquote", "table", "thead", "tbody", "tfoot", "tr", "td", "th", "caption", "center",
}
WRITTEN_ATTRIBUTES = {
    "style", "align", "dir", "title", "href", "color", "face", "size", "border", "cellpadding", "cellspacing",
    "width", "bgcolor", "colspan", "rowspan", "valign",
}
# A link's address holds no control character (control_characters.h) and no
# character Unicode marks as white space or ignorable by default (the table
# invisible_characters.cpp is made from), however written.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "body"))
import make_invisible_characters  # noqa: E402

LINK = re.compile("(?i)(https?://|mailto:|tel:)[^\x00-\x20\x7f-\x9f%s]*\\Z" % "".join(
    "%s-%s" % (re.escape(chr(first)), re.escape(chr(last)))
    for first, last in make_invisible_characters.ranges(make_invisible_characters.code_points(
        make_invisible_characters.DATA)[0])))
PLAIN_VALUE = re.compile(r"[A-Za-z0-9 #%.,\-_]{0,100}\Z")


def is_control(c):
    """A control character as the add-in reads one (control_characters.h):
    the invitation loses it before the filter, line breaks and tabs aside."""
    o = ord(c)
    if c in "\r\n\t":
        return False
    return (o < 0x20 or 0x7F <= o <= 0x9F or o in (0x061C, 0x200E, 0x200F, 0x2028, 0x2029)
            or 0x202A <= o <= 0x202E or 0x2066 <= o <= 0x2069)


def _patch_to_the_standard(parser):
    """Where html5lib 1.1 departs from the standard as browsers follow it,
    in the standard's words:
    - an end tag p or br in a drawing or formula ends it, as the start tags
      of HTML formatting do, and is read again as HTML (a later rule than
      html5lib);
    - an end tag br is read as a start tag br, which also ends the chance of
      a frameset (html5lib leaves that out);
    - the special elements, which stop an end tag's walk down the open
      elements, are those of today (html5lib lacks dialog, figcaption,
      hgroup, keygen, main, search, source, summary, template, track and
      the drawings' and formulas' own), and dialog and search start tags
      end a paragraph, as div does;
    - an end tag that names no element of its own ends the innermost HTML
      element of its name, not a drawing's element of that name;
    - a tag in a table that is read as in the body, with what it inserts
      put before the table (foster parenting), stays so after a tag it
      implies, such as the end of a paragraph before a list item, and is
      read again where the body's rules say so, as a button in a button
      (html5lib cleared the flag after the inner tag, and dropped the tag
      to read again);
    - a template's first start tag but those of a document's head decides
      the rules of its content: after a column, those of a column group,
      which ignore every start tag but a template's, such as a script's
      that would hide the rest of the text (html5lib has no rules of a
      template's own);
    - what is put before a table (foster parenting) is a child of the
      element that holds the table like any other, and moves with the
      others where the adoption agency moves them (html5lib's tree of
      elements left it out of its list of children, and lost it);
    - the adoption agency's inner loop walks down to the formatting
      element, taking out of the stack every element between that the
      list does not hold, and out of the list those past the third
      (html5lib stops after three, and leaves the rest open: with four
      elements or more between, later text went before the block);
    - white space in a cell or a caption is read by the body's rules, which
      re-make the formatting before it (html5lib inserts it alone)."""
    foreign = type(parser.phases["inForeignContent"])
    body = type(parser.phases["inBody"])
    if getattr(foreign, "_patched", False):
        return
    element = type(parser.tree).elementClass

    def insert_before(self, node, before):
        index = list(self._element).index(before._element)
        self._element.insert(index, node._element)
        self._childNodes.insert(index, node)
        node.parent = self

    element.insertBefore = insert_before
    spaces = html5lib.constants.namespaces
    html5lib.html5parser.specialElements = html5lib.html5parser.specialElements | frozenset(
        [(spaces["html"], name) for name in ("dialog", "figcaption", "hgroup", "keygen", "main", "search",
                                             "source", "summary", "template", "track")]
        + [(spaces["mathml"], name) for name in ("mi", "mo", "mn", "ms", "mtext", "annotation-xml")]
        + [(spaces["svg"], name) for name in ("desc", "title")])
    for handlers in ("startTagHandler", "endTagHandler"):
        dispatcher = body.__dict__[handlers]
        for name in ("dialog", "search"):
            dict.__setitem__(dispatcher, name, dispatcher["div"])

    def end_other(self, token):
        for node in self.tree.openElements[::-1]:
            if node.nameTuple == (spaces["html"], token["name"]):
                self.tree.generateImpliedEndTags(exclude=token["name"])
                while self.tree.openElements.pop() != node:
                    pass
                return
            if node.nameTuple in html5lib.html5parser.specialElements:
                return

    body.__dict__["endTagHandler"].default = end_other

    table = type(parser.phases["inTable"])

    def as_in_body(read):
        def run(self, token):
            before = self.tree.insertFromTable
            self.tree.insertFromTable = True
            try:
                return getattr(self.parser.phases["inBody"], read)(token)
            finally:
                self.tree.insertFromTable = before
        return run

    table.insertText = as_in_body("processCharacters")
    table.__dict__["startTagHandler"].default = as_in_body("processStartTag")
    table.__dict__["endTagHandler"].default = as_in_body("processEndTag")
    old_foreign_end, old_body_end = foreign.processEndTag, body.processEndTag

    def foreign_end(self, token):
        if token["name"] not in ("br", "p"):
            return old_foreign_end(self, token)
        tree = self.tree
        while (tree.openElements[-1].namespace != tree.defaultNamespace
               and not self.parser.isHTMLIntegrationPoint(tree.openElements[-1])
               and not self.parser.isMathMLTextIntegrationPoint(tree.openElements[-1])):
            tree.openElements.pop()
        return self.parser.phase.processEndTag(token)

    def body_end(self, token):
        if token["name"] == "br":
            self.parser.framesetOK = False
        return old_body_end(self, token)

    foreign.processEndTag, body.processEndTag = foreign_end, body_end
    old_body_start = body.processStartTag
    head = ("base", "basefont", "bgsound", "link", "meta", "noframes", "script", "style", "template", "title")

    def body_start(self, token):
        node = self.tree.openElements[-1]
        if node.nameTuple == (HTML, "template"):
            mode = getattr(node, "template_mode", None)
            if mode is None and token["name"] not in head:
                mode = node.template_mode = "columns" if token["name"] == "col" else "other"
            if mode == "columns" and token["name"] != "template":
                return None
        return old_body_start(self, token)

    body.processStartTag = body_start

    def space_in_body(self, token):
        return self.parser.phases["inBody"].processSpaceCharacters(token)

    for phase in ("inCell", "inCaption"):
        type(parser.phases[phase]).processSpaceCharacters = space_in_body
    _adopt_to_the_standard(body)
    foreign._patched = True


def _adopt_to_the_standard(body):
    """html5lib's adoption agency with the standard's inner loop."""
    import inspect
    import textwrap
    source = textwrap.dedent(inspect.getsource(body.endTagFormatting))
    loop = source[source.index("while innerLoopCounter < 3:"):source.index("# Step 9.7")]
    standard = """while True:
    innerLoopCounter += 1
    index -= 1
    node = self.tree.openElements[index]
    if node == formattingElement:
        break
    if innerLoopCounter > 3 and node in self.tree.activeFormattingElements:
        if self.tree.activeFormattingElements.index(node) < bookmark:
            bookmark -= 1
        self.tree.activeFormattingElements.remove(node)
    if node not in self.tree.activeFormattingElements:
        self.tree.openElements.remove(node)
        continue
"""
    at = loop.index("innerLoopCounter += 1")
    pad = loop[loop.rfind("\n", 0, at) + 1:at]
    standard = standard.replace("\n    ", "\n" + pad).rstrip() + "\n" + pad
    namespace = {}
    exec(source.replace(loop, standard), vars(html5lib.html5parser), namespace)
    old = body.endTagFormatting
    body.endTagFormatting = namespace["endTagFormatting"]
    dispatcher = body.__dict__["endTagHandler"]
    for name, handler in list(dispatcher.items()):
        if handler is old:
            dict.__setitem__(dispatcher, name, body.endTagFormatting)


def _watch_formatting(parser):
    """Records on the tree builder (formatting_remade) whether the reading
    took the path the filter does not follow, the one KNOWN_GAPS names.
    The rule: the adoption agency (a formatting element's end tag, or an a
    or nobr start tag that ends one) reached an open formatting element in
    scope and either found a special element above it (a furthest block:
    nodes are moved and the formatting re-made), or that element was
    re-made by reconstruction (the filter never opened it) and its end
    closes more than itself: elements above it, or, in the filter, another
    one of its name; or the latest formatting element of its name was
    closed by another's end while an earlier one stays open in scope (a
    browser ignores the end tag; the filter closes the earlier one). An a or
    nobr start tag that ends an open one never takes the path: a browser
    ends only that element, which the filter can follow, and what the
    browser re-makes of it holds no text. With as_the_filter set on the
    tree builder, html5lib reads as the filter does instead: nothing
    re-made, and a formatting element's end tag closes what stands above
    it."""
    body = type(parser.phases["inBody"])
    builder = type(parser.tree)
    if getattr(body, "_watched", False):
        return
    adoption, reconstruct = body.endTagFormatting, builder.reconstructActiveFormattingElements

    def watched_reconstruct(self):
        if self.as_the_filter:
            return
        before = list(self.openElements)
        reconstruct(self)
        self.remade += [e for e in self.openElements if not any(e is b for b in before)]

    def watched_adoption(self, token):
        tree = self.tree
        if tree.starting:
            return adoption(self, token)
        if tree.as_the_filter:
            if tree.elementInScope(token["name"]):
                while tree.openElements.pop().nameTuple != (HTML, token["name"]):
                    pass
            return None
        element = tree.elementInActiveFormattingElements(token["name"])
        if element and element in tree.openElements and tree.elementInScope(element.name):
            at = tree.openElements.index(element)
            above, below = tree.openElements[at + 1:], tree.openElements[:at]
            if any(e.nameTuple in html5lib.html5parser.specialElements for e in above) or (
                    any(element is e for e in tree.remade)
                    and (above or any(e.nameTuple == element.nameTuple for e in below))):
                tree.formatting_remade = True
        elif element and element not in tree.openElements and tree.elementInScope(token["name"]):
            # The latest element of the name was closed already: a browser
            # ignores the end tag, the filter closes the one still open.
            tree.formatting_remade = True
        return adoption(self, token)

    def starting(start):
        def run(self, token):
            self.tree.starting = True
            try:
                return start(self, token)
            finally:
                self.tree.starting = False
        return run

    builder.reconstructActiveFormattingElements = watched_reconstruct
    builder.starting = False
    body.endTagFormatting = watched_adoption
    dispatcher = body.__dict__["endTagHandler"]
    for name, handler in list(dispatcher.items()):
        if handler is adoption:
            dict.__setitem__(dispatcher, name, watched_adoption)
    starts = body.__dict__["startTagHandler"]
    for name in ("a", "nobr"):
        dict.__setitem__(starts, name, starting(starts[name]))
    body._watched = True


class Browser:
    """html5lib's reading of a text, with scripting on as a user's browser;
    formatting_remade tells whether the last reading took the path of
    KNOWN_GAPS."""

    def __init__(self):
        self.parser = html5lib.HTMLParser(tree=html5lib.getTreeBuilder("etree"), namespaceHTMLElements=True)
        _patch_to_the_standard(self.parser)
        _watch_formatting(self.parser)
        self.formatting_remade = False

    def parse(self, text, as_the_filter=False):
        """The document, or None where html5lib fails an assertion of its own
        (it takes a drawing's element named html for the root in a table);
        as_the_filter, read without the path of KNOWN_GAPS."""
        tree = self.parser.tree
        tree.remade, tree.formatting_remade, tree.as_the_filter = [], False, as_the_filter
        try:
            return self.parser.parse(text, scripting=True)
        except AssertionError:
            return None
        finally:
            self.formatting_remade = tree.formatting_remade


def _split(tag):
    if tag[0] == "{":
        space, name = tag[1:].split("}", 1)
        return space, name
    return HTML, tag


class Reader:
    """The text a browser shows of a parsed document, in its lines: a block
    begins and ends a line, a break ends one, cells of a row stand apart on
    it, white space runs are one space except in preformatted text. With
    by_design, the filter's differences by design are applied (BY_DESIGN),
    and `used` collects those that changed the reading."""

    def __init__(self, by_design):
        self.by_design = by_design
        self.used = set()

    def lines(self, document):
        self.out = [[]]
        # Each character shown but blanks, with its formatting (FORMATTING).
        self.formatted, self.formatting = [], NO_FORMATTING
        self._element(document, False)
        lines = []
        for fragments in self.out:
            words = "".join(fragments).split()
            if words:
                lines.append(words)
        return lines

    def _break(self):
        if self.out[-1]:
            self.out.append([])

    def _text(self, text, pre):
        if not text:
            return
        # Format characters (zero-width spaces and joiners, soft hyphens)
        # show nothing.
        text = "".join(c for c in text if unicodedata.category(c) != "Cf")
        if self.by_design and any(is_control(c) for c in text):
            self.used.add("control characters")
            text = "".join(c for c in text if not is_control(c))
        self.formatted += [(c, self.formatting) for c in text if not c.isspace()]
        if not pre:
            self.out[-1].append(text)
            return
        parts = text.split("\n")
        for i, part in enumerate(parts):
            if i:
                self.out.append([])
            self.out[-1].append(part)

    def _children(self, element, pre):
        self._text(element.text, pre)
        # A form that a table holds as one of its parts is not rendered (the
        # browsers' style sheet).
        table_part = isinstance(element.tag, str) and element.tag in TABLE_PARTS
        for child in element:
            if not (table_part and child.tag == "{%s}form" % HTML):
                self._element(child, pre)
            self._text(child.tail, pre)

    def _element(self, element, pre):
        if not isinstance(element.tag, str):
            return  # a comment
        if element.tag in ("DOCUMENT_ROOT", "DOCUMENT_FRAGMENT"):
            self._children(element, pre)
            return
        space, name = _split(element.tag)
        if space != HTML:
            if self.by_design:
                self.used.add("drawings")
                return
            self._foreign(element, space, name, pre)
            return
        if name in NOT_RENDERED:
            return
        if name == "select":
            if self.by_design:
                self.used.add("selects")
                return
            options = element.findall(".//{%s}option" % HTML)
            chosen = [o for o in options if "selected" in o.attrib] or options[:1]
            if chosen:
                self.out[-1].append(" " + "".join(chosen[-1].itertext()) + " ")
            return
        if name in CONTROLS:
            if self.by_design:
                self.used.add("controls")
                return
            value = "".join(element.itertext()) if name == "textarea" else element.get("value", "")
            self.out[-1].append(" " + value + " ")
            return
        hides = ("hidden" in element.attrib or name == "datalist"
                 or (name in ("dialog", "details") and "open" not in element.attrib))
        if hides:
            if not self.by_design:
                if name == "details" and "hidden" not in element.attrib:
                    # Closed: only its summary shows.
                    self._break()
                    for child in element:
                        if isinstance(child.tag, str) and _split(child.tag)[1] == "summary":
                            self._element(child, pre)
                            break
                    self._break()
                return
            self.used.add("hidden yet shown")
        if name == "br":
            self.out.append([])
            return
        block = name in BLOCKS
        if block:
            self._break()
        outer = self.formatting
        self.formatting = formatting_in(element, name, outer)
        self._children(element, pre or name in PREFORMATTED)
        self.formatting = outer
        if name in CELLS:
            self.out[-1].append("\t")
        if block:
            self._break()

    def _foreign(self, element, space, name, pre):
        """A browser shows a drawing's text and a formula's; the HTML at an
        integration point reads as HTML."""
        if name in ("title", "desc", "metadata", "style", "script", "defs"):
            return
        self._text(element.text, pre)
        for child in element:
            if isinstance(child.tag, str) and _split(child.tag)[0] == HTML:
                self._element(child, pre)
            elif isinstance(child.tag, str):
                self._foreign(child, *_split(child.tag), pre)
            self._text(child.tail, pre)


# A character's formatting as the elements the filter writes give it:
# bold, italic, underline, struck, a font's face, size and colour, a link.
FORMATTING = ("bold", "italic", "underline", "strike", "face", "size", "colour", "link")
NO_FORMATTING = (False, False, False, False, None, None, None, None)
_TURNS_ON = {"b": 0, "strong": 0, "i": 1, "em": 1, "u": 2, "s": 3, "strike": 3}
_FONT = {"face": 4, "size": 5, "color": 6}


def formatting_in(element, name, outer):
    """The formatting of what the HTML element `name` holds, inside `outer`."""
    if name in _TURNS_ON:
        return outer[:_TURNS_ON[name]] + (True,) + outer[_TURNS_ON[name] + 1:]
    if name == "font" or (name == "a" and element.get("href") is not None):
        inner = list(outer)
        for attribute, at in (_FONT.items() if name == "font" else [("href", 7)]):
            value = element.get(attribute)
            # The values the filter keeps (by design: a link of its schemes,
            # a font's plain value); a browser's others count as none.
            if value is not None and attribute == "href":
                value = value.strip(" \t\n\f\r")
                value = value if LINK.match(value) and len(value) <= 2048 else None
            elif value is not None and not PLAIN_VALUE.match(value):
                value = None
            if value is not None:
                inner[at] = value
        return tuple(inner)
    return outer


def active_content(document):
    """What the filter wrote that is not inert: the first element or attribute
    outside what it may write, or None."""
    for element in document.iter():
        if not isinstance(element.tag, str) or element.tag in ("DOCUMENT_ROOT", "DOCUMENT_FRAGMENT"):
            continue
        space, name = _split(element.tag)
        if space != HTML or name not in WRITTEN_ELEMENTS:
            return "element %s" % element.tag
        for attribute, value in element.attrib.items():
            if not isinstance(attribute, str) or attribute not in WRITTEN_ATTRIBUTES:
                return "attribute %s of %s" % (attribute, name)
            if attribute == "href" and not LINK.match(value):
                return "link %r" % value
            if attribute == "style" and ("(" in value or "\\" in value):
                return "style %r" % value
    return None


# --- Comparing one invitation ----------------------------------------------
class Outcome:
    def __init__(self, html, filtered, shows_text, browser):
        self.html, self.filtered, self.shows_text = html, filtered, shows_text
        self.faults, self.by_design, self.gap = [], set(), None
        document = browser.parse(html)
        self.remade = remade = browser.formatting_remade
        filtered_document = browser.parse(filtered)
        self.unreadable = document is None or filtered_document is None
        if self.unreadable:
            return
        self.browser = Reader(False).lines(document)
        expected = Reader(True)
        self.expected = expected.lines(document)
        if self.expected != self.browser:
            self.by_design = expected.used
        written = Reader(False)
        self.written = written.lines(filtered_document)
        self.expected_formatted, self.written_formatted = expected.formatted, written.formatted
        # Only the text and what follows from it can be the known gap: a
        # filter's flag at odds with its own output, or active content, is
        # a fault whatever the reading did. And the text must be exactly
        # what reading the invitation without that path gives.
        differs = []
        if self.written != self.expected:
            differs.append(_describe(self.expected, self.written))
        else:
            differs += _formatting_differs(expected.formatted, written.formatted)
        if shows_text != bool(self.expected):
            (differs if shows_text == bool(self.written) else self.faults).append(
                "written although it shows no text" if shows_text else "refused as showing no text")
        # The gap changes lines or shows more: a word lost, joined or split,
        # or an invitation with text refused, is a fault on its path too.
        in_gap = differs and all(kind in GAP_KINDS for kind in "; ".join(differs).split("; "))
        without = browser.parse(html, as_the_filter=True) if in_gap and remade else None
        # On that path the filter keeps a formatting element open over the
        # block a browser moves out of it: what the block holds after the
        # element's end may be formatted in excess, never less.
        excess = differs and all(kind_of(kind) == "formatting differs" for kind in differs) and remade and \
            not _formatting_differs(expected.formatted, written.formatted, in_excess=True)
        if excess or (without is not None and self.written == Reader(True).lines(without)):
            self.gap = "formatting re-made"
            self.gap_difference = "; ".join(differs)
        else:
            self.faults = differs + self.faults
        active = active_content(filtered_document)
        if active:
            self.faults.append("active content written: " + active)

    def report(self):
        show = lambda lines: " / ".join(" ".join(line) for line in lines) or "(nothing)"
        out = ["  input:    %r" % self.html,
               "  browser:  %s" % show(self.browser)]
        if self.expected != self.browser:
            out.append("  by design (%s): %s" % (", ".join(sorted(self.by_design)), show(self.expected)))
        out += ["  filter:   %s" % show(self.written),
                "  written:  %r" % self.filtered]
        if self.gap:
            out.append("  known:    %s: %s" % (self.gap, self.gap_difference))
        if self.faults:
            out.append("  fault:    %s" % "; ".join(self.faults))
        return "\n".join(out)

    def aspects(self):
        """What of the invitation reads otherwise: its words (in their lines,
        and whether it is written), its links, the rest of its formatting,
        active content. Links and formatting are compared where the same
        characters show; where they do not, both differ."""
        if self.unreadable:
            return set()
        found = set()
        if self.written != self.expected or self.shows_text != bool(self.expected):
            found.add("words")
        if any(fault.startswith("active content") for fault in self.faults):
            found.add("active")
        if [c for c, _ in self.expected_formatted] != [c for c, _ in self.written_formatted]:
            return found | {"links", "formatting"}
        for (_, want), (_, got) in zip(self.expected_formatted, self.written_formatted):
            if want[-1] != got[-1]:
                found.add("links")
            if want[:-1] != got[:-1]:
                found.add("formatting")
        return found

    def kinds(self):
        """The kinds of difference, the known gap's name for its own."""
        return list(map(kind_of, self.faults)) + ([self.gap] if self.gap else [])


def _formatting_differs(expected, written, in_excess=False):
    """Where the same characters show, the first one formatted otherwise, as
    a difference; none where all are formatted alike (in_excess: or where
    each keeps what a browser gives it, with more)."""
    for at, ((c, want), (_, got)) in enumerate(zip(expected, written)):
        if want != got and not (in_excess and all(not w or w == g for w, g in zip(want, got))):
            word = "".join(c for c, _ in expected[max(0, at - 4):at + 4])
            which = [FORMATTING[i] for i in range(len(FORMATTING)) if want[i] != got[i]]
            shown = ", ".join("%s %r" % (FORMATTING[i], want[i]) for i in range(len(want)) if want[i])
            return ["formatting differs: %s at %r (a browser: %s)" % (" and ".join(which), word, shown or "none")]
    return []


def _boundaries(lines):
    """The words' characters run together, with where words and where lines
    end in them."""
    text, words, ends = "", set(), set()
    for line in lines:
        for word in line:
            if text:
                words.add(len(text))
            text += word
        ends.add(len(text))
    ends.discard(len(text))
    return text, words, ends


# The kinds of difference that a known gap may make: in the lines alone, or
# text shown in excess, every word a browser shows kept in its order.
LINE_KINDS = ("lines run together", "lines broken where a browser has none")
GAP_KINDS = LINE_KINDS + ("words shown in excess", "written although it shows no text")


def _within(words, more):
    """Whether `words` stand in `more` in their order, each whole."""
    rest = iter(more)
    return all(any(word == other for other in rest) for word in words)


def _describe(expected, written):
    """One line: what kinds of difference, each once (words lost, shown in
    excess, or changed; or, the same characters shown, lines run together or
    broken, words joined or split within a line)."""
    text, words, lines = _boundaries(expected)
    written_text, written_words, written_lines = _boundaries(written)
    if text != written_text:
        shown = " ".join(w for line in written for w in line)
        lost = [w for line in expected for w in line if w not in shown]
        if lost:
            return "words lost: " + " ".join(lost[:8])
        if _within([w for line in expected for w in line], [w for line in written for w in line]):
            return "words shown in excess"
        return "words changed: cut or out of order"
    kinds = []
    if lines - written_lines:
        kinds.append(LINE_KINDS[0])
    if written_lines - lines:
        kinds.append(LINE_KINDS[1])
    if words - lines - written_words:
        kinds.append("words joined")
    if written_words - written_lines - words:
        kinds.append("words split")
    return "; ".join(kinds)


# --- The filter, in one Wine run a batch ------------------------------------
class Filter:
    def __init__(self, emulator, program):
        self.emulator, self.program = emulator, program
        self.runs = 0

    def run(self, invitations):
        with tempfile.TemporaryDirectory(prefix="filter_differential.") as folder:
            with open(os.path.join(folder, "invitations.bin"), "wb") as f:
                for html in invitations:
                    data = html.encode("utf-8")
                    f.write(struct.pack("<I", len(data)) + data)
            done = subprocess.run([self.emulator, self.program, "invitations.bin", "filtered.bin"], cwd=folder,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=150)
            self.runs += 1
            if done.returncode != 0:
                sys.exit("the filter's run failed (%d):\n%s" % (done.returncode,
                                                              done.stdout.decode("utf-8", "replace")))
            with open(os.path.join(folder, "filtered.bin"), "rb") as f:
                data = f.read()
        results, at = [], 0
        while at < len(data):
            shows, size = struct.unpack_from("<BI", data, at)
            at += 5
            results.append((data[at:at + size].decode("utf-8"), shows == 1))
            at += size
        if len(results) != len(invitations):
            sys.exit("the filter wrote %d results for %d invitations" % (len(results), len(invitations)))
        return results


# --- Invitations ------------------------------------------------------------
WORDS = ["Join", "Meeting", "Passcode", "Dial", "Room", "Host", "Team", "Sync", "Link", "Help"]
FLOW = ["div", "p", "h1", "h2", "h3", "pre", "blockquote", "center", "ul", "ol", "li"]
UNLISTED_BLOCKS = ["section", "article", "aside", "header", "footer", "nav", "main", "address", "figure",
                   "figcaption", "fieldset", "legend", "details", "summary", "dialog", "dir", "menu", "hgroup",
                   "listing", "search", "form", "dl", "dt", "dd", "option", "optgroup"]
INLINE = ["a", "b", "i", "u", "s", "em", "strong", "span", "font", "small", "sub", "code", "tt", "nobr",
          "label", "o:p", "x-note", "blink", "button"]
TABLES = ["table", "thead", "tbody", "tfoot", "tr", "td", "th", "caption", "colgroup", "col"]
DOCUMENT = ["html", "head", "body", "frameset", "frame", "noframes"]
DRAWINGS = ["svg", "math", "foreignObject", "desc", "title", "mi", "mtext", "annotation-xml", "g", "text"]
SELECTS = ["select", "option", "optgroup", "datalist"]
MEDIA = ["video", "audio", "source", "track", "object", "applet", "param", "embed"]
CONTROLS_GENERATED = ["input", "textarea", "keygen", "button"]
VOIDS = ["br", "hr", "img", "wbr", "input", "embed"]
RAW = ["script", "style", "title", "textarea", "xmp", "iframe", "noscript", "noembed", "noframes"]
ATTRIBUTES = ['onclick="alert(1)"', 'href="https://x.example/j/1"', 'href="javascript:alert(1)"',
              'style="color:red;background:url(x)"', "hidden", "open", "selected", 'encoding="text/html"',
              "width=16", "width=16/", 'class=MsoNormal', 'color="red"', 'type=hidden', 'value=Val']
MARKUP = ["<!-- c -->", "<!--x--!>", "<!-->", "<!x>", "</3>", "<?xml x?>", "<![CDATA[cdata]]>",
          "<!--[if gte mso 9]><xml>o</xml><![endif]-->", "<!DOCTYPE html>", "&nbsp;", "&amp;", "&copy", "&notin",
          "&notit;", "&#128;", "&#x41;", "&#0;", "&lt;b&gt;", "\n", " ", "\u00a0", "<", "&", "</", "</ x>", "</br>",
          "</p>", "<plaintext>", "<\x01b>", "</\x01b>", "<!\x01>"]


class Generator:
    def __init__(self, seed):
        self.random = random.Random(seed)
        self.serial = 0

    def word(self):
        self.serial += 1
        r = self.random
        word = "%s%d" % (r.choice(WORDS), self.serial)
        return r.choice(["", "", " "]) + word + r.choice(["", "", " ", "\n"])

    def start(self, name):
        r = self.random
        attributes = ""
        for _ in range(r.choice([0, 0, 0, 1, 2])):
            attributes += " " + r.choice(ATTRIBUTES)
        return "<%s%s%s>" % (name, attributes, "/" if r.random() < 0.05 else "")

    def soup(self):
        """Tag soup: elements of every kind that decides where another ends,
        end tags left out, stray ones, references and comments."""
        r = self.random
        kinds = [FLOW, UNLISTED_BLOCKS, INLINE, TABLES, DOCUMENT, DRAWINGS, SELECTS, MEDIA, CONTROLS_GENERATED]
        weights = [4, 3, 4, 4, 1, 3, 2, 2, 1]
        pieces, open_ = [], []
        for _ in range(r.randint(4, 36)):
            roll = r.random()
            if roll < 0.35:
                pieces.append(self.word())
            elif roll < 0.65:
                name = r.choice(r.choices(kinds, weights)[0])
                pieces.append(self.start(name))
                open_.append(name)
            elif roll < 0.8 and open_:
                # Its own end tag, or one of an element around it, leaving
                # those between open.
                name = open_.pop(r.randrange(len(open_)) if r.random() < 0.3 else -1)
                pieces.append("</%s>" % name)
            elif roll < 0.86:
                pieces.append("</%s>" % r.choice(r.choices(kinds, weights)[0]))
            elif roll < 0.9:
                pieces.append("<%s>" % r.choice(VOIDS))
            elif roll < 0.93:
                name = r.choice(RAW)
                pieces.append("<%s>%s</%s>" % (name, self.word().strip() + "</p>", name))
            else:
                pieces.append(r.choice(MARKUP))
        if r.random() < 0.3:
            pieces.append(self.word())
        if r.random() < 0.02:
            pieces.append("</" + r.choice(["\x01", "\x7f", "\u200e"]))
        return pieces

    def office(self):
        """An office-style invitation: MsoNormal paragraphs with <o:p>, blank
        ones of a no-break space, a table of the numbers, end tags left out."""
        r = self.random
        drop = lambda text: "" if r.random() < 0.3 else text
        pieces = []
        if r.random() < 0.7:
            pieces += ["<html xmlns:o=\"urn:schemas-microsoft-com:office:office\">", "<head>",
                       "<meta http-equiv=Content-Type content=\"text/html; charset=utf-8\">",
                       "<style><!-- p.MsoNormal {margin:0cm;} --></style>",
                       "<!--[if gte mso 9]><xml><o:shapedefaults v:ext=\"edit\"/></xml><![endif]-->",
                       drop("</head>"), "<body lang=EN-US>", "<div class=WordSection1>"]
        for _ in range(r.randint(2, 8)):
            shape = r.random()
            if shape < 0.25:
                pieces += ["<p class=MsoNormal>", "&nbsp;", "<o:p>", drop("</o:p>"), drop("</p>")]
            elif shape < 0.6:
                pieces += ["<p class=MsoNormal>", "<span style='font-size:11.0pt'>", self.word(), self.word(),
                           drop("</span>"), "<o:p>", drop("</o:p>"), drop("</p>")]
            elif shape < 0.75:
                pieces += ["<p class=MsoNormal>", "<a href=\"https://x.example/j/%d\">" % r.randint(1, 99),
                           self.word(), drop("</a>"), "<o:p></o:p>", drop("</p>")]
            elif shape < 0.9:
                pieces += ["<table class=MsoNormalTable border=0>", "<tr>", "<td>", self.word(), drop("</td>"),
                           "<td>", "<p class=MsoNormal>", self.word(), drop("</p>"), drop("</td>"), drop("</tr>"),
                           drop("</table>")]
            elif shape < 0.95:
                pieces += ["<p class=MsoNormal>", "<b>", self.word(), "<o:p>", drop("</b>"), drop("</p>")]
            else:
                # A list item as the office suite writes it, its number in a
                # downlevel-revealed conditional, a drawing in its own markup.
                pieces += ["<p class=MsoListParagraph>", "<![if !supportLists]>", "<span>", "1.",
                           "<span style='font:7.0pt \"Times New Roman\"'>", "&nbsp;&nbsp; ", drop("</span>"),
                           drop("</span>"), "<![endif]>", self.word(), "<v:shape id=x><v:imagedata src=x>",
                           drop("</v:shape>"), "<span style='mso-spacerun:yes'>&nbsp; </span>", self.word(),
                           drop("</p>")]
            if r.random() < 0.15:
                pieces.append(r.choice(["<svg width=16 height=16/>", "<img src=x>", "<br>", "<dl><dt>",
                                        "<section>", "<video>", "<select>"]))
        pieces += [drop("</div>"), drop("</body>"), drop("</html>")]
        return [p for p in pieces if p]

    def link(self):
        r = self.random
        return r.choice(['<a href="https://meet.example.com/j/%d">' % r.randint(1, 99),
                         '<a href="tel:+1555%04d">' % r.randint(0, 9999), '<a href="mailto:help@example.com">'])

    def builder(self):
        """An e-mail builder's invitation: a layout table of sections (a
        logo, headings with an icon before their text, paragraphs of
        formatting and links, a join button and the dial-in numbers as
        tables, a list, a reply form), pretty-printed, some end tags and
        the text after a section left loose."""
        r = self.random
        drop = lambda text: "" if r.random() < 0.25 else text
        inline = lambda: r.choice(["<strong>", "<b>", "<em>", "<u>", '<font face=Arial size=2 color="#404040">',
                                   "<span style='color:#333333'>", self.link()])
        end = lambda tag: "</%s>" % re.match(r"<(\w+)", tag).group(1)

        def paragraph(opening):
            pieces = [opening]
            for _ in range(r.randint(1, 3)):
                tag = inline()
                pieces += [tag, self.word(), drop(end(tag))]
                if r.random() < 0.4:
                    pieces.append(self.word())
            return pieces + [drop("</%s>" % re.match(r"<(\w+)", opening).group(1))]

        def numbers():
            pieces = ["<table border=0 cellpadding=2>"]
            for _ in range(r.randint(1, 3)):
                pieces += ["<tr>", "<td>", self.word(), drop("</td>"), "<td>", '<a href="tel:+15550100">',
                           "+1 555 0100", drop("</a>"), drop("</td>"), drop("</tr>")]
            return pieces + [drop("</table>")]

        def section():
            shape = r.random()
            if shape < 0.12:
                return ['<img src="https://x.example/logo.png" width=120 alt="logo">']
            if shape < 0.27:
                # A heading, with an icon before its text, and the numbers
                # it names right after it.
                heading = "h%d" % r.randint(1, 3)
                icon = ['<img src="cid:icon" width=20 height=20 alt="">', " "] if r.random() < 0.6 else []
                return (["<%s style='font-family:Arial'>" % heading] + icon + [self.word(), drop("</%s>" % heading)]
                        + (numbers() if r.random() < 0.5 else []))
            if shape < 0.5:
                return paragraph(r.choice(["<p>", "<p style='margin:0 0 12px'>", "<div>", "<center>"]))
            if shape < 0.58:
                return ["<table role=presentation cellpadding=0 cellspacing=0>", "<tr>", '<td bgcolor="#0b5cff">',
                        self.link(), "Join", drop("</a>"), drop("</td>"), drop("</tr>"), drop("</table>")]
            if shape < 0.7:
                return numbers()
            if shape < 0.78:
                pieces = ["<ul>"]
                for _ in range(r.randint(1, 3)):
                    tag = inline()
                    pieces += ["<li>", tag, self.word(), drop(end(tag)), drop("</li>")]
                return pieces + [drop("</ul>")]
            if shape < 0.86:
                # A reply form, and often a line of text right after it.
                return ['<form action="https://x.example/rsvp">', "<input type=hidden name=m value=1>",
                        "<button>", self.word(), "</button>", drop("</form>")] + \
                    ([" or reply by mail", self.word()] if r.random() < 0.5 else [])
            if shape < 0.93:
                return ["<p>", '<img src="cid:photo" width=40 alt="">', drop("</p>")]
            return [r.choice(["<hr>", "<br>", '<img src="spacer.gif" height=10>', "<div>&nbsp;</div>"])]

        pieces = []
        if r.random() < 0.2:
            pieces.append("<!DOCTYPE html>")
        if r.random() < 0.6:
            pieces += ["<html>", "<head>", "<meta charset=utf-8>", "<title>Invitation</title>",
                       "<style>td{font-family:Arial}</style>", drop("</head>"), "<body style='margin:0'>"]
        layout = r.random() < 0.6
        between = r.choice(["\n", "\n  ", ""])  # pretty-printed or not
        if layout:
            pieces += ["<table width=100% cellpadding=0 cellspacing=0 border=0>", "<tr>", "<td align=center>"]
        for _ in range(r.randint(3, 9)):
            if layout and r.random() < 0.3:
                pieces += [drop("</td>"), drop("</tr>"), "<tr>", "<td>"]
            pieces += section()
            if r.random() < 0.15:
                pieces.append(self.word())  # text left after the section
            pieces.append(between)
        if layout:
            pieces += [drop("</td>"), drop("</tr>"), drop("</table>")]
        pieces += [drop("</body>"), drop("</html>")]
        return [p for p in pieces if p]

    def invitation(self):
        """An invitation as the meeting clients and office tools write the
        parts round the join link: a join form of a paragraph and a button,
        a heading holding only a logo (or white space, or an input), a
        fieldset's legend and a list's options, an address written with
        references, centre and font as office tools write them; each end
        tag may be left out, in a layout table's cell or in the body."""
        r = self.random
        drop = lambda text: "" if r.random() < 0.35 else text
        fonts = ['<font face="Segoe UI" color="#252424">', "<font face=Arial>", '<font size=2 color="#404040">']
        inline = lambda: r.choice(["<b>", "<strong>", "<u>", "<i>", self.link(), r.choice(fonts)])
        end = lambda tag: "</%s>" % re.match(r"<(\w+)", tag).group(1)
        blanks = ["&nbsp;", "&#160;", "&#x2009;", "&thinsp;", "&ZeroWidthSpace;", "&#8203;", "&NoBreak;", "&#12288;",
                  "\u00a0", "\u200b"]
        # Some addresses pasted with a blank, most written with a sign.
        between = lambda: r.choice(blanks) if r.random() < 0.15 else r.choice(["&amp;", "&#35;", "-", ""])

        def address():
            number = "+1555%s%04d" % (between(), r.randint(0, 9999))
            return r.choice(['<a href="tel:%s">' % number, '<a href="https://meet.example.com/j/1%s2">'
                             % between(), '<a href="https://meet.example.com/j/1?pwd=a&amp;b=%d">'
                             % r.randint(1, 9)])

        def opened():
            tag = inline()
            return [tag, self.word(), drop(end(tag))] if r.random() < 0.5 else [tag, self.word()]

        def numbers():
            return (["<table>", "<tr>", "<td>", self.word(), drop("</td>"), "<td>", address(), "+1 555 0100",
                     drop("</a>"), drop("</td>"), drop("</tr>"), drop("</table>")])

        def part():
            shape = r.random()
            if shape < 0.2:
                # The join form: a paragraph and a button, the text after it
                # often right behind its end tag.
                return ([r.choice(['<form action="https://meet.example.com/j/1">', "<form>"])] +
                        r.choice([["<p>"], ["<p>", "<button>"], ["<div>", "<p>"], ["<button>"], ["<p>", "<br>"]]) +
                        [self.word(), drop("</button>"), drop("</p>"), "</form>", self.word()])
            if shape < 0.35:
                heading = "h%d" % r.randint(1, 4)
                inside = r.choice(['<img src="logo.png">', '<img src="banner.png" width=600 alt="">', " ",
                                   "<input type=hidden>", '<img src="logo.png"> '])
                # A logo's heading, often right before the dial-in numbers.
                return (["<%s>" % heading, inside, r.choice(["</%s>" % heading, "</h%d>" % r.randint(1, 6), ""])] +
                        (numbers() if r.random() < 0.5 else []))
            if shape < 0.45:
                return (["<fieldset>", "<legend>"] + opened() + [r.choice(["<button>", "<div>", "<li>", "<p>"]),
                                                                   self.word(), drop("</legend>"),
                                                                   drop("</fieldset>")])
            if shape < 0.52:
                return ([r.choice(["<option>", "<optgroup>", "<div><option>"])] + opened() +
                        [r.choice(["<button>", "<div>", "<option>"]), self.word()])
            if shape < 0.7:
                return ["<p>"] + opened() + opened() + [drop("</p>")]
            if shape < 0.8:
                return ["<center>", r.choice(fonts), self.word(), drop("</font>"), drop("</center>")]
            if shape < 0.9:
                return ["<p>", address(), self.word(), drop("</a>"), drop("</p>")]
            return numbers()

        pieces = []
        if r.random() < 0.3:
            pieces += ["<html>", "<body>"]
        layout = r.random() < 0.4
        if layout:
            pieces += ["<table width=100%>", "<tr>", "<td>"]
        if r.random() < 0.5:
            pieces.append(r.choice(fonts))
        for _ in range(r.randint(2, 7)):
            if r.random() < 0.3:
                pieces += opened()
            pieces += part()
            pieces.append(r.choice(["", "\n", "\n", "<br>", "<img src=x>", "<div><br></div>"]))
        if layout:
            pieces += [drop("</td>"), drop("</tr>"), drop("</table>")]
        pieces.append(self.word())
        return [p for p in pieces if p]

    def word_like(self):
        """A word processor's invitation as a careless converter writes it:
        MsoNormal paragraphs, tables and list paragraphs whose formatting
        (bold, italic, underline, fonts of their own face and size, links)
        is left open until 25 to 60 formatting elements are open."""
        r = self.random
        most = r.randint(25, 60)
        opened = 0
        formatting = lambda: r.choice(["<b>", "<i>", "<u>", "<strong>", "<em>", "<s>", self.link(),
                                       "<font face=\"%s\" size=%d>" % (r.choice(["Calibri", "Arial", "Segoe UI"]),
                                                                       r.randint(1, 5)),
                                       "<font color=\"#%06x\">" % r.randint(0, 0xFFFFFF)])
        pieces = ["<html xmlns:o=\"urn:schemas-microsoft-com:office:office\">", "<head>",
                  "<style><!-- p.MsoNormal {margin:0cm;} --></style>", "</head>", "<body lang=EN-US>",
                  "<div class=WordSection1>"]
        for _ in range(r.randint(6, 14)):
            shape = r.random()
            block = "p"
            if shape < 0.65:
                block = r.choice(["p", "p", "h2"])
                pieces.append("<h2>" if block == "h2" else r.choice(["<p class=MsoNormal>", "<p class=MsoListParagraph>"]))
            elif shape < 0.85:
                pieces += ["<table class=MsoNormalTable border=0>", "<tr>", "<td>", "<p class=MsoNormal>"]
            else:
                pieces += ["<p class=MsoNormal>", "<span style='font-size:11.0pt'>"]
            for _ in range(r.randint(1, 4)):
                tag = formatting()
                pieces += [tag, self.word()]
                # Left open until enough are, then closed as often as not.
                if opened >= most or r.random() < 0.25:
                    pieces.append("</%s>" % re.match(r"<(\w+)", tag).group(1))
                else:
                    opened += 1
            pieces += ["<o:p></o:p>", "</%s>" % block]
            if 0.65 <= shape < 0.85:
                pieces += ["</td>", "<td>", self.word(), "</td>", "</tr>", "</table>"]
            if r.random() < 0.2:
                pieces.append(r.choice(["<img src=x>", "<br>", "\n", "<p class=MsoNormal>&nbsp;<o:p></o:p></p>"]))
        pieces += ["</div>", "</body>", "</html>"]
        return pieces


# Written cases: those that were once wrong, each of which must read as a
# browser reads it, and one of each difference by design.
ROWS = [
    "<p>Join<svg><text>Logo</text></svg> now</p>",
    "<p>Room <select><option>A</option><option selected>B</option></select> booked</p>",
    "<form>Name <input value=Ann> <textarea>notes</textarea> <button>Send</button></form>",
    "<noscript>Enable scripts</noscript>Passcode 1234<script>document.write('x')</script>",
    "<p hidden>Internal</p><dialog>Later</dialog><details><summary>More</summary>Dial-in</details>",

    "<dl><dt>Meeting ID</dt><dd>123 456 789</dd><dt>Passcode</dt><dd>abc</dd></dl>",
    "<header>Team sync</header><section>Join: https://x.example/j/1</section><footer>Need help?</footer>",
    "<section><svg></section>Passcode 1234",
    "<dl><svg></dl>Passcode 1234",
    "<option><svg></option>Passcode 1234",
    "<o:p><svg></o:p>Passcode 1234",
    "<x-note><math></x-note>Passcode 1234",
    "<svg width=16 height=16/><select><pre>Passcode 1234</pre>",
    "<p>Recording: <video src=x controls>Cannot play.<div>Passcode 1234</div>",
    "<table><audio><td>Passcode 1234</td></table>",
    "<h2>Title<svg></h1>Passcode 1234",
    "<table><tr><math></tbody> Passcode 1234",
    "<table><td><select></tr>Passcode 1234",
    "<math><mtext><caption>x</math>Passcode 1234",
    "<table><tr><td>Time<svg width=\"12\"><foreignObject><span>x</td><td>Passcode 1234</td></tr></table>",
    "<table><tr><td>Time<svg width=\"12\"><foreignObject><span>x</td>Passcode 1234</tr></table>",
    "<svg><foreignObject><p>x<div>y</div></foreignObject></svg>Passcode 1234",
    "<body><frameset>Passcode 1234",
    "</br><frameset>Passcode 1234",
    "Join</\x01",
    "<p class=MsoNormal>&nbsp;<o:p></o:p></p><p class=MsoNormal>Join: https://x.example/j/1</p>",
    "<p>&nbsp;</p><p>Passcode 1234</p>",
    # Once the known gap: formatting re-made around a block, and a medium.
    "<strong><ul></strong>Join 1</ul> Team sync",
    "<p><a href=\"https://x.example/j/1\"></p><video><a href=\"https://x.example/j/2\">Dial-in",
    # A link left open, then a block, then another link: the block keeps its
    # lines.
    "<a href=\"https://meet.example.com/j/1\">Join meeting<div><a href=\"tel:+15550100\">+1 555 0100</a></div>More info",
    "<a href=\"tel:1\">Join<blockquote><a href=\"tel:2\">Dial</a></blockquote>More",
    "<a href=\"tel:1\">Join<h2><a href=\"tel:2\">Dial</a></h2>More",
    "<nobr>Join<div><nobr>+1 555 0100</nobr></div>More info",
    "<nobr>Join meeting<blockquote><nobr>+1 555 0100</nobr></blockquote>More info",
    # ... out of scope behind a table: what follows the table stays in the
    # first where an element not written holds its place.
    '<a href="https://x.example/j/1"><o:p><table><a href="tel:+15550100">Dial</a></table>Room</o:p> More',
    '<a href="https://x.example/j/1"><o:p><table><a href="tel:+15550100"></a><table>Room',
    # The document's mode follows its DOCTYPE.
    "<!DOCTYPE html><p>Join<table>Passcode",
    "<!DOCTYPE html><p>Recording<video src=x controls><table>Passcode 1234",
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><p>Join<table>Passcode",
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"><p>Join<table>Passcode",
    # A medium left open where a browser re-makes formatting.
    "<strong><nav></strong><video></nav>Help",
    "<p><a href=\"https://x.example/j/1\">Team</p><video><p><a href=\"https://x.example/j/2\">Help</a></p>",
    # A form in a table's part shows nothing; one put before the table is a block.
    "<table>Passcode 1234<form>Join here",
    "<p><s><form> Sync</form>Passcode",
    "Join<table><span><form>Passcode</table>",
    # Cells a column parts, and white space around a tag dropped in a table.
    "<table><td>Join<col><td>Team",
    "Sync55952<table><text>\n<tfoot>Sync55956",
    # Blocks a browser moves out of two media, or of a medium in a block
    # moved out of one.
    "<b><video><audio><button>Join</b>",
    "<b><video><audio><div>Join</b>More",
    "<b><video><div><video><p>Join</b>More",
    # An attribute's name that starts with '='.
    "<p =\">Join</p><p>Passcode 1234</p>\"",
    "<svg o=c =/>Passcode",
    # A template's column: its content follows a column group's rules.
    "<template><col><script></template>Passcode 1234",
    # A block a browser moves out of a legend, an option or a group.
    "<b><legend>Join<button></b> Passcode",
    "<b><option>Join<i><button></b>Passcode",
    "<b><optgroup>Join<div>Room</b>Team</div>Passcode",
    "<s type=hidden><li><optgroup> Passcode11841\n<button></s>Team11844",
    # ... with what the block holds by then.
    '<a href="https://meet.example.com/j/1"><legend><button>Join <a href="tel:+15550100">Dial</a>',
    "<nobr><optgroup><button>Join<nobr>Dial",
    "<a><legend><h2><optgroup>Room<button><a> Sync",
    "<b><option>w2<button> after2</b>",
    '<a href="https://x.example/j/1"><legend>Join<div>Room</a> Passcode',
    '<a href="https://x.example/j/1"><legend>Join<div><p>Room</a> Passcode',
    '<a href="https://x.example/j/1"><legend>Join<button><div></a> Passcode',
    '<a href="https://x.example/j/1"><legend>Join<div><span><i><ul><li>Room</a> Passcode',
    # More formatting than the filter keeps to re-make around a medium's block.
    "<b><video><div>" + "".join("<%s>" % n * 3 for n in ("i", "u", "em", "s", "small", "big", "tt", "code"))
    + "Join</b>Passcode 1234",
    # An object closed by a table keeps its marker; a hidden input, the
    # frameset's chance; foster-parented text an adoption moves.
    "<table><b><object><table>Join<form>Here",
    "<input type=hidden><frameset>Help",
    "<u><center><table><font>Link</table></u>",
    # Formatting re-made where a browser re-makes it: text a table moves
    # before it, a cell's text, what follows a medium, raw text, a table or
    # list item after an image.
    "<p><b>Dial</p><table>Room</table>",
    "<table><td><p><b>Dial</p>Room</table>",
    "<audio><b></audio>Passcode",
    '<a href="https://x.example/j/1"><video><b><p><a href="tel:1">Room',
    '<p><a href="tel:1"></p><video><dl><dt>Room <a href="tel:2">Team</a>',
    "<p><u>Dial</p><video></video>Team",
    "<p><b>Dial</p><xmp>Room</xmp>Sync",
    "<p><u>Dial</p><plaintext>Room",
    "<p><b>Dial</p><img src=x><table>Room",
    "<p><i>Dial</p><img src=x><li>Room",
    "<p><b></p><img src=x><p></p><table><td>Room",
    "<p><b>Dial</p><img src=x><div><p>Room</p><table>Team</table></div>",
    "<p><b>Dial</p><img src=x><p><span>Room</span></p><table>Team",
    # ... only what was re-made before the block (fresh seeds 47320 and 47322).
    '<p class=MsoNormal><a href="https://x.example/j/53"></p><img src=x><p class=MsoNormal>'
    '<a href="https://x.example/j/48"></p><table class=MsoNormalTable border=0><td>Meeting6811',
    "<p><b>Dial</p><img src=x><p><i>Room</p><table><td>Team</table>Sync",
    # ... and after an end tag that ends none of it (fresh seed 52726).
    "<datalist><strong></datalist><input></b>Sync",
    "<p><b>Dial</p><img src=x></br>Room",
    '<a href="javascript:x()" href="tel:1">Dial</a>',
    # ... not before a table after the end of what re-made it.
    '<p><a href="https://meet.example.com/j/1">Join the meeting</p><h2><img src="logo.png"> Online meeting</h2>'
    "<table><tr><td>Dial in</td><td>+1 555 0100</td></tr></table>",
    # ... but before a table after the end of a paragraph it was re-made before.
    '<p><a href="https://meet.example.com/j/8">Join</p><img src=x><p><span><div><table><td>Dial-in +1 555 0100'
    "</table>",
    # ... and around a form, which ends inside it.
    "<p><b>Dial</p><img src=x><form>Join</form>Passcode 1234",
    "<p><b>Dial in</p>\n<form>Join</form>Meeting ID: 900 111",
    '<center><font face=Arial size=2 color="#404040">Agenda</center><img src="cid:logo" width=20 height=20 '
    'alt="logo"><form action="https://x.example"><input type=hidden name=a value=1><button>Join</button></form>'
    " Passcode end",
    # ... after white space in a cell, and in a table.
    "<table><td><center><b>Dial</center>\n<form>Room</form>Passcode</table>",
    "<table><li><u>Dial<li> <font>Join</font></table>",
    '<table><td><p><u>Dial</p><p><img src="cid:photo"></p><table><td>Help</table>',
    # A button moved out of a legend in a field set.
    "<b><fieldset><legend>Join<button>Now</b> Passcode",
    # A link's address as a browser reads it: a line break.
    '<a href="tel:+1555&#x0A;javascript:x">Dial</a>',
    # ... and no character Unicode marks as white space or ignorable by
    # default: a filler, a space mark, a variation selector, a tag character.
    '<a href="tel:+1555\u31640100">Dial</a> <a href="https://x.example/j/1&#x1680;">Join</a>',
    '<a href="tel:+1555&#xFE0F;0100">Dial</a> <a href="tel:+1555&#xE0041;0100">Dial</a>',
    # Invisible operators show nothing.
    "\u2061\u2062\u2063\u2064\u180e",
    # A link ended by another, and a font ended, around a heading that the
    # end of what holds their legend moves out: written again after it
    # with their address and face.
    '<b><fieldset><li><u><legend><a href="https://meet.example.com/j/1">Join<h3>Dial in'
    '<a href="tel:+15550100">+1 555 0100</u>',
    "<b><fieldset><li><u><legend><font face=Arial>Join<h3>Dial in</font></u>",
    # A font written again after its option from the tag kept for it.
    '<a href="mailto:help@example.com"><option><fieldset><font size=2 color="#404040"></fieldset><br><p>'
    '<a href="tel:+15550100">Meeting',
    # Formatting past the adoption's reach of the block ends with the link.
    '<a href="mailto:help@example.com"><u><optgroup><i><option><p><a href="tel:+15550100">Dial in',
    '<a href="https://meet.example.com/j/1"><font face=Arial><strong><option><strong><p>'
    '<a href="mailto:help@example.com">Help',
    # A link ended after blocks held in options, written formatting between.
    '<p><a href="https://meet.example.com/j/1"><i><div><option><u><button><u><option><strong><p>'
    '<a href="tel:+15550100"> Meeting',
    '<p><a href="https://meet.example.com/j/1"><b><div><option><button>Sync<a href="tel:+15550100">Dial',
    # Formatting re-made in a heading closes with it; what was re-made before it stays.
    "<p><i></p><img src=x><center><font face=Arial></center><h3> </h5><table><td>Passcode</table>Room",
    # Formatting re-made at white space between two blocks, where a browser
    # re-makes it: the block after it stands inside it, and so does what
    # follows a form's end.
    '<form action="https://x.example/rsvp"><li><u>Accept</li>\n<li>Decline</form>Reply by mail',
    "<form><p><b>Join the meeting</p>\n<p><button>Join</button></form>Meeting ID: 900 111",
    '<!DOCTYPE html><div><em>Weekly sync</div>\n<p><table role=presentation><td bgcolor="#0b5cff">Join</table>',
    # ... ended inside the block: a browser ends a copy of it there.
    "<p><b>Dial</p>\n<div>Join</b> more</div>After",
    "<p><b>Dial</p>\n<div>Join<div>Room</b> more</div>After",
    '<p><a href="tel:1">Dial</p>\n<p>Join</a> more</p>After',
    "<p><font face=Arial>Dial</p>\n<h2>Join</font> more</h2>After",
    # A field set stays open around its legend's button, and what stands
    # below it with it.
    '<a href="https://x.example/j/1"><b><i><u><s><fieldset><legend>Host<button><a href="tel:+15550100">Dial</a>',
    '<a href="https://x.example/j/1"><font face=Arial><b><i><u><p><fieldset><legend>Host<button>'
    '<a href="tel:+15550100">Dial</a> more',
    # A button, not written, holds no formatting that ends inside it.
    "<s><strong><a><font><em><button></s>P<a>",
    '<dt><a href="https://x.example/j/1"><dd><i><dt><button></a>P',
    # A font written again after a block that held nothing yet, by its name.
    "<font><option><font face=Arial><button></font>J</font>",
    # Formatting in a button alike to formatting open outside it is not
    # written again: read back, a link's adoption meets no more of it than
    # a browser's, which stops at the button, and the outermost stays.
    '<a href="tel:+15559415"><p><u><b><button><p><i><b></p><img src=x><fieldset>'
    '<a href="https://meet.example.com/j/86">Meeting',
    '<a href="tel:+15559415"><p><u><b><button><p><i><b></p><img src=x>\n<div>'
    '<a href="https://meet.example.com/j/86">Meeting',
    '<a href="tel:+15559415"><p><u><b><button><p><i><b>X</p>Y<div><a href="https://meet.example.com/j/86">Meeting',
    '<a href="tel:+15559415"><p><u><b><button><div><i><b>X</div>Y<div><a href="https://meet.example.com/j/86">Meeting',
    '<a href="https://x.example/j/1"><p><s><strong><button><li><em><strong>Join</li>Dial<section>'
    '<a href="tel:+15550100">Passcode',
    "<u><b><button><i><b>Join</button>Dial</b>Passcode",
    # ... and where a fourth alike takes the one outside out of the list, the
    # first repeat is written where it is re-made.
    "<div><i><button><i><i><i>X</i></div>Y",
    "<div><b><button><b><b><b>X</b></div>Y",
    '<table width=100%><tr><td><u>Meeting3108<table><tr><td>Passcode3109<td><a href="tel:+1555-6206">+1 555 0100'
    '</td><img src=x><form action="https://meet.example.com/j/1"><p><button>Team3110\n</button></form> Dial3111<br>'
    '<a href="https://meet.example.com/j/74">Help3112\n<optgroup><i>Team3113\n<button>Meeting3114\n\n'
    '<a href="tel:+15550717">Help3115\n</a><p><i> Host3116<i> Sync3117\n<div><br></div><p><b> Help3118<i>Host3119'
    '</p>\n</tr>Help3120\n',
] + ['<a href="tel:+15559415"><p><u><b><button><%s><i><b></%s>%s<%s><a href="https://meet.example.com/j/86">Meeting'
     % (inner, inner, between, later)
     for inner in ("p", "div", "li", "dd") for between in ("<img src=x>", "<br>\n", " ", "Y")
     for later in ("fieldset", "div", "h3")] + ["<form><%s><%s>Accept</%s>%s<%s>Passcode</form> or reply by mail" % (block, formatting, block, space, block)
     for block in ("li", "p", "dd", "dt")
     for formatting in ("u", "b", "i", "s", "em", "strong", "font face=Arial", 'a href="tel:1"')
     for space in (" ", "\n", "\t", "\r\n", " \n ")] + [
    "<form><p><b>Join the meeting</p>%s<%s><button>Join</button></form>Meeting ID: 900 111" % (space, block)
    for block in ("li", "p", "dd", "dt") for space in (" ", "\n")] + [
    "<!DOCTYPE html><%s><em>Weekly sync</%s>%s<p><table><td>Join</table>" % (block, block, space)
    for block in ("li", "p", "div", "dd", "dt", "h2", "blockquote", "center", "address") for space in (" ", "\n")
] + ["<%s%s>Team sync</%s><%s%s>Passcode 1234</%s>" % (name, " open" if name in ("details", "dialog") else "", name,
                                                       name, " open" if name in ("details", "dialog") else "",
                                                       name)
     for name in ["section", "article", "aside", "header", "footer", "nav", "main", "address", "figure",
                  "figcaption", "fieldset", "legend", "details", "summary", "dialog", "dir", "menu", "hgroup",
                  "listing", "search", "form", "option"]]


# The reading itself, on texts whose lines are known: a reading that lost
# its lines or its words would find no difference anywhere.
READINGS = [
    ("<dl><dt>Meeting ID<dd>123 456</dl>Passcode", [["Meeting", "ID"], ["123", "456"], ["Passcode"]], None),
    ("Room<dd>12</dd>Host<span>Name</span>", [["Room"], ["12"], ["HostName"]], None),
    ("<table><tr><td>Dial<td>+1 555</table>", [["Dial", "+1", "555"]], None),
    ("Join<b>Now</b> <i>here</i><br>next", [["JoinNow", "here"], ["next"]], None),
    ("<pre>a  b\nc</pre>d", [["a", "b"], ["c"], ["d"]], None),
    ("x<svg><text>Logo</text></svg>y<select><option>One</select>", [["xLogoy", "One"]], [["xy"]]),
    ("<p hidden>In</p><details><summary>More</summary>Out</details>", [["More"]], [["In"], ["More"], ["Out"]]),
    ("<video>Cannot play</video><script>x()</script><noscript>On</noscript>\x01", [["\x01"]], []),
    ("<table><tr><td>Dial</td><form></form><td>+1 555</table>", [["Dial", "+1", "555"]], None),
    ("<u><center><table><font>Link</table></u>", [["Link"]], None),
    ("<template><col><script></template>Passcode 1234", [["Passcode", "1234"]], None),
    ("<template><span></span><col><script></template>Passcode 1234", [], None),
    # White space in a cell re-makes the formatting outside the form after it.
    ("<table><td><center><b></center>\n<form>Room</form>Help</table>", [["Room"], ["Help"]], None),
    # Four elements between a formatting element and its block: all leave.
    ("<b><span><span><span><span><button>X</b></button>Sync", [["XSync"]], None),
]


# Which readings take the path of the known gap, and which, as close to it,
# do not: a formatting element's end with nothing special above it, or with
# a table between (ignored), and the ordinary re-made ones that close alone.
GAP_PATHS = [
    ("<strong><ul></strong>Join</ul> Team", True),
    ("<nobr><header></nobr>Dial</header>Host", True),
    ("<s><video><p> Room</s>", True),
    ("<div><b></div><video></b>Help", True),
    ("<strong><nav></strong><video></nav>Help", True),
    ("<b><div><b></div>x</b><video></b>y", True),
    ("<b><div><i><b></i></b>Room</div>Pass", True),
    ("<b>Join</b><p>Passcode</p><i>x<span>y</i>z", False),
    ("<b><i>x</b>y</i>z", False),
    ("<p><b>x</p>y</b>z", False),
    ("<b>x<table></b>y", False),
    ("<a href=x>Join</a><a href=y>Dial</a>", False),
    ("<p><a href=x></p><video><a href=y>Dial", False),
    ("<a href=x>Join<div><a href=y>Dial</a></div>More", False),
    ("<nobr>Join<h2><nobr>Dial</nobr></h2>More", False),
    ("<b>x</b></b>y", False),
]


# The comparison itself, on filtered texts made to differ as a filter could:
# the invitation, a filter's text, whether it would be written, and every
# kind of difference the comparison must find (the known gap's name where
# it is that gap). A difference excused here would be excused everywhere.
J1, J2 = 'href="https://x.example/j/1"', 'href="https://x.example/j/2"'
COMPARISONS = [
    ("<p>Join</p><p>Passcode 1234</p>", "<p>Join</p><p>Passcode 1234</p>", True, []),
    ("<p>Join</p><p>Passcode 1234</p>", "<p>Join Passcode 1234</p>", True, ["lines run together"]),
    ("<p>Join</p><p>Passcode 1234</p>", "<p>JoinPasscode 1234</p>", True, ["lines run together"]),
    ("<p>Join now</p>", "<p>Join</p><p>now</p>", True, ["lines broken where a browser has none"]),
    ("<p>Passcode 1234</p>", "<p>Pass code 1234</p>", True, ["words split"]),
    ("<p>Passcode 1234</p>", "<p>Pass</p>code 1234", True, ["lines broken where a browser has none"]),
    ("<p>Join now</p>", "<p>Joinnow</p>", True, ["words joined"]),
    ("<p>Passcode 1234</p>", "<p>Passcode</p>", True, ["words lost"]),
    ("<p>Passcode 1234</p>", "<p>Passcode 1234 x</p>", True, ["words shown in excess"]),
    ("<p>Join now</p>", "<p>now Join</p>", True, ["words changed"]),
    ("Passcode 1234", "Passcode 1234", False, ["refused as showing no text"]),
    ("<p>&nbsp;</p>", "<p>&nbsp;</p>", True, ["written although it shows no text"]),
    ("<a %s>Join</a>" % J1, '<a %s onclick="x()">Join</a>' % J1, True, ["active content written"]),
    # Each word's formatting, where the same words show.
    ("<b>Join</b> now", "Join now", True, ["formatting differs"]),
    ("<p><b>Dial in:</p>Call <a %s>1234</a>" % J1, "<p><b>Dial in:</b></p><b>Call <a %s>1234</a></b>" % J1,
     True, []),
    ("<p><b>Dial in:</p>Call <a %s>1234</a>" % J1, "<p><b>Dial in:</b></p>Call <a %s>1234</a>" % J1, True,
     ["formatting differs"]),
    ('<font color="red" face="Arial">Join</font>', '<font face="Arial">Join</font>', True, ["formatting differs"]),
    ("<a %s>Join</a> now" % J1, "<a %s>Join now</a>" % J1, True, ["formatting differs"]),
    ('<a href="javascript:x()">Join</a>', "<a>Join</a>", True, []),
    # The differences by design excuse what they drop, nothing more.
    ("<p>Join<svg><text>Logo</text></svg> now</p>", "<p>Join now</p>", True, []),
    ("<p>Join<svg><text>Logo</text></svg> now</p>", "<p>Joinnow</p>", True, ["words joined"]),
    ("<p>Room <select><option>A</select></p><p>booked</p>", "<p>Room </p><p>booked</p>", True, []),
    ("<p>Room <select><option>A</select></p><p>booked</p>", "<p>Room booked</p>", True, ["lines run together"]),
    # The known gap: its lines, as the filter reads it, and nothing else.
    ("<strong><ul></strong>Join 1</ul> Team sync", "<strong><ul></ul></strong>Join 1 Team sync", True,
     ["formatting re-made"]),
    ("<b><ul></b>Join</ul>Team", "<b><ul></ul></b>JoinTeam", True, ["formatting re-made"]),
    ("<strong><ul></strong>Join 1</ul> Team sync", "<strong><ul></ul></strong>Join 1", True, ["words lost"]),
    ("<strong><nav></strong><video></nav>Help", "", False, ["words lost", "refused as showing no text"]),
    ("<strong><nav></strong><video></nav>Help", "<strong><div></div></strong>Help", True, []),
    ("<text><i><section></i><math></text>Room", "<i><div></div></i>Room", True, ["formatting re-made"]),
    # A second link ends the first alone: not the gap.
    ("<a %s>Join<div><a %s>Dial</a></div>More" % (J1, J2),
     "<a %s>Join</a><div><a %s>Dial</a></div>More" % (J1, J2), True, []),
    ("<a %s>Join<div><a %s>Dial</a></div>More" % (J1, J2),
     "<a %s>Join<div></div></a><a %s>Dial</a>More" % (J1, J2), True, ["lines run together"]),
]


# The known gap's bounds: were the reading without its path to join, split
# or lose words, a filter's text that follows that reading is still a fault.
# html5lib's reading without the path is stood in for by the reading of the
# filter's text itself (WithoutPath), as a wider gap would let it pass.
GAP_BOUNDS = [
    ("<strong><ul></strong>Join 1</ul> Team sync", "<strong><ul></ul></strong>Join1 Team sync",
     ["lines run together", "words joined"]),
    ("<strong><ul></strong>Join 1</ul> Team sync", "<strong><ul></ul></strong>Jo in 1 Team sync",
     ["lines run together", "words split"]),
    ("<strong><ul></strong>Join 1</ul> Team sync", "<strong><ul></ul></strong>Join Team sync", ["words lost"]),
    # Its lines alone: the gap.
    ("<strong><ul></strong>Join 1</ul> Team sync", "<strong><ul></ul></strong>Join 1 Team sync", []),
]


class WithoutPath:
    """html5lib's reading, but for the reading without the known gap's path,
    which is the reading of `without`."""

    def __init__(self, browser, without):
        self.browser, self.without = browser, without
        self.formatting_remade = False

    def parse(self, text, as_the_filter=False):
        document = self.browser.parse(self.without if as_the_filter else text)
        self.formatting_remade = self.browser.formatting_remade
        return document


def _found(outcome):
    found = [kind.split(":")[0] for fault in outcome.faults for kind in fault.split("; ")]
    return found + ([outcome.gap] if outcome.gap else [])


def check_comparisons(browser):
    wrong = []
    for html, filtered, shows, expected in COMPARISONS:
        found = _found(Outcome(html, filtered, shows, browser))
        if sorted(set(found)) != sorted(expected):
            wrong.append("%r filtered as %r (%s) finds %s, not %s"
                         % (html, filtered, "shown" if shows else "refused", found or "nothing",
                            expected or "nothing"))
    for html, filtered, expected in GAP_BOUNDS:
        found = _found(Outcome(html, filtered, True, WithoutPath(browser, filtered)))
        expected = expected or ["formatting re-made"]
        if sorted(set(found)) != sorted(expected):
            wrong.append("%r filtered as %r, read so without the gap's path, finds %s, not %s"
                         % (html, filtered, found or "nothing", expected))
    return wrong


def check_readings(browser):
    wrong = []
    for html, shown, by_design in READINGS:
        document = browser.parse(html)
        for reader, expected in ((Reader(False), shown), (Reader(True), shown if by_design is None else by_design)):
            got = reader.lines(document)
            if got != expected:
                wrong.append("%r reads %r, not %r%s" % (html, got, expected, " by design" if reader.by_design else ""))
    for html, remade in GAP_PATHS:
        browser.parse(html)
        if browser.formatting_remade != remade:
            wrong.append("%r %s the path of the known gap" % (html, "takes" if browser.formatting_remade else "misses"))
    return wrong


# --- Shrinking --------------------------------------------------------------
def pieces_of(html):
    return re.findall(r"<[^<>]*>?|[^<]+|<", html)


def kind_of(fault):
    return re.split("[:;]", fault)[0]


def shrink(failing, filter_, browser, rounds):
    """Each failing invitation (its pieces) made smaller while it still
    fails the same way: removes runs of pieces, halving their length when
    none can go, all invitations' candidates in one run of the filter a
    round."""
    states = [{"pieces": p, "length": max(1, len(p) // 2), "kind": kind} for p, kind in failing]
    for _ in range(rounds):
        batch, owners = [], []
        for index, state in enumerate(states):
            pieces, length = state["pieces"], state["length"]
            if length == 0:
                continue
            for at in range(0, len(pieces) - length + 1, max(1, length // 2) if length > 4 else 1):
                candidate = pieces[:at] + pieces[at + length:]
                if candidate:
                    batch.append("".join(candidate))
                    owners.append((index, candidate))
        if not batch:
            break
        taken = set()
        for (index, candidate), html, (filtered, shows) in zip(owners, batch, filter_.run(batch)):
            if index in taken:
                continue
            if states[index]["kind"] in Outcome(html, filtered, shows, browser).kinds():
                states[index]["pieces"] = candidate
                states[index]["length"] = min(states[index]["length"], max(1, len(candidate) // 2))
                taken.add(index)
        for index, state in enumerate(states):
            if index not in taken:
                state["length"] //= 2
    return ["".join(s["pieces"]) for s in states]


# Fixed, so that a failure is seen again; several, so that no one seed's
# draw, which passed once, is all the check ever looks at.
SEEDS = [67, 5, 13, 29, 71, 97]


def main():
    arguments = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    arguments.add_argument("--emulator", required=True, help="runs a Windows program (cmake/wine-run.sh)")
    arguments.add_argument("--filter", required=True, help="invitation_filter_batch.exe")
    arguments.add_argument("--seeds", type=lambda text: [int(seed) for seed in text.split(",")],
                           default=SEEDS, help="the generator's seeds, separated by commas")
    arguments.add_argument("--soup", type=int, default=700, help="tag-soup invitations a seed")
    arguments.add_argument("--office", type=int, default=200, help="office-style invitations a seed")
    arguments.add_argument("--builder", type=int, default=0, help="e-mail builder invitations a seed")
    arguments.add_argument("--word", type=int, default=0, help="word processor invitations a seed")
    arguments.add_argument("--shapes", type=int, default=0,
                           help="invitations of the parts round a join link (the gate's shapes kind) a seed")
    arguments.add_argument("--shown", type=int, default=12, help="differences shrunk and shown at most")
    options = arguments.parse_args()

    print("The invitation filter against html5lib %s, seeds %s; the differences by design:"
          % (html5lib.__version__, ", ".join(map(str, options.seeds))))
    for name, reason in BY_DESIGN.items():
        print("  %s: %s" % (name, reason))
    print("The differences known and not yet followed (counted, never failing):")
    for name, reason in KNOWN_GAPS.items():
        print("  %s: %s" % (name, reason))
    generated, seed_of = [], [None] * len(ROWS)
    for seed in options.seeds:
        generator = Generator(seed)
        generated += [generator.soup() for _ in range(options.soup)]
        generated += [generator.office() for _ in range(options.office)]
        generated += [generator.builder() for _ in range(options.builder)]
        generated += [generator.word_like() for _ in range(options.word)]
        generated += [generator.invitation() for _ in range(options.shapes)]
        seed_of += [seed] * (options.soup + options.office + options.builder + options.word + options.shapes)
    invitations = list(ROWS) + ["".join(pieces) for pieces in generated]
    pieces = [pieces_of(html) for html in ROWS] + generated

    browser = Browser()
    wrong = check_readings(browser)
    if wrong:
        print("FAILED: the reading of a browser is wrong:\n  " + "\n  ".join(wrong))
        return 1
    wrong = check_comparisons(browser)
    if wrong:
        print("FAILED: the comparison misses or excuses a difference:\n  " + "\n  ".join(wrong))
        return 1
    filter_ = Filter(options.emulator, options.filter)
    failing, rows_failing, by_design, unreadable, gaps, on_gap_path = [], [], {}, 0, {}, 0
    for index, (html, (filtered, shows)) in enumerate(zip(invitations, filter_.run(invitations))):
        outcome = Outcome(html, filtered, shows, browser)
        unreadable += outcome.unreadable
        for name in outcome.by_design:
            by_design[name] = by_design.get(name, 0) + 1
        on_gap_path += outcome.remade
        if outcome.gap and index < len(ROWS) and kind_of(outcome.gap_difference) != "formatting differs":
            # A written case reads as a browser reads it: no known gap
            # excuses it, but in the formatting a block moved out of it
            # leaves to what follows (the filter's limit).
            outcome.faults.append("%s: %s" % (outcome.gap, outcome.gap_difference))
        elif outcome.gap:
            gaps.setdefault(outcome.gap, []).append((index, kind_of(outcome.gap_difference)))
        if outcome.faults:
            failing.append((index, kind_of(outcome.faults[0])))
            if index < len(ROWS):
                rows_failing.append(outcome)

    print("%d invitations (%d written cases, %d generated); differences by design in: %s"
          % (len(invitations), len(ROWS), len(generated),
             ", ".join("%s %d" % item for item in sorted(by_design.items())) or "none"))
    if unreadable:
        print("%d invitations html5lib could not read, not compared" % unreadable)
    for outcome in rows_failing:
        print("A written case differs:\n" + outcome.report())
    generated_failing = [(i, kind) for i, kind in failing if i >= len(ROWS)]
    chosen = []
    if generated_failing:
        # The first of each kind of difference, then the next of each, ...
        kinds = {}
        for i, kind in generated_failing:
            kinds.setdefault(kind, []).append(i)
        for depth in range(options.shown):
            chosen += [(found[depth], kind) for kind, found in kinds.items() if depth < len(found)]
        chosen = chosen[:options.shown]
    # A generated one of each known gap is made small with the differences,
    # in the same runs.
    known = [(next((i for i, _ in found if i >= len(ROWS)), found[0][0]), name) for name, found in gaps.items()]
    small = shrink([(pieces[i], kind) for i, kind in chosen + known], filter_, browser, rounds=30)
    small_known, small = small[len(chosen):], sorted(dict.fromkeys(small[:len(chosen)]),
                                                      key=lambda html: (len(html), html))
    results = filter_.run(small_known + small) if chosen or known else []
    print("%d invitations took the path of the known gaps" % on_gap_path)
    for (name, found), html, (filtered, shows) in zip(gaps.items(), small_known, results):
        by_kind = {}
        for _, kind in found:
            by_kind[kind] = by_kind.get(kind, 0) + 1
        print("Known gap %s: %d invitations differ, %d of them written cases (%s); one, made small:\n%s"
              % (name, len(found), sum(i < len(ROWS) for i, _ in found),
                 ", ".join("%s %d" % item for item in sorted(by_kind.items())),
                 Outcome(html, filtered, shows, browser).report()))
    if generated_failing:
        seeds = {}
        for i, _ in generated_failing:
            seeds[seed_of[i]] = seeds.get(seed_of[i], 0) + 1
        print("%d generated invitations differ (%s; seed %s); %d of them, made small:"
              % (len(generated_failing), ", ".join("%s %d" % (k, len(f)) for k, f in kinds.items()),
                 ", seed ".join("%d %d" % item for item in sorted(seeds.items())), len(chosen)))
        for html, (filtered, shows) in zip(small, results[len(small_known):]):
            print(Outcome(html, filtered, shows, browser).report())
    print("%d runs of the filter" % filter_.runs)
    if failing:
        print("FAILED: %d of %d invitations read otherwise than in a browser" % (len(failing), len(invitations)))
        return 1
    print("passed: every invitation reads as in a browser, but for the differences by design and the known gaps")
    return 0


if __name__ == "__main__":
    sys.exit(main())
