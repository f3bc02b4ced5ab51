#pragma once
// The sign-in window: the account sets come from the server (request 22, asked off the UI
// thread); choosing one opens UniConnection1 with that set's own account and lists its users;
// signing in fills qvDMBase with the user, the workstation and the set's switches.
#include "qvAccountSets.h"
#include "qvClientSettings.h"
#include "qvFBaseForm.h"
#include "qvSessionData.h"

#include <QElapsedTimer>
#include <QList>

class QComboBox;
class QLabel;
class QPushButton;

class TFShellSignIn : public TFBaseForm {
  Q_OBJECT
public:
  TFShellSignIn(const TqvClientSettings& settings, TqvDMBase& dm, QWidget* owner = nullptr);

  QComboBox* cboAccountSet;
  QComboBox* cboUser;
  QPushButton* btnSignIn;
  QPushButton* btnRefresh;
  QPushButton* btnCancel;
  QLabel* lblStatus;

  // Asks the server for the account sets again (done once when the window shows). While nobody
  // listens on the server's port it asks again, quietly, until the retry time is over: a server
  // started together with the client, or restarted, takes a moment before it listens.
  void RefreshAccountSets();
  bool Fetching() const { return m_fetching; }
  static constexpr int DefaultRetryMs = 5000;
  void SetRetryTime(int ms) { m_retryMs = ms; }

  // What a sign-in again starts from: the set (its database name) and the user signed in before,
  // chosen as soon as the server's list has them.
  void Prefer(const QString& dataName, const QString& userName);

  // After the window closed with OK.
  const TqvAccountSetData& ChosenSet() const { return m_sets.at(m_chosenSet); }
  // The set's place in the server's list, from 1: the server id the session registers with.
  int ChosenServerID() const { return m_chosenSet + 1; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  void askServer();
  void setsArrived(const TqvAccountSetReply& reply);
  void setChosen(int index);
  void showUserHint();
  void signIn();

  TqvClientSettings m_settings;
  TqvDMBase& m_dm;
  QList<TqvAccountSetData> m_sets;
  QList<TqvSetUser> m_users;
  int m_chosenSet = -1;
  QString m_preferredSet;
  QString m_preferredUser;
  QString m_refusedNote;  // how many records of the reply were left out
  bool m_fetching = false;
  bool m_fetchedOnce = false;
  QElapsedTimer m_fetchClock;  // since the refresh began
  int m_retryMs = DefaultRetryMs;
};
