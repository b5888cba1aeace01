// The melody draft's pitch range and voice: 描画ツール → "下書きの音域 (&R)..." shows the lowest
// and the highest note the draft may use, B1..C8, the voice it follows ("声部": "最上声" the top
// voice that carries the tune, or "すぐ下の声部" the voice just below it), and the buttons "OK",
// "全音域" (all of it) and "キャンセル". Narrowing the range, or the voice below, moves the draft to
// another voice of an ensemble.
#pragma once

#include <QCoreApplication>
#include <QDialog>

class QComboBox;

namespace sonarod::viewer {

class DraftRangeDialog : public QDialog {
  Q_DECLARE_TR_FUNCTIONS(DraftRangeDialog)

 public:
  // Shows the range of note columns lowest..highest (2..75) and the voice (`below`: the voice just
  // below the top one).
  DraftRangeDialog(int lowest_column, int highest_column, bool below = false, QWidget* parent = nullptr);

  // The columns the two lists show (the lower first).
  int lowest_column() const;
  int highest_column() const;
  // Whether the voice just below the top one is chosen.
  bool voice_below() const;
  // Both lists to B1 and C8 ("全音域").
  void choose_whole_range();

  QComboBox* lowest_list() const { return lowest_; }
  QComboBox* highest_list() const { return highest_; }
  QComboBox* voice_list() const { return voice_; }

 private:
  QComboBox* lowest_ = nullptr;
  QComboBox* highest_ = nullptr;
  QComboBox* voice_ = nullptr;
};

}  // namespace sonarod::viewer
