/*
 * Lets the user edit paper size, orientation and margins in millimetres, while the page structure
 * passed in and handed back holds centimetres. The paper list and the two size boxes follow each
 * other: choosing a paper fills the boxes, and editing a box selects the paper that matches. One
 * shared flag keeps either handler from answering the changes the other makes. The caller's page
 * is only read; the result comes from Page(), and accept() refuses margins that leave too little
 * room.
 */
#include "qvPageSetupDialog.h"

#include "qvMessageDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

struct Paper {
  const char* name;
  double width, height;  // millimetres, as the paper stands
};

// The papers the shipped templates use first (A4, the two voucher papers), then other common ones.
const Paper kPapers[] = {
    {"A4 (210 × 297 毫米)", 210, 297}, {"241 × 140 毫米", 241, 140}, {"210 × 93 毫米", 210, 93},
    {"A5 (148 × 210 毫米)", 148, 210}, {"B5 (176 × 250 毫米)", 176, 250}, {"A3 (297 × 420 毫米)", 297, 420},
};

// The boxes step in tenths, so half a tenth separates any two different values yet absorbs the
// rounding noise of converting from centimetres.
bool same(double a, double b) { return std::abs(a - b) < 0.05; }

QDoubleSpinBox* lengthBox(const char* name, double minimum, double maximum) {
  auto* box = new QDoubleSpinBox;
  box->setObjectName(QLatin1String(name));
  box->setDecimals(1);
  // The box clamps to this range, so a page whose length lies outside it is shown, and returned,
  // at the nearest limit.
  box->setRange(minimum, maximum);
  box->setSuffix(QStringLiteral(" 毫米"));
  return box;
}

}  // namespace

TqvPageSetupDialog::TqvPageSetupDialog(const TqvPageSetup& page, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("页面设置"));
  auto* layout = new QVBoxLayout(this);

  auto* paperBox = new QGroupBox(QStringLiteral("纸张"), this);
  auto* paperForm = new QFormLayout(paperBox);
  m_paper = new QComboBox(paperBox);
  m_paper->setObjectName(QStringLiteral("cmbPaper"));
  for (const Paper& p : kPapers) m_paper->addItem(QString::fromUtf8(p.name));
  // The custom entry must stay last: each paper's place in the combo is its index in kPapers, and
  // the index equal to the array's size means custom.
  m_paper->addItem(QStringLiteral("自定义"));
  m_width = lengthBox("edtPaperWidth", 20, 2000);
  m_height = lengthBox("edtPaperHeight", 20, 5000);
  paperForm->addRow(QStringLiteral("纸张大小"), m_paper);
  paperForm->addRow(QStringLiteral("宽度"), m_width);
  paperForm->addRow(QStringLiteral("高度"), m_height);
  layout->addWidget(paperBox);

  auto* orientationBox = new QGroupBox(QStringLiteral("方向"), this);
  auto* orientationLayout = new QHBoxLayout(orientationBox);
  m_portrait = new QRadioButton(QStringLiteral("纵向"), orientationBox);
  m_portrait->setObjectName(QStringLiteral("rbPortrait"));
  m_landscape = new QRadioButton(QStringLiteral("横向"), orientationBox);
  m_landscape->setObjectName(QStringLiteral("rbLandscape"));
  orientationLayout->addWidget(m_portrait);
  orientationLayout->addWidget(m_landscape);
  layout->addWidget(orientationBox);

  auto* marginBox = new QGroupBox(QStringLiteral("页边距"), this);
  auto* marginForm = new QFormLayout(marginBox);
  const char* names[] = {"edtLeftMargin", "edtRightMargin", "edtTopMargin", "edtBottomMargin"};
  const char* captions[] = {"左", "右", "上", "下"};
  for (int i = 0; i < 4; ++i) {
    m_margins[i] = lengthBox(names[i], 0, 500);
    marginForm->addRow(QString::fromUtf8(captions[i]), m_margins[i]);
  }
  layout->addWidget(marginBox);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &TqvPageSetupDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TqvPageSetupDialog::reject);

  // Centimetres to millimetres: 24.1 becomes 241.
  m_width->setValue(page.paperWidth * 10);
  m_height->setValue(page.paperHeight * 10);
  (page.landscape ? m_landscape : m_portrait)->setChecked(true);
  const double margins[] = {page.leftMargin, page.rightMargin, page.topMargin, page.bottomMargin};
  for (int i = 0; i < 4; ++i) m_margins[i]->setValue(margins[i] * 10);
  // Selects the matching paper for the values just filled in. The signals are connected only
  // afterwards, so filling the boxes runs no handler with half the values set.
  sizeEdited();
  connect(m_paper, &QComboBox::currentIndexChanged, this, [this] { paperChosen(); });
  connect(m_width, &QDoubleSpinBox::valueChanged, this, [this] { sizeEdited(); });
  connect(m_height, &QDoubleSpinBox::valueChanged, this, [this] { sizeEdited(); });
}

// A named paper fills in its size; 自定义 keeps the size shown.
void TqvPageSetupDialog::paperChosen() {
  if (m_filling) return;
  const int index = m_paper->currentIndex();
  if (index < 0 || index >= int(std::size(kPapers))) return;
  // Without the flag, setting the width would run sizeEdited with the new width and the old
  // height, and the combo would jump away from the paper just chosen.
  m_filling = true;
  m_width->setValue(kPapers[index].width);
  m_height->setValue(kPapers[index].height);
  m_filling = false;
}

// The combo names the paper whose size is shown, or 自定义.
void TqvPageSetupDialog::sizeEdited() {
  if (m_filling) return;
  // Starts at the custom entry and keeps it unless both lengths match. Sides are compared as they
  // stand: 297 by 210 is custom, not A4, since turning the page is left to the orientation
  // buttons.
  int index = int(std::size(kPapers));
  for (int i = 0; i < int(std::size(kPapers)); ++i)
    if (same(kPapers[i].width, m_width->value()) && same(kPapers[i].height, m_height->value())) index = i;
  // The flag stops paperChosen from writing the paper's size back into the box the user is typing
  // in.
  m_filling = true;
  m_paper->setCurrentIndex(index);
  m_filling = false;
}

TqvPageSetup TqvPageSetupDialog::Page() const {
  TqvPageSetup page;
  page.paperWidth = m_width->value() / 10.0;
  page.paperHeight = m_height->value() / 10.0;
  // Landscape is kept as a flag of its own; width and height are not swapped.
  page.landscape = m_landscape->isChecked();
  page.leftMargin = m_margins[0]->value() / 10.0;
  page.rightMargin = m_margins[1]->value() / 10.0;
  page.topMargin = m_margins[2]->value() / 10.0;
  page.bottomMargin = m_margins[3]->value() / 10.0;
  return page;
}

void TqvPageSetupDialog::accept() {
  const TqvPageSetup page = Page();
  // Margins that leave no room would print nothing at all.
  if (page.PrintableWidth() < 1.0 || page.PageHeight() - page.topMargin - page.bottomMargin < 1.0) {
    // The limits are in centimetres, so at least 10 mm must remain each way. A page 9.3 high with
    // margins of 4.5 and 4.0 leaves 0.8 and is refused; the dialog then stays open with the
    // entries kept.
    MessageDlg(QStringLiteral("页边距过大,纸张上已没有可打印的地方,请减小页边距"), mtWarning, mbOK);
    return;
  }
  QDialog::accept();
}
