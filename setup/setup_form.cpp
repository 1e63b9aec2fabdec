/*
 * Runs the installation window as one stack of pages with two buttons below it. FormCreate looks
 * for a registered installation and opens on the settings or the update page. Button2Click gathers
 * the choices into a TInstallRequest, calls RunInstallation on the same thread and turns its
 * outcome into a success page, a failure page, a return to the earlier page or the closing of the
 * window. PulvoStatInstalled and FFormCanClose then decide together whether closeEvent lets the
 * window go.
 */
#include "setup_form.h"

#include "ext_options_form.h"
#include "install/folder_tree.h"
#include "install/program_names.h"
#include "install/registrations.h"
#include "installation.h"
#include "setup_environment.h"
#include "util/desktop_tools.h"
#include "util/folders.h"
#include "util/translate.h"
#include "util/version.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace pulvo {
namespace {

// The editions of the suite by their English name, with their Russian (and Ukrainian) names.
struct TEditionName {
  const char* english;
  const char* russian;
};
// Both columns are accepted when a stored edition is read, but only the English one is passed on,
// as the key for TranslateText.
constexpr TEditionName kEditions[] = {
    {"Orin", "Орин"}, {"Selvar", "Селвар"}, {"Dunmere", "Данмер"}, {"Kestrow", "Кестроу"}};

// The English name of a stored edition, or "<UNKNOWN>".
QString EditionEnglishName(const QString& stored) {
  // The comparison is exact apart from surrounding blanks: " Орин " gives "Orin", while "orin"
  // gives "<UNKNOWN>".
  const QString edition = stored.trimmed();
  for (const TEditionName& e : kEditions) {
    if (edition == QLatin1String(e.english) || edition == QString::fromUtf8(e.russian)) return QLatin1String(e.english);
  }
  return QStringLiteral("<UNKNOWN>");
}

QLabel* WrappedLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  return label;
}

// A folder typed with "~" means the home folder; a relative one is taken from the current folder.
QString AbsoluteFolder(const QString& text) {
  QString folder = text.trimmed();
  // Returned as it is, because QDir would turn an empty path into the current folder and the
  // installation would land there.
  if (folder.isEmpty()) return folder;
  // Only the "~" itself is replaced: with the home folder /home/user, "~/Pulvo" becomes
  // "/home/user/Pulvo". A name such as "~other" is not expanded and counts as a relative folder.
  if (folder == u"~" || folder.startsWith(QLatin1String("~/"))) folder.replace(0, 1, QDir::homePath());
  return QDir::cleanPath(QDir(folder).absolutePath());
}

}  // namespace

// Builds all pages and buttons first and calls FormCreate last, since that fills and switches the
// widgets made here. places_ is worked out once from context.machine, and the same scope is used
// later for reading the installed version and edition.
TForm1::TForm1(const TSetupContext& context, QWidget* parent)
    : QWidget(parent), context_(context), places_(TInstallPlaces::ForScope(context.machine)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(TranslateText("Pulvo Setup"));
  versionText_ = ProgramVersionText();

  TitleLabel = new QLabel(this);
  QFont titleFont = TitleLabel->font();
  titleFont.setBold(true);
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
  TitleLabel->setFont(titleFont);
  VersionLabel = new QLabel(this);

  Pages = new QStackedWidget(this);
  SettingsPage = MakeSettingsPage();
  ProgressPage = MakeTextPage({TranslateText("Please wait."), TranslateText("Installation in progress...")});
  SuccessPage = new QWidget(this);
  {
    auto* layout = new QVBoxLayout(SuccessPage);
    auto* done = WrappedLabel(TranslateText("Pulvo software has been successfully installed"), SuccessPage);
    QFont bold = done->font();
    bold.setBold(true);
    done->setFont(bold);
    PrinterWarning = WrappedLabel(TranslateText("Warning") + u'\n' + TranslateText("There is no printer installed.") +
                                      u'\n' + TranslateText("It will be impossible to print reports.") + u'\n' +
                                      TranslateText("Only export of reports is available."),
                                  SuccessPage);
    PdfReaderNote = WrappedLabel(TranslateText("There is no program for reading PDF files.") + u'\n' +
                                     TranslateText("It is used for reading the documentation of Pulvo software"),
                                 SuccessPage);
    // Both notes stay hidden until Button2Click has tested for a printer and a PDF program after a
    // successful installation.
    PrinterWarning->hide();
    PdfReaderNote->hide();
    layout->addWidget(done);
    layout->addSpacing(12);
    layout->addWidget(PrinterWarning);
    layout->addWidget(PdfReaderNote);
    layout->addStretch(1);
  }
  // The empty first line is the place for the cause: MakeTextPage hands its label back through
  // FailureCause, and Button2Click fills it in.
  FailurePage = MakeTextPage({QString(), TranslateText("Pulvo software has not been installed"),
                              TranslateText("(or it has been installed incompletely and with errors)."),
                              TranslateText("To find out possible reasons"), TranslateText("try README.TXT")},
                             &FailureCause);
  QFont causeFont = FailureCause->font();
  causeFont.setBold(true);
  FailureCause->setFont(causeFont);
  UpdatePage = new QWidget(this);
  {
    auto* layout = new QVBoxLayout(UpdatePage);
    layout->addWidget(WrappedLabel(TranslateText("Pulvo software has been already installed:"), UpdatePage));
    UpdateVersionLabel = new QLabel(UpdatePage);
    UpdateFolderLabel = WrappedLabel(QString(), UpdatePage);
    layout->addWidget(UpdateVersionLabel);
    layout->addWidget(UpdateFolderLabel);
    layout->addSpacing(12);
    layout->addWidget(WrappedLabel(TranslateText("Update the installation?"), UpdatePage));
    layout->addStretch(1);
  }
  for (QWidget* page : {SettingsPage, ProgressPage, SuccessPage, FailurePage, UpdatePage}) Pages->addWidget(page);

  Button2 = new QPushButton(TranslateText("Install"), this);
  Button2->setDefault(true);
  Button3 = new QPushButton(TranslateText("Cancel"), this);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  auto* buttons = new QHBoxLayout;
  // ShowOutcomePage finds the row by this name; under another name the last button would stay at
  // the right edge.
  buttons->setObjectName(QStringLiteral("Buttons"));
  buttons->addStretch(1);
  buttons->addWidget(Button2);
  buttons->addWidget(Button3);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TitleLabel);
  layout->addWidget(VersionLabel);
  layout->addWidget(Pages, 1);
  layout->addWidget(line);
  layout->addLayout(buttons);
  resize(540, 400);

  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  // The default opens the real dialog. The member can be replaced after construction, as
  // Button2Click copies it into the request only when it runs.
  SelectComponents = [this](TExtComponentArr& rows) { return ExecuteExtOptions(rows, this); };
  FormCreate();
}

QWidget* TForm1::MakeSettingsPage() {
  auto* page = new QWidget(this);
  FolderEdit = new QLineEdit(page);
  FolderEdit->setObjectName(QStringLiteral("FolderEdit"));
  FolderBrowse = new QToolButton(page);
  FolderBrowse->setText(QStringLiteral("..."));
  CBStandardExample = new QCheckBox(TranslateText("Copy standard example file"), page);
  CBStandardExample->setChecked(true);
  CBAdditionalExamples = new QCheckBox(TranslateText("Copy additional examples (only if you are installing from CD)"), page);
  // Stays off until FormCreate has found the samples folder for the language.
  CBAdditionalExamples->setEnabled(false);
  CBDesktopIcons = new QCheckBox(TranslateText("Add Icons to Desktop"), page);
  CBDesktopIcons->setChecked(true);
  CBStartMenu = new QCheckBox(TranslateText("Create folder \"Pulvo\" in the applications menu"), page);
  CBStartMenu->setChecked(true);
  auto* note = WrappedLabel(TranslateText("ATTENTION: Connect communication cable to USB port after installation of Pulvo software"), page);
  QFont bold = note->font();
  bold.setBold(true);
  note->setFont(bold);

  auto* folder = new QHBoxLayout;
  folder->addWidget(FolderEdit, 1);
  folder->addWidget(FolderBrowse);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(new QLabel(TranslateText("Installation directory:"), page));
  layout->addLayout(folder);
  layout->addSpacing(8);
  for (QCheckBox* box : {CBStandardExample, CBAdditionalExamples, CBDesktopIcons, CBStartMenu}) layout->addWidget(box);
  layout->addStretch(1);
  layout->addWidget(note);

  connect(FolderBrowse, &QToolButton::clicked, this, [this] {
    const QString chosen = QFileDialog::getExistingDirectory(this, TranslateText("Installation directory:"), FolderEdit->text());
    // A cancelled dialog returns an empty string, and the typed folder is kept.
    if (!chosen.isEmpty()) FolderEdit->setText(IncludeBackslash(chosen));
  });
  return page;
}

QWidget* TForm1::MakeTextPage(const QStringList& lines, QLabel** firstLabel) {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  for (const QString& text : lines) {
    QLabel* label = WrappedLabel(text, page);
    // Only the first label is handed back, as the pointer is no longer null for the second. The
    // caller's pointer therefore has to be null beforehand, or it keeps its old value.
    if (firstLabel && !*firstLabel) *firstLabel = label;
    layout->addWidget(label);
  }
  layout->addStretch(1);
  return page;
}

// Worked out anew from the field at each call, so it follows what the user types. cleanPath drops
// a trailing "/", which is why IncludeBackslash comes last.
QString TForm1::DestDir() const { return IncludeBackslash(AbsoluteFolder(FolderEdit->text())); }

QString TForm1::InstalledVersion() const { return ReadProductValue(context_.machine, QStringLiteral("Version")); }
QString TForm1::InstalledEdition() const { return ReadProductValue(context_.machine, QStringLiteral("Edition")); }

void TForm1::FormCreate() {
  // One sentence to translate, the edition's name in it: the words of "Orin edition" stand in another order
  // in other languages ("редакция «Орин»").
  TitleLabel->setText(TranslateText("Install Pulvo: %1 edition.").arg(TranslateText(kInstallerEdition)));
  VersionLabel->setText(QStringLiteral("V.") + versionText_ + QStringLiteral(". "));

  QString found;
  // The default is set first and replaced only if a registration is found. When the registered
  // folder no longer holds the program, the folder is still proposed, but UpdateInstall is set to
  // false and the settings page opens.
  FolderEdit->setText(places_.defaultProgramDir);
  if (ReadAppPath(places_, QLatin1String(programs::kPulvowin), found)) {
    // File names are appended directly, so this relies on found ending in "/".
    UpdateInstall = QFileInfo::exists(found + QLatin1String(programs::kPulvowin));
    PulvoStatFound = QFileInfo::exists(found + QLatin1String(programs::kPulvoStat));
    FolderEdit->setText(found);
  }
  if (UpdateInstall) {
    ShowPage(UpdatePage);
    Button2->setText(TranslateText("Update"));
    // The stored name may be Russian, so it is brought back to English before TranslateText looks
    // it up for the current language.
    const QString edition = EditionEnglishName(InstalledEdition());
    UpdateVersionLabel->setText(QStringLiteral("V.") + InstalledVersion() + QStringLiteral(". ") + TranslateText("Edition") +
                                QStringLiteral(": ") + TranslateText(edition));
    // The update page has no field for the folder; it shows what DestDir makes of FolderEdit, so
    // the registered folder must be in the field by now.
    UpdateFolderLabel->setText(DestDir());
    // Prepares the existing files for being replaced. It runs while the window is being built,
    // before Update is pressed.
    ClearReadOnlyAttributes(DestDir());
  } else {
    ShowPage(SettingsPage);
    FolderEdit->setFocus();
  }
  // Applies to updates as well, where the settings page stays hidden: with a samples folder on the
  // medium, the box is ticked and Button2Click passes it on.
  if (QFileInfo(SamplesDirFor(context_.setupDir, context_.language)).isDir()) {
    CBAdditionalExamples->setEnabled(true);
    CBAdditionalExamples->setChecked(true);
  }
}

void TForm1::ShowPage(QWidget* page) { Pages->setCurrentWidget(page); }

void TForm1::Button2Click() {
  // Remembered because the same button starts from the settings page or the update page, and an
  // installation that stops without an outcome page must lead back to the right one.
  QWidget* const back = Pages->currentWidget();
  ShowPage(ProgressPage);
  // Both buttons are disabled before events are processed; otherwise a second click during the
  // installation could start it again from inside itself.
  Button2->setEnabled(false);
  Button3->setEnabled(false);
  // Draws the progress page now, as RunInstallation keeps this thread busy from here on.
  QApplication::processEvents();

  TInstallRequest request;
  request.setupDir = context_.setupDir;
  request.destDir = DestDir();
  request.language = context_.language;
  request.fileList = context_.fileList;
  request.updateInstall = UpdateInstall;
  request.copyStandardExample = CBStandardExample->isChecked();
  // A disabled box counts as not ticked, so samples are requested only if their folder was found.
  request.copyAdditionalExamples = CBAdditionalExamples->isEnabled() && CBAdditionalExamples->isChecked();
  request.desktopIcons = CBDesktopIcons->isChecked();
  request.startMenu = CBStartMenu->isChecked();
  request.machine = context_.machine;
  request.helpWarningsAsErrors = context_.helpWarningsAsErrors;
  request.versionText = versionText_;
  request.places = places_;
  request.selectComponents = SelectComponents;
  request.processEvents = [] { QApplication::processEvents(); };
  request.processes = context_.processes;
  const TInstallOutcome outcome = RunInstallation(std::move(request));

  // Taken over before any branch, because the close() below reaches closeEvent, which reads it.
  PulvoStatInstalled = outcome.pulvoStatInstalled;
  if (outcome.closeSetup) {
    // Needed before close(): with PulvoStatInstalled set, closeEvent would otherwise refuse and
    // Setup would stay open.
    FFormCanClose = true;
    close();
    return;
  }
  if (outcome.ok) {
    ShowOutcomePage(SuccessPage, true);
    // Tested only after a success; a count of 0 brings up the warning that reports can only be
    // exported.
    PrinterWarning->setVisible(PrinterCount() == 0);
    PdfReaderNote->setVisible(!PdfViewerInstalled());
  } else if (outcome.failed) {
    FailureCause->setText(outcome.cause);
    ShowOutcomePage(FailurePage, false);
  } else {
    // Neither ok nor failed: the installation stopped without a result to show. The earlier page
    // returns with its choices intact, and the user can change them and try again.
    ShowPage(back);
    Button2->setEnabled(true);
    Button3->setEnabled(true);
  }
}

// The end of the road for this window: Button2 is hidden for good, so no further installation can
// start, and Button3 becomes Exit.
void TForm1::ShowOutcomePage(QWidget* page, bool success) {
  Button2->hide();
  ShowPage(page);
  Button3->setText(TranslateText("Exit"));
  // Button2Click has disabled it for the time of the installation.
  Button3->setEnabled(true);
  // The one button left stands in the middle.
  if (auto* buttons = findChild<QHBoxLayout*>(QStringLiteral("Buttons"))) buttons->addStretch(1);
  Button3->setFocus();
  Success = success;
}

void TForm1::Button3Click() {
  // Cancel and Exit share this handler. Pressing the button is what permits closing once
  // PulvoStatInstalled is set; without it, close() needs no permission.
  if (PulvoStatInstalled) FFormCanClose = true;
  close();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // With PulvoStatInstalled set, closing by the window frame is ignored and the window waits for
  // its button. In the other cases each close request is accepted.
  if (PulvoStatInstalled && !FFormCanClose) {
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace pulvo
