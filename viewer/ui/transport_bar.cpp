#include "viewer/ui/transport_bar.h"

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <algorithm>
#include <cstdlib>

#include "viewer/settings/settings_file.h"
#include "viewer/playback/playback_rate.h"
#include "viewer/render/view_geometry.h"
#include "viewer/session/session.h"
#include "viewer/ui/graph_view.h"

namespace sonarod::viewer {
namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// The design width of the client area, from which the right-hand controls keep their distance.
constexpr int DesignClientWidth = 796;
// The left edge of the time label and the position slider, right of the six buttons.
constexpr int TimeColumn = 216;
// The shortest position slider, and the room kept between neighbouring controls.
constexpr int MinPositionSliderWidth = 120;
constexpr int ControlGap = 8;

int text_width(const QLabel* label) { return label->sizeHint().width(); }

}  // namespace

TransportBar::TransportBar(Session& session, AudioPlayer& player, PlayLineControl& play_line,
                           GraphView& graph)
    : QWidget(&graph), session_(session), graph_(graph), transport_(session, player, *this, play_line) {
  create_controls();
  create_step_menu();
  connect_transport();
  transport_.show_model();
}

void TransportBar::create_controls() {
  auto button = [this](const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->resize(60, 25);
    return b;
  };
  auto picture_slider = [this](int value) {
    auto* s = new QSlider(Qt::Horizontal, this);
    s->setRange(0, 100);
    s->setTickInterval(10);
    s->setTickPosition(QSlider::TicksBelow);
    s->setValue(value);
    s->resize(150, 20);
    return s;
  };
  play_button_ = button("PLAY");
  stop_button_ = button("STOP");
  pause_button_ = button("PAUSE");
  // The step buttons' captions, like the time label's text, come from the transport's model.
  forward_button_ = button("");
  back_button_ = button("");
  second_back_button_ = button("");

  time_label_ = new QLabel(this);
  time_label_->setFocusPolicy(Qt::ClickFocus);
  time_label_->setMinimumWidth(60);
  // The time changes ten times a second while a file plays: the label paints its own background,
  // so the graph view beneath it is not painted each time too; and it keeps no text control (a
  // label that takes the focus makes one for its links), whose layout of each new text during the
  // paint asks for a second paint of the same text.
  time_label_->setAutoFillBackground(true);
  time_label_->setTextInteractionFlags(Qt::NoTextInteraction);
  position_slider_ = new QSlider(Qt::Horizontal, this);
  // It moves while a file plays: it paints its own background, so the graph view and the band
  // beneath it are not painted each time too.
  position_slider_->setAutoFillBackground(true);
  position_slider_->setRange(0, TransportModel::SliderMax);
  position_slider_->setTickInterval(20);
  position_slider_->setTickPosition(QSlider::TicksBothSides);

  sensitivity_label_ = new QLabel(tr("感度"), this);
  sensitivity_slider_ = picture_slider(40);
  colour_label_ = new QLabel(tr("色調整"), this);
  colour_slider_ = picture_slider(0);
  connect(sensitivity_slider_, &QSlider::valueChanged, this, [this] { picture_slider_moved(); });
  connect(colour_slider_, &QSlider::valueChanged, this, [this] { picture_slider_moved(); });

  scroll_speed_button_ = new QPushButton("50 pixel/s", this);
  scroll_speed_button_->resize(75, 25);
  connect(scroll_speed_button_, &QPushButton::clicked, this, [this] { next_scroll_speed(); });

  speed_label_ = new QLabel(tr("速度"), this);
  speed_box_ = new QSpinBox(this);
  speed_box_->setRange(MinSpeedPercent, MaxSpeedPercent);
  speed_box_->setSuffix(" %");
  speed_box_->setToolTip(tr("再生速度 (音程はそのまま)  [ 遅く  ] 速く  Shift で 1 %  \\ 100 %"));
  pitch_label_ = new QLabel(tr("音程"), this);
  pitch_box_ = new QSpinBox(this);
  pitch_box_->setRange(-MaxPitchSemitones, MaxPitchSemitones);
  pitch_box_->setToolTip(tr("音程 (半音)  - 下げる  + 上げる  0 元の音程"));
  // A typed value takes effect when it is complete (Enter or leaving the box).
  speed_box_->setKeyboardTracking(false);
  pitch_box_->setKeyboardTracking(false);
  connect(speed_box_, &QSpinBox::valueChanged, this,
          [this](int speed_percent) { transport_.set_rate(speed_percent, transport_.semitones()); });
  connect(pitch_box_, &QSpinBox::valueChanged, this,
          [this](int semitones) { transport_.set_rate(transport_.speed_percent(), semitones); });
  // Typing in a box ends with the keyboard back to the time label.
  connect(speed_box_, &QSpinBox::editingFinished, this, [this] { time_label_->setFocus(); });
  connect(pitch_box_, &QSpinBox::editingFinished, this, [this] { time_label_->setFocus(); });

  // Every control keeps the keyboard out of the graph's way except the buttons.
  for (QWidget* w : std::initializer_list<QWidget*>{sensitivity_slider_, colour_slider_, position_slider_,
                                                    speed_box_, pitch_box_}) {
    w->setFocusPolicy(Qt::ClickFocus);
  }
}

// The steps: an item gives the button the menu was opened for its step.
void TransportBar::create_step_menu() {
  step_menu_ = new QMenu(this);
  auto* steps = new QActionGroup(step_menu_);
  for (std::size_t i = 0; i < StepChoicesMs.size(); ++i) {
    const int ms = StepChoicesMs[i];
    if (step_choice_starts_group(i)) step_menu_->addSeparator();
    QAction* action = step_menu_->addAction(qs(step_choice_caption(ms)));
    action->setCheckable(true);
    steps->addAction(action);
    connect(action, &QAction::triggered, this, [this, ms] { transport_.choose_step(step_menu_button_, ms); });
    step_menu_actions_[ms] = action;
  }
}

// The buttons, the position slider and the step menu on the step buttons' right button go to the
// transport.
void TransportBar::connect_transport() {
  connect(play_button_, &QPushButton::clicked, this, [this] { transport_.press_play(); });
  connect(stop_button_, &QPushButton::clicked, this, [this] { transport_.press_stop(); });
  connect(pause_button_, &QPushButton::clicked, this, [this] { transport_.press_pause(); });
  for (TransportStep step : TransportSteps) {
    QPushButton* button = step_button(step);
    connect(button, &QPushButton::clicked, this, [this, step] { transport_.press_step(step); });
    button->installEventFilter(this);
  }
  // The program shows the slider's position with its notification blocked: every change that
  // arrives here is the user's (a drag, a click on the track, a key on the focused slider).
  connect(position_slider_, &QSlider::valueChanged, this, [this](int position) { transport_.slider_moved(position); });
}

// A right press on an enabled step button opens the step menu; the button still sees the press.
bool TransportBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    for (TransportStep step : TransportSteps) {
      QPushButton* button = step_button(step);
      if (watched != button || !button->isEnabled()) continue;
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::RightButton) open_step_menu(step, qRound(mouse->position().x()));
    }
  }
  return QWidget::eventFilter(watched, event);
}

QPushButton* TransportBar::step_button(TransportStep step) const {
  switch (step) {
    case TransportStep::Forward: return forward_button_;
    case TransportStep::Back: return back_button_;
    case TransportStep::SecondBack: return second_back_button_;
  }
  return forward_button_;
}

// The time label holds the longest time it shows ("1200.0 s").
int TransportBar::time_label_width() const {
  return std::max(60, time_label_->fontMetrics().horizontalAdvance(QStringLiteral("0000.0 s")) + 4);
}

// The speed and pitch boxes, each after its label, follow the time label on the top row; this is
// where the pitch box ends.
int TransportBar::top_row_end() const {
  const int x = std::max(272, TimeColumn + time_label_width() + 4);
  return x + text_width(speed_label_) + 3 + 60 + 6 + text_width(pitch_label_) + 3 + 44;
}

// The two picture sliders with their labels before them and the scroll-speed button, kept at the
// right edge: their width from the left edge of the longer label.
int TransportBar::right_group_width() const {
  return DesignClientWidth - 516 + std::max(text_width(sensitivity_label_), text_width(colour_label_));
}

int TransportBar::minimum_width() const {
  const int width = std::max(top_row_end(), TimeColumn + MinPositionSliderWidth) + ControlGap + right_group_width();
  return (width + 3) / 4 * 4;  // the window's width keeps to multiples of 4
}

void TransportBar::place(int graph_height, int client_width) {
  setGeometry(0, graph_height, client_width, ControlBandHeight);
  const int right = client_width - DesignClientWidth;
  play_button_->move(8, 5);
  stop_button_->move(72, 5);
  pause_button_->move(136, 5);
  forward_button_->move(8, 35);
  back_button_->move(72, 35);
  second_back_button_->move(136, 35);
  // A fixed size: a new text then asks no new layout of the bar (a label whose size may change
  // tells its parent at every text).
  time_label_->setFixedSize(time_label_width(), time_label_->sizeHint().height());
  time_label_->move(TimeColumn, 11);
  // The speed and pitch boxes after the time label, each after its label; the labels of the two
  // picture sliders end where their slider begins. Labels take the width of their text, so a
  // longer translation moves its control, not over it; the window is never narrower than
  // minimum_width(), where every control still stands whole and apart.
  int x = std::max(272, TimeColumn + time_label_width() + 4);
  speed_label_->adjustSize();
  speed_label_->move(x, 7);
  x += speed_label_->width() + 3;
  speed_box_->setGeometry(x, 3, 60, 22);
  x += 60 + 6;
  pitch_label_->adjustSize();
  pitch_label_->move(x, 7);
  x += pitch_label_->width() + 3;
  pitch_box_->setGeometry(x, 3, 44, 22);
  const int right_group_left = client_width - right_group_width();
  position_slider_->setGeometry(TimeColumn, 27, std::max(right_group_left - ControlGap - TimeColumn, 10), 33);
  sensitivity_label_->adjustSize();
  sensitivity_label_->move(516 + right - sensitivity_label_->width(), 15);
  sensitivity_slider_->move(520 + right, 11);
  colour_label_->adjustSize();
  colour_label_->move(516 + right - colour_label_->width(), 43);
  colour_slider_->move(520 + right, 39);
  scroll_speed_button_->move(704 + right, 21);
}

// --- Settings ----------------------------------------------------------------------------------

void TransportBar::apply_settings(const ViewerSettings& settings) {
  transport_.set_step_ms(TransportStep::Forward, settings.forward_step_ms);
  transport_.set_step_ms(TransportStep::Back, settings.back_step_ms);
  transport_.set_step_ms(TransportStep::SecondBack, settings.second_back_step_ms);
  const QSignalBlocker quiet_sensitivity(sensitivity_slider_);
  const QSignalBlocker quiet_colour(colour_slider_);
  sensitivity_slider_->setValue(settings.sensitivity);
  colour_slider_->setValue(settings.colour_adjustment);
  transport_.set_rate(settings.speed_percent, settings.semitones);
}

void TransportBar::store_settings(ViewerSettings& settings) const {
  const TransportModel& model = transport_.model();
  settings.forward_step_ms = model.step_ms(TransportStep::Forward);
  settings.back_step_ms = model.step_ms(TransportStep::Back);
  settings.second_back_step_ms = model.step_ms(TransportStep::SecondBack);
  settings.sensitivity = sensitivity_slider_->value();
  settings.colour_adjustment = colour_slider_->value();
  settings.speed_percent = model.speed_percent();
  settings.semitones = model.semitones();
}

// --- The picture's controls --------------------------------------------------------------------

void TransportBar::picture_slider_moved() {
  session_.notify(SessionChange::Shown);
  time_label_->setFocus();
}

void TransportBar::show_scroll_speed() {
  scroll_speed_button_->setText(scroll_caption(session_.view.frame_pixels));
}

// While a file plays or is paused the play line keeps its place on the screen.
void TransportBar::next_scroll_speed() {
  const int old_pixels = session_.view.frame_pixels;
  const int new_pixels = next_frame_pixels(old_pixels);
  const auto& position_ms = graph_.media_position();
  if ((session_.playback == PlaybackState::Playing || session_.playback == PlaybackState::Paused) &&
      position_ms) {
    const int play_frame = frame_of_position(position_ms());
    session_.view.first_frame = first_frame_keeping_play_line(play_frame, session_.view.first_frame, old_pixels,
                                                              new_pixels, session_.recording.frame_count);
  }
  session_.set_frame_pixels(new_pixels);
  show_scroll_speed();
}

void TransportBar::show_progress(const std::string& text) {
  time_label_->setText(qs(text));
  time_label_->repaint();  // every step is shown, however fast the next one follows
}

// --- Step menu ---------------------------------------------------------------------------------

// The step menu opens beside the pointer, level with the button's top edge, with the button's step
// checked.
void TransportBar::open_step_menu(TransportStep step, int pointer_x) {
  QPushButton* button = step_button(step);
  step_menu_actions_.at(step_menu_item(std::abs(transport_.model().step_ms(step))))->setChecked(true);
  step_menu_button_ = step;
  step_menu_->popup(mapToGlobal(QPoint(button->x() + pointer_x + 10, button->y())));
}

// --- TransportView -----------------------------------------------------------------------------

void TransportBar::display(const TransportModel& model, unsigned parts) {
  if (parts & TransportEnabled) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{play_button_, stop_button_, pause_button_, forward_button_,
                                         back_button_, second_back_button_, position_slider_}) {
      w->setEnabled(model.controls_enabled());
    }
  }
  if (parts & TransportSlider) {
    const QSignalBlocker quiet(position_slider_);
    position_slider_->setValue(model.slider_position());
  }
  if (parts & TransportTime) time_label_->setText(qs(model.time_text()));
  if (parts & TransportCaption) window()->setWindowTitle(qs(model.caption()));
  if (parts & TransportStepButtons) {
    for (TransportStep step : TransportSteps) step_button(step)->setText(qs(model.step_caption(step)));
  }
  if (parts & TransportRate) {
    const QSignalBlocker quiet_speed(speed_box_);
    const QSignalBlocker quiet_pitch(pitch_box_);
    speed_box_->setValue(model.speed_percent());
    pitch_box_->setValue(model.semitones());
  }
}

void TransportBar::write_line(int frame) { graph_.write_line(frame); }
int TransportBar::play_line_frame() const { return graph_.canvas().play_line_frame; }
bool TransportBar::left_button_down() const {
  return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
}
void TransportBar::focus_time_label() { time_label_->setFocus(); }
void TransportBar::focus_pause_button() { pause_button_->setFocus(); }

}  // namespace sonarod::viewer
