// The tuning of the open recording, shown at the right end of the menu bar: "チューニング +38 セント
// (A4 = 449.8 Hz)", and, when the levels on screen were made 10 cents or more from it, a button
// that offers to analyse the recording at its own reference pitch. Nothing while no recording is
// open or no pitched sound was found in it.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QWidget>
#include <functional>

#include "viewer/session/session.h"

class QLabel;
class QPushButton;

namespace sonarod::viewer {

// How far the levels' reference may be from the recording's tuning before the offer shows.
inline constexpr double TuningOfferCents = 10.0;

class TuningStatus : public QWidget {
  Q_DECLARE_TR_FUNCTIONS(TuningStatus)

 public:
  // `analyse_at` is called with the recording's own reference when the offer is taken.
  TuningStatus(QWidget* parent, std::function<void(ReferencePitch)> analyse_at);

  // Shows the tuning of `recording` (its estimate and the reference its levels were made at).
  void show_recording(const Recording& recording);
  void clear();

  QString text() const;
  // The offer's button (hidden while there is nothing to offer).
  QPushButton* offer_button() const { return offer_; }

 private:
  QLabel* label_ = nullptr;
  QPushButton* offer_ = nullptr;
  ReferencePitch offered_;
  std::function<void(ReferencePitch)> analyse_at_;
};

// "+38", "-4", "0": cents rounded to the nearest whole one, with its sign.
QString whole_cents_text(double cents);

}  // namespace sonarod::viewer
