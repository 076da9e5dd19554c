// The date field and its drop-down under Wine. The locale is the calling
// thread's (which starts as the user's default): each test sets the thread's
// locale to en-US (Sunday first, "dddd, MMMM d, yyyy") or de-DE (Monday
// first, "dddd, d. MMMM yyyy") with SetThreadLocale and puts it back after.
#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "acc_test_support.h"
#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/controls/calendar_ui.h"
#include "duilib/controls/calendar_window.h"
#include "picture_output.h"
#include "shown_window_support.h"

namespace DuiLib {
namespace {

using shown::Pump;
using shown::ShownWindow;

const LCID kEnglishUS = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);
const LCID kGerman = MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT);
// The long date format of this locale has literal words between its parts, "31 de enero de 2024",
// so it exercises quoted text in a format the system supplies.
const LCID kSpanish = MAKELCID(MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH_MODERN), SORT_DEFAULT);

// Sets the thread's locale for one scope. The old locale is read in the initializer list, before
// the body replaces it, so leaving the scope, also through a failed ASSERT, puts the right one
// back.
class ThreadLocale {
 public:
  explicit ThreadLocale(LCID locale) : saved_(::GetThreadLocale()) { ::SetThreadLocale(locale); }
  ~ThreadLocale() { ::SetThreadLocale(saved_); }

 private:
  LCID saved_;
};

// Copies into a std::wstring, so that EXPECT_EQ compares characters, not pointers, and gtest can
// print both sides.
std::wstring Text(const CDuiString& text) {
  return text.GetData();
}

// Writes the date without leading zeros, 5 March 2024 as "2024-3-5", so expected strings have to
// be spelled that way. The numbers start at 0, which makes a part that GetYMD leaves alone show up
// as 0.
std::wstring Ymd(const CNlsTime& date) {
  int y = 0;
  int m = 0;
  int d = 0;
  date.GetYMD(y, m, d);
  return std::to_wstring(y) + L"-" + std::to_wstring(m) + L"-" + std::to_wstring(d);
}

// Dates -----------------------------------------------------------------------------------

TEST(CalendarDates, DaysRollOverAndYearsBefore1970AreDates) {
  // The first three fields are the raw input, the other two the date it settles to. Day 0 is the
  // day before the 1st, so 2024/3/0 becomes 29 February, and month 0 is the December before, so
  // 2024/0/15 becomes 2023-12-15. The last four rows pin the limits: 1900-1-1 and 2200-12-31 are
  // dates, the days just beyond them are not.
  struct Case {
    int year, month, day;
    const wchar_t* expected;  // empty: invalid
    int weekday;              // 0 is Sunday
  } cases[] = {
      {2024, 1, 32, L"2024-2-1", 4},
      {2024, 13, 1, L"2025-1-1", 3},
      {2024, 3, 0, L"2024-2-29", 4},
      {2023, 2, 29, L"2023-3-1", 3},
      {2024, 0, 15, L"2023-12-15", 5},
      {1969, 7, 20, L"1969-7-20", 0},
      {1950, 2, 29, L"1950-3-1", 3},
      {1900, 1, 1, L"1900-1-1", 1},
      {2200, 12, 31, L"2200-12-31", 3},
      {1899, 12, 31, L"", 0},
      {2201, 1, 1, L"", 0},
  };
  for (const Case& c : cases) {
    CNlsTime date(c.year, c.month, c.day, false);
    // Slashes mark the raw input in failure messages, as opposed to the dashes of the settled
    // date.
    const std::wstring label =
        std::to_wstring(c.year) + L"/" + std::to_wstring(c.month) + L"/" + std::to_wstring(c.day);
    // An invalid date is tested for that alone. The continue keeps its placeholder weekday of 0
    // from being compared.
    if (*c.expected == 0) {
      EXPECT_FALSE(date.IsValid()) << label;
      continue;
    }
    ASSERT_TRUE(date.IsValid()) << label;
    EXPECT_EQ(Ymd(date), c.expected) << label;
    // The broken-down time must agree with the settled date, not with the raw input: 2024/1/32 is
    // checked as Thursday 1 February, weekday 4.
    EXPECT_EQ(date.value().tm_wday, c.weekday) << label;
  }
}

TEST(CalendarDates, RangesCompareByDayAlone) {
  const CNlsTime start(1965, 3, 10, false);
  const CNlsTime end(2024, 2, 20, false);
  // A year of -1 makes a date that is not valid, a way to say "no date".
  const CNlsTime none(-1, 0, 0, true);
  EXPECT_FALSE(none.IsValid());
  struct Case {
    CNlsTime date;
    bool inRange;
  } cases[] = {
      {CNlsTime(1965, 3, 9, false), false},
      {CNlsTime(1965, 3, 10, false), true},
      {CNlsTime(2024, 2, 20, false), true},
      {CNlsTime(2024, 2, 21, false), false},
  };
  // Both ends belong to the range: 10 March 1965 and 20 February 2024 are in, the day before the
  // one and the day after the other are out.
  for (const Case& c : cases) EXPECT_EQ(c.date.IsInRange(start, end), c.inRange) << Ymd(c.date);
  // Months and years are passed as in struct tm, years since 1900 and months from 0, so 65 and 2
  // mean March 1965. One day inside the range is enough for the whole month or year to count.
  EXPECT_TRUE(CNlsTime::MonthInRange(start, end, 1965 - 1900, 2));   // March 1965: from the 10th
  EXPECT_FALSE(CNlsTime::MonthInRange(start, end, 1965 - 1900, 1));  // February 1965
  EXPECT_TRUE(CNlsTime::YearInRange(start, end, 2024 - 1900));
  EXPECT_FALSE(CNlsTime::YearInRange(start, end, 2025 - 1900));
  // Compare does not return a sign: 2 means the left date is the earlier one, 1 that it is the
  // later one. Code that tests for a value below zero would never see an earlier date.
  EXPECT_EQ(CNlsTime(2024, 1, 5, false).Compare(CNlsTime(2024, 1, 6, false)), 2);
  EXPECT_EQ(CNlsTime(2024, 1, 6, false).Compare(CNlsTime(2024, 1, 5, false)), 1);
}

TEST(CalendarDates, FormatsSplitIntoTokensAndFollowTheLocale) {
  // Quoted text stays literal, letters and all; two apostrophes are one.
  const struct {
    const wchar_t* format;
    // Neighbouring literal text joins into one token, whether quoted or not: in "d 'o''clock' MMM"
    // the blank, the quoted word and the next blank become " o'clock ". A quoted letter stays
    // apart from a date part beside it, so "d'd'MMMM" gives three tokens.
    std::vector<std::wstring> tokens;
  } splits[] = {
      {L"d 'de' MMMM", {L"d", L" de ", L"MMMM"}},
      {L"dddd, d' de 'MMMM' de 'yyyy", {L"dddd", L", ", L"d", L" de ", L"MMMM", L" de ", L"yyyy"}},
      {L"yyyy'\u5e74'M'\u6708'd'\u65e5'", {L"yyyy", L"\u5e74", L"M", L"\u6708", L"d", L"\u65e5"}},
      {L"d 'o''clock' MMM ''yy", {L"d", L" o'clock ", L"MMM", L" '", L"yy"}},
      {L"d 'unclosed MMMM", {L"d", L" unclosed MMMM"}},
      {L"ddddd.M", {L".", L"M"}},  // a day run of five is dropped
      {L"d'd'MMMM", {L"d", L"d", L"MMMM"}},
      {L"'M'", {L"M"}},
  };
  for (const auto& split : splits) {
    std::vector<std::wstring> texts;
    // The token texts alone cannot tell a quoted "d" from the day. The formatted dates further
    // down do, where "d'd'MMMM" has to give "31dJanuary".
    for (const DateToken& token : SplitFormat(split.format)) texts.push_back(Text(token.text));
    EXPECT_EQ(texts, split.tokens) << Text(split.format);
  }

  const CNlsTime date(2024, 1, 31, false);
  struct Case {
    LCID locale;
    // Null asks for the long date format of the locale through GetLocalText, other values go to
    // GetLocalTextByFormat.
    const wchar_t* format;
    const wchar_t* expected;
  } cases[] = {
      {kEnglishUS, nullptr, L"Wednesday, January 31, 2024"},
      {kGerman, nullptr, L"Mittwoch, 31. Januar 2024"},
      {kSpanish, nullptr, L"mi\u00e9rcoles, 31 de enero de 2024"},
      {kEnglishUS, L"yy/MM/dd ddd MMM", L"24/01/31 Wed Jan"},
      {kEnglishUS, L"yyyy M d", L"2024 1 31"},
      {kEnglishUS, L"d'd'MMMM", L"31dJanuary"},
      {kEnglishUS, L"yyyy'y'MM'M'dd'd'", L"2024y01M31d"},
      {kEnglishUS, L"'dddd'", L"dddd"},
  };
  for (const Case& c : cases) {
    // Must stand before the text is made, since the names and the long format come from the
    // thread's locale. It ends with the loop body, so the next case starts from the original
    // locale.
    ThreadLocale locale(c.locale);
    const CDuiString text = c.format == nullptr ? date.GetLocalText() : date.GetLocalTextByFormat(c.format);
    EXPECT_EQ(Text(text), c.expected);
  }
}

// The field --------------------------------------------------------------------------------

class RecordingObserver : public CCalendarUIObserver {
 public:
  // The counts run on for the whole test, also across several calls of Build, because the fixture
  // keeps one observer. gtest makes a new fixture for each test, so they start at 0 there.
  void OnCalendarBeforeDropDown(CCalendarUI*) override { ++dropDowns; }
  void OnCalendarAfterCloseUp(CCalendarUI*) override { ++closeUps; }
  int dropDowns = 0;
  int closeUps = 0;
};

// Large enough to leave free space beside and below the field, which starts at 10,10 and is 300
// wide and 32 high. The point 5 short of both edges, 415,115, therefore lies outside the field and
// can serve as a click elsewhere.
constexpr int kWidth = 420;
constexpr int kHeight = 120;

// Build makes the window and the field, the helpers read or click them, and TearDown undoes it.
// Build sets the locale for the rest of the test, not for a scope, because the field and its
// drop-down go on making texts after Build has returned.
class CalendarFieldTest : public ::testing::Test {
 protected:
  // A shown window with one date field showing `date`.
  CCalendarUI* Build(LCID locale, int year, int month, int day, const wchar_t* attributes = L"") {
    ::SetThreadLocale(locale);
    // The attributes are pasted into the Calendar element as they stand, so they have to be
    // complete name="value" pairs. Apostrophes inside a value do no harm, as the values are in
    // double quotes, which lets a date format with quoted text through.
    const std::wstring xml = std::wstring(L"<Window><Font name=\"Tahoma\" size=\"13\" default=\"true\"/>") +
                             L"<VerticalLayout bkcolor=\"#FFFFFFFF\" inset=\"10,10,10,10\">" +
                             L"<Calendar name=\"cal\" height=\"32\" width=\"300\" bordersize=\"1\" "
                             L"bordercolor=\"#FF808080\" " +
                             attributes + L"/><Control/></VerticalLayout></Window>";
    // A test may call Build several times. The old field belongs to the old window, so its
    // drop-down is closed while both still exist.
    if (calendar_ != nullptr) calendar_->CloseUp();
    // Without this the new window would be created before the assignment destroyed the old one,
    // and two would be up at the same time.
    window_.reset();
    window_ = std::make_unique<ShownWindow>(kWidth, kHeight);
    window_->Build(xml.c_str());
    calendar_ = static_cast<CCalendarUI*>(window_->manager.FindControl(L"cal"));
    // Null is passed on so that the test can stop with ASSERT_NE. The other helpers use calendar_
    // without checking it.
    if (calendar_ == nullptr) return nullptr;
    calendar_->SetObserver(&observer_);
    // Year 0 leaves the field with the date it has of its own, for tests that look at the range
    // attributes first.
    if (year != 0) calendar_->SetDate(year, month, day);
    window_->Repaint();
    return calendar_;
  }
  void TearDown() override {
    // Has to happen here and not in a destructor: members go in reverse order, so observer_ is
    // gone before window_, while closing the drop-down calls the observer.
    if (calendar_ != nullptr) calendar_->CloseUp();
    CModelessWindow::HideShowingInstance();
    Pump();
    ::SetThreadLocale(saved_);
  }
  // The date parts in the order of the format, without literal text and without the weekday:
  // "Wednesday, January 31, 2024" gives January, 31, 2024.
  std::vector<std::wstring> PartTexts() const {
    std::vector<std::wstring> texts;
    for (CCalendarLabelUI* label : calendar_->GetPartLabels()) texts.push_back(Text(label->GetText()));
    return texts;
  }
  // What the field shows: the texts of its row's labels in order.
  std::wstring FieldText() const {
    std::wstring text;
    auto* row = static_cast<CContainerUI*>(calendar_->GetItemAt(0)->GetInterface(L"Container"));
    // A text no format yields, so a missing row shows as a readable mismatch, not as a crash.
    if (row == nullptr) return L"<no row>";
    for (int i = 0; i < row->GetCount(); ++i) text += Text(row->GetItemAt(i)->GetText());
    return text;
  }
  // Goes the user's way, with a click on the field. A window that exists but is hidden counts as
  // not open: the object outlives its closing, which is why tests may ask the same pointer for
  // IsVisible afterwards.
  CCalendarWindow* OpenDropDown() {
    window_->Click(shown::Centre(calendar_));
    Pump();
    CCalendarWindow* popup = calendar_->GetDropDownWindow();
    return popup != nullptr && popup->IsVisible() ? popup : nullptr;
  }
  // A click into the drop-down, posted to its window (it never takes the
  // activation, so the mouse is its only input besides forwarded keys).
  void ClickInPopup(CCalendarWindow* popup, CControlUI* control) {
    const POINT at = shown::Centre(control);
    // Two sets of coordinates are needed: the cursor is placed in screen coordinates, while the
    // mouse messages carry those of the drop-down's client area.
    POINT screen = at;
    ::ClientToScreen(popup->GetHWND(), &screen);
    ::SetCursorPos(screen.x, screen.y);
    ::PostMessageW(popup->GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    ::PostMessageW(popup->GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    ::PostMessageW(popup->GetHWND(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    // Posted messages only wait in the queue, so the click takes effect here, before the caller
    // looks at the result.
    Pump();
  }
  // Takes the cells from `from` up to but not including `to`, so 0 and 7 give the first week.
  std::vector<std::wstring> DayTexts(CCalendarWindow* popup, int from, int to) {
    std::vector<std::wstring> texts;
    for (int i = from; i < to; ++i) texts.push_back(Text(popup->GetDayLayout()->GetItemAt(i)->GetText()));
    return texts;
  }
  // The cast is not checked, so this is for the day and month grids. The weekday headings are read
  // through GetItemAt.
  CDayOrMonthItemUI* Cell(CTileLayoutUI* layout, int index) {
    return static_cast<CDayOrMonthItemUI*>(layout->GetItemAt(index));
  }

  // Read when the fixture is constructed, before Build can change the locale.
  LCID saved_ = ::GetThreadLocale();
  std::unique_ptr<ShownWindow> window_;
  CCalendarUI* calendar_ = nullptr;
  RecordingObserver observer_;
};

TEST_F(CalendarFieldTest, TheFieldShowsTheDateInTheLocalesLongDateFormat) {
  struct Case {
    LCID locale;
    // The order is that of the locale's format, month before day in English and day before month
    // in German and Spanish.
    std::vector<std::wstring> parts;
    const wchar_t* weekday;
    const wchar_t* tooltip;
  } cases[] = {
      {kEnglishUS, {L"January", L"31", L"2024"}, L"Wednesday", L"Wednesday, January 31, 2024"},
      {kGerman, {L"31", L"Januar", L"2024"}, L"Mittwoch", L"Mittwoch, 31. Januar 2024"},
      {kSpanish, {L"31", L"enero", L"2024"}, L"mi\u00e9rcoles", L"mi\u00e9rcoles, 31 de enero de 2024"},
  };
  for (const Case& c : cases) {
    ASSERT_NE(Build(c.locale, 2024, 1, 31), nullptr);
    EXPECT_EQ(PartTexts(), c.parts);
    EXPECT_EQ(FieldText(), c.tooltip);  // the field reads as the long date
    ASSERT_NE(calendar_->GetWeekdayLabel(), nullptr);
    EXPECT_EQ(Text(calendar_->GetWeekdayLabel()->GetText()), c.weekday);
    EXPECT_EQ(Text(calendar_->GetToolTip()), c.tooltip);
    // The year behaves as a spin button, a value stepped with Up and Down, and is announced as
    // one.
    EXPECT_EQ(calendar_->GetYearLabel()->GetCustomizeAccRole(), ROLE_SYSTEM_SPINBUTTON);
  }
}

TEST_F(CalendarFieldTest, AFormatWithTwoYearsShowsTheSecondAsAnEmptyPart) {
  ASSERT_NE(Build(kEnglishUS, 2024, 1, 31, L"control_title_format=\"yyyy/MM/dd yyyy\""), nullptr);
  // Three parts, not four: the first year is the real one and the repeated year is left out of the
  // part labels.
  EXPECT_EQ(PartTexts(), (std::vector<std::wstring>{L"2024", L"01", L"31"}));
  auto* row = static_cast<CContainerUI*>(calendar_->GetItemAt(0));
  ASSERT_EQ(row->GetCount(), 7);  // yyyy / MM / dd blank yyyy
  auto* second = static_cast<CCalendarLabelUI*>(row->GetItemAt(6));
  EXPECT_EQ(Text(second->GetText()), L"");
  // The empty label can still be given the focus. Up on it must neither change the date nor fill
  // in a text.
  second->SetFocus();
  window_->KeyDown(VK_UP);
  EXPECT_EQ(Ymd(calendar_->GetDate()), L"2024-1-31");
  EXPECT_EQ(Text(second->GetText()), L"");
}

// A quoted letter of a format is text the field shows as it stands, also
// where it stands alone between date parts.
TEST_F(CalendarFieldTest, QuotedLettersOfTheFormatAreShownAsText) {
  const struct {
    const wchar_t* format;
    const wchar_t* shown;
    // Tells quoted letters from date parts: a quoted "d" is shown but is not a part. A format made
    // of quoted text alone has no parts at all.
    std::vector<std::wstring> parts;
  } cases[] = {
      {L"d'd'MMMM", L"31dJanuary", {L"31", L"January"}},
      {L"d 'd' MMMM", L"31 d January", {L"31", L"January"}},
      {L"yyyy'y'MM'M'dd'd'", L"2024y01M31d", {L"2024", L"01", L"31"}},
      {L"'M'", L"M", {}},
  };
  for (const auto& c : cases) {
    const std::wstring attribute = std::wstring(L"control_title_format=\"") + c.format + L"\"";
    ASSERT_NE(Build(kEnglishUS, 2024, 1, 31, attribute.c_str()), nullptr) << Text(c.format);
    EXPECT_EQ(FieldText(), c.shown) << Text(c.format);
    EXPECT_EQ(PartTexts(), c.parts) << Text(c.format);
  }
}

TEST_F(CalendarFieldTest, UpAndDownChangeTheFocusedPartAndAnnounceRollOvers) {
  ASSERT_NE(Build(kEnglishUS, 2024, 1, 31), nullptr);
  // Listens for system alerts alone, so the focus changes made by the steps do not get into the
  // count.
  acctest::CAccEventRecorder events(EVENT_SYSTEM_ALERT, EVENT_SYSTEM_ALERT);
  ASSERT_TRUE(events.IsHooked());
  const LONG alertId = window_->manager.GetAccObjectId(calendar_->GetAlertLabel());

  struct Step {
    // The labels are fetched once, before the first key. The steps rely on the field changing
    // their texts in place and not making new labels when the date changes.
    CCalendarLabelUI* label;
    WPARAM key;
    const wchar_t* date;
    // An alert is due when a key changes more than the focused part. Day 31 to 30 is silent, but
    // month up from 30 January finds no 30 February, lands on 1 March and is announced with the
    // full date.
    const wchar_t* alert;  // null: none
  } steps[] = {
      {calendar_->GetDayLabel(), VK_UP, L"2024-2-1", L"Thursday, February 1, 2024"},
      {calendar_->GetDayLabel(), VK_DOWN, L"2024-1-31", L"Wednesday, January 31, 2024"},
      {calendar_->GetDayLabel(), VK_DOWN, L"2024-1-30", nullptr},
      {calendar_->GetMonthLabel(), VK_UP, L"2024-3-1", L"Friday, March 1, 2024"},  // no 30 February
      {calendar_->GetDayLabel(), VK_DOWN, L"2024-2-29", L"Thursday, February 29, 2024"},
      {calendar_->GetYearLabel(), VK_UP, L"2025-3-1", L"Saturday, March 1, 2025"},  // no 29 February
      {calendar_->GetYearLabel(), VK_DOWN, L"2024-3-1", nullptr},
  };
  for (const Step& step : steps) {
    // Each step starts from where the last one left the date, but its alerts are counted from
    // zero.
    events.Clear();
    step.label->SetFocus();
    window_->KeyDown(step.key);
    EXPECT_EQ(Ymd(calendar_->GetDate()), step.date);
    const std::vector<acctest::AccEvent> seen = events.EventsOf(alertId, step.alert != nullptr ? 1 : 0);
    if (step.alert == nullptr) {
      EXPECT_TRUE(seen.empty()) << step.date;
    } else {
      EXPECT_EQ(seen.size(), 1u) << step.date;
      // Compared only when an alert is due, since the label may still hold the text of an earlier
      // one.
      EXPECT_EQ(Text(calendar_->GetAlertLabel()->GetText()), step.alert);
    }
  }
  EXPECT_EQ(Text(calendar_->GetDayLabel()->GetText()), L"1");
  EXPECT_EQ(Text(calendar_->GetMonthLabel()->GetText()), L"March");

  // December rolls into January of the next year.
  calendar_->SetDate(2024, 12, 5);
  // The day is kept where the new month has it: month 12 plus one is January 2025, still the 5th.
  calendar_->GetMonthLabel()->SetFocus();
  window_->KeyDown(VK_UP);
  EXPECT_EQ(Ymd(calendar_->GetDate()), L"2025-1-5");

  // Left and Right walk the three parts in the format's order, cycling.
  calendar_->GetMonthLabel()->SetFocus();
  window_->KeyDown(VK_RIGHT);
  EXPECT_TRUE(calendar_->GetDayLabel()->IsFocused());
  window_->KeyDown(VK_RIGHT);
  EXPECT_TRUE(calendar_->GetYearLabel()->IsFocused());
  window_->KeyDown(VK_RIGHT);
  EXPECT_TRUE(calendar_->GetMonthLabel()->IsFocused());
  window_->KeyDown(VK_LEFT);
  EXPECT_TRUE(calendar_->GetYearLabel()->IsFocused());
}

TEST_F(CalendarFieldTest, TheRangeLimitsWhatTheKeysAndSetDateReach) {
  // No date is set by Build, so the attributes are read on their own. They accept slashes as well
  // as dashes, and months with or without a leading zero.
  ASSERT_NE(Build(kEnglishUS, 0, 0, 0, L"startdate=\"2024/1/10\" enddate=\"2024-03-31\""), nullptr);
  EXPECT_EQ(Ymd(calendar_->GetStartDate()), L"2024-1-10");
  EXPECT_EQ(Ymd(calendar_->GetEndDate()), L"2024-3-31");
  // Out of range is refused with false, by one day on either side: 1 April after the end, 9
  // January before the start.
  EXPECT_FALSE(calendar_->SetDate(2024, 4, 1));
  EXPECT_FALSE(calendar_->SetDate(2024, 1, 9));
  ASSERT_TRUE(calendar_->SetDate(2024, 3, 31));
  calendar_->GetDayLabel()->SetFocus();
  window_->KeyDown(VK_UP);
  EXPECT_EQ(Ymd(calendar_->GetDate()), L"2024-3-31") << "Up at the end date does nothing";
  window_->KeyDown(VK_DOWN);
  EXPECT_EQ(Ymd(calendar_->GetDate()), L"2024-3-30");

  // A field without a window is enough for reading an attribute. The capitals show that the case
  // of the name does not matter, and "today" has to equal a default-constructed date.
  CCalendarUI today;
  today.SetAttribute(L"StartDate", L"today");
  EXPECT_EQ(today.GetStartDate(), CNlsTime());
}

// The drop-down ---------------------------------------------------------------------------

TEST_F(CalendarFieldTest, TheGridStartsOnTheLocalesFirstDayOfTheWeek) {
  struct Case {
    LCID locale;
    int month;
    // Sunday first, the Friday start of March leaves five cells for February, 25 to 29; Monday
    // first, it leaves four. April in German would leave none, and the grid then puts a full week
    // of March in front, so the 1st is cell 7.
    std::vector<std::wstring> firstRow;
    const wchar_t* firstHeading;
  } cases[] = {
      // March 2024 begins on a Friday.
      {kEnglishUS, 3, {L"25", L"26", L"27", L"28", L"29", L"1", L"2"}, L"Sun"},
      {kGerman, 3, {L"26", L"27", L"28", L"29", L"1", L"2", L"3"}, L"Mo"},
      // April 2024 begins on a Monday: a whole row of March first.
      {kGerman, 4, {L"25", L"26", L"27", L"28", L"29", L"30", L"31"}, L"Mo"},
  };
  for (const Case& c : cases) {
    ASSERT_NE(Build(c.locale, 2024, c.month, 15), nullptr);
    CCalendarWindow* popup = OpenDropDown();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(DayTexts(popup, 0, 7), c.firstRow);
    // Two letters are enough to tell the days apart and do not depend on how far the locale
    // shortens the name.
    EXPECT_EQ(Text(popup->GetWeekLayout()->GetItemAt(0)->GetText()).substr(0, 2),
              std::wstring(c.firstHeading).substr(0, 2));
    int leading = 0;
    while (!Cell(popup->GetDayLayout(), leading)->IsThisMonth()) ++leading;
    EXPECT_EQ(Text(Cell(popup->GetDayLayout(), leading)->GetText()), L"1");
    // The drop-down must not become the foreground window, because the field's window goes on
    // receiving the keys and passes them on.
    EXPECT_EQ(::GetForegroundWindow(), window_->GetHWND());
    calendar_->CloseUp();
  }
}

TEST_F(CalendarFieldTest, ClickingADayShowsItInTheFieldAndClosesTheDropDown) {
  ASSERT_NE(Build(kEnglishUS, 2024, 3, 15), nullptr);
  CCalendarWindow* popup = OpenDropDown();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(observer_.dropDowns, 1);
  calendar_->Activate();  // a second opening while it shows
  EXPECT_EQ(observer_.dropDowns, 1);

  // Friday 1 March is cell 5 under Sunday first: the 20th is cell 24.
  CDayOrMonthItemUI* twentieth = Cell(popup->GetDayLayout(), 24);
  // Makes sure of the cell before clicking it, so a shifted grid fails here and not as a wrong
  // date later.
  ASSERT_EQ(Text(twentieth->GetText()), L"20");
  ClickInPopup(popup, twentieth);
  EXPECT_EQ(Ymd(calendar_->GetDate()), L"2024-3-20");
  EXPECT_EQ(Text(calendar_->GetDayLabel()->GetText()), L"20");
  EXPECT_FALSE(popup->IsVisible());
  EXPECT_EQ(observer_.closeUps, 1);

  // Next in day mode moves the field to day 1 of the next month; a click
  // outside the drop-down closes it.
  popup = OpenDropDown();
  ASSERT_NE(popup, nullptr);
  ClickInPopup(popup, popup->GetNextButton());
  EXPECT_EQ(Ymd(calendar_->GetDate()), L"2024-4-1");
  EXPECT_TRUE(popup->IsVisible());
  window_->Click(POINT{kWidth - 5, kHeight - 5});
  EXPECT_FALSE(popup->IsVisible());
  EXPECT_EQ(observer_.closeUps, 2);
}

TEST_F(CalendarFieldTest, TheDropDownFollowsTheKeysTheFieldsWindowReceives) {
  ASSERT_NE(Build(kEnglishUS, 2024, 3, 5), nullptr);
  CCalendarWindow* popup = OpenDropDown();
  ASSERT_NE(popup, nullptr);
  // Up from the first row moves a week back, into February.
  window_->KeyDown(VK_UP);
  // A week is taken off the date itself, not off the row: 5 March less 7 days passes 29 February
  // and ends on the 27th.
  EXPECT_EQ(Ymd(calendar_->GetDate()), L"2024-2-27");
  window_->KeyDown(VK_RIGHT);
  EXPECT_EQ(Ymd(calendar_->GetDate()), L"2024-2-28");
  // Escape is sent as a key release, whereas the arrows above act when pressed.
  window_->KeyUp(VK_ESCAPE);
  EXPECT_FALSE(popup->IsVisible());
  EXPECT_EQ(observer_.closeUps, 1);
}

// Tab in the drop-down goes round its buttons and the day grid, one stop
// for the whole grid (not the weekday headings); reaching the grid, the
// screen reader hears the chosen day.
TEST_F(CalendarFieldTest, TabReachesTheDayGridAsOneStopThatAnnouncesTheChosenDay) {
  ASSERT_NE(Build(kEnglishUS, 2024, 3, 15), nullptr);
  CCalendarWindow* popup = OpenDropDown();
  ASSERT_NE(popup, nullptr);
  CPaintManagerUI* manager = popup->GetPaintManager();
  // The round starts and ends on the grid, so five Tabs are four buttons and the grid again.
  ASSERT_EQ(manager->GetFocus(), popup->GetDayLayout());
  acctest::CAccEventRecorder recorder(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS);
  recorder.Clear();
  std::vector<std::wstring> stops;
  for (int i = 0; i < 5; ++i) {
    window_->KeyUp(VK_TAB);
    CControlUI* focus = manager->GetFocus();
    stops.push_back(focus != nullptr ? focus->GetName().GetData() : L"");
  }
  EXPECT_EQ(stops, (std::vector<std::wstring>{L"bn_title", L"bn_prev", L"bn_today", L"bn_next",
                                              L"tile_layout_day"}));
  // In March 2024 day n is cell n + 4 with Sunday first, so the 15th is cell 19. The focus event
  // has to name this cell although the paint manager's focus is the grid around it.
  const LONG chosen = manager->GetAccObjectId(Cell(popup->GetDayLayout(), 19));
  EXPECT_EQ(recorder.EventsOf(chosen, 1).size(), 1u);
  VARIANT state;
  ASSERT_EQ(popup->GetDayLayout()->GetAccProxyObject()->get_accState(acctest::Self(), &state), S_OK);
  EXPECT_NE(state.lVal & STATE_SYSTEM_FOCUSABLE, 0);
  ASSERT_EQ(popup->GetWeekLayout()->GetAccProxyObject()->get_accState(acctest::Self(), &state), S_OK);
  EXPECT_EQ(state.lVal & STATE_SYSTEM_FOCUSABLE, 0);
}

TEST_F(CalendarFieldTest, TheRangeBlanksDaysMonthsAndNavigation) {
  ASSERT_NE(Build(kEnglishUS, 2024, 1, 15, L"startdate=\"2024-01-10\" enddate=\"2024-02-20\""), nullptr);
  CCalendarWindow* popup = OpenDropDown();
  ASSERT_NE(popup, nullptr);
  CTileLayoutUI* days = popup->GetDayLayout();
  // Six weeks of seven cells. January 2024 begins on a Monday, so cell 0 is 31 December, cells 1
  // to 31 are January and cells 32 to 41 are 1 to 10 February.
  for (int i = 0; i < 42; ++i) {
    CDayOrMonthItemUI* cell = Cell(days, i);
    const int number = _wtoi(cell->GetText().GetData());
    const bool january = cell->IsThisMonth();
    const bool expectOut = !january || number < 10;
    // The days of February at the end of the grid are within the range up to the 20th. The index
    // keeps the December cell at the front from passing for one of them, even if it had no number
    // and _wtoi gave 0.
    const bool februaryInRange = !january && i > 20 && number <= 20;
    EXPECT_EQ(cell->IsOutOfRange(), expectOut && !februaryInRange) << i << ": " << number;
  }
  // December 2023 has no day in the range, so there is nothing to go back to, while February has
  // 20.
  EXPECT_FALSE(popup->GetPrevButton()->IsEnabled());
  EXPECT_TRUE(popup->GetNextButton()->IsEnabled());

  ClickInPopup(popup, popup->GetTitleButton());  // to the months
  ASSERT_EQ(popup->GetMode(), CCalendarWindow::kModeMonths);
  for (int month = 0; month < 12; ++month) {
    // A month is open if part of it is in the range: January from the 10th and February to the
    // 20th. March, index 2, and those after it are out.
    EXPECT_EQ(Cell(popup->GetMonthLayout(), month)->IsOutOfRange(), month >= 2) << month;
  }
  // The range lies within 2024, so neither neighbouring year has a month to offer.
  EXPECT_FALSE(popup->GetPrevButton()->IsEnabled());
  EXPECT_FALSE(popup->GetNextButton()->IsEnabled());
  // A month chosen in the grid goes back to its days.
  ClickInPopup(popup, Cell(popup->GetMonthLayout(), 1));
  EXPECT_EQ(popup->GetMode(), CCalendarWindow::kModeDays);
  // Choosing a month sets its first day. The 15th that was chosen in January is not carried over.
  EXPECT_EQ(Ymd(calendar_->GetDate()), L"2024-2-1");
}

TEST_F(CalendarFieldTest, ScreenReadersHearTheDatesOfTheFieldAndTheGrid) {
  ASSERT_NE(Build(kEnglishUS, 2024, 3, 15), nullptr);
  struct Name {
    CControlUI* control;
    const wchar_t* name;
  } fieldNames[] = {
      {calendar_, L"Friday, March 15, 2024"},
      {calendar_->GetDayLabel(), L"Day 15"},
      {calendar_->GetMonthLabel(), L"Month March"},
      {calendar_->GetYearLabel(), L"Year 2024"},
  };
  VARIANT self = acctest::Self();
  for (const Name& n : fieldNames) {
    // get_accName hands over a string that the caller has to free.
    BSTR name = nullptr;
    ASSERT_EQ(n.control->GetAccProxyObject()->get_accName(self, &name), S_OK);
    EXPECT_STREQ(name, n.name);
    ::SysFreeString(name);
  }
  CCalendarWindow* popup = OpenDropDown();
  ASSERT_NE(popup, nullptr);
  struct Expected {
    CControlUI* control;
    const wchar_t* name;
    bool selected;
  } cells[] = {
      {Cell(popup->GetDayLayout(), 19), L"Friday, March 15, 2024", true},
      {Cell(popup->GetDayLayout(), 20), L"Saturday, March 16, 2024", false},
      {Cell(popup->GetDayLayout(), 0), L"Sunday, February 25, 2024", false},
      {popup->GetWeekLayout()->GetItemAt(0), L"Sunday", false},
  };
  for (const Expected& c : cells) {
    CAccProxyObject* proxy = c.control->GetAccProxyObject();
    ASSERT_NE(proxy, nullptr);
    BSTR name = nullptr;
    ASSERT_EQ(proxy->get_accName(self, &name), S_OK);
    EXPECT_STREQ(name, c.name);
    ::SysFreeString(name);
    VARIANT role;
    ASSERT_EQ(proxy->get_accRole(self, &role), S_OK);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_LISTITEM);
    VARIANT state;
    ASSERT_EQ(proxy->get_accState(self, &state), S_OK);
    EXPECT_EQ((state.lVal & STATE_SYSTEM_SELECTED) != 0, c.selected) << c.name;
    // The chosen day reports both selected and focused, and the other cells neither, though it is
    // the grid that takes the keyboard focus.
    EXPECT_EQ((state.lVal & STATE_SYSTEM_FOCUSED) != 0, c.selected) << c.name;
  }
}

TEST_F(CalendarFieldTest, PictureOfTheDropDown) {
  ASSERT_NE(Build(kEnglishUS, 2024, 3, 15), nullptr);
  CCalendarWindow* popup = OpenDropDown();
  ASSERT_NE(popup, nullptr);
  const SIZE size = CHighDpi::ToPixel(popup->EstimateSize(), 100);
  // The bitmap belongs to the test, which deletes it at the end.
  HBITMAP picture =
      CRenderEngine::GenerateBitmap(popup->GetPaintManager(), popup->GetRoot(), RECT{0, 0, size.cx, size.cy});
  ASSERT_NE(picture, nullptr);
  // The chosen day stands out from the other days, and each day shows
  // its number on its ground.
  CTileLayoutUI* days = popup->GetDayLayout();
  CControlUI* chosen = nullptr;
  CControlUI* other = nullptr;
  for (int i = 0; i < days->GetCount(); ++i) {
    CControlUI* cell = days->GetItemAt(i);
    // March with Sunday first shows 25 to 29 February, the whole of March and 1 to 6 April, so 15
    // and 20 occur once and cannot be mistaken for days of another month.
    if (Text(cell->GetText()) == L"15" && chosen == nullptr) chosen = cell;
    if (Text(cell->GetText()) == L"20" && other == nullptr) other = cell;
  }
  ASSERT_NE(chosen, nullptr);
  ASSERT_NE(other, nullptr);
  const RECT chosenRc = chosen->GetPos(true);
  const RECT otherRc = other->GetPos(true);
  // Above the number, inside a round mark.
  auto ground = [&](const RECT& rc) {
    // Halfway across and a fifth of the way down: in a cell 30 pixels high, 6 pixels below its
    // top.
    return picturetest::PixelAt(picture, (rc.left + rc.right) / 2, rc.top + (rc.bottom - rc.top) / 5);
  };
  const uint32_t chosenGround = ground(chosenRc);
  const uint32_t otherGround = ground(otherRc);
  EXPECT_NE(chosenGround, otherGround);
  // Each cell is tested against its own ground, since the chosen day's differs from the other's.
  EXPECT_TRUE(picturetest::DrawsOn(picture, chosenRc, chosenGround));
  EXPECT_TRUE(picturetest::DrawsOn(picture, otherRc, otherGround));
  EXPECT_TRUE(picturetest::SavePng(picture, L"calendar_drop_down"));
  ::DeleteObject(picture);
}

}  // namespace
}  // namespace DuiLib
