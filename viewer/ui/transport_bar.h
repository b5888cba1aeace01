// The transport bar: the controls under the graph. PLAY, STOP and PAUSE; three step buttons whose
// right button opens the menu of steps; the time label (the analysis progress while a recording
// opens); the position slider; the speed (per cent, the pitch kept) and pitch (semitones) boxes; the
// sensitivity and colour sliders and the scroll-speed button.
//
// The bar is the transport's view: it owns the transport, shows the transport's model (enabled
// controls, slider, time, caption, step captions, speed and pitch) and routes its buttons, the
// position slider, the boxes and the step menu to it; the play line is drawn through the graph view
// the bar lies on. What its own controls change of the graph (the sensitivity and colour sliders, the
// scroll speed) it tells through the session, and the graph view redraws on that notice. The steps themselves are the model's, not the buttons'.
#pragma once

#include <QCoreApplication>
#include <QPushButton>
#include <QWidget>
#include <map>
#include <string>

#include "viewer/playback/transport.h"

class QAction;
class QLabel;
class QMenu;
class QSlider;
class QSpinBox;

namespace sonarod::viewer {

class AudioPlayer;

class GraphView;
struct ViewerSettings;

class TransportBar : public QWidget, public TransportView {
  Q_DECLARE_TR_FUNCTIONS(TransportBar)

 public:
  // A child of `graph`; its transport plays with `player` and moves the play line with `play_line`.
  TransportBar(Session& session, AudioPlayer& player, PlayLineControl& play_line, GraphView& graph);

  Transport& transport() { return transport_; }

  // --- Controls ----------------------------------------------------------------------------------
  QPushButton* play_button() const { return play_button_; }
  QPushButton* stop_button() const { return stop_button_; }
  QPushButton* pause_button() const { return pause_button_; }
  QPushButton* forward_button() const { return forward_button_; }
  QPushButton* back_button() const { return back_button_; }
  QPushButton* second_back_button() const { return second_back_button_; }
  QPushButton* step_button(TransportStep step) const;
  QLabel* time_label() const { return time_label_; }
  QSlider* position_slider() const { return position_slider_; }  // 0..200
  QSlider* sensitivity_slider() const { return sensitivity_slider_; }  // 0..100
  QSlider* colour_slider() const { return colour_slider_; }  // 0..100
  QPushButton* scroll_speed_button() const { return scroll_speed_button_; }
  QSpinBox* speed_box() const { return speed_box_; }  // 25..200 %
  QSpinBox* pitch_box() const { return pitch_box_; }  // −12..12 semitones
  QMenu* step_menu() const { return step_menu_; }
  // The step menu's item for a step of `ms` (one of StepChoicesMs).
  QAction* step_menu_action(int ms) const { return step_menu_actions_.at(ms); }
  // The step button the step menu was last opened for.
  TransportStep step_menu_button() const { return step_menu_button_; }

  // Lies under a graph `graph_height` pixels high across `client_width` pixels; the controls keep
  // their distance from the graph's bottom edge, the right-hand ones from the right edge.
  void place(int graph_height, int client_width);
  // The narrowest client width at which every control stands whole, none over another, in the
  // language of the labels.
  int minimum_width() const;
  // The steps and the two sliders from the settings, set quietly (nothing is drawn yet).
  void apply_settings(const ViewerSettings& settings);
  void store_settings(ViewerSettings& settings) const;
  // The scroll-speed button's caption for the session's scroll speed.
  void show_scroll_speed();
  // An analysis progress text in the time label, painted at once.
  void show_progress(const std::string& text);
  // The step menu for `step`'s button at `pointer_x` pixels from the button's left edge.
  void open_step_menu(TransportStep step, int pointer_x);

  // --- TransportView -----------------------------------------------------------------------------
  void display(const TransportModel& model, unsigned parts) override;
  void write_line(int frame) override;
  int play_line_frame() const override;
  bool left_button_down() const override;
  void focus_time_label() override;
  void focus_pause_button() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int time_label_width() const;
  int top_row_end() const;
  int right_group_width() const;
  void create_controls();
  void create_step_menu();
  void connect_transport();
  // A slider of the picture moved: the Shown notice, the keyboard back to the time label.
  void picture_slider_moved();
  void next_scroll_speed();

  Session& session_;
  GraphView& graph_;
  Transport transport_;
  QPushButton* play_button_ = nullptr;
  QPushButton* stop_button_ = nullptr;
  QPushButton* pause_button_ = nullptr;
  QPushButton* forward_button_ = nullptr;
  QPushButton* back_button_ = nullptr;
  QPushButton* second_back_button_ = nullptr;
  QLabel* time_label_ = nullptr;
  QSlider* position_slider_ = nullptr;
  QLabel* sensitivity_label_ = nullptr;
  QSlider* sensitivity_slider_ = nullptr;
  QLabel* colour_label_ = nullptr;
  QSlider* colour_slider_ = nullptr;
  QPushButton* scroll_speed_button_ = nullptr;
  QLabel* speed_label_ = nullptr;
  QSpinBox* speed_box_ = nullptr;
  QLabel* pitch_label_ = nullptr;
  QSpinBox* pitch_box_ = nullptr;
  QMenu* step_menu_ = nullptr;
  std::map<int, QAction*> step_menu_actions_;  // by step in ms
  TransportStep step_menu_button_ = TransportStep::Forward;
};

}  // namespace sonarod::viewer
