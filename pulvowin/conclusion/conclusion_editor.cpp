#include "conclusion/conclusion_editor.h"

#include "conclusion/conclusion_page.h"
#include "exam_library.h"
#include "program_forms.h"
#include "integrations/bpconnect.h"
#include "integrations/micard.h"
#include "ui/ext_interface.h"
#include "ui/message_box.h"
#include "ui/rtf_document.h"
#include "ui/screen_fit.h"
#include "util/codepage.h"
#include "util/folders.h"
#include "util/translate.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMoveEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QSaveFile>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace pulvo {
namespace {

// The zoom steps of the zoom box.
const QStringList kZoomItems = {QStringLiteral("25%"),  QStringLiteral("50%"),  QStringLiteral("75%"),
                                QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%")};

// A template larger than this is no conclusion template.
constexpr qint64 kMaxTemplateBytes = 4 * 1024 * 1024;

// Characters as the data file stores them: every paragraph break as CR LF.
int StoredLength(const QString& plain) { return static_cast<int>(plain.size() + plain.count(u'\n')); }

// While the text has the keyboard its editor's keys are the editor's. The window around it carries actions
// of its own on some of the same keys (the signal page's Ctrl+R), and a key that names two actions would
// be left to neither.
class TOwnKeys : public QObject {
 public:
  TOwnKeys(QWidget* text, QList<QAction*> actions) : QObject(text), FActions(std::move(actions)) {
    text->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    const bool override = event->type() == QEvent::ShortcutOverride;
    if (!override && event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    for (QAction* action : FActions) {
      if (!action->isEnabled() || !action->shortcuts().contains(pressed)) continue;
      // Claimed before the shortcuts are looked up, the key comes to the text, which runs the action.
      if (override)
        key->accept();
      else
        action->trigger();
      return true;
    }
    return false;
  }

 private:
  QList<QAction*> FActions;
};

// The frame the window system has put around the window; none before it was shown.
QMargins FrameOf(const QWidget& window) {
  const QRect outer = window.frameGeometry(), inner = window.geometry();
  return QMargins(std::max(0, inner.left() - outer.left()), std::max(0, inner.top() - outer.top()),
                  std::max(0, outer.right() - inner.right()), std::max(0, outer.bottom() - inner.bottom()));
}

// The frame of the floating editor as last seen on the screen: each record makes an editor of its own,
// which is not framed before it shows.
QMargins& SeenFrame() {
  static QMargins frame;
  return frame;
}

}  // namespace

TConclusionEditor::TConclusionEditor(QWidget* parent) : TDeferredContents<QDockWidget>(parent) {
  setObjectName(QStringLiteral("ConclusionEditor"));
  setWindowTitle(TranslateText("Edit interpretation"));
  // Only the bottom of the examination window takes it; it floats anywhere.
  setAllowedAreas(Qt::BottomDockWidgetArea);
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
}

void TConclusionEditor::BuildContents() {
  auto* content = new QWidget(this);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);

  ConclText = new QTextEdit(content);
  ConclText->setObjectName(QStringLiteral("ConclText"));
  // Text from outside comes in plain: the conclusion keeps only its own bold and underline.
  ConclText->setAcceptRichText(false);
  ConclText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ConclText->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ConclText->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ConclText, &QWidget::customContextMenuRequested, this, &TConclusionEditor::ShowContextMenu);
  connect(ConclText, &QTextEdit::textChanged, this, &TConclusionEditor::ConclTextChange);

  CreateActions();

  auto* panel1 = new QWidget(content);
  panel1->setObjectName(QStringLiteral("Panel1"));
  auto* tools = new QHBoxLayout(panel1);
  tools->setContentsMargins(0, 0, 0, 0);
  for (QAction* action : {CopyAction, PasteAction, ZoomInAction, ZoomOutAction, LoadTemplateAction, SaveTemplateAction}) {
    auto* button = new QToolButton(panel1);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    tools->addWidget(button);
  }
  ComboBoxZoom = new QComboBox(panel1);
  ComboBoxZoom->setObjectName(QStringLiteral("ComboBoxZoom"));
  ComboBoxZoom->addItems(kZoomItems);
  ComboBoxZoom->setCurrentIndex(kZoomItems.indexOf(QStringLiteral("100%")));
  connect(ComboBoxZoom, &QComboBox::activated, this, [this] { UpdateZoom(false); });
  tools->addWidget(ComboBoxZoom);
  btnMicardSaveConclusion = new QPushButton(TranslateText("Save conclusion"), panel1);
  btnMicardSaveConclusion->setObjectName(QStringLiteral("btnMicardSaveConclusion"));
  btnMicardSaveConclusion->hide();
  connect(btnMicardSaveConclusion, &QPushButton::clicked, this, &TConclusionEditor::btnMicardSaveConclusionClick);
  tools->addWidget(btnMicardSaveConclusion);
  tools->addStretch(1);

  auto* status = new QStatusBar(content);
  status->setObjectName(QStringLiteral("StatusBar1"));
  status->setSizeGripEnabled(false);
  CharsPanel = new QLabel(status);
  LinesPanel = new QLabel(status);
  status->addWidget(CharsPanel);
  status->addWidget(LinesPanel);

  layout->addWidget(panel1);
  layout->addWidget(ConclText, 1, Qt::AlignLeft);
  layout->addWidget(status);
  setWidget(content);

  UpdateZoom(false);
  UpdateTextStatus();
}

TConclusionEditor::~TConclusionEditor() = default;

void TConclusionEditor::CreateActions() {
  TdmExtInterface& images = TdmExtInterface::Instance();
  auto make = [this](const char* hint, const QIcon& icon, const QList<QKeySequence>& keys, auto handler) {
    auto* action = new QAction(icon, TranslateText(hint), this);
    action->setToolTip(TranslateText(hint));
    action->setShortcuts(keys);
    // The keys act while the editor has the keyboard, not in the rest of the window.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, handler);
    addAction(action);
    return action;
  };
  LoadTemplateAction = make(N_("Load interpretation template"), images.MainActionIcon(20), {QKeySequence(QStringLiteral("Ctrl+L"))},
                            [this] { LoadTemplateActionExecute(); });
  SaveTemplateAction = make(N_("Save interpretation template"), images.MainActionIcon(19), {QKeySequence(QStringLiteral("Ctrl+R"))},
                            [this] { SaveTemplateActionExecute(); });
  CopyAction = make(N_("Copy to clipboard"), images.MainActionIcon(29), {}, [this] { ConclText->copy(); });
  PasteAction = make(N_("Paste from clipboard"), images.MainActionIcon(30), {}, [this] { PasteActionExecute(); });
  UndoAction = make(N_("Undo"), QIcon(), {}, [this] { ConclText->undo(); });
  CutAction = make(N_("Cut"), QIcon(), {}, [this] { ConclText->cut(); });
  SelectAllAction = make(N_("Select All"), QIcon(), {}, [this] { ConclText->selectAll(); });
  ZoomInAction = make(N_("Zoom In"), images.MainActionIcon(32), {}, [this] { ZoomInActionExecute(); });
  ZoomOutAction = make(N_("Zoom Out"), images.MainActionIcon(31), {}, [this] { ZoomOutActionExecute(); });
  new TOwnKeys(ConclText, {LoadTemplateAction, SaveTemplateAction});
}

void TConclusionEditor::ShowContextMenu(const QPoint& position) {
  QMenu menu(this);
  menu.addActions({UndoAction, CutAction, CopyAction, PasteAction, SelectAllAction});
  menu.exec(ConclText->viewport()->mapToGlobal(position));
}

void TConclusionEditor::NoteFloatingPlace() {
  if (!isFloating() || !isVisible() || isMinimized()) return;
  FFloatingPlace = geometry();
  if (const QMargins frame = FrameOf(*this); !frame.isNull()) SeenFrame() = frame;
}

// ---- Placement of the floating editor -------------------------------------------------------------------

QRect TConclusionEditor::ComeBackPlace(const QRect& place, const QMargins& frame, const QRect& menu,
                                       const QRect& work) {
  QRect shown = FitIntoWorkArea(place, work);
  if (!menu.isEmpty() && shown.marginsAdded(frame).intersects(menu)) {
    // Its title bar under the menu, so that the menu stays within reach; lower than the work area it
    // is shortened rather than pushed back over the menu.
    shown.moveTop(menu.bottom() + 1 + frame.top());
    if (!work.isEmpty() && shown.bottom() > work.bottom()) shown.setBottom(work.bottom());
  }
  return shown;
}

QRect TConclusionEditor::PlaceToShow() const {
  // Its frame as the window system drew it; before any editor was seen, a title bar of the style's height.
  QMargins frame = FrameOf(*this);
  if (frame.isNull()) frame = SeenFrame();
  if (frame.isNull()) frame.setTop(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
  // The menu bar of the main window that holds the editor's dock area.
  QRect menu;
  const QWidget* holder = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
  if (const auto* main = qobject_cast<const QMainWindow*>(holder)) {
    if (const QWidget* bar = main->menuWidget(); bar != nullptr && bar->isVisible())
      menu = QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
  }
  return ComeBackPlace(FFloatingPlace, frame, menu, WorkAreaOf(FFloatingPlace));
}

void TConclusionEditor::SetFloatingPlace(const QRect& place) {
  FFloatingPlace = place;
  if (isFloating() && !place.isEmpty()) setGeometry(PlaceToShow());
}

void TConclusionEditor::SetShown(bool shown) {
  if (shown && isFloating() && !FFloatingPlace.isEmpty()) setGeometry(PlaceToShow());
  setVisible(shown);
}

void TConclusionEditor::moveEvent(QMoveEvent* event) {
  TDeferredContents<QDockWidget>::moveEvent(event);
  NoteFloatingPlace();
}

void TConclusionEditor::resizeEvent(QResizeEvent* event) {
  TDeferredContents<QDockWidget>::resizeEvent(event);
  NoteFloatingPlace();
}

void TConclusionEditor::closeEvent(QCloseEvent* event) {
  QDockWidget::closeEvent(event);
  if (event->isAccepted()) emit Closed();
}

// ---- Text and limits ----------------------------------------------------------------------------------

void TConclusionEditor::setResumeText(const QString& text) {
  EnsureContents();
  QString plain = text;
  plain.remove(u'\r');
  ConclText->setPlainText(plain);  // runs the change handling like an edit

  bool readOnly = false;
  bool showSave = false;
  const TMicard* micard = Forms().Micard.get();
  if (micard != nullptr && micard->Task == mtView) {
    // A record viewed for the information system: its conclusion is edited only by a role that may save it.
    showSave = micard->CheckPermission(kMicardPermissionSaveConclusion);
    readOnly = !showSave;
  } else if (const TBPConnect* link = Forms().BPConnect.get(); link != nullptr) {
    showSave = link->Enabled && link->Command == cmKVFView;
  }
  btnMicardSaveConclusion->setVisible(showSave);
  ConclText->setReadOnly(readOnly);
}

// The text is the editor's: reading it makes the editor when it is not made yet.
QString TConclusionEditor::getResumeText() const {
  EnsureContents();
  return ConclText->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
}

int TConclusionEditor::getResumeLen() const {
  EnsureContents();
  return StoredLength(ConclText->toPlainText());
}

int TConclusionEditor::LineCount() const {
  EnsureContents();
  return ConclusionLineCount(*ConclText->document(), ConclText->font());
}

void TConclusionEditor::ConclTextChange() {
  if (FUpdating) return;
  UpdateTextStatus();
  if (FOnChangeResumeText) FOnChangeResumeText();
}

void TConclusionEditor::UpdateTextStatus() {
  EnsureContents();
  // The cuts below change the text; they are not edits of their own.
  const bool wasUpdating = FUpdating;
  FUpdating = true;

  const int lines = LineCount();
  const int length = getResumeLen();
  if (lines > kResumeMaxLines) {
    AppMessageBox(this,
                  TranslateText("Lines count") + u' ' + QString::number(lines) + u'/' +
                      QString::number(kResumeMaxLines) + QStringLiteral(". ") +
                      TranslateText("The conclusion is too big!"),
                  TranslateText("Warning"), MB_ICONWARNING);
  } else if (length > kResumeMaxChars) {
    AppMessageBox(this,
                  TranslateText("Characters count") + u' ' + QString::number(length) + u'/' +
                      QString::number(kResumeMaxChars) + QStringLiteral(". ") +
                      TranslateText("The conclusion is too big!"),
                  TranslateText("Warning"), MB_ICONWARNING);
  }

  if (length > kResumeMaxChars) {
    // The characters from stored position 4095 on go, as many as there are too many: the first 4094 and
    // the last two stay.
    const QString plain = ConclText->toPlainText();
    int stored = 0;
    qsizetype from = 0;
    while (from < plain.size() && stored < kResumeMaxChars - 2) stored += plain[from++] == u'\n' ? 2 : 1;
    qsizetype to = from;
    int removed = 0;
    const int excess = length - kResumeMaxChars;
    while (to < plain.size() && removed < excess) removed += plain[to++] == u'\n' ? 2 : 1;
    QTextCursor cursor(ConclText->document());
    cursor.setPosition(static_cast<int>(from));
    cursor.setPosition(static_cast<int>(to), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  }
  const int chars = getResumeLen();
  CharsPanel->setText(TranslateText("Chars") + QStringLiteral(": ") + QString::number(chars) + u' ' +
                      TranslateText("Remaining") + QStringLiteral(": ") + QString::number(kResumeMaxChars - chars));

  // Surplus lines go from the end, one shown line at a time.
  for (int count = LineCount(), guard = 0; count > kResumeMaxLines && guard < 10000; count = LineCount(), ++guard) {
    const std::unique_ptr<QTextDocument> copy = LaidOutConclusion(*ConclText->document(), ConclText->font());
    const QTextBlock last = copy->lastBlock();
    QTextCursor cursor(ConclText->document());
    const int blockEnd = last.position() + last.length() - 1;
    if (ConclusionBlockLines(last) > 1) {
      const QTextLine line = last.layout()->lineAt(last.layout()->lineCount() - 1);
      cursor.setPosition(last.position() + line.textStart());
    } else {
      cursor.setPosition(last.blockNumber() > 0 ? last.position() - 1 : last.position());
    }
    cursor.setPosition(blockEnd, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  }
  const int shown = LineCount();
  LinesPanel->setText(TranslateText("Lines") + QStringLiteral(": ") + QString::number(shown) + u' ' +
                      TranslateText("Remaining") + QStringLiteral(": ") + QString::number(kResumeMaxLines - shown));
  FUpdating = wasUpdating;
}

// ---- Zoom ----------------------------------------------------------------------------------------------

void TConclusionEditor::UpdateZoom(bool alignForm) {
  EnsureContents();
  QString text = ComboBoxZoom->currentText();
  text.remove(u'%');
  bool ok = false;
  const int zoom = text.trimmed().toInt(&ok);
  if (ok && zoom > 0) {
    FZoom = zoom;
    // The page and its letters grow together, so that the lines break where they break at 100 %.
    QFont font = ConclText->font();
    QFont zoomed = font;
    zoomed.setPointSizeF(font.pointSizeF() * zoom / 100.0);
    ConclText->document()->setDefaultFont(zoomed);
    SetConclusionPage(*ConclText, zoom);
  }
  if (alignForm && isFloating()) resize(ConclText->width() + 20, height());
}

void TConclusionEditor::ZoomInActionExecute() {
  EnsureContents();
  const int index = ComboBoxZoom->currentIndex();
  if (index + 1 >= ComboBoxZoom->count()) return;
  ComboBoxZoom->setCurrentIndex(index + 1);
  UpdateZoom(false);
}

void TConclusionEditor::ZoomOutActionExecute() {
  EnsureContents();
  const int index = ComboBoxZoom->currentIndex();
  if (index <= 0) return;
  ComboBoxZoom->setCurrentIndex(index - 1);
  UpdateZoom(false);
}

void TConclusionEditor::PasteActionExecute() {
  EnsureContents();
  // The editor takes plain text only, so whatever the clipboard holds arrives without its formatting.
  ConclText->paste();
}

// ---- Templates ---------------------------------------------------------------------------------------

QString TConclusionEditor::TemplatesFolder() { return ProgramFolder() + QStringLiteral("Templates/"); }

QString TConclusionEditor::TemplateFilter() const {
  return TranslateText("Interpretation templates") + QStringLiteral(" (*.rtf)");
}

bool TConclusionEditor::LoadTemplate(const QString& fileName) {
  EnsureContents();
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxTemplateBytes) {
    ShowErrorBox(TranslateText("Cannot open file") + QStringLiteral(": ") + QDir::toNativeSeparators(fileName));
    return false;
  }
  const QByteArray data = file.readAll();
  // A file that is not RTF is taken as plain text of the Windows code page, as templates of old were.
  const std::string_view bytes(data.constData(), static_cast<size_t>(data.size()));
  const TRtfDocument document = ReadRtf(data).value_or(RtfFromPlainText(FromLibText(bytes)));
  RtfToTextDocument(document, *ConclText->document());
  return true;
}

bool TConclusionEditor::SaveTemplate(const QString& fileName) {
  EnsureContents();
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(WriteRtf(RtfFromTextDocument(*ConclText->document()))) < 0 ||
      !file.commit()) {
    ShowErrorBox(TranslateText("Cannot save file") + QStringLiteral(": ") + QDir::toNativeSeparators(fileName));
    return false;
  }
  return true;
}

void TConclusionEditor::LoadTemplateActionExecute() {
  const QString folder = TemplatesFolder();
  const QString fileName = ChooseTemplateToLoad
                               ? ChooseTemplateToLoad(folder, TemplateFilter())
                               : QFileDialog::getOpenFileName(this, TranslateText("Load interpretation template"),
                                                              folder, TemplateFilter());
  if (!fileName.isEmpty()) LoadTemplate(fileName);
}

void TConclusionEditor::SaveTemplateActionExecute() {
  const QString folder = TemplatesFolder();
  QDir().mkpath(folder);
  const QString proposed = FamilyName ? FamilyName().trimmed() : QString();
  QString fileName =
      ChooseTemplateToSave
          ? ChooseTemplateToSave(folder, TemplateFilter(), proposed)
          : QFileDialog::getSaveFileName(this, TranslateText("Save interpretation template"), folder + proposed,
                                         TemplateFilter());
  if (fileName.isEmpty()) return;
  if (QFileInfo(fileName).suffix().isEmpty()) fileName += QStringLiteral(".rtf");
  SaveTemplate(fileName);
}

// ---- The information-system links ---------------------------------------------------------------------

void TConclusionEditor::btnMicardSaveConclusionClick() {
  const QString text = getResumeText();
  const int32_t h = FileHandle ? FileHandle() : -1;
  if (h > 0 && getResumeLen() <= kResumeMaxChars) ExamLib().SetResumeData(h, text);
  TMicard* micard = Forms().Micard.get();
  if (micard != nullptr && micard->Task == mtView) {
    micard->SaveConclusion(cpText, text);
    return;
  }
  TBPConnect* link = Forms().BPConnect.get();
  if (link == nullptr || (link->Command != cmMonRead && link->Command != cmKVFView)) return;
  if (link->SaveConclusion(text))
    ShowInformationBox(TranslateText("Data successfully sent"));
  else
    ShowErrorBox(TranslateText("Sending data error"));
}

}  // namespace pulvo
