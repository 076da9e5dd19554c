// The script that drives the stand-in host: one command a line, words
// separated by blanks, '#' at the start of a line for a comment. The last
// word of commands that take a text (set, appointment, stored) runs to the end of
// the line, so that a subject or a body may hold blanks. Nothing here needs
// windows.h.
//
// A script is parsed whole before it runs: an unknown command or a wrong
// number of words fails the parse with the line number, and nothing runs.
#pragma once

#include <string>
#include <vector>

enum class ScriptVerb {
  kDirectory,      // directory <file>                 address-book entries for the session
  kMailbox,        // mailbox <DN>                     the store is the Exchange mailbox of this DN
  kAppointment,    // appointment <subject>            a saved appointment in the calendar
  kStored,         // stored <name> <value>            a saved named value of the last item made
  kStart,          // start [no-explorer]              load the add-ins, open the explorer (or none: the
                   //                                  host started for an inspector or by a program)
  kHold,           // hold                             a program holds the host: it runs on without windows
  kSelect,         // select <n|mail>...               the explorer's selection: calendar items, mail messages
  kSelectTime,     // select-time <start> <end>        the calendar view's selected span (YYYY-MM-DD HH:MM)
  kLanguage,       // language <id>                    the user-interface language id
  kOpenNew,        // open new                         a new appointment in an inspector
  kOpenExisting,   // open <n>                         calendar item n in an inspector
  kOpenMail,       // open-mail                        a mail message in an inspector
  kSet,            // set <field> <value>              a field of the current item; set-escaped reads
                   //                                  \r, \n, \t and \\ in the value
  kAddRecipient,   // add-recipient <name> <address> [<address type> [<type>]]
  kAddAttachment,  // add-attachment <name>            an attachment of the current item
  kClick,          // click <control id> [explorer|inspector]
  kSave,           // save
  kSend,           // send
  kDelete,         // delete                           the current item (an open one, else the selection)
  kClose,          // close                            the current inspector
  kCloseExplorer,  // close-explorer
  kOpenExplorer,   // open-explorer                    another explorer (NewExplorer)
  kUnloadAddins,   // unload-addins                    the user unloads the connected add-ins
  kLoadAddins,     // load-addins                      and loads them again (new connect objects)
  kSwitchFolder,   // switch-folder calendar|deletedItems   the current explorer's folder
  kWait,           // wait <ms>                        pump messages for this long
  kWaitFor,        // wait-for <ms> <field> <text>     pump messages until the current item's field
                   //                                  (or a dialog shown, for Dialog) holds the
                   //                                  text, at most this long
  kDump,           // dump <file>                      write the state as JSON
  kAnswerDialogs,  // answer-dialogs <button>...       the buttons pressed on dialogs from now on, by
                   // preference
  kSettingsPress,  // settings-press <name>           in the next settings window, before it is answered:
                   //                                 the button of this name is pressed
  kSettingsToggle,  // settings-toggle <name>          the check box of this name is toggled
  kSettingsType,    // settings-type <text>            and the text typed into the field after the check
                    //                                 box toggled last
  kSettingsPaste,   // settings-paste <characters>     or this many characters pasted into that field
  kPictures,        // pictures <folder>               pictures of the dialogs shown from now on
  kWhileDialog,     // while-dialog <command>          the next dialog (#32770) stays up while the
                    //                                 host runs this one command, then is answered
};

struct ScriptCommand {
  ScriptVerb verb;
  std::vector<std::string> args;
  int line = 0;
  std::vector<ScriptCommand> inner;  // while-dialog: the command it runs
};

struct ScriptParseResult {
  std::vector<ScriptCommand> commands;
  std::string error;  // empty when the whole script parsed
};

ScriptParseResult ParseScript(const std::string& text);

// A count of milliseconds or an item number in a script: decimal digits
// only, at most `max`; false for anything else.
bool ParseScriptNumber(const std::string& text, unsigned long max, unsigned long* value);

// The command id of a dialog button a script names: "ok", "cancel", "abort",
// "retry", "ignore", "yes", "no" (IDOK to IDNO), or "none" (0: press nothing).
// False for any other name.
bool DialogButtonId(const std::string& name, int* id);
