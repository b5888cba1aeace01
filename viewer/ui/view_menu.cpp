/*
 * Builds the two menus and turns their ticks into changes of the session and the graph view. Most
 * commands hang on QAction::triggered, which setChecked does not emit, so loading files or
 * settings moves those ticks without running the commands. The two tooltip items use toggled
 * instead and follow both. Items that depend on a data file start disabled, and their enabled
 * state is read along with the ticks. The chosen reference pitch is kept in reference_ besides its
 * tick, and its callback runs from the menu's commands, not from set_reference_choice.
 */
#include "viewer/ui/view_menu.h"

#include <cmath>

#include <QAction>
#include <QActionGroup>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>

#include "viewer/analysis/loudness.h"
#include "viewer/settings/data_files.h"
#include "viewer/settings/settings_file.h"
#include "viewer/opening/open_recording.h"
#include "viewer/session/session.h"
#include "viewer/ui/graph_view.h"

namespace sonarod::viewer {

ViewMenu::ViewMenu(Session& session, GraphView& graph, QMenuBar& menu_bar)
    : QObject(&menu_bar), session_(session), graph_(graph) {
  auto check_item = [this](QMenu* menu, const QString& caption, bool enabled, bool checked) {
    QAction* action = menu->addAction(caption);
    action->setEnabled(enabled);
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
  };
  QMenu* view = menu_bar.addMenu(tr("表示 (&V)"));
  loudness_action_ = check_item(view, tr("ラウドネス補正 (&A)"), false, false);
  grouping_colours_action_ = check_item(view, tr("音階色別表示 (&C)"), false, false);
  view->addSeparator();
  show_left_scale_action_ = check_item(view, tr("音階表示 - 左 (&L)"), false, true);
  show_right_scale_action_ = check_item(view, tr("音階表示 - 右 (&R)"), false, false);
  view->addSeparator();
  show_frequency_action_ = check_item(view, tr("周波数 (&F)"), true, false);
  show_note_number_action_ = check_item(view, tr("ノート番号 (&N)"), true, false);
  connect(loudness_action_, &QAction::triggered, this, [this] { toggle_loudness(); });
  connect(grouping_colours_action_, &QAction::triggered, this, [this] { toggle_grouping_colours(); });
  connect(show_left_scale_action_, &QAction::triggered, this, [this] { session_.notify(SessionChange::Shown); });
  connect(show_right_scale_action_, &QAction::triggered, this, [this] { session_.notify(SessionChange::Shown); });
  // The pointer tooltip follows these two ticks, however they change.
  connect(show_frequency_action_, &QAction::toggled, this, [this] { update_pointer_text(); });
  connect(show_note_number_action_, &QAction::toggled, this, [this] { update_pointer_text(); });

  view->addSeparator();
  reference_menu_ = view->addMenu(tr("基準ピッチ (&P)"));
  // The menu and this group must exist before the first reference_action call, which puts each new
  // item into both.
  reference_group_ = new QActionGroup(this);
  reference_group_->setExclusive(true);
  reference_action(ReferenceChoice{true, {}});
  reference_menu_->addSeparator();
  for (const int tenths : {4150, 4300, 4320, 4350, 4400, 4420, 4430, 4440, 4660}) {
    reference_action(ReferenceChoice{false, ReferencePitch{tenths}});
  }
  reference_menu_->addSeparator();
  // Set only after the fixed items are made: while it is null, reference_action appends, and from
  // here on it inserts above the separator before this item.
  other_reference_action_ = reference_menu_->addAction(tr("その他 (&O)..."));
  connect(other_reference_action_, &QAction::triggered, this, [this] { ask_reference(); });
  reference_action(reference_)->setChecked(true);

  QMenu* row_heights = menu_bar.addMenu(tr("ライン幅 (&L)"));
  auto* exclusive = new QActionGroup(this);
  exclusive->setExclusive(true);
  for (int px = MinRowHeightPx; px <= MaxRowHeightPx; ++px) {
    QAction* action = row_heights->addAction(QString::number(px));
    action->setCheckable(true);
    // Only the smallest height can be picked until offer_row_heights has been given the start
    // height.
    action->setEnabled(px == MinRowHeightPx);
    exclusive->addAction(action);
    connect(action, &QAction::triggered, this, [this, px] { choose_row_height(px); });
    // The index is the height itself, so the entries below MinRowHeightPx stay null and must not
    // be dereferenced.
    row_height_actions_[std::size_t(px)] = action;
  }
}

// Finds the item of a choice or makes it, so asking twice for the same choice gives the same
// action and no duplicate in the menu. The search is linear over the few pairs in
// reference_actions_. A new item joins the exclusive group unticked; ticking it is left to the
// caller.
QAction* ViewMenu::reference_action(ReferenceChoice choice) {
  for (const auto& [offered, action] : reference_actions_) {
    if (offered == choice) return action;
  }
  const QString caption = choice.automatic ? tr("自動: 録音のチューニング (&A)")
                                           : QString("A4 = %1 Hz").arg(QString::fromStdString(reference_text(choice.pitch)));
  auto* action = new QAction(caption, reference_menu_);
  action->setCheckable(true);
  reference_group_->addAction(action);
  // The offered frequencies in order, before the separator and "other".
  QAction* before = other_reference_action_ != nullptr ? reference_menu_->actions().at(reference_menu_->actions().size() - 2)
                                                       : nullptr;
  reference_menu_->insertAction(before, action);
  connect(action, &QAction::triggered, this, [this, choice] {
    // In an exclusive group, a click on the item already ticked still emits triggered; without
    // this test it would report a new choice when nothing changed.
    if (choice == reference_) return;
    reference_ = choice;
    if (reference_chosen_) reference_chosen_();
  });
  reference_actions_.emplace_back(choice, action);
  return action;
}

// Adds an item if the choice has none, then ticks it, and the exclusive group unticks the previous
// one. setChecked does not emit triggered, so reference_chosen_ is not called; ask_reference calls
// it itself afterwards.
void ViewMenu::set_reference_choice(ReferenceChoice choice) {
  reference_ = choice;
  reference_action(choice)->setChecked(true);
}

void ViewMenu::ask_reference() {
  bool accepted = false;
  const double hz = QInputDialog::getDouble(graph_.window(), tr("基準ピッチ"), tr("A4 の周波数 (Hz):"),
                                            reference_.pitch.hz(), LowestReferenceTenths / 10.0,
                                            HighestReferenceTenths / 10.0, 1, &accepted);
  // The dialog works in Hz with one decimal, the pitch in whole tenths: 442.3 becomes 4423.
  // Rounding rather than truncating matters, since the product may fall just under the whole
  // number.
  const ReferenceChoice asked{false, ReferencePitch{static_cast<int>(std::lround(hz * 10.0))}};
  // A cancelled dialog or the choice already in force leaves reference_ alone and does not call
  // the callback.
  if (!accepted || asked == reference_) {
    reference_action(reference_)->setChecked(true);
    return;
  }
  set_reference_choice(asked);
  if (reference_chosen_) reference_chosen_();
}

// --- Start-up ------------------------------------------------------------------------------------

void ViewMenu::load_loudness_corrections() {
  const std::string path = find_data_file(LoudnessFileName);
  if (path.empty() || !read_loudness_file(path, session_.loudness)) return;
  loudness_action_->setEnabled(true);
  loudness_action_->setChecked(true);
}

void ViewMenu::offer_row_heights(int start_px) {
  for (int px = MinRowHeightPx; px <= MaxRowHeightPx; ++px) {
    row_height_actions_[std::size_t(px)]->setEnabled(row_height_item_enabled(px, start_px));
  }
}

// The two pictures are independent: failing to load one does not keep the other's items from being
// enabled. Only the enabled state changes, so ticks set earlier survive.
void ViewMenu::load_graph_pictures() {
  if (const std::string path = find_data_file("Sonarofont.bmp");
      !path.empty() && graph_.load_glyph_picture(path)) {
    show_left_scale_action_->setEnabled(true);
    show_right_scale_action_->setEnabled(true);
  }
  if (const std::string path = find_data_file("Sonarocolor.bmp");
      !path.empty() && graph_.load_class_colour_picture(path)) {
    grouping_colours_action_->setEnabled(true);
  }
}

// Disabled items take their ticks as well, so a setting is kept even when its data file was not
// read. A changed tooltip tick reaches the graph at once through toggled; the levels, the level
// colours and the session's listeners are not touched from here.
void ViewMenu::apply_settings(const ViewerSettings& settings) {
  loudness_action_->setChecked(settings.loudness);
  grouping_colours_action_->setChecked(settings.grouping_colour);
  show_left_scale_action_->setChecked(settings.left_scale);
  show_right_scale_action_->setChecked(settings.right_scale);
  show_frequency_action_->setChecked(settings.show_frequency);
  show_note_number_action_->setChecked(settings.show_note_number);
  set_reference_choice(settings.reference);
}

void ViewMenu::store_settings(ViewerSettings& settings) const {
  settings.loudness = loudness_action_->isChecked();
  settings.grouping_colour = grouping_colours_action_->isChecked();
  settings.left_scale = show_left_scale_action_->isChecked();
  settings.right_scale = show_right_scale_action_->isChecked();
  settings.show_frequency = show_frequency_action_->isChecked();
  settings.show_note_number = show_note_number_action_->isChecked();
  settings.reference = reference_;
}

// --- State ---------------------------------------------------------------------------------------

void ViewMenu::check_row_height(int px) {
  // The range test also protects the array lookup. A height outside it leaves the previous tick
  // standing, and ticking does not call choose_row_height, so the session is not set again.
  if (px >= MinRowHeightPx && px <= MaxRowHeightPx) row_height_actions_[std::size_t(px)]->setChecked(true);
}

// The tick alone is not enough: settings may tick the item although no correction data was read.
bool ViewMenu::loudness_applied() const {
  return loudness_action_->isEnabled() && loudness_action_->isChecked();
}

bool ViewMenu::grouping_colours_applied() const {
  return grouping_colours_action_->isEnabled() && grouping_colours_action_->isChecked();
}

void ViewMenu::fill_graph_settings(GraphInputs& inputs) const {
  inputs.grouping = grouping_colours_applied();
  // The left item can stand for both, because load_graph_pictures enables the two scale items
  // together.
  inputs.strips_enabled = show_left_scale_action_->isEnabled();
  inputs.show_left = show_left_scale_action_->isChecked();
  inputs.show_right = show_right_scale_action_->isChecked();
}

// --- Commands ------------------------------------------------------------------------------------

// The action has inverted its own tick.
void ViewMenu::toggle_loudness() {
  // The levels are refreshed before the notice, so that listeners redrawing on it find the new
  // ones.
  refresh_levels(session_, loudness_applied());
  session_.notify(SessionChange::Shown);
}

void ViewMenu::toggle_grouping_colours() {
  // The order counts: the level colours are rebuilt first, then the line pictures are painted, and
  // the listeners hear of it last.
  graph_.build_level_colours(grouping_colours_applied());
  graph_.paint_line_pictures();
  session_.notify(SessionChange::Shown);
}

// The exclusive group has already moved the tick; only the session's height is left to set,
// clamped to the allowed range.
void ViewMenu::choose_row_height(int px) {
  session_.set_row_height_px(clamp_row_height_px(px));
}

// Both ticks are passed each time, so the graph view gets the whole state whichever item changed.
void ViewMenu::update_pointer_text() {
  graph_.set_pointer_text(show_frequency_action_->isChecked(), show_note_number_action_->isChecked());
}

}  // namespace sonarod::viewer
