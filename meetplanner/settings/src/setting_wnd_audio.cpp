// The audio choices: in one row or in the columns of their tile, chosen by
// their count and by the width the window has, and their group's height.
#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "duilib/controls/control_ui.h"
#include "duilib/controls/group_box_ui.h"
#include "duilib/controls/option_ui.h"
#include "duilib/controls/rich_edit_ui.h"
#include "duilib/core/high_dpi.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/layouts/tile_layout_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "needed_width.h"
#include "settings/dui_setting_wnd.h"
#include "settings/more_options.h"

namespace {

// Moves the audio radio buttons between a one-row container and a tile container, then sizes the
// result. audioColumns_ is the state both steps read: 0 means the single row, a positive number a
// tile with that many columns. SetAudioColumns stores a new count, lets PlaceAudioChoices move the
// buttons and then RelayoutAudioOptions set widths and heights. AudioColumnsFor and
// AudioChoicesNeededWidth only measure and change no layout, so a caller can work out a column
// count before applying it.
template <class T>
void SetVisible(T* control, bool visible) {
  if (control != nullptr) control->SetVisible(visible);
}

bool Shown(DuiLib::CControlUI* control) {
  return control != nullptr && control->IsVisible();
}

// Moves `control` from wherever it sits in `from` (searched from the last
// child) into `to` at `index`; the control survives the move. False when it
// was not in `from`.
bool MoveControl(DuiLib::CControlUI* control, DuiLib::CContainerUI* from, DuiLib::CContainerUI* to,
                 int index) {
  if (control == nullptr || from == nullptr || to == nullptr) return false;
  for (int i = from->GetCount() - 1; i >= 0; --i) {
    if (from->GetItemAt(i) != control) continue;
    const bool autoDestroy = from->IsAutoDestroy();
    // Remove would delete the control while the container destroys its children automatically. The
    // old setting is put back afterwards because the remaining children still depend on it.
    from->SetAutoDestroy(false);
    from->Remove(control);
    from->SetAutoDestroy(autoDestroy);
    to->AddAt(control, index);
    return true;
  }
  return false;
}

}  // namespace

// A choice whose pointer is null counts as hidden, so the result runs from 0 to 5.
std::uint64_t CDuiSettingWnd::CountVisibleAudioChoices() const {
  const SettingsControls& c = controls_;
  std::uint64_t visible = 0;
  for (DuiLib::CControlUI* choice : {static_cast<DuiLib::CControlUI*>(c.radiobtn_audio_telephony),
                                     static_cast<DuiLib::CControlUI*>(c.radiotsp_audio_telephony),
                                     static_cast<DuiLib::CControlUI*>(c.radiobtn_audio_3rd),
                                     static_cast<DuiLib::CControlUI*>(c.radiobtn_audio_both),
                                     static_cast<DuiLib::CControlUI*>(c.radiobtn_audio_voip)}) {
    if (Shown(choice)) ++visible;
  }
  return visible;
}

void CDuiSettingWnd::PlaceAudioChoices() {
  SettingsControls& c = controls_;
  DuiLib::COptionUI* const choices[] = {c.radiobtn_audio_telephony, c.radiotsp_audio_telephony,
                                        c.radiobtn_audio_voip, c.radiobtn_audio_both, c.radiobtn_audio_3rd};
  if (audioColumns_ == 0) {
    SetVisible(c.audioSimpleLayout, true);
    // Each insertion at index 0 pushes the earlier ones right, so the moves run in reverse: both,
    // then voip before it, then the two telephony choices. The row ends as telephony, TSP
    // telephony, voip, both, and the third-party choice at index 4 follows those four.
    const bool both = MoveControl(c.radiobtn_audio_both, c.audioLayout, c.audioSimpleLayout, 0);
    const bool voip = MoveControl(c.radiobtn_audio_voip, c.audioLayout, c.audioSimpleLayout, 0);
    const bool tspPhone = MoveControl(c.radiotsp_audio_telephony, c.audioLayout, c.audioSimpleLayout, 0);
    const bool phone = MoveControl(c.radiobtn_audio_telephony, c.audioLayout, c.audioSimpleLayout, 0);
    // The third-party choice goes along, so that an account that offers it
    // without "both" still sees it in the one row.
    const bool third = MoveControl(c.radiobtn_audio_3rd, c.audioLayout, c.audioSimpleLayout, 4);
    // On a repeated call nothing is left in the tile to move, and the widths stay as they are.
    if (both || voip || tspPhone || phone || third) {
      for (DuiLib::COptionUI* choice : choices) {
        if (choice != nullptr) choice->SetAutoWidth(true);
      }
    }
    SetVisible(c.audioLayout, false);
  } else {
    SetVisible(c.audioLayout, true);
    // Last choice first, each at index 0, so the tile reads telephony, TSP telephony, voip, both,
    // third-party.
    MoveControl(c.radiobtn_audio_3rd, c.audioSimpleLayout, c.audioLayout, 0);
    MoveControl(c.radiobtn_audio_both, c.audioSimpleLayout, c.audioLayout, 0);
    MoveControl(c.radiobtn_audio_voip, c.audioSimpleLayout, c.audioLayout, 0);
    MoveControl(c.radiotsp_audio_telephony, c.audioSimpleLayout, c.audioLayout, 0);
    MoveControl(c.radiobtn_audio_telephony, c.audioSimpleLayout, c.audioLayout, 0);
    // A choice sized to its text would sit centred in its cell; in a tile
    // each takes its cell's width.
    for (DuiLib::COptionUI* choice : choices) {
      if (choice == nullptr || !choice->GetAutoWidth()) continue;
      choice->SetAutoWidth(false);
      choice->SetFixedWidth(0);
    }
    // The row can stay up although its choices have left for the tile: it remains visible as long
    // as the provider list is shown.
    SetVisible(c.audioSimpleLayout, IsTspListShown());
  }
}

void CDuiSettingWnd::RelayoutAudioOptions() {
  SettingsControls& c = controls_;
  if (c.group_audioOption == nullptr || c.audioLayout == nullptr) return;
  const std::uint64_t visible = CountVisibleAudioChoices();
  if (audioColumns_ > 0) {
    if (auto* tiles = static_cast<DuiLib::CTileLayoutUI*>(c.audioLayout->GetInterface(L"TileLayout"))) {
      // With no fixed item size, the column count set next decides how wide a cell is.
      tiles->SetItemSize(SIZE{0, 0});
      tiles->SetColumns(audioColumns_);
    }
    DuiLib::CControlUI* const widths[] = {c.radiobtn_audio_voip, c.radiobtn_audio_both, c.radiobtn_audio_3rd,
                                          c.radiobtn_audio_telephony};
    for (DuiLib::CControlUI* choice : widths) {
      if (choice != nullptr) choice->SetFixedWidth(0);
    }
    // The height is 30 units for each row of tiles, so two rows make 60.
    c.audioLayout->SetFixedHeight(30 * AudioTileRows(visible, audioColumns_));
  }
  DuiLib::CControlUI* tsp = manager_ != nullptr ? manager_->FindControl(L"combo_tsp") : nullptr;
  if (Shown(tsp)) {
    auto* list = static_cast<DuiLib::IContainerUI*>(tsp->GetInterface(L"IContainer"));
    DuiLib::CControlUI* first = list != nullptr ? list->GetItemAt(0) : nullptr;
    if (first != nullptr) {
      // The provider list is as wide as its first entry's estimate plus 30, so an estimate of 170
      // gives 200. The second entry gets the same width.
      const int width = first->EstimateSize(SIZE{1000, 100}).cx + 30;
      tsp->SetFixedWidth(width);
      if (DuiLib::CControlUI* second = list->GetItemAt(1)) second->SetFixedWidth(width);
    }
  }
  SetHeightWithWrapped(c.group_audioOption, AudioGroupHeightFor(audioColumns_));
}

namespace {

// What the shown choices need across, in pixels: each its text, all in the
// one row with the row's other controls between the row's child paddings.
AudioChoiceWidths MeasureChoices(const SettingsControls& c, DuiLib::CPaintManagerUI* manager,
                                 DuiLib::CControlUI* providerList) {
  AudioChoiceWidths widths;
  DuiLib::CControlUI* const choices[] = {c.radiobtn_audio_telephony, c.radiotsp_audio_telephony,
                                         c.radiobtn_audio_voip, c.radiobtn_audio_both, c.radiobtn_audio_3rd};
  int items = 0;
  for (DuiLib::CControlUI* choice : choices) {
    if (!Shown(choice)) continue;
    const int need = NeededWidth(choice, manager);
    // The single row needs the sum of the choices, the tile only its widest one. Choices of 100,
    // 140 and 120 give a row of 360 and a widest of 140.
    widths.row += need;
    widths.widest = std::max(widths.widest, need);
    ++widths.visible;
    ++items;
  }
  // The provider list takes room and a gap in the row, but it is not an audio choice and so leaves
  // widths.visible alone.
  if (Shown(providerList)) {
    widths.row += NeededWidth(providerList, manager, true);
    ++items;
  }
  if (c.audioSimpleLayout != nullptr) {
    // Gaps lie only between items: four items with a child padding of 10 add 30.
    if (items > 1) widths.row += (items - 1) * c.audioSimpleLayout->GetChildPadding(true);
    const RECT inset = c.audioSimpleLayout->GetInset(true), padding = c.audioSimpleLayout->GetPadding(true);
    widths.row += inset.left + inset.right + padding.left + padding.right;
  }
  if (c.audioLayout != nullptr) {
    const RECT inset = c.audioLayout->GetInset(true), padding = c.audioLayout->GetPadding(true);
    widths.tileSides = inset.left + inset.right + padding.left + padding.right;
  }
  return widths;
}

}  // namespace

// Returns 0 when there is nothing to measure: a missing control, a negative result from
// SidesBetween, or no shown choice.
int CDuiSettingWnd::AudioChoicesNeededWidth() {
  SettingsControls& c = controls_;
  if (manager_ == nullptr || c.audioLayout == nullptr || c.audioSimpleLayout == nullptr) return 0;
  const int sides = SidesBetween(c.rootPanel, c.audioLayout);
  if (sides < 0) return 0;
  const AudioChoiceWidths widths = MeasureChoices(c, manager_, manager_->FindControl(L"combo_tsp"));
  if (widths.visible == 0) return 0;
  // The tile is measured for two equal columns, so a widest choice of 140 and tile sides of 20
  // need 300. The row is measured with everything on one line.
  const int need = UsesAudioTiles(widths.visible) ? 2 * widths.widest + widths.tileSides : widths.row;
  return sides + need;
}

// When it cannot measure, it answers with the present column count, so that passing the result to
// SetAudioColumns changes nothing.
int CDuiSettingWnd::AudioColumnsFor(int clientWidth, int barWidth) {
  SettingsControls& c = controls_;
  if (manager_ == nullptr || c.audioLayout == nullptr || c.audioSimpleLayout == nullptr || clientWidth <= 0)
    return audioColumns_;
  const int sides = SidesBetween(c.rootPanel, c.audioLayout);
  if (sides < 0) return audioColumns_;
  const AudioChoiceWidths widths = MeasureChoices(c, manager_, manager_->FindControl(L"combo_tsp"));
  return AudioChoiceColumns(widths, clientWidth - barWidth - sides);
}

// The column count is a parameter, so the height of a layout not yet applied can be asked for as
// well.
int CDuiSettingWnd::AudioGroupHeightFor(int columns) {
  const SettingsControls& c = controls_;
  return AudioGroupHeight(CountVisibleAudioChoices(), columns, Shown(c.edit_3rdPartyAudio),
                          Shown(c.panel_country_selector), IsTspListShown());
}

// An unchanged count returns false without any relayout. A change in which choices are shown
// therefore needs its own call to RelayoutAudioOptions.
bool CDuiSettingWnd::SetAudioColumns(int columns) {
  if (columns == audioColumns_) return false;
  audioColumns_ = columns;
  PlaceAudioChoices();
  RelayoutAudioOptions();
  return true;
}
