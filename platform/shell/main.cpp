// QuorvelClient: the shell a user starts to work in an account set. It signs in through the
// server's line protocol, fills the shared data module and hosts the module windows.
#include "qvClientSettings.h"
#include "qvDMBase.h"
#include "qvExceptionGuard.h"
#include "qvMessageDlg.h"
#include "qvOnlineSession.h"
#include "qvShellMain.h"
#include "qvSignInForm.h"

int main(int argc, char** argv) {
  TqvApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("QuorvelClient"));
  app.setApplicationDisplayName(QStringLiteral("Quorvel客户端"));

  const TqvClientSettings settings = qvLoadClientSettings();
  if (!settings.loaded) {
    MessageDlg(settings.error, mtError, mbOK);
    return 1;
  }

  // Created before any module is loaded; lives as long as the process.
  TqvDMBase dm;
  qvDMBase = &dm;

  TFShellSignIn signIn(settings, dm);
  if (signIn.ShowModal() != mrOk) return 0;

  TFShellMain window(dm);
  TFBaseForm::SetMainForm(&window);
  window.SetClientSettings(settings);
  window.SignedIn(signIn);
  window.show();
  const int code = app.exec();
  return code;
}
