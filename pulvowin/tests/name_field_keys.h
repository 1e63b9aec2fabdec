// Ctrl+E pressed in the patient's name field of the open record, as the main window and the viewer's
// window both see it. The field claims the key as its end of line, as a line edit does under the X11 key
// scheme (the tests' offscreen platform binds the key to nothing).
#pragma once

#include "main_form.h"
#include "program_forms.h"
#include "examination/exam_form.h"
#include "exchange/archive/export_form.h"
#include "ui/tests/key_claim.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace pulvo::test {

// How often "Export..." ran for the key (the export window itself is left out), and whether the field
// kept its cursor at the start of the name, where it stood.
struct NameFieldCtrlE {
  int Exports = -1;
  bool CursorKept = false;
};

inline NameFieldCtrlE PressCtrlEInNameField(TMainForm& main) {
  NameFieldCtrlE result;
  if (main.ExamForm() == nullptr) {
    ADD_FAILURE() << "no record open";
    return result;
  }
  QLineEdit* name = main.ExamForm()->FamilyNameEdit;
  QApplication::setActiveWindow(&main);
  if (!QTest::qWaitForWindowActive(&main)) ADD_FAILURE() << "the window did not become active";
  name->setFocus();
  EXPECT_EQ(QApplication::focusWidget(), name) << "the name field has the keyboard";
  new KeyClaim(name, QKeySequence(QStringLiteral("Ctrl+E")));
  name->setCursorPosition(0);
  const QPointer<TFrmExport> exporter = Forms().FrmExport;
  Forms().FrmExport = nullptr;
  QSignalSpy exports(main.FileSaveas, &QAction::triggered);
  QTest::keyClick(name, Qt::Key_E, Qt::ControlModifier);
  Forms().FrmExport = exporter;
  result.Exports = static_cast<int>(exports.count());
  result.CursorKept = name->cursorPosition() == 0;
  return result;
}

}  // namespace pulvo::test
