// The About box, the copyright notice and the contact line of printed footers, and the opening of the
// user guide.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace pulvo {

// The copyright notice of the start page and the About box.
QString CopyrightText();

// The maker's contacts: one set for Russian-speaking locations and one international set.
struct TContactSet {
  const char* Www;
  const char* Phone;
  const char* Email;
};
const TContactSet& RussianContacts();
const TContactSet& InternationalContacts();

class TAboutProgForm : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutProgForm(QWidget* parent = nullptr);

  // The program's name shown in the caption, the Application field and the footer line; each program
  // sets its own at its start ("Pulvowin" until then).
  static QString ProgramName();
  static void SetProgramName(const QString& name);

  // The contact line of printed footers: the program name, its version up to its first blank, the web
  // address, the e-mail address and, for Russian-speaking locations, the telephone text.
  static QString LogoStr();
  static QString LogoStrFor(const QString& locationLanguage);

  // Opens a user guide with the system's viewer; reports a missing file, or that no program for PDF files
  // is set up (naming the guide's file).
  static void OpenPDFHelp(const QString& file);

  QLineEdit* ApplicationST = nullptr;
  QLineEdit* VersionST = nullptr;
  QLineEdit* EditionST = nullptr;
  QLineEdit* VendorNameST = nullptr;
  QLineEdit* VendorWWWST = nullptr;
  QLineEdit* PhoneST = nullptr;
  QLineEdit* EmailST = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* ArvLabel = nullptr;
  QLabel* ArvImageSquare = nullptr;
};

}  // namespace pulvo
