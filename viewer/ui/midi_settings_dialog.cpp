#include "viewer/ui/midi_settings_dialog.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>

#include "viewer/session/session.h"
#include "viewer/playback/midi.h"

namespace sonarod::viewer {

namespace {

constexpr int RowTop = 44;     // pixels: the row of channel 0 in the group box
constexpr int RowHeight = 30;  // pixels between rows
constexpr int PreviewColumn = 27;  // middle C, note 60

}  // namespace

TForm3::TForm3(Session& session, const std::array<QColor, 16>& palette, PenMidiSwitchAccess pen_midi, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      session_(session), pen_midi_(std::move(pen_midi)) {
  setWindowTitle("MIDI の設定");
  setFixedSize(345, 369);

  auto* group = new QGroupBox("　音色と音量　", this);
  group->setObjectName("MidiSetting1");
  group->setGeometry(8, 8, 329, 318);
  auto* label2 = new QLabel("グラフ　クリック用", group);
  label2->setObjectName("Label2");
  label2->setGeometry(12, RowTop - 20, 200, 16);
  auto* label3 = new QLabel("描画データ再生用", group);
  label3->setObjectName("Label3");
  label3->setGeometry(12, RowTop + RowHeight - 4, 200, 16);

  for (int ch = 0; ch <= 8; ++ch) {
    const int top = RowTop + ch * RowHeight + (ch > 0 ? 14 : 0);
    SpinEdit[ch] = new QSpinBox(group);
    SpinEdit[ch]->setObjectName(QString("SpinEdit%1").arg(ch + 1));
    SpinEdit[ch]->setRange(0, 127);
    SpinEdit[ch]->setValue(0);
    SpinEdit[ch]->findChild<QLineEdit*>()->setReadOnly(true);  // the arrow buttons only
    SpinEdit[ch]->setGeometry(60, top, 56, 22);
    connect(SpinEdit[ch], &QSpinBox::valueChanged, this, [this, ch](int) { ChangeMidiProgram(ch); });

    TrackBar[ch] = new QSlider(Qt::Horizontal, group);
    TrackBar[ch]->setObjectName(QString("TrackBar%1").arg(ch + 1));
    TrackBar[ch]->setRange(0, 127);
    TrackBar[ch]->setValue(127);
    TrackBar[ch]->setTickInterval(43);
    TrackBar[ch]->setTickPosition(QSlider::TicksAbove);
    TrackBar[ch]->setGeometry(124, top - 2, 196, 26);
    connect(TrackBar[ch], &QSlider::valueChanged, this, [this](int) { ChangeMidiVol(); });
  }
  for (int k = 0; k < 8; ++k) {
    const int top = RowTop + (k + 1) * RowHeight + 14 + 2;
    for (int j = 0; j < 2; ++j) {
      QFrame* panel = Panel[2 * k + j] = new QFrame(group);
      panel->setObjectName(QString("Panel%1").arg(2 * k + j + 1));
      panel->setFrameShape(QFrame::Box);
      panel->setGeometry(12 + j * 20, top, 17, 17);
      panel->setAutoFillBackground(true);
      QPalette colours = panel->palette();
      colours.setColor(QPalette::Window, palette[std::size_t(k + 8 * j)]);
      panel->setPalette(colours);
    }
  }
  auto* label1 = new QLabel("描画データ再生時の発音遅れ補償 (×20ms)", this);
  label1->setObjectName("Label1");
  label1->setGeometry(12, 336, 250, 20);
  MidiDelaySpinEdit1 = new QSpinBox(this);
  MidiDelaySpinEdit1->setObjectName("MidiDelaySpinEdit1");
  MidiDelaySpinEdit1->setRange(0, 30);
  MidiDelaySpinEdit1->setValue(0);
  MidiDelaySpinEdit1->setGeometry(270, 334, 64, 22);

  Timer1.setInterval(1000);
  Timer1.setSingleShot(false);
  connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

void TForm3::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Form3Show();
}

void TForm3::hideEvent(QHideEvent* event) {
  Form3Hide();
  QDialog::hideEvent(event);
}

void TForm3::Form3Show() {
  SavedPenMidi = pen_midi_.is_down && pen_midi_.is_down();
  if (pen_midi_.set_down) pen_midi_.set_down(false);
  midi_off(session_);
  Tag = -1;
  MidiDelaySpinEdit1->setValue(session_.midi.delay_frames);
  for (int ch = 0; ch <= 8; ++ch) {
    SpinEdit[ch]->setValue(clamp_midi_value(session_.midi.program[ch]));
    TrackBar[ch]->setValue(clamp_midi_value(session_.midi.velocity[ch]));
  }
  Tag = 0;
}

void TForm3::Form3Hide() {
  Timer1.stop();
  midi_off(session_);
  set_midi_program(session_);
  session_.midi.delay_frames = clamp_midi_delay(MidiDelaySpinEdit1->value());
  if (pen_midi_.set_down) pen_midi_.set_down(SavedPenMidi);
}

void TForm3::ChangeMidiProgram(int channel) {
  if (Tag != 0 || channel < 0 || channel > 8) return;
  midi_off(session_);
  session_.midi.program[channel] = SpinEdit[channel]->value();
  if (!session_.midi.opened) return;  // nothing is sounding, so nothing to end later
  session_.midi.sounding[channel][0] = PreviewColumn;
  send_midi(session_, 0xC0 + channel, session_.midi.program[channel]);
  send_midi(session_, 0x90 + channel, midi_note_of_column(PreviewColumn), session_.midi.velocity[channel]);
  if (!Timer1.isActive()) Timer1.start();
}

void TForm3::ChangeMidiVol() {
  if (Tag != 0) return;
  for (int ch = 0; ch <= 8; ++ch) session_.midi.velocity[ch] = TrackBar[ch]->value();
}

void TForm3::Timer1Timer() {
  Timer1.stop();
  midi_off(session_);
}

}  // namespace sonarod::viewer
