#!/usr/bin/python3
"""The invitation filter's regression gate.

A fixed corpus of invitations of five kinds (office-style ones, an e-mail
builder's, a word processor's with 25 to 60 formatting elements left open,
the parts round a join link as meeting clients and office tools write them,
and the written ones: the check's cases and realistic invitations), and the
generated ones again at other seeds (builder2, word2, shapes2), goes
through the filter, and each is read as the check reads it
(filter_differential.py: html5lib's words, lines, links and each word's
formatting, with the differences by design applied). The invitations read
otherwise, the known gaps among them, are recorded by kind in
filter_gate_counts.txt with the digest of the corpus they were counted on.

The gate fails when an invitation that read as html5lib reads it no longer
does, so that no mend makes a right invitation wrong and a kind's count
never rises; it names each such invitation and shows it made small. Where
invitations now read right, it says so, and the record is lowered by hand:
--record writes it anew, never with an invitation more than recorded, but
for a kind whose corpus changed (its generator or size), which has to be
recorded afresh and looked at.

Run by CTest one kind at a time (--kinds), each kind one Wine run of
invitation_filter_batch; --emulator may be env(1) for a native build.
"""

import argparse
import hashlib
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import filter_differential as check  # noqa: E402

COUNTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "filter_gate_counts.txt")

# Realistic invitations as the meeting client and mail programs write them,
# whole, beside the check's written cases.
REALISTIC = [
    "<p style=\"font-family: 'Segoe UI'; color:#333333; font-size:11pt\">Join the <b>online</b> meeting<br>"
    "<a href=\"https://meet.example.com/j/123?pwd=a&amp;b=1\">https://meet.example.com/j/123</a></p>"
    "<table border=\"0\" cellpadding=\"2\"><tr><td colspan=\"2\">Dial-in: <a href=\"tel:+15550100\">+1 555 "
    "0100</a></td></tr></table><p>Mail <a href=\"mailto:help@example.com\">help</a> &copy; 2026 &#169;</p>",
    "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\"><head><style><!--\r\np.MsoNormal, li.MsoNormal, "
    "div.MsoNormal\r\n\t{margin:0cm;\r\n\tfont-size:11.0pt;}\r\n--></style></head><body lang=EN-US>"
    "<div class=WordSection1><p class=MsoNormal><span style='font-size:13.5pt;color:#1F3864'>Join the online "
    "meeting</span><o:p></o:p></p>\r\n<p class=MsoNormal><a href=\"https://meet.example.com/j/123456789\">"
    "https://meet.example.com/j/123456789</a><o:p></o:p></p>\r\n<p class=MsoNormal>&nbsp;<o:p></o:p></p>\r\n"
    "<table class=MsoTableGrid border=0 cellspacing=0 cellpadding=0 style='border-collapse:collapse'>\r\n"
    "<tr><td width=180 valign=top style='padding:0cm 5.4pt 0cm 5.4pt'><p class=MsoNormal><b>Join by "
    "phone</b><o:p></o:p></p></td><td width=300 valign=top><p class=MsoNormal><a href=\"tel:+15550100,,123456789#\">"
    "+1 555 0100</a><o:p></o:p></p></td></tr>\r\n</table>\r\n<p class=MsoNormal>Meeting number: 123 456 789"
    "<o:p></o:p></p><p class=MsoNormal>Passcode: 9876<o:p></o:p></p></div></body></html>",
]

# Each kind: its generator's seed, how many, and how it draws one (None:
# the written ones).
KINDS = {
    "office": (60101, 2500, lambda generator: generator.office()),
    "builder": (60102, 1500, lambda generator: generator.builder()),
    "word": (60103, 250, lambda generator: generator.word_like()),
    "shapes": (60104, 2000, lambda generator: generator.invitation()),
    # Three kinds again at other seeds, where invitations once read wrong.
    "builder2": (105002, 3000, lambda generator: generator.builder()),
    "word2": (105401, 120, lambda generator: generator.word_like()),
    "shapes2": (105102, 4000, lambda generator: generator.invitation()),
    "written": None,
}


def corpus(kind):
    """The invitations of `kind`, each as its pieces."""
    if KINDS[kind] is None:
        return [check.pieces_of(html) for html in check.ROWS + REALISTIC]
    seed, count, draw = KINDS[kind]
    generator = check.Generator(seed)
    return [draw(generator) for _ in range(count)]


def digest(invitations):
    return hashlib.sha256("\0".join(invitations).encode("utf-8")).hexdigest()[:16]


# What of an invitation may read otherwise (check.Outcome.aspects): each is
# counted apart, so that an invitation whose formatting was wrong and whose
# words a mend makes wrong too fails the gate.
ASPECTS = ("words", "links", "formatting", "active")

# The sorting itself, on filtered texts made to differ as a filter could:
# the invitation, a filter's text, and what must read otherwise. A sorting
# that missed one would let every mend that breaks it pass.
SORTED = [
    ("<p>Join</p><p>Passcode 1234</p>", "<p>Join</p><p>Passcode 1234</p>", set()),
    ("<p>Join now</p>", "<p>Join</p><p>now</p>", {"words"}),
    ("<p>Join</p><p>Passcode 1234</p>", "<p>JoinPasscode 1234</p>", {"words"}),
    ("<p>Join</p>", "", {"words", "links", "formatting"}),
    ('<a href="tel:1">Join</a> now', "Join now", {"links"}),
    ("Join <table><td>Dial</table>", '<a href="tel:1">Join </a><table><td>Dial</table>', {"links"}),
    ("<b>Join</b> now", "<b>Join now</b>", {"formatting"}),
    ('<font color="red">Join</font>', "Join", {"formatting"}),
    ('<a href="tel:1">Join</a>', '<a href="tel:1" onclick="x()">Join</a>', {"active"}),
]


def check_sorting(browser):
    wrong = []
    for html, filtered, expected in SORTED:
        found = check.Outcome(html, filtered, True, browser).aspects()
        if found != expected:
            wrong.append("%r filtered as %r reads otherwise in %s, not %s"
                         % (html, filtered, sorted(found) or "nothing", sorted(expected) or "nothing"))
    return wrong


def read_record(path):
    """By kind: the corpus's digest and, by aspect, the invitations that read
    otherwise there."""
    record = {}
    if not os.path.exists(path):
        return record
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            head, _, ids = line.partition(":")
            kind, corpus_digest, aspect, count = head.split()
            listed = sorted(int(i) for i in ids.split())
            if len(listed) != int(count):
                sys.exit("%s: %s %s lists %d invitations, not %s" % (path, kind, aspect, len(listed), count))
            record.setdefault(kind, (corpus_digest, {}))[1][aspect] = set(listed)
    return record


def write_record(path, record):
    with open(path, "w", encoding="utf-8") as f:
        f.write("# The invitations of the filter's gate (filter_gate.py) that it reads otherwise than\n"
                "# html5lib reads them: by kind, the digest of its corpus, and by what reads otherwise\n"
                "# (words, links, formatting, active content), how many and which. Lowered by hand\n"
                "# (filter_gate.py --record) when a mend lowers them; never raised.\n")
        for kind in KINDS:
            if kind in record:
                corpus_digest, by_aspect = record[kind]
                for aspect in ASPECTS:
                    ids = sorted(by_aspect.get(aspect, ()))
                    f.write("%s %s %s %d:%s\n" % (kind, corpus_digest, aspect, len(ids),
                                                  "".join(" %d" % i for i in ids)))


def read_kind(kind, filter_, browser):
    """The corpus of `kind`, its digest, and by aspect the invitations that
    read otherwise there, each with its outcome."""
    pieces = corpus(kind)
    invitations = ["".join(p) for p in pieces]
    by_aspect, outcomes = {aspect: set() for aspect in ASPECTS}, {}
    for index, (html, (filtered, shows)) in enumerate(zip(invitations, filter_.run(invitations))):
        outcome = check.Outcome(html, filtered, shows, browser)
        for aspect in outcome.aspects():
            by_aspect[aspect].add(index)
            outcomes[index] = outcome
    return pieces, digest(invitations), by_aspect, outcomes


def main():
    arguments = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    arguments.add_argument("--emulator", required=True, help="runs a Windows program (cmake/wine-run.sh)")
    arguments.add_argument("--filter", required=True, help="invitation_filter_batch.exe")
    arguments.add_argument("--kinds", type=lambda text: text.split(","), default=list(KINDS),
                           help="the kinds to read, separated by commas: %s" % ", ".join(KINDS))
    arguments.add_argument("--record", action="store_true",
                           help="write the counts anew (lowering them; a changed corpus afresh)")
    arguments.add_argument("--counts", default=COUNTS, help="the record (filter_gate_counts.txt)")
    arguments.add_argument("--shown", type=int, default=8, help="invitations newly read otherwise shown at most")
    options = arguments.parse_args()
    unknown = [kind for kind in options.kinds if kind not in KINDS]
    if unknown:
        sys.exit("no kind %s; the kinds: %s" % (", ".join(unknown), ", ".join(KINDS)))

    record = read_record(options.counts)
    browser, filter_ = check.Browser(), check.Filter(options.emulator, options.filter)
    wrong = check_sorting(browser)
    if wrong:
        print("FAILED: what reads otherwise is sorted wrongly:\n  " + "\n  ".join(wrong))
        return 1
    failed = False
    for kind in options.kinds:
        pieces, corpus_digest, by_aspect, outcomes = read_kind(kind, filter_, browser)
        recorded_digest, recorded = record.get(kind, (None, {}))
        print("%s: %d invitations, %d read otherwise: %s (recorded %s)"
              % (kind, len(pieces), len(outcomes), ", ".join("%s %d" % (a, len(by_aspect[a])) for a in ASPECTS),
                 ", ".join("%s %d" % (a, len(recorded.get(a, ()))) for a in ASPECTS)))
        if recorded_digest != corpus_digest:
            if options.record:
                print("  its corpus is new (%s): recorded afresh" % corpus_digest)
                record[kind] = (corpus_digest, by_aspect)
            else:
                print("FAILED: %s's corpus is not the one recorded (%s, recorded %s): its generator or size "
                      "changed; record it afresh with --record and look at what it finds"
                      % (kind, corpus_digest, recorded_digest))
                failed = True
            continue
        newly = {a: sorted(by_aspect[a] - recorded.get(a, set())) for a in ASPECTS}
        now_right = {a: sorted(recorded.get(a, set()) - by_aspect[a]) for a in ASPECTS}
        if any(newly.values()):
            failed = True
            shown = sorted(set(i for ids in newly.values() for i in ids))[:options.shown]
            print("FAILED: %s invitations read otherwise that read right: %s; %d of them, made small:"
                  % (kind, "; ".join("%s %s" % (a, " ".join(map(str, ids))) for a, ids in newly.items() if ids),
                     len(shown)))
            small = check.shrink([(pieces[i], outcomes[i].kinds()[0]) for i in shown], filter_, browser,
                                 rounds=30)
            for index, html, (filtered, shows) in zip(shown, small, filter_.run(small)):
                print("  %s %d, whole:\n%s\n  made small:\n%s" % (kind, index, outcomes[index].report(),
                                                                   check.Outcome(html, filtered, shows,
                                                                                 browser).report()))
        elif any(now_right.values()):
            print("  now read as html5lib reads them: %s: lower the record by hand (--record)"
                  % "; ".join("%s %s" % (a, " ".join(map(str, ids))) for a, ids in now_right.items() if ids))
            if options.record:
                record[kind] = (corpus_digest, by_aspect)
    if options.record:
        write_record(options.counts, record)
        print("recorded in %s" % options.counts)
    if failed:
        return 1
    print("passed: nothing of the gate's invitations reads otherwise that read right")
    return 0


if __name__ == "__main__":
    sys.exit(main())
