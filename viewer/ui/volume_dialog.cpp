/*
 * Two sliders, each with a per cent label, feed two level callbacks while the dialog is open.
 * Every slider move and every set_volumes call ends in apply, which reads both sliders afresh,
 * updates both labels and sends both levels. The sliders themselves hold the volumes; no other
 * copy is kept. Closing accepts the dialog and takes nothing back.
 */
#include "viewer/ui/volume_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

namespace sonarod::viewer {
namespace {

constexpr int MaxPercent = 200;

QSlider* volume_slider(QWidget* parent) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setRange(0, MaxPercent);
  slider->setSingleStep(5);
  slider->setPageStep(25);
  slider->setTickInterval(25);
  slider->setTickPosition(QSlider::TicksBelow);
  slider->setMinimumWidth(200);
  slider->setValue(100);
  return slider;
}

QString percent_text(int value) { return QString::number(value) + " %"; }

}  // namespace

VolumeDialog::VolumeDialog(std::function<void(float)> recording_level, std::function<void(float)> notes_level,
                           QWidget* parent)
    : QDialog(parent), recording_level_(std::move(recording_level)), notes_level_(std::move(notes_level)) {
  setWindowTitle(tr("音量"));
  auto* grid = new QGridLayout;
  recording_slider_ = volume_slider(this);
  recording_slider_->setObjectName("recording_volume");
  notes_slider_ = volume_slider(this);
  notes_slider_->setObjectName("notes_volume");
  recording_value_ = new QLabel(percent_text(100), this);
  notes_value_ = new QLabel(percent_text(100), this);
  // The widest value keeps the column from jumping as the sliders move.
  for (QLabel* value : {recording_value_, notes_value_})
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(percent_text(MaxPercent)));
  grid->addWidget(new QLabel(tr("録音"), this), 0, 0);
  grid->addWidget(recording_slider_, 0, 1);
  grid->addWidget(recording_value_, 0, 2);
  grid->addWidget(new QLabel(tr("描いた音とクリックした音"), this), 1, 0);
  grid->addWidget(notes_slider_, 1, 1);
  grid->addWidget(notes_value_, 1, 2);
  close_button_ = new QPushButton(tr("閉じる"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close_button_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  // Connected after the sliders got their starting 100, so building the dialog calls neither
  // callback.
  connect(recording_slider_, &QSlider::valueChanged, this, [this] { apply(); });
  connect(notes_slider_, &QSlider::valueChanged, this, [this] { apply(); });
  connect(close_button_, &QPushButton::clicked, this, &QDialog::accept);
}

// Out-of-range input is clamped: 250 becomes 200 and -5 becomes 0. A slider emits valueChanged
// only when its value really changes, so the final apply makes sure that the callbacks run even
// for unchanged volumes. Going from 100/100 to 150/80 therefore applies three times, the first
// time with the notes still at 100.
void VolumeDialog::set_volumes(int recording_percent, int notes_percent) {
  recording_slider_->setValue(std::clamp(recording_percent, 0, MaxPercent));
  notes_slider_->setValue(std::clamp(notes_percent, 0, MaxPercent));
  apply();
}

int VolumeDialog::recording_volume() const { return recording_slider_->value(); }
int VolumeDialog::notes_volume() const { return notes_slider_->value(); }

void VolumeDialog::apply() {
  recording_value_->setText(percent_text(recording_volume()));
  notes_value_->setText(percent_text(notes_volume()));
  // Per cent becomes a factor, 50 giving 0.5 and 200 giving 2.0; an empty callback is skipped.
  if (recording_level_) recording_level_(float(recording_volume()) / 100.0f);
  if (notes_level_) notes_level_(float(notes_volume()) / 100.0f);
}

}  // namespace sonarod::viewer
