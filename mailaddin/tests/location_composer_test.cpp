// The location around the join link: the rooms it names, and the text
// rewritten for a new link or for none (after a delete).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "mailaddin/commit/location_composer.h"

namespace {

using mailaddin::ComposeLocation;
using mailaddin::ContainsAllRooms;
using mailaddin::ParseRoomNames;

// The two links have the same length and differ only in their last three digits, so a link left in
// place or replaced in part shows up in the compared text.
const wchar_t kOld[] = L"https://meet.example.com/j/111";
const wchar_t kNew[] = L"https://meet.example.com/j/222";

// One row of the table: the arguments of ComposeLocation in their order, framed by a name for the
// messages and the text it must return.
struct LocationCase {
  const char* what;
  std::wstring location;
  std::wstring oldLink;
  std::wstring newLink;
  // The order matters: rooms found in the location are written before the new link in this order,
  // not in the order in which they stood.
  std::vector<std::wstring> rooms;
  std::wstring expected;
};

// The composer runs in the host's UI thread, where a loop would hang the
// host. Here it runs on a thread of its own: one that has not returned long
// after it should ends the program with the case's name, since the thread
// cannot be stopped.
std::wstring ComposeOrEnd(const LocationCase& c) {
  // The promise moves into the thread, which alone fulfils it; the future stays here, so that the
  // wait can have a time limit, which std::thread::join lacks.
  std::promise<std::wstring> promise;
  std::future<std::wstring> composed = promise.get_future();
  // `c` is captured by reference, which holds because this function either joins the thread or
  // ends the process before `c` can go away.
  std::thread composer(
      [&c](std::promise<std::wstring> result) {
        // An exception from ComposeLocation would leave the thread's function and end the program
        // through std::terminate, without the case's name.
        result.set_value(ComposeLocation(c.location, c.oldLink, c.newLink, c.rooms));
      },
      std::move(promise));
  // The wait ends as soon as the value is set, so the 30 seconds cost time only in a case that
  // hangs.
  if (composed.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    std::fprintf(stderr, "ComposeLocation did not return for the case \"%s\"\n", c.what);
    // std::_Exit need not flush open streams, so the message is pushed out first.
    std::fflush(stderr);
    // Returning here would destroy a joinable std::thread, which calls std::terminate, and
    // std::exit would destroy static objects while the composer still runs. std::_Exit does
    // neither.
    std::_Exit(1);
  }
  // The value is set by now, so this waits only for the thread to wind down; without it the
  // destructor of `composer` would call std::terminate.
  composer.join();
  // get() moves the text out of the shared state and may be called only once.
  return composed.get();
}

class ComposeLocationTest : public ::testing::TestWithParam<LocationCase> {};

TEST_P(ComposeLocationTest, GivesTheLocationForTheNewLink) {
  const LocationCase& c = GetParam();
  EXPECT_EQ(ComposeOrEnd(c), c.expected) << c.what;
}

// Wide strings rather than the arrays above, so that the rows can join them to literals with +,
// which two character arrays do not allow.
const std::wstring Old = kOld;
const std::wstring New = kNew;

// Read together, the rows give the steps for a new link: every copy of the old link goes, each
// listed room that stands as a whole entry is taken out, and what is left is followed by those
// rooms in list order and the link, joined by "; ". So "Floor 2; Room A; <old>; ask at desk" with
// the room "Room A" becomes "Floor 2; ask at desk; Room A; <new>". The index names the tests
// because gtest allows no blanks or punctuation there; a row put in the middle renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(
    Table, ComposeLocationTest,
    ::testing::Values(
        LocationCase{"first link into an empty location", L"", L"", New, {}, New},
        LocationCase{"first link after the user's text", L"  Lobby  ", L"", New, {}, L"Lobby; " + New},
        LocationCase{"no link and no old link keeps the text", L" Lobby ", L"", L"", {}, L"Lobby"},
        LocationCase{
            "a room before the old link", L"Room A; " + Old, Old, New, {L"Room A"}, L"Room A; " + New},
        LocationCase{"rooms follow the list's order",
                     L"Room B; Room A; " + Old,
                     Old,
                     New,
                     {L"Room A", L"Room B"},
                     L"Room A; Room B; " + New},
        LocationCase{"a room not in the location is not added",
                     L"Room A; " + Old,
                     Old,
                     New,
                     {L"Room A", L"Room C"},
                     L"Room A; " + New},
        LocationCase{"delete leaves the text before the link", L"Room A; " + Old, Old, L"", {}, L"Room A"},
        // Rooms are taken out only to stand before a new link.
        LocationCase{
            "no new link keeps the room", L"Oak; https://j/1", L"https://j/1", L"", {L"Oak"}, L"Oak"},
        LocationCase{"no new link keeps the rooms where they stand",
                     L"Room B; Lobby; Room A; " + Old + L"; ask at desk",
                     Old,
                     L"",
                     {L"Room A", L"Room B"},
                     L"Room B; Lobby; Room A; ask at desk"},
        LocationCase{"a new link of blanks is no link", L"Oak; Lobby", L"", L"  ", {L"Oak"}, L"Oak; Lobby"},
        // The user's text after the link stays.
        LocationCase{"text after the old link stays",
                     L"Building 5; " + Old + L"; bring your badge",
                     Old,
                     New,
                     {},
                     L"Building 5; bring your badge; " + New},
        LocationCase{"delete keeps the text after the link",
                     L"Building 5; " + Old + L"; bring your badge",
                     Old,
                     L"",
                     {},
                     L"Building 5; bring your badge"},
        LocationCase{"a room between the user's texts",
                     L"Floor 2; Room A; " + Old + L"; ask at desk",
                     Old,
                     New,
                     {L"Room A"},
                     L"Floor 2; ask at desk; Room A; " + New},
        LocationCase{"the link alone goes on delete", L"  " + Old + L"  ", Old, L"", {}, L""},
        LocationCase{
            "every copy of the old link goes", Old + L" Lobby " + Old, Old, New, {}, L"Lobby; " + New},
        LocationCase{"the new link is trimmed", L"Lobby", L"", L"  " + New + L" ", {}, L"Lobby; " + New},
        LocationCase{"an old link that is not there changes nothing of the text",
                     L"Lobby",
                     Old,
                     New,
                     {},
                     L"Lobby; " + New},
        LocationCase{"an empty room name is no room", L"Lobby", L"", New, {L""}, L"Lobby; " + New},
        // A room is an entry between the separators: the user's words stay
        // as typed, also where they hold a room's name.
        LocationCase{"a room's name among the user's words stays there",
                     L"Room A (east wing, 3rd floor); Room B",
                     L"",
                     New,
                     {L"Room A", L"Room B"},
                     L"Room A (east wing, 3rd floor); Room B; " + New},
        LocationCase{"a room's name among the user's words stays there on update",
                     L"Room A (east wing, 3rd floor); Room B; " + Old,
                     Old,
                     New,
                     {L"Room A", L"Room B"},
                     L"Room A (east wing, 3rd floor); Room B; " + New},
        LocationCase{"a room's name at the start of a word",
                     L"Oakland office",
                     L"",
                     New,
                     {L"Oak"},
                     L"Oakland office; " + New},
        LocationCase{"a room's name as the first word",
                     L"Oak Street office",
                     L"",
                     New,
                     {L"Oak"},
                     L"Oak Street office; " + New},
        LocationCase{"the room's entry goes, the user's words beside it stay",
                     L"Oak; Oakland office; " + Old,
                     Old,
                     New,
                     {L"Oak"},
                     L"Oakland office; Oak; " + New},
        LocationCase{"an entry between others goes with one separator",
                     L"Oak Street office;  Oak ;3rd floor",
                     L"",
                     New,
                     {L"Oak"},
                     L"Oak Street office;3rd floor; Oak; " + New},
        LocationCase{"an entry differing in case is the user's",
                     L"oak; Lobby",
                     L"",
                     New,
                     {L"Oak"},
                     L"oak; Lobby; " + New},
        LocationCase{"an update of the composed location changes only the link",
                     L"(east wing, 3rd floor); Room A; Room B; " + Old,
                     Old,
                     New,
                     {L"Room A", L"Room B"},
                     L"(east wing, 3rd floor); Room A; Room B; " + New},
        LocationCase{"the user's text between two rooms stays on delete",
                     L"Room A (east wing, 3rd floor); Room B; " + Old,
                     Old,
                     L"",
                     {},
                     L"Room A (east wing, 3rd floor); Room B"},
        LocationCase{"a room whose name holds another's leaves nothing of itself",
                     L"Room A; Lab 2; Room A1; " + Old,
                     Old,
                     New,
                     {L"Room A", L"Room A1"},
                     L"Lab 2; Room A; Room A1; " + New},
        // Names and stored links of blanks alone name nothing; blanks
        // around a name are not part of it.
        LocationCase{"a room name of one blank is no room",
                     L"Lobby; Room A; " + Old,
                     Old,
                     New,
                     {L" ", L"Room A"},
                     L"Lobby; Room A; " + New},
        LocationCase{"a room name of blanks and tabs is no room",
                     L"Lobby \t 2",
                     L"",
                     New,
                     {L" \t "},
                     L"Lobby \t 2; " + New},
        LocationCase{"an old link of one blank is no link",
                     L"Room A; Lobby 2",
                     L" ",
                     New,
                     {},
                     L"Room A; Lobby 2; " + New},
        LocationCase{
            "an old link of one blank on delete", L"Room A; Lobby 2", L" ", L"", {}, L"Room A; Lobby 2"},
        LocationCase{"a room name is taken without its blanks",
                     L"Room A; Lobby; " + Old,
                     Old,
                     New,
                     {L"  Room A "},
                     L"Lobby; Room A; " + New},
        LocationCase{"an old link is taken without its blanks",
                     L"Lobby; " + Old,
                     L" " + Old + L" ",
                     New,
                     {},
                     L"Lobby; " + New}),
    [](const ::testing::TestParamInfo<LocationCase>& info) { return "case" + std::to_string(info.index); });

TEST(ParseRoomNamesTest, TakesTheDisplayNamesOfAnArrayInOrder) {
  // The second entry has no displayName and the third has a number there; both are skipped, and
  // the others keep the array's order instead of being sorted: "Room B", then "Room A".
  EXPECT_EQ(ParseRoomNames(L"[\n   {\n      \"displayName\" : \"Room B\"\n   },\n   {\"x\":1},\n"
                           L"   {\"displayName\":7},\n   {\"displayName\":\"Room A\"}\n]\n"),
            (std::vector<std::wstring>{L"Room B", L"Room A"}));
  // Letters beyond ASCII must arrive as the same wide characters, since a changed letter would
  // keep the name from matching its entry in a location.
  EXPECT_EQ(ParseRoomNames(L"[{\"displayName\":\"Sala \u00e9t\u00e9\"}]"),
            (std::vector<std::wstring>{L"Sala \u00e9t\u00e9"}));
}

TEST(ParseRoomNamesTest, AnythingButAnArrayNamesNoRoom) {
  // Empty text, an unfinished array, an object that would do as an entry, null and a bare string
  // all give an empty list, so a caller cannot tell bad text from an array without rooms.
  for (const wchar_t* text : {L"", L"[", L"{\"displayName\":\"Room A\"}", L"null", L"\"Room A\""}) {
    EXPECT_TRUE(ParseRoomNames(text).empty()) << text;
  }
}

TEST(ContainsAllRoomsTest, AsksEveryNameUpToTheFirstEmptyOne) {
  // The names need not come in the order in which the location has them.
  EXPECT_TRUE(ContainsAllRooms(L"Room A; Room B; x", {L"Room B", L"Room A"}));
  EXPECT_FALSE(ContainsAllRooms(L"Room A; x", {L"Room A", L"Room B"}));
  // "Room B" is not in the location, yet the answer is true: the empty name ends the search before
  // it is reached.
  EXPECT_TRUE(ContainsAllRooms(L"Room A; x", {L"Room A", L"", L"Room B"}));
  // Case counts here, as it does for the entries in ComposeLocation.
  EXPECT_FALSE(ContainsAllRooms(L"room a", {L"Room A"}));
  // With no names there is nothing to miss, so even an empty location passes.
  EXPECT_TRUE(ContainsAllRooms(L"", {}));
}

}  // namespace
