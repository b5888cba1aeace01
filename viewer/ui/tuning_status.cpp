/*
 * Shows a recording's tuning as text and offers a fresh analysis at that pitch. A recording
 * without an estimate empties the label and hides the button. Otherwise the label, the stored
 * pitch and the button's caption are set together, so a click hands the callback the same pitch
 * the button names.
 */
#include "viewer/ui/tuning_status.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <cmath>

namespace sonarod::viewer {

// std::lround rounds halves away from zero, so 37.5 gives "+38", while -0.3 becomes the integer 0
// and loses its sign.
QString whole_cents_text(double cents) {
  const long whole = std::lround(cents);
  return whole > 0 ? QString("+%1").arg(whole) : QString::number(whole);
}

TuningStatus::TuningStatus(QWidget* parent, std::function<void(ReferencePitch)> analyse_at)
    : QWidget(parent), analyse_at_(std::move(analyse_at)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 0, 4, 0);
  label_ = new QLabel(this);
  offer_ = new QPushButton(this);
  offer_->setFlat(true);
  offer_->setFocusPolicy(Qt::NoFocus);
  offer_->hide();
  layout->addWidget(label_);
  layout->addWidget(offer_);
  connect(offer_, &QPushButton::clicked, this, [this] {
    if (analyse_at_) analyse_at_(offered_);
  });
}

void TuningStatus::show_recording(const Recording& recording) {
  if (!recording.tuning_cents) {
    clear();
    return;
  }
  const ReferencePitch own = ReferencePitch::from_cents(*recording.tuning_cents);
  QString text = tr("チューニング %1 セント (A4 = %2 Hz)")
                     .arg(whole_cents_text(*recording.tuning_cents), QString::fromStdString(reference_text(own)));
  if (!recording.reference.standard()) {
    text += tr(", 解析は A4 = %1 Hz").arg(QString::fromStdString(reference_text(recording.reference)));
  }
  label_->setText(text);
  offered_ = own;
  // Sharp and flat count alike: an own pitch at 38 cents against levels made at 0 is 38 apart, and
  // a distance of exactly 10 shows the button too.
  const bool offer = std::abs(own.cents() - recording.reference.cents()) >= TuningOfferCents;
  offer_->setText(tr("A4 = %1 Hz で解析").arg(QString::fromStdString(reference_text(own))));
  offer_->setVisible(offer);
  adjustSize();
}

void TuningStatus::clear() {
  label_->clear();
  offer_->hide();
  adjustSize();
}

QString TuningStatus::text() const {
  return label_->text();
}

}  // namespace sonarod::viewer
