#include "viewer/ui/midi_export_dialog.h"

#include <QPushButton>

#include "converter/ui/conversion_options_panel.h"

namespace sonarod::viewer {
namespace {

constexpr int ButtonWidth = 88;
constexpr int ButtonHeight = 26;
constexpr int ButtonRowHeight = 44;

}  // namespace

MidiExportDialog::MidiExportDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("MIDI出力"));
  QFont font("IPAPGothic");
  font.setPixelSize(12);
  setFont(font);
  panel_ = new converter::ConversionOptionsPanel(this);
  panel_->move(0, 0);
  const int width = converter::ConversionOptionsPanel::Width;
  const int height = converter::ConversionOptionsPanel::Height;
  setFixedSize(width, height + ButtonRowHeight);
  export_button_ = new QPushButton(tr("出力"), this);
  cancel_button_ = new QPushButton(tr("キャンセル"), this);
  const int top = height + (ButtonRowHeight - ButtonHeight) / 2;
  export_button_->setGeometry(width - 2 * (ButtonWidth + 16), top, ButtonWidth, ButtonHeight);
  cancel_button_->setGeometry(width - (ButtonWidth + 16), top, ButtonWidth, ButtonHeight);
  export_button_->setDefault(true);
  connect(export_button_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_button_, &QPushButton::clicked, this, &QDialog::reject);
}

void MidiExportDialog::show_options(const converter::ConversionOptions& options) {
  panel_->show_options(options);
}

converter::ConversionOptions MidiExportDialog::options() const {
  return panel_->options();
}

}  // namespace sonarod::viewer
