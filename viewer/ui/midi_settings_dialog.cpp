/*
 * Edits the MIDI values held in the session through controls that are filled when the dialog is
 * shown. Program and velocity changes are written to the session as they happen, while the
 * look-ahead waits in its spin box until the dialog hides. A program change also plays a short
 * note, which a timer ends. Showing and hiding form a pair: the first remembers and raises the
 * pen-MIDI switch, the second silences the output and puts the switch back.
 */
#include "viewer/ui/midi_settings_dialog.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QPushButton>
#include <QSpinBox>

#include "common/midi_status.h"
#include "viewer/playback/midi.h"
#include "viewer/session/session.h"
#include "viewer/ui/general_midi_names.h"

namespace sonarod::viewer {

using common::midi_status;
using common::MidiStatus;

namespace {

constexpr int RowTop = 44;     // pixels: the row of channel 0 in the group box
constexpr int RowHeight = 30;  // pixels between rows
constexpr int PreviewColumn = 27;  // middle C, note 60
constexpr int PreviewMs = 1000;
constexpr int NameWidth = 170;  // pixels: the column of the instrument names

}  // namespace

// The session is held by reference and must outlive the dialog. Starting values are set before the
// signals are connected, so building the controls writes nothing into the session and sends no
// MIDI.
MidiSettingsDialog::MidiSettingsDialog(Session& session, const std::array<QColor, 16>& palette,
                                       PenMidiSwitchAccess pen_midi, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      session_(session),
      pen_midi_(std::move(pen_midi)) {
  setWindowTitle(tr("MIDI の設定"));
  setFixedSize(345 + NameWidth, 405);

  auto* group = new QGroupBox(tr("　音色と音量　"), this);
  group->setObjectName("sounds_group");
  group->setGeometry(8, 8, 329 + NameWidth, 318);
  auto* click_label = new QLabel(tr("グラフ　クリック用"), group);
  click_label->setObjectName("clicked_notes_label");
  click_label->setGeometry(12, RowTop - 20, 200, 16);
  auto* drawn_label = new QLabel(tr("描画データ再生用"), group);
  drawn_label->setObjectName("drawn_notes_label");
  drawn_label->setGeometry(12, RowTop + RowHeight - 4, 200, 16);

  for (int ch = 0; ch <= 8; ++ch) {
    // The extra 14 pixels below channel 0 make room for the second heading: it covers 70 to 86,
    // and the row of channel 1 starts at 44 + 30 + 14 = 88.
    const int top = RowTop + ch * RowHeight + (ch > 0 ? 14 : 0);
    QSpinBox* program = program_spin_boxes_[std::size_t(ch)] = new QSpinBox(group);
    program->setObjectName(QString("program_%1").arg(ch));
    program->setRange(0, 127);
    program->setValue(0);
    program->findChild<QLineEdit*>()->setReadOnly(true);  // the arrow buttons only
    program->setGeometry(60, top, 56, 22);
    // The General MIDI name of the program, beside its number.
    QLabel* name = program_names_[std::size_t(ch)] = new QLabel(general_midi_name(0), group);
    name->setObjectName(QString("program_name_%1").arg(ch));
    name->setGeometry(122, top, NameWidth - 4, 22);
    connect(program, &QSpinBox::valueChanged, this,
            [name](int value) { name->setText(general_midi_name(value)); });
    connect(program, &QSpinBox::valueChanged, this, [this, ch](int) { change_program(ch); });

    QSlider* velocity = velocity_sliders_[std::size_t(ch)] = new QSlider(Qt::Horizontal, group);
    velocity->setObjectName(QString("velocity_%1").arg(ch));
    velocity->setRange(0, 127);
    velocity->setValue(127);
    velocity->setTickInterval(43);
    velocity->setTickPosition(QSlider::TicksAbove);
    velocity->setGeometry(124 + NameWidth, top - 2, 196, 26);
    connect(velocity, &QSlider::valueChanged, this, [this](int) { change_velocities(); });
  }
  // Swatch 2k + j takes palette entry k + 8j: for k = 2 and j = 1, swatch 5 shows colour 10,
  // beside channel 3.
  for (int k = 0; k < 8; ++k) {
    const int top = RowTop + (k + 1) * RowHeight + 14 + 2;
    for (int j = 0; j < 2; ++j) {
      QFrame* swatch = colour_swatches_[std::size_t(2 * k + j)] = new QFrame(group);
      swatch->setObjectName(QString("swatch_%1").arg(2 * k + j));
      swatch->setFrameShape(QFrame::Box);
      swatch->setGeometry(12 + j * 20, top, 17, 17);
      // Without this the frame would not paint its own Window colour.
      swatch->setAutoFillBackground(true);
      QPalette colours = swatch->palette();
      colours.setColor(QPalette::Window, palette[std::size_t(k + 8 * j)]);
      swatch->setPalette(colours);
    }
  }
  auto* look_ahead_label = new QLabel(tr("描画データ再生時の発音遅れ補償 (×20ms)"), this);
  look_ahead_label->setObjectName("look_ahead_label");
  look_ahead_label->setGeometry(12, 336, 250 + NameWidth, 20);
  look_ahead_spin_box_ = new QSpinBox(this);
  look_ahead_spin_box_->setObjectName("look_ahead");
  // In steps of 20 ms, as the label says: 3 is 60 ms and the upper limit of 30 is 600 ms.
  look_ahead_spin_box_->setRange(0, 30);
  look_ahead_spin_box_->setValue(0);
  look_ahead_spin_box_->setGeometry(270 + NameWidth, 334, 64, 22);
  // Every change applies at once; the button only closes the dialog.
  close_button_ = new QPushButton(tr("閉じる"), this);
  close_button_->setObjectName("close_button");
  close_button_->setGeometry(width() - 96, 370, 88, 26);
  close_button_->setDefault(true);
  connect(close_button_, &QPushButton::clicked, this, &QDialog::accept);

  preview_timer_.setInterval(PreviewMs);
  // The timer repeats until stopped, so end_preview has to stop it.
  preview_timer_.setSingleShot(false);
  connect(&preview_timer_, &QTimer::timeout, this, [this] { end_preview(); });
}

void MidiSettingsDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  take_session_values();
}

// The close button, Escape and the window's own close button all end in hiding the dialog, so the
// values are applied here whichever way it is left.
void MidiSettingsDialog::hideEvent(QHideEvent* event) {
  apply_on_hiding();
  QDialog::hideEvent(event);
}

// Drawn-note playback stops while the dialog is shown; the controls show the session's values
// without previewing anything.
void MidiSettingsDialog::take_session_values() {
  // Read before the switch is raised on the next line, or the state to restore would be lost. A
  // missing is_down counts as not down.
  pen_midi_before_showing_ = pen_midi_.is_down && pen_midi_.is_down();
  if (pen_midi_.set_down) pen_midi_.set_down(false);
  midi_off(session_);
  // Needs no signal blocker, as nothing is connected to this spin box; it also limits the value to
  // its range of 0 to 30.
  look_ahead_spin_box_->setValue(session_.midi.delay_frames);
  for (int ch = 0; ch <= 8; ++ch) {
    // Unblocked, setting a program would start a preview, and setting the first velocity would
    // make change_velocities copy all nine sliders into the session, overwriting the velocities
    // not yet loaded.
    const QSignalBlocker quiet_program(program_spin_boxes_[std::size_t(ch)]);
    const QSignalBlocker quiet_velocity(velocity_sliders_[std::size_t(ch)]);
    program_spin_boxes_[std::size_t(ch)]->setValue(clamp_midi_value(session_.midi.program[ch]));
    velocity_sliders_[std::size_t(ch)]->setValue(clamp_midi_value(session_.midi.velocity[ch]));
  }
}

// The timer stops first, so no preview end arrives after hiding. The pen-MIDI switch goes back
// last, when the new delay is already in the session.
void MidiSettingsDialog::apply_on_hiding() {
  preview_timer_.stop();
  midi_off(session_);
  set_midi_program(session_);
  session_.midi.delay_frames = clamp_midi_delay(look_ahead_spin_box_->value());
  if (pen_midi_.set_down) pen_midi_.set_down(pen_midi_before_showing_);
}

// Stores the program even when no MIDI output is open, so the choice is kept; the preview needs an
// open one. Silencing first ends the note of an earlier change before the next begins.
void MidiSettingsDialog::change_program(int channel) {
  if (channel < 0 || channel > 8) return;
  midi_off(session_);
  session_.midi.program[channel] = program_spin_boxes_[std::size_t(channel)]->value();
  if (!session_.midi.opened) return;  // nothing is sounding, so nothing to end later
  // end_preview names no note itself but leaves that to midi_off, so the sounding column is
  // recorded in the session.
  session_.midi.sounding[channel][0] = PreviewColumn;
  // The program change has to precede the note: it takes effect for notes started after it.
  send_midi(session_, midi_status(MidiStatus::ProgramChange, channel), session_.midi.program[channel]);
  send_midi(session_, midi_status(MidiStatus::NoteOn, channel), midi_note_of_column(PreviewColumn),
            session_.midi.velocity[channel]);
  // A running timer is not restarted, so the second counts from the first change: after changes at
  // 0 and 600 ms, the second note ends at about 1000 ms.
  if (!preview_timer_.isActive()) preview_timer_.start();
}

// Copies all nine sliders whichever one moved and sends nothing, so a new velocity is heard from
// the next note on.
void MidiSettingsDialog::change_velocities() {
  for (int ch = 0; ch <= 8; ++ch) session_.midi.velocity[ch] = velocity_sliders_[std::size_t(ch)]->value();
}

void MidiSettingsDialog::end_preview() {
  preview_timer_.stop();
  midi_off(session_);
}

}  // namespace sonarod::viewer
