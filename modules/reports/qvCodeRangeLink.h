#pragma once
// The two code editors of a range ("科目代码：" … "至："). A bound the user has not set himself
// follows the other bound while the user types it, so that typing 1001 into the start leaves
// 1001 in a blank end; once the user types or picks a bound, it is his and no longer follows.
// A bound emptied again follows again. A bound that follows is selected whole when it takes the
// focus (a click, Tab), so that what the user types replaces the copied code instead of lengthening
// it. The dialog refuses a range whose start is above its end.
#include <QObject>

class QEvent;
class QLineEdit;

class TqvCodeRangeLink : public QObject {
  Q_OBJECT
public:
  // Owned by `to`; found by the dialog among its children.
  TqvCodeRangeLink(QLineEdit* from, QLineEdit* to);

  QLineEdit* To() const { return m_to; }
  // False when both bounds are set and the start sorts after the end (codes compare as the
  // database compares them: as text, without regard to case).
  bool InOrder() const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // A bound changed by anyone but the link itself: the user's typing, a pick, a drill-down.
  void changed(QLineEdit* edited, QLineEdit* other, bool& editedOwn, bool otherOwn);

  QLineEdit* m_from;
  QLineEdit* m_to;
  bool m_fromOwn = false;  // set by the user (typed, picked, filled by a drill-down)
  bool m_toOwn = false;
  bool m_following = false;  // the link itself is writing the other bound
};
