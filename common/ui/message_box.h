// The one message box through which the programs show every error, warning, information and question.
// Text and caption are translated by the caller. The flags are the sums of the Windows message-box
// constants the settings and logs of earlier versions use:
//   16 error (OK), 48 warning (OK), 64 information (OK),
//   35 Yes/No/Cancel question, 36 Yes/No question, 51 Yes/No/Cancel warning, 52 Yes/No warning,
//   68 Yes/No information.
// The answer is the id of the button pressed: IDOK, IDCANCEL, IDYES or IDNO.
#pragma once

#include <QString>
#include <functional>

class QMessageBox;
class QWidget;

namespace pulvo {

inline constexpr unsigned MB_OK = 0x00;
inline constexpr unsigned MB_YESNOCANCEL = 0x03;
inline constexpr unsigned MB_YESNO = 0x04;
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONWARNING = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// The box, owned by the application's active window (or the main window). Details, when given, are the
// whole of what the text can only begin (a peer's reason of a megabyte): the box keeps them folded below
// its text until the user asks for them, in a field of their own that scrolls.
int ShowMessageBox(const QString& text, const QString& caption, unsigned flags, const QString& details = {});
// The same with the given owner window.
int AppMessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned flags,
                  const QString& details = {});

// The three plain boxes with their translated captions "Error", "Warning" and "Information".
void ShowErrorBox(const QString& text, const QString& details = {});
void ShowWarningBox(const QString& text);
void ShowInformationBox(const QString& text);

// Widens a laid-out box so that the window manager need not cut its caption short.
void KeepTitleWhole(QMessageBox& box);

// What shows a box. Tests put a recorder here that notes the texts and answers the questions; a box's
// details only the real box shows.
using MessageBoxHandler =
    std::function<int(QWidget* owner, const QString& text, const QString& caption, unsigned flags)>;
// Installs a handler (an empty one restores the real box) and returns the previous one.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

}  // namespace pulvo
