/*
 * Builds a form of two note lists and a voice list and reads the answer from the data behind the
 * chosen items, not from their captions. The constructor selects the caller's values, the user
 * changes them, and the caller reads the accessors once the dialog has been accepted. The two note
 * lists do not restrict each other, so the accessors put the pair in order.
 */
#include "viewer/ui/draft_range_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <algorithm>

#include "viewer/session/note_grid.h"

namespace sonarod::viewer {
namespace {

// A list of the notes from C8 at the top down to B1, each item holding its column.
QComboBox* note_list(QWidget* parent, int column) {
  auto* list = new QComboBox(parent);
  for (int c = LastNoteColumn; c >= FirstNoteColumn; --c)
    list->addItem(QString("%1%2").arg(note_name_of_column(c)).arg(octave_of_column(c)), c);
  // A column outside the list makes findData return -1, which leaves nothing selected;
  // currentData().toInt() then reads 0.
  list->setCurrentIndex(list->findData(column));
  return list;
}

}  // namespace

DraftRangeDialog::DraftRangeDialog(int lowest_column, int highest_column, bool below, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(tr("下書きの音域"));
  lowest_ = note_list(this, lowest_column);
  highest_ = note_list(this, highest_column);
  voice_ = new QComboBox(this);
  voice_->addItem(tr("最上声"), false);
  voice_->addItem(tr("すぐ下の声部"), true);
  voice_->setCurrentIndex(below ? 1 : 0);
  auto* form = new QFormLayout(this);
  form->addRow(tr("最高音"), highest_);
  form->addRow(tr("最低音"), lowest_);
  form->addRow(tr("声部"), voice_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(tr("キャンセル"));
  // The reset role neither accepts nor rejects, so this button changes the lists and the dialog
  // stays open.
  QPushButton* whole = buttons->addButton(tr("全音域"), QDialogButtonBox::ResetRole);
  connect(whole, &QPushButton::clicked, this, [this] { choose_whole_range(); });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
}

int DraftRangeDialog::lowest_column() const {
  // With the lists crossed, say 40 as lowest and 30 as highest, this gives 30 and highest_column
  // gives 40.
  return std::min(lowest_->currentData().toInt(), highest_->currentData().toInt());
}

int DraftRangeDialog::highest_column() const {
  return std::max(lowest_->currentData().toInt(), highest_->currentData().toInt());
}

bool DraftRangeDialog::voice_below() const {
  return voice_->currentData().toBool();
}

void DraftRangeDialog::choose_whole_range() {
  lowest_->setCurrentIndex(lowest_->findData(FirstNoteColumn));
  highest_->setCurrentIndex(highest_->findData(LastNoteColumn));
}

}  // namespace sonarod::viewer
