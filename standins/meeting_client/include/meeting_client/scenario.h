// The scenario that the stand-in meeting client follows: how its host window
// answers each request kind and which replies it sends back to the bridge's
// reply window. Read from a text file, one directive a line ('#' starts a
// comment line):
//
//   answer <kind> <result>                  window-procedure result for requests of <kind> (default 0)
//   reply <kind> <reply kind> text <text>   a UTF-8 text with its NUL (text runs to the end of the line)
//   reply <kind> <reply kind> hex <bytes>   exactly these bytes, e.g. "hex 616263" (cbData 3)
//   reply <kind> <reply kind> empty         no payload at all (cbData 0, lpData null)
//   reply <kind> <reply kind> big <count>   <count> letters 'x' and a NUL
//   reply <kind> <reply kind> echo          the request's own payload
//   inline                                  replies are sent from inside the request's WM_COPYDATA
//   sender none                             replies name no sender window (wParam 0)
//   idle-exit <ms>                          the program ends after this long without a request
//   reply-to <process id>                   replies found by window class go to that process's
//                                           reply window only (the one mail client of a machine;
//                                           tests of one session each have their own)
//   reply-to <program>.exe                  the same for the process that runs the program of this
//                                           file name (a host started after the client)
//   delay <kind> <ms>                       replies to requests of <kind> go out <ms> after the
//                                           request, not as soon as it is handled
//   hold <kind> <file>                      replies to requests of <kind> go out only once <file>
//                                           exists (the path runs to the end of the line, UTF-8):
//                                           a test releases them when it is ready, however long
//                                           that takes; the client does not end while it holds some
//   clock                                   each request's log line is followed by the time it
//                                           arrived: "received at=<ms>", the performance counter
//                                           in milliseconds, a clock that every process shares;
//                                           after its handling "answered at=<ms>" follows
//   hang <kind> [<ms>]                      a request of <kind> blocks the window procedure for a
//                                           minute (or <ms>), once its replies are queued: the
//                                           client hangs, or is busy with it past the sender's
//                                           time limit and then goes on
//   die <kind>                              the process ends on receipt of a request of <kind>,
//                                           inside its send and without answering: the client dies
//
// <kind> is the request kind, or "<kind>:<code>" for the requests of that kind
// whose request text (the "uname" value, decoded) has <code> as its first
// ';'-separated field: "4:1" is a create request and "4:4" a meeting-text
// request, both sent as kind 4. Either may end in "@<n>" for the n-th such
// request only (counted from 1): "4:4@2" answers the second meeting-text
// request, so that a meeting can change between requests ("reply", "hold"
// and "hang"). "<kind>:<code>:<field>" is for the requests whose second
// field is <field> too: "4:4:900222" the text request of meeting 900222.
// Numbered rules win over the others, the more particular key over the less. A start through the client's URL
// counts as a request of the kind its "action" selects. Replies go out in file order. Nothing here needs
// windows.h.
#pragma once

#include <map>
#include <string>
#include <vector>

struct ScenarioReply {
  int replyKind = 0;
  bool hasPayload = true;  // false: cbData 0 and lpData null
  std::string bytes;       // exactly the bytes sent (cbData = size)
  bool echo = false;       // send the request's payload instead of `bytes`
};

struct Scenario {
  std::map<int, long> answers;                                // request kind -> window-procedure result
  std::map<std::string, std::vector<ScenarioReply>> replies;  // "kind" or "kind:code" -> replies
  bool inlineReplies = false;
  bool senderWindow = true;
  unsigned idleExitMs = 30000;
  unsigned long replyProcess = 0;  // 0: the first reply window of the class
  std::string replyProgram;        // else, when not empty: the reply window of this program's process
  std::map<std::string, unsigned> hangsMs;  // "kind", "kind:code"[...] -> how long it hangs
  bool logArrivalTimes = false;
  std::map<std::string, unsigned> delaysMs;  // "kind" or "kind:code" -> delay of its replies
  std::map<std::string, std::string> holds;  // "kind" or "kind:code" -> file that releases its replies
  std::map<std::string, bool> dies;          // "kind" or "kind:code" -> the client dies on receipt
};

// Parses a scenario text. Unknown or malformed lines are collected in
// `errors` (one message each) and skipped.
Scenario ParseScenario(const std::string& text, std::vector<std::string>* errors);

// The request kind that an "action" value of a launch URL stands for (0 when
// none).
int RequestKindForUrlAction(const std::string& action);

// The requests seen so far, per "<kind>" and per "<kind>:<code>".
struct RequestCounts {
  std::map<std::string, int> seen;
};

// The replies for a request of `kind` whose request text is `requestText`
// (already decoded), or null. With `counts` the request is counted and the
// numbered rules apply; without, only the others.
const std::vector<ScenarioReply>* RepliesFor(const Scenario& scenario, int kind,
                                             const std::string& requestText, RequestCounts* counts = nullptr);

// How long the replies to a request of `kind` whose request text is
// `requestText` wait before they go out (0: at once).
unsigned ReplyDelayFor(const Scenario& scenario, int kind, const std::string& requestText);

// The file whose existence releases the replies to such a request (empty:
// they are not held). With `counts` (the request counted by RepliesFor)
// the numbered rules apply too.
std::string HoldFileFor(const Scenario& scenario, int kind, const std::string& requestText,
                        const RequestCounts* counts = nullptr);

// How long such a request blocks the window procedure (0: not at all).
constexpr unsigned kDefaultHangMs = 60000;
unsigned HangFor(const Scenario& scenario, int kind, const std::string& requestText,
                 const RequestCounts* counts = nullptr);

// Whether the client dies on receipt of a request of `kind` whose request
// text is `requestText`.
bool DiesAt(const Scenario& scenario, int kind, const std::string& requestText);

// Percent-decoding of a request text as the client receives it.
std::string PercentDecode(const std::string& text);

// The request text of a command line (the value after " --uname=") or of a
// launch URL (its "uname" parameter), decoded; empty when there is none.
std::string RequestTextOf(const std::string& payload);
