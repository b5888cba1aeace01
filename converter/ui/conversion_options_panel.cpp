/*
 * Lays out the conversion's choices at fixed pixel positions and translates between them and a
 * ConversionOptions in both directions: show_options sets the controls, options() reads them back.
 * The constructor builds the controls, starts in free time and then calls show_start_options.
 * Which radio button is checked decides the mode, and the metre controls are enabled to match it.
 * List indices and grid cells stand for values, so the order of the items matters to both
 * directions.
 */
#include "converter/ui/conversion_options_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <initializer_list>

#include "common/palette.h"
#include "common/ui/colour_grid.h"

namespace sonarod::converter {
namespace {

QLabel* label(const QString& text, QWidget* parent, int x, int y) {
  auto* result = new QLabel(text, parent);
  result->move(x, y);
  result->adjustSize();
  return result;
}

// The x at which a control after `label` begins: its place in the design, or further right when the
// label's text (a longer translation) would reach under it.
int after(const QLabel* label, int design_x) {
  // For a label at x 82 with a design place of 110, a text 20 pixels wide ends at 82 + 20 + 4 =
  // 106 and the control stays at 110; a text 40 wide moves it to 126.
  return std::max(design_x, label->x() + label->fontMetrics().horizontalAdvance(label->text()) + 4);
}

QComboBox* combo_box(const QStringList& items, QWidget* parent, const QRect& geometry) {
  auto* result = new QComboBox(parent);  // not editable: only its items can be chosen
  result->addItems(items);
  result->setGeometry(geometry);
  return result;
}

}  // namespace

// Only the inner line edit becomes read-only; the same flag on the spin box would stop its arrows
// too.
void StepSpinBox::set_typing_allowed(bool allowed) {
  lineEdit()->setReadOnly(!allowed);
}

bool StepSpinBox::typing_allowed() const {
  return !lineEdit()->isReadOnly();
}

// Texts are translated and measured once, here, so the translations must be installed before a
// panel is made.
ConversionOptionsPanel::ConversionOptionsPanel(QWidget* parent) : QWidget(parent) {
  setFixedSize(Width, Height);
  time_base_label_ = label(tr("タイムベース"), this, 24, 22);
  time_base_box_ = combo_box({"120", "240", "480", "960"}, this, QRect(after(time_base_label_, 112), 18, 80, 22));
  free_time_button_ = new QRadioButton(tr("拍子を無視する"), this);
  free_time_button_->setGeometry(24, 56, 300, 20);
  free_time_button_->setChecked(true);
  metre_lines_button_ = new QRadioButton(tr("拍子の情報を縦線で与える"), this);
  metre_lines_button_->setGeometry(24, 80, 300, 20);

  metre_group_ = new QGroupBox(this);
  metre_group_->setGeometry(16, 104, 421, 300);
  denominator_box_ = combo_box({"1", "2", "4", "8", "16"}, metre_group_, QRect(24, 24, 52, 22));
  denominator_label_ = label(tr("分の"), metre_group_, 82, 28);
  numerator_spin_ = new StepSpinBox(metre_group_);
  numerator_spin_->setRange(1, 16);
  numerator_spin_->setValue(4);
  numerator_spin_->set_typing_allowed(false);
  numerator_spin_->setGeometry(after(denominator_label_, 110), 24, 52, 22);
  // This label follows the spin box wherever after() has put it. right() is the last pixel inside,
  // so at the design place it gives 110 + 52 - 1 + 7 = 168.
  metre_label_ = label(tr("拍子"), metre_group_, numerator_spin_->geometry().right() + 7, 28);

  rhythm_colour_grid_ = new common::ColourGrid(metre_group_);
  rhythm_colour_grid_->set_arrow_keys_allowed(true);
  rhythm_colour_grid_->setGeometry(24, 68, 160, 40);
  rhythm_colour_label_ = label(tr("色の縦線を"), metre_group_, 192, 80);
  line_unit_box_ = combo_box({tr("１拍子"), tr("１小節")}, metre_group_,
                             QRect(after(rhythm_colour_label_, 262), 76, 80, 22));
  line_unit_label_ = label(tr("とする"), metre_group_, line_unit_box_->geometry().right() + 7, 80);

  tempo_changes_check_ = new QCheckBox(tr("途中でテンポを変更する"), metre_group_);
  tempo_changes_check_->setGeometry(24, 128, 300, 20);
  tempo_colour_grid_ = new common::ColourGrid(metre_group_);
  tempo_colour_grid_->set_arrow_keys_allowed(true);
  tempo_colour_grid_->setGeometry(24, 156, 160, 40);
  tempo_colour_label_ = label(tr("色の縦線を境にテンポを変更する"), metre_group_, 192, 168);

  quantize_label_ = label(tr("クォンタイズ"), metre_group_, 24, 224);
  quantize_ticks_label_ = label(tr("tick を"), metre_group_, 24, 252);
  quantize_spin_ = new StepSpinBox(metre_group_);
  quantize_spin_->setRange(1, 960);
  quantize_spin_->setValue(1);
  quantize_spin_->set_typing_allowed(true);
  quantize_spin_->setGeometry(after(quantize_ticks_label_, 72), 248, 64, 22);
  quantize_multiple_label_ = label(tr("の倍数にそろえる"), metre_group_, quantize_spin_->geometry().right() + 7, 252);

  // Agrees with the free-time button checked above, as no click has happened yet.
  set_metre_controls_enabled(false);
  connect(free_time_button_, &QRadioButton::clicked, this, [this] { choose_free_time(); });
  connect(metre_lines_button_, &QRadioButton::clicked, this, [this] { choose_metre_lines(); });
  show_start_options();
}

void ConversionOptionsPanel::show_start_options() {
  time_base_box_->setCurrentIndex(2);    // 480 ticks per quarter note
  denominator_box_->setCurrentIndex(2);  // 4: with the numerator at 4 the metre is 4/4
  line_unit_box_->setCurrentIndex(1);    // one bar per line
}

void ConversionOptionsPanel::show_options(const ConversionOptions& o) {
  // The inverse of the shift in options(): 480 equals 120 << 2 and selects index 2. A time base
  // that matches none of the four leaves the box alone.
  for (int i = 0; i < 4; ++i) {
    if (o.time_base == 120 << i) time_base_box_->setCurrentIndex(i);
  }
  if (o.metre_mode) {
    metre_lines_button_->setChecked(true);
  } else {
    free_time_button_->setChecked(true);
  }
  // setChecked does not emit clicked, so the handlers connected in the constructor do not run and
  // the controls must be switched here.
  set_metre_controls_enabled(o.metre_mode);
  // An index without an item would clear the selection, and options() would then read -1.
  if (o.denominator_power >= 0 && o.denominator_power <= 4)
    denominator_box_->setCurrentIndex(o.denominator_power);
  numerator_spin_->setValue(o.numerator);
  line_unit_box_->setCurrentIndex(o.line_unit == LineUnit::Beat ? 0 : 1);
  // Colour codes count from 1 and cells from 0, so code 1 selects cell 0; a value that is no
  // colour code leaves the grid's choice as it was.
  if (common::is_colour_code(o.rhythm_colour)) rhythm_colour_grid_->set_foreground_index(o.rhythm_colour - 1);
  tempo_changes_check_->setChecked(o.tempo_changes);
  if (common::is_colour_code(o.tempo_colour)) tempo_colour_grid_->set_foreground_index(o.tempo_colour - 1);
  quantize_spin_->setValue(o.quantize);
}

// Disabling leaves the values in place, so options() still reports them in free time and they are
// back when the metre mode is chosen again.
void ConversionOptionsPanel::set_metre_controls_enabled(bool enabled) {
  for (QWidget* control : std::initializer_list<QWidget*>{
           denominator_box_, line_unit_box_, rhythm_colour_grid_, tempo_colour_grid_, numerator_spin_,
           quantize_spin_, tempo_changes_check_}) {
    control->setEnabled(enabled);
  }
}

// Only the enabling is done here: the mode itself is the state of the radio buttons, which Qt has
// already switched when clicked arrives.
void ConversionOptionsPanel::choose_free_time() {
  set_metre_controls_enabled(false);
}

void ConversionOptionsPanel::choose_metre_lines() {
  set_metre_controls_enabled(true);
}

ConversionOptions ConversionOptionsPanel::options() const {
  ConversionOptions options;
  // The box lists 120 doubled step by step, so its index is the shift: index 3 gives 120 << 3 =
  // 960.
  options.time_base = 120 << time_base_box_->currentIndex();
  options.metre_mode = metre_lines_button_->isChecked();
  // The index is the exponent of the denominator: item "16" has index 4, and 1 << 4 = 16.
  options.denominator_power = denominator_box_->currentIndex();
  options.numerator = numerator_spin_->value();
  options.line_unit = line_unit_box_->currentIndex() == 0 ? LineUnit::Beat : LineUnit::Bar;
  options.rhythm_colour = common::colour_code_of_grid_cell(rhythm_colour_grid_->foreground_index());
  options.tempo_changes = tempo_changes_check_->isChecked();
  options.tempo_colour = common::colour_code_of_grid_cell(tempo_colour_grid_->foreground_index());
  options.quantize = quantize_spin_->value();
  return options;
}

}  // namespace sonarod::converter
