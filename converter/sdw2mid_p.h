// The converter's window: the options of the conversion and the File and Help menus. Open converts
// a chosen drawing file into a MIDI file and reports the result in a message box.
#pragma once

#include <QMainWindow>
#include <QSpinBox>
#include <memory>

#include "converter/dialogs.h"
#include "converter/options.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace sonarod::converter {

class ColorGrid;

// A spin box whose text can be made read-only while its arrows still step the value.
class SpinEdit : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;
  void setTypingAllowed(bool allowed);
  bool typingAllowed() const;
};

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  // `dialogs` shows the file dialogs and messages; null shows them with Qt on this window.
  explicit TForm1(std::unique_ptr<Dialogs> dialogs = nullptr, QWidget* parent = nullptr);
  ~TForm1() override;

  // The options as the controls show them now.
  ConversionOptions current_options() const;

  QAction* Open1;
  QAction* Exit1;
  QAction* About1;
  QFrame* Bevel1;
  QLabel* Label1;
  QComboBox* TimeBaseComboBox;
  QRadioButton* RhythmButton1;
  QRadioButton* RhythmButton2;
  QGroupBox* GroupBox1;
  QComboBox* RhythmComboBox1;
  QLabel* Label2;
  SpinEdit* SpinEdit1;
  QLabel* Label3;
  ColorGrid* ColorGrid1;
  QLabel* Label4;
  QComboBox* RhythmComboBox2;
  QLabel* Label5;
  QCheckBox* CheckBox1;
  ColorGrid* ColorGrid2;
  QLabel* Label6;
  QLabel* Label7;
  QLabel* Label8;
  SpinEdit* QuantizeSpinEdit;
  QLabel* Label9;

 public slots:
  void RhythmButton1Click();
  void RhythmButton2Click();
  void Open1Click();
  void Exit1Click();
  void About1Click();

 private:
  void FormCreate();
  void set_metre_controls_enabled(bool enabled);

  std::unique_ptr<Dialogs> dialogs_;
};

}  // namespace sonarod::converter
