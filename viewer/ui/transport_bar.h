// The transport bar: the controls under the graph. PLAY, STOP and PAUSE; three step buttons whose
// right button opens the menu of steps; the time label (the analysis progress while a recording
// opens); the position slider; the speed (per cent, the pitch kept) and pitch (semitones) boxes; the
// sensitivity and colour sliders and the scroll-speed button.
//
// The bar is the transport's view: it owns the transport and routes its buttons, the position
// slider and the step menu to it; the graph it draws through is the graph view the bar lies on.
#pragma once

#include <QCoreApplication>
#include <QPushButton>
#include <QWidget>
#include <array>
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

// A step button: a push button with its step in ms, negative for a step back.
class StepButton : public QPushButton {
 public:
  StepButton(const QString& caption, int step_ms, QWidget* parent)
      : QPushButton(caption, parent), step_ms_(step_ms) {}
  int step_ms() const { return step_ms_; }
  void set_step_ms(int ms) { step_ms_ = ms; }

 private:
  int step_ms_ = 0;
};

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
  StepButton* forward_button() const { return forward_button_; }
  StepButton* back_button() const { return back_button_; }
  StepButton* second_back_button() const { return second_back_button_; }
  // The step button `which`: 0 forward, 1 back, 2 second back.
  StepButton* step_button(int which) const;
  QLabel* time_label() const { return time_label_; }
  QSlider* position_slider() const { return position_slider_; }  // 0..200
  QSlider* sensitivity_slider() const { return sensitivity_slider_; }  // 0..100
  QSlider* colour_slider() const { return colour_slider_; }  // 0..100
  QPushButton* scroll_speed_button() const { return scroll_speed_button_; }
  QSpinBox* speed_box() const { return speed_box_; }  // 25..200 %
  QSpinBox* pitch_box() const { return pitch_box_; }  // −12..12 semitones
  QMenu* step_menu() const { return step_menu_; }
  // The step menu's item for a step of `ms` (500, 1000, 2000, 3000, 5000, ..., 50000).
  QAction* step_menu_action(int ms) const { return step_menu_actions_.at(ms); }
  // The step button (0..2) the step menu was last opened for.
  int step_menu_button() const { return step_menu_button_; }

  // Lies under a graph `graph_height` pixels high across `client_width` pixels; the controls keep
  // their distance from the graph's bottom edge, the right-hand ones from the right edge.
  void place(int graph_height, int client_width);
  // The steps and the two sliders from the settings, set quietly (nothing is drawn yet).
  void apply_settings(const ViewerSettings& settings);
  void store_settings(ViewerSettings& settings) const;
  // The scroll-speed button's caption for the session's scroll speed.
  void show_scroll_speed();
  // An analysis progress text in the time label, painted at once.
  void show_progress(const std::string& text);
  // The step menu for step button `which` at `pointer_x` pixels from the button's left edge.
  void open_step_menu(int which, int pointer_x);

  // --- TransportView -----------------------------------------------------------------------------
  void set_transport_enabled(bool enabled) override;
  bool control_enabled(TransportControl control) const override;
  int slider_position() const override;
  void set_slider_position(int position) override;
  void set_time_text(const std::string& text) override;
  void set_caption(const std::string& caption) override;
  int step_ms(int which) const override;
  void set_step_button(int which, int step_ms, const std::string& caption) override;
  void write_graph() override;
  void write_line(int frame) override;
  int play_line_frame() const override;
  bool left_button_down() const override;
  void focus_time_label() override;
  void focus_pause_button() override;
  bool pen_midi_on() const override;
  bool line_show_on() const override;
  void show_rate(int speed_percent, int semitones) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void create_controls();
  void create_step_menu();
  void connect_transport();
  // Checks the step menu's item for a step of `ms` (unsigned).
  void check_step_menu_item(int ms);
  // A slider of the picture moved: the graph anew, the keyboard back to the time label.
  void picture_slider_moved();
  void next_scroll_speed();

  Session& session_;
  GraphView& graph_;
  Transport transport_;
  QPushButton* play_button_ = nullptr;
  QPushButton* stop_button_ = nullptr;
  QPushButton* pause_button_ = nullptr;
  StepButton* forward_button_ = nullptr;
  StepButton* back_button_ = nullptr;
  StepButton* second_back_button_ = nullptr;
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
  int step_menu_button_ = 0;
};

}  // namespace sonarod::viewer
