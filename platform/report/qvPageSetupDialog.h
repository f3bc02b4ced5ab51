#pragma once
// The page setup of a report ("页面设置"): paper, orientation and margins of its template, in
// millimetres. Our own dialog rather than the platform's: that one knows only its list of named
// papers and puts the first of them (Letter) in place of any other size, such as the 241 × 140
// voucher paper, so that a page set up there no longer prints as it was designed.
#include "qvReportTemplate.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

class TqvPageSetupDialog : public QDialog {
  Q_OBJECT
public:
  explicit TqvPageSetupDialog(const TqvPageSetup& page, QWidget* parent = nullptr);

  // The page as the dialog shows it (lengths back in centimetres).
  TqvPageSetup Page() const;

  void accept() override;

private:
  void paperChosen();
  void sizeEdited();

  QComboBox* m_paper;
  QDoubleSpinBox* m_width;
  QDoubleSpinBox* m_height;
  QRadioButton* m_portrait;
  QRadioButton* m_landscape;
  QDoubleSpinBox* m_margins[4];  // left, right, top, bottom
  bool m_filling = false;
};
