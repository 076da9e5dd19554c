// Labels in a shown window: markup attributes, auto width (also through a
// horizontal layout's fixed-width sum), auto height and auto tooltip.
#include <gtest/gtest.h>

#include "duilib/controls/label_ui.h"
#include "duilib/layouts/horizontal_layout_ui.h"
#include "shown_window_support.h"

namespace DuiLib {
namespace {

using shown::ShownWindow;

// Drives CLabelUI through its attributes and setters, then reads back the style bits, fixed sizes
// and tooltip they lead to. The style test works on bare labels. The others put one label in a
// horizontal layout and attach that to a ShownWindow, because text is measured with an attached
// window's font and device context. Several tests plant an odd width first, so that a measurement
// shows up as the planted number being replaced.
constexpr wchar_t kLongText[] = L"A label text much too long for forty pixels";

TEST(LabelUITest, AlignWordsAreSubstringTests) {
  struct Case {
    const wchar_t* name;
    const wchar_t* value;
    // Every bit in `set` must be present and every bit in `clear` absent. Left and top have no bit
    // of their own (DT_LEFT and DT_TOP are 0), so those rows can only be checked through `clear`.
    UINT set;
    UINT clear;
  } cases[] = {
      {L"align", L"center", DT_CENTER, DT_RIGHT},
      {L"align", L"right", DT_RIGHT, DT_CENTER},
      {L"align", L"left", 0, DT_CENTER | DT_RIGHT},
      {L"align", L"vcenter", DT_CENTER, 0},  // "vcenter" holds "center"
      {L"align", L"center,singleline", DT_CENTER | DT_SINGLELINE, DT_WORDBREAK},
      {L"align", L"multiline", DT_WORDBREAK, DT_SINGLELINE},
      {L"valign", L"top", 0, DT_VCENTER | DT_BOTTOM},
      {L"valign", L"bottom", DT_BOTTOM, DT_VCENTER},
      {L"endellipsis", L"true", DT_END_ELLIPSIS, 0},
      {L"noprefix", L"false", 0, DT_NOPREFIX},
      {L"noprefix", L"True", 0, DT_NOPREFIX},  // "true" only in lower case
      {L"pathellipsis", L"true", DT_PATH_ELLIPSIS, 0},
      {L"editcontrol", L"true", DT_EDITCONTROL, 0},
  };
  for (const Case& c : cases) {
    // A fresh label for each case, so that bits set by one attribute cannot satisfy the next.
    CLabelUI label;
    label.SetAttribute(c.name, c.value);
    EXPECT_EQ(label.GetTextStyle() & c.set, c.set) << c.name << "=" << c.value;
    EXPECT_EQ(label.GetTextStyle() & c.clear, 0u) << c.name << "=" << c.value;
  }
  CLabelUI label;
  // Compared whole, not masked: DT_NOPREFIX is on by default, which is why the "noprefix" cases
  // above can show it being cleared.
  EXPECT_EQ(label.GetTextStyle(), static_cast<UINT>(DT_VCENTER | DT_NOPREFIX));
  label.SetAttribute(L"AutoToolTip", L"TRUE");  // these two ignore case
  label.SetAttribute(L"AUTOHEIGHT", L"True");
  EXPECT_TRUE(label.IsAutoToolTip());
  EXPECT_TRUE(label.GetAutoHeight());
}

// The width of `text` in the window's default font, as GDI measures it.
int GdiTextWidth(CPaintManagerUI& manager, const wchar_t* text) {
  HDC dc = manager.GetPaintDC();
  // The extent depends on the font selected at the time of the call; the old one goes back because
  // the DC belongs to the manager.
  HGDIOBJ old = ::SelectObject(dc, manager.GetFont(-1));
  SIZE size = {};
  ::GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &size);
  ::SelectObject(dc, old);
  return size.cx;
}

TEST(LabelUITest, AutoWidthIsTheTextWidthPlusPaddingOnceAttached) {
  for (UINT dpi : {96u, 192u}) {
    ShownWindow window(400, 100, dpi);
    auto* root = new CHorizontalLayoutUI();
    auto* label = new CLabelUI();
    label->SetTextPadding(RECT{4, 0, 6, 0});
    label->SetAutoWidth(true);
    // 33 is a marker: it survives as long as no measurement has replaced it.
    label->SetFixedWidth(33);
    label->SetText(L"Meeting settings");
    EXPECT_EQ(label->GetFixedWidth(), 33);  // nothing to measure with yet
    root->Add(label);
    ASSERT_TRUE(window.Attach(root));

    label->SetText(L"Join before host");
    // Left 4 plus right 6 gives 10 units, which come to 20 pixels at 192 dpi.
    const int padding = CHighDpi::ToPixel(10, label);
    EXPECT_EQ(label->GetFixedWidth(true), GdiTextWidth(window.manager, L"Join before host") + padding) << dpi;
    // The layout's sum of fixed widths asks the label to measure itself.
    label->SetFixedWidth(1, true);
    const int sum = root->GetAllSubFixedWidth(false);
    EXPECT_GT(label->GetFixedWidth(true), 1) << dpi;
    // The label is the only child, so the sum is its own width. Both sides are read with false, in
    // unscaled units.
    EXPECT_EQ(sum, label->GetFixedWidth(false)) << dpi;
  }
}

TEST(LabelUITest, AutoHeightNeedsWordBreak) {
  ShownWindow window(200, 300);
  auto* root = new CHorizontalLayoutUI();
  auto* label = new CLabelUI();
  label->SetFixedWidth(60);
  label->SetFixedHeight(20);
  label->SetText(kLongText);
  root->Add(label);
  ASSERT_TRUE(window.Attach(root));
  label->SetAutoHeight(true);
  EXPECT_EQ(label->GetFixedHeight(), 20);  // single line style: nothing happens
  // Brings in DT_WORDBREAK; the call to SetAutoHeight is then repeated because the first one left
  // the height at 20.
  label->SetAttribute(L"align", L"multiline");
  label->SetAutoHeight(true);
  const int oneLine = window.manager.GetFontHeight(-1);
  EXPECT_GT(label->GetFixedHeight(true), 2 * oneLine);
}

TEST(LabelUITest, AutoToolTipHoldsTheTextOnlyWhileItDoesNotFit) {
  ShownWindow window(600, 100);
  auto* root = new CHorizontalLayoutUI();
  auto* label = new CLabelUI();
  label->SetAttribute(L"align", L"singleline");
  label->SetAutoTooTip(true);
  label->SetFixedWidth(40);
  label->SetText(kLongText);
  root->Add(label);
  ASSERT_TRUE(window.Attach(root));
  EXPECT_STREQ(label->GetToolTip().GetData(), kLongText);
  label->SetFixedWidth(590);
  // Lays the row out again, so that the fit is judged against the new width of 590 and not the old
  // 40.
  root->SetPos(RECT{0, 0, 600, 100}, true);
  EXPECT_STREQ(label->GetToolTip().GetData(), L"");
  label->SetText(L"");  // an empty label clears it too
  EXPECT_STREQ(label->GetToolTip().GetData(), L"");
}

TEST(LabelUITest, AChangeOfTheTextColoursAlphaMeasuresAgain) {
  ShownWindow window(400, 100);
  auto* root = new CHorizontalLayoutUI();
  auto* label = new CLabelUI();
  label->SetText(L"Password");
  label->SetTextColor(0xFF000000);
  root->Add(label);
  ASSERT_TRUE(window.Attach(root));
  label->SetAutoWidth(true);
  const int measured = label->GetFixedWidth(true);
  // Marker width: 5 stays unless the label measures itself again.
  label->SetFixedWidth(5, true);
  label->SetTextColor(0xFF0000FF);  // same alpha
  EXPECT_EQ(label->GetFixedWidth(true), 5);
  label->SetTextColor(0x80000000);  // translucent text measures through GDI+
  // GDI and GDI+ space glyphs a little differently, hence the tolerance of 4 pixels.
  EXPECT_NEAR(label->GetFixedWidth(true), measured, 4);
}

}  // namespace
}  // namespace DuiLib
