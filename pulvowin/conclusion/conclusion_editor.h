// "Edit interpretation": the rich-text editor of the conclusion of the open record, a dock window that sits
// at the bottom of the examination window or floats. It keeps the text within 40 lines and 4096
// characters (what the data file's conclusion field holds), loads and saves conclusion templates as RTF
// files in the Templates folder, zooms the text, and hands the conclusion to an information system that
// asked to view the record. The program makes the one editor at its start; its widgets are made when it
// is first shown or its text first used.
#pragma once

#include "ui/deferred_contents.h"

#include <QDockWidget>
#include <cstdint>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QTextEdit;

namespace pulvo {

// The conclusion's limits: lines as the editor shows them, characters as the data file stores them
// (line breaks as CR LF).
inline constexpr int kResumeMaxLines = 40;
inline constexpr int kResumeMaxChars = 4096;

class TConclusionEditor : public TDeferredContents<QDockWidget> {
  Q_OBJECT
 public:
  explicit TConclusionEditor(QWidget* parent = nullptr);
  ~TConclusionEditor() override;

  // The record the editor shows: its file handle (-1 none) and the patient's family name, which names a
  // saved template. Set by the examination window that owns the editor.
  std::function<int32_t()> FileHandle;
  std::function<QString()> FamilyName;

  // Puts the text in (a change like any edit: limits, status bar, OnChangeResumeText) and sets up the
  // "Save conclusion" button for the information-system links.
  void setResumeText(const QString& text);
  // The text as the data file stores it: the lines joined with CR LF.
  QString getResumeText() const;
  int getResumeLen() const;
  // Lines as the editor lays them out, a wrapped paragraph counting as several.
  int LineCount() const;

  void SetOnChangeResumeText(std::function<void()> handler) { FOnChangeResumeText = std::move(handler); }

  // Where the editor last stood on the screen while it floated and was shown, or was put by
  // SetFloatingPlace (empty before): the place to remember. A hidden window's own geometry is no such
  // place: the window system may report a hidden window at 0,0.
  QRect FloatingPlace() const { return FFloatingPlace; }
  // Puts the floating editor at the place (its client area on the screen, as FloatingPlace gives it).
  void SetFloatingPlace(const QRect& place);
  // Shows or hides the editor. Shown floating it comes back to its place: inside the screen's work area
  // and never over the menu bar of the window that holds it. Hidden, the window may have been moved by
  // the window system (an unmapped window reported at 0,0); that is no place of the user's.
  void SetShown(bool shown);
  // Where the editor shows for its place (its client area): the place moved into the screen's work
  // area, and below the menu (screen coordinates) where its frame would cover the menu. `frame` is the
  // window frame around the client area, `work` the work area of the screen.
  static QRect ComeBackPlace(const QRect& place, const QMargins& frame, const QRect& menu, const QRect& work);

  // Enforces the limits (warning, then the surplus cut off) and refreshes the status bar.
  void UpdateTextStatus();
  // Applies the zoom box; with alignForm the window takes the page's width.
  void UpdateZoom(bool alignForm);

  // Templates: the chooser of the file (the dialogs by default; tests put their own here). An empty
  // answer cancels.
  std::function<QString(const QString& folder, const QString& filter)> ChooseTemplateToLoad;
  std::function<QString(const QString& folder, const QString& filter, const QString& proposed)>
      ChooseTemplateToSave;
  // The Templates folder below the program folder.
  static QString TemplatesFolder();
  bool LoadTemplate(const QString& fileName);
  bool SaveTemplate(const QString& fileName);

  void LoadTemplateActionExecute();
  void SaveTemplateActionExecute();
  void ZoomInActionExecute();
  void ZoomOutActionExecute();
  void PasteActionExecute();
  void btnMicardSaveConclusionClick();

  // The widgets and actions, made on first show or by the members above.
  QTextEdit* ConclText = nullptr;
  QComboBox* ComboBoxZoom = nullptr;
  QPushButton* btnMicardSaveConclusion = nullptr;
  QLabel* CharsPanel = nullptr;
  QLabel* LinesPanel = nullptr;
  QAction* LoadTemplateAction = nullptr;
  QAction* SaveTemplateAction = nullptr;
  QAction* CopyAction = nullptr;
  QAction* PasteAction = nullptr;
  QAction* UndoAction = nullptr;
  QAction* CutAction = nullptr;
  QAction* SelectAllAction = nullptr;
  QAction* ZoomInAction = nullptr;
  QAction* ZoomOutAction = nullptr;

 signals:
  // The user closed the window with its close button.
  void Closed();

 protected:
  void BuildContents() override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void NoteFloatingPlace();
  // Where the editor shows for FloatingPlace on this screen, beside its owner's menu.
  QRect PlaceToShow() const;
  void ConclTextChange();
  void CreateActions();
  void ShowContextMenu(const QPoint& position);
  QString TemplateFilter() const;

  std::function<void()> FOnChangeResumeText;
  bool FUpdating = false;
  int FZoom = 100;
  QRect FFloatingPlace;
};

}  // namespace pulvo
