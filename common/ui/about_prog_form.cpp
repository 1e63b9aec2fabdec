/*
 * Builds the About dialog, composes the line of program and contact data that LogoStr returns, and
 * opens the user's guide. Dialog and line both choose one of two contact sets by the user's
 * location; the interface language affects only which e-mail the dialog shows for the Russian set.
 * The program name is one value for the whole process, and the constructor copies it into the
 * title and a field, so SetProgramName has to run before a dialog is made. OpenPDFHelp works on
 * its own and reports its failures in message boxes.
 */
#include "ui/about_prog_form.h"

#include "ui/design.h"
#include "ui/drawn_icons.h"
#include "ui/message_box.h"
#include "util/desktop_tools.h"
#include "util/language.h"
#include "util/translate.h"
#include "util/version.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace pulvo {
namespace {

// The Russian set answers in Russian and Ukrainian at one address and in other languages at another.
QString RussianSetEmail(const QString& interfaceLanguage) {
  // The comparison is exact, so the codes must come in lower case: ru and uk give the Email of
  // RussianContacts, while de or en gives the office address.
  const bool russianOffice = interfaceLanguage == u"ru" || interfaceLanguage == u"uk";
  return QString::fromLatin1(russianOffice ? RussianContacts().Email : "office@pulvo.example");
}

// A text shorter than length comes back whole; the limit counts UTF-16 units, not the width on the
// screen.
QString Cut(const QString& text, int length) { return text.left(length); }

}  // namespace

QString CopyrightText() {
  // The year is the first four characters of BuildDateStr, so this text relies on that string
  // beginning with the year.
  return QStringLiteral("Copyright \u00A9 ") + BuildDateStr().left(4) + QStringLiteral(" The Pulvo authors");
}

const TContactSet& RussianContacts() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  // The texts are read with fromLatin1 and must stay within Latin-1.
  static const TContactSet set{"www.pulvo.example/ru", "+7 000 000-00-00", "info@pulvo.example"};
  return set;
}

const TContactSet& InternationalContacts() {
  // The empty phone leaves the dialog's field blank; LogoStrFor does not use the phone of this set
  // at all.
  static const TContactSet set{"www.pulvo.example", "", "export@pulvo.example"};
  return set;
}

namespace {
QString& ProgramNameSetting() {
  // A static inside a function is made at first use, so the name is ready even for a call during
  // the start of the program. The setter assigns through the returned reference.
  static QString name = QStringLiteral("Pulvowin");
  return name;
}
}  // namespace

QString TAboutProgForm::ProgramName() { return ProgramNameSetting(); }
void TAboutProgForm::SetProgramName(const QString& name) { ProgramNameSetting() = name; }

TAboutProgForm::TAboutProgForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutProgForm"));
  setWindowTitle(TranslateText("About") + u' ' + ProgramName());

  auto* title = new QWidget(this);
  // A plain child widget does not fill its own background, so without this the white set below
  // would not show.
  title->setAutoFillBackground(true);
  QPalette white = title->palette();
  white.setColor(QPalette::Window, Qt::white);
  title->setPalette(white);
  auto* logo = new QLabel(title);
  logo->setPixmap(DrawLogo(QSize(200, 60)));
  auto* system = new QLabel(TranslateText("Ambulatory blood pressure") + u'\n' + TranslateText("monitoring system"),
                            title);
  system->setFont(DesignFont(QStringLiteral("Trebuchet MS"), 16, true));
  Label2 = new QLabel(CopyrightText(), title);
  // These two are children of title but enter no layout, and an explicit hide keeps them hidden
  // when the dialog is shown.
  ArvLabel = new QLabel(title);
  ArvImageSquare = new QLabel(title);
  ArvLabel->hide();
  ArvImageSquare->hide();
  auto* titleLayout = new QVBoxLayout(title);
  titleLayout->addWidget(logo);
  titleLayout->addWidget(system);
  titleLayout->addWidget(Label2);

  // A read-only line edit, unlike a plain label, lets the user select and copy its text by
  // default. The dialog is the parent and deletes the fields.
  auto field = [this]() {
    auto* edit = new QLineEdit(this);
    edit->setReadOnly(true);
    edit->setMinimumWidth(280);
    return edit;
  };
  ApplicationST = field();
  VersionST = field();
  EditionST = field();
  VendorNameST = field();
  VendorWWWST = field();
  PhoneST = field();
  EmailST = field();
  auto* fields = new QFormLayout;
  fields->addRow(TranslateText("Application"), ApplicationST);
  fields->addRow(TranslateText("Version"), VersionST);
  fields->addRow(TranslateText("Edition"), EditionST);
  fields->addRow(TranslateText("Manufacturer"), VendorNameST);
  fields->addRow(TranslateText("WWW"), VendorWWWST);
  fields->addRow(TranslateText("Phone"), PhoneST);
  fields->addRow(TranslateText("E-mail"), EmailST);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setText(TranslateText("OK"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addLayout(fields);
  layout->addWidget(buttons);

  const QString edition = Cut(TranslateText("Orin"), 40);
  const QString vendor = Cut(TranslateText("The Pulvo authors"), 60);
  const bool russianLocation = GeoIdToLanguageCode(GetUserGeoId()).toLower() == u"ru";
  const TContactSet& contacts = russianLocation ? RussianContacts() : InternationalContacts();
  // Location and language are separate choices: a user in Russia with a German interface sees the
  // Russian site and phone, but the office e-mail.
  const QString email =
      russianLocation ? RussianSetEmail(CurrentLanguage()) : QString::fromLatin1(contacts.Email);
  ApplicationST->setText(ProgramName());
  VersionST->setText(ProgramVersionText());
  EditionST->setText(edition);
  VendorNameST->setText(vendor);
  VendorWWWST->setText(QString::fromLatin1(contacts.Www));
  PhoneST->setText(QString::fromLatin1(contacts.Phone));
  EmailST->setText(email);
}

QString TAboutProgForm::LogoStrFor(const QString& locationLanguage) {
  const bool russian = locationLanguage.toLower() == u"ru";
  const TContactSet& contacts = russian ? RussianContacts() : InternationalContacts();
  const QString phone =
      russian ? TranslateText("phone") + QStringLiteral(": ") + QString::fromLatin1(contacts.Phone) : QString();
  const QString version = ProgramVersionText();
  // Keeps the version up to and including its first blank: "1.2 beta" would give "1.2 ", and a
  // text without a blank is taken whole.
  const int blank = version.indexOf(u' ');
  const QString versionPart = blank < 0 ? version : version.left(blank + 1);
  return QStringList{ProgramName(), versionPart, QString::fromLatin1(contacts.Www),
                     QString::fromLatin1(contacts.Email), phone}
      .join(u' ');
}

QString TAboutProgForm::LogoStr() { return LogoStrFor(GeoIdToLanguageCode(GetUserGeoId())); }

void TAboutProgForm::OpenPDFHelp(const QString& file) {
  if (!QFile::exists(file)) {
    ShowErrorBox(TranslateText("Cannot find help data file") + u' ' + file);
    return;
  }
  // The desktop's opener reports a missing viewer only on its error output, after the program handed the
  // file over: the program asks first, as Setup does after an installation.
  if (!PdfViewerInstalled()) {
    ShowInformationBox(TranslateText("There is no program for reading PDF files.") + u'\n' +
                       TranslateText("The user's guide is the file %1.").arg(QDir::toNativeSeparators(file)) + u'\n' +
                       TranslateText("Install a program for reading PDF files, or open the guide with another program."));
    return;
  }
  // fromLocalFile takes the name as a plain path; parsed as a URL string, a # in it would begin a
  // fragment and cut the name short.
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file))) {
    ShowErrorBox(TranslateText("\"Adobe Reader\" for viewing \"pdf\" files is not installed. User`s guide could be "
                               "inaccessible! Install \"Adobe Reader\" from Pulvo distributive disk."));
  }
}

}  // namespace pulvo
