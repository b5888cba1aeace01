// The View and row-height menus: what the graph shows. The loudness correction and the pitch-class
// colours (each offered once its data file has been read), the note scale strips left and right
// (offered once the glyph picture has been read), what the pointer tooltip adds to the note name,
// the height of the note rows (the heights the screen has room for), and the reference pitch the
// recordings are analysed at (A4 in Hz, or each recording's own tuning).
//
// Its commands change the session (the row height, the levels corrected or not) or the graph view's
// colours and tell the session's listeners (SessionChange::View, SessionChange::Shown): the graph
// view redraws and the main window lays itself out anew on those notices.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <array>
#include <functional>
#include <vector>

#include "viewer/session/reference_pitch.h"

#include "viewer/render/graph_rendering.h"
#include "viewer/render/view_geometry.h"

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;

namespace sonarod::viewer {

class GraphView;
struct ViewerSettings;

class ViewMenu : public QObject {
  Q_DECLARE_TR_FUNCTIONS(ViewMenu)

 public:
  // Adds the two menus to `menu_bar`.
  ViewMenu(Session& session, GraphView& graph, QMenuBar& menu_bar);

  // --- Start-up ----------------------------------------------------------------------------------
  // loudness.dat: on success the correction is offered and ticked.
  void load_loudness_corrections();
  // The row heights offered for a start row height of `start_px`.
  void offer_row_heights(int start_px);
  // Sonarofont.bmp and Sonarocolor.bmp into the graph view; each offers its items.
  void load_graph_pictures();
  void apply_settings(const ViewerSettings& settings);
  void store_settings(ViewerSettings& settings) const;

  // The reference pitch chosen; `chosen` is called after the user chose another.
  ReferenceChoice reference_choice() const { return reference_; }
  void set_reference_choice(ReferenceChoice choice);
  void on_reference_chosen(std::function<void()> chosen) { reference_chosen_ = std::move(chosen); }
  // The reference menu's item of `choice` (added to the menu when it is not among the offered).
  QAction* reference_action(ReferenceChoice choice);

  // Ticks the row height item of `px` (4..12; other heights tick nothing).
  void check_row_height(int px);
  // The ticks in force (offered and ticked).
  bool loudness_applied() const;
  bool grouping_colours_applied() const;
  // The menu's part of what the graph is drawn with: colours, scale strips.
  void fill_graph_settings(GraphInputs& inputs) const;

  // --- Commands ----------------------------------------------------------------------------------
  void toggle_loudness();
  void toggle_grouping_colours();
  void choose_row_height(int px);
  // The reference menu's "other" item: asks for A4 in Hz, 415..466.
  void ask_reference();

  QAction* loudness_action() const { return loudness_action_; }
  QAction* grouping_colours_action() const { return grouping_colours_action_; }
  QAction* show_left_scale_action() const { return show_left_scale_action_; }
  QAction* show_right_scale_action() const { return show_right_scale_action_; }
  QAction* show_frequency_action() const { return show_frequency_action_; }
  QAction* show_note_number_action() const { return show_note_number_action_; }
  // The row height menu's item for `px` (4..12).
  QAction* row_height_action(int px) const { return row_height_actions_[std::size_t(px)]; }

 private:
  void update_pointer_text();

  Session& session_;
  GraphView& graph_;
  QAction* loudness_action_ = nullptr;
  QAction* grouping_colours_action_ = nullptr;
  QAction* show_left_scale_action_ = nullptr;
  QAction* show_right_scale_action_ = nullptr;
  QAction* show_frequency_action_ = nullptr;
  QAction* show_note_number_action_ = nullptr;
  std::array<QAction*, MaxRowHeightPx + 1> row_height_actions_{};  // at their heights in px
  QMenu* reference_menu_ = nullptr;
  QActionGroup* reference_group_ = nullptr;
  QAction* other_reference_action_ = nullptr;
  std::vector<std::pair<ReferenceChoice, QAction*>> reference_actions_;
  ReferenceChoice reference_;
  std::function<void()> reference_chosen_;
};

}  // namespace sonarod::viewer
