// The demo's readable view of what the stand-ins recorded: the stand-in
// host's state dump (JSON) and the stand-in meeting client's request log.
// Portable: nothing here needs windows.h.
#pragma once

#include <json/value.h>

#include <string>
#include <vector>

namespace demo_report {

// Start-up (all the add-in does in the host's start-up calls) and shut-down
// times of the add-in and of the empty add-in beside it, with their ratio.
std::string Timings(const Json::Value& dump, const std::string& addin, const std::string& emptyAddin);

// Calendar item `id` (the last item when 0): subject, time, recipients,
// location, stored values and body.
std::string Item(const Json::Value& dump, int id);

// The controls of `addin`'s ribbon `ribbonId` in the last inspector that has
// it: which are shown and which hidden, and the clicks it got.
std::string Ribbon(const Json::Value& dump, const std::string& addin, const std::string& ribbonId);

// The lines of a text, without their line ends (LF or CR LF).
std::vector<std::string> Lines(const std::string& text);

// The message boxes and windows the host saw, when its dump records them,
// with what the user did in them and where their pictures are; the dialogs
// from the `from`-th on.
std::string Messages(const Json::Value& dump, Json::ArrayIndex from = 0);

// Which requests of the log to show: everything, or the requests that a step
// of the flow caused. A step starts at its schedule request (create, update
// or delete) and runs up to the next of these; "add" also takes what came
// before the first create (the profile requests).
enum class Step { kAll, kAdd, kUpdate, kDelete };
bool ParseStep(const std::string& name, Step* step);

// The requests of `step` in the log's (escaped) lines, numbered, each with
// its kind, its decoded request text and the replies the client sent to it.
std::string Requests(const std::vector<std::string>& logLines, Step step);

// The meeting options that the first create request of the log carried:
// the waiting room, and whether its passcode is `typed` (only its length is
// shown).
std::string CreateSettings(const std::vector<std::string>& logLines, const std::string& typed);

}  // namespace demo_report
