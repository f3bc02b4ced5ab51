#pragma once
// The one routine through which every modal message dialog of the system is shown, with Chinese
// captions and buttons. Tests install a handler that answers instead of a person and records what
// was shown (tests/support).
#include <QString>
#include <functional>

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : int {
  mbNone = 0,
  mbYes = 1 << 0,
  mbNo = 1 << 1,
  mbOK = 1 << 2,
  mbCancel = 1 << 3,
  mbAbort = 1 << 4,
  mbRetry = 1 << 5,
  mbIgnore = 1 << 6,
  mbAll = 1 << 7,
  mbNoToAll = 1 << 8,
  mbYesToAll = 1 << 9,
  mbHelp = 1 << 10,
  mbClose = 1 << 11,
};
using TMsgDlgButtons = int;  // a combination of TMsgDlgBtn
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;

// Modal results, with the platform's numbers.
enum TModalResult : int {
  mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
  mrClose = 8, mrHelp = 9, mrAll = 12, mrNoToAll = 13, mrYesToAll = 14,
};

struct TqvDialogRequest {
  QString text;
  QString caption;
  TMsgDlgType type = mtInformation;
  TMsgDlgButtons buttons = mbOK;
  TMsgDlgBtn defaultButton = mbNone;  // the button Enter presses
};

// Shows the message and answers the modal result of the pressed button. Without an explicit
// default the first of Yes, OK, ... is the default; closing the box answers Cancel (or No / OK
// when there is no Cancel). Enter and Escape answer it when pressed, never by their repeats.
int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, TMsgDlgBtn defaultButton = mbNone);
// The same with an explicit caption in place of the one of the dialog kind.
int MessageDlgCaption(const QString& text, const QString& caption, TMsgDlgType type, TMsgDlgButtons buttons,
                      TMsgDlgBtn defaultButton = mbNone);

// Chinese captions of the dialog kinds and the buttons.
QString DialogCaption(TMsgDlgType type);
QString ButtonCaption(TMsgDlgBtn button);
int ModalResultOf(TMsgDlgBtn button);
// The button pressed when the user just hits Enter.
TMsgDlgBtn EffectiveDefaultButton(TMsgDlgButtons buttons, TMsgDlgBtn defaultButton);

// Replaces the dialog for tests; an empty handler restores the real dialog.
using TqvDialogHandler = std::function<int(const TqvDialogRequest&)>;
void SetDialogHandler(TqvDialogHandler handler);
