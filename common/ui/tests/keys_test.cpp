// Keys that two parts of a window both want: a window's shortcuts against the text field with the
// keyboard, and the page keys of a scrolled page against the controls on it.
#include "ui/scrolled_page.h"
#include "ui/window_shortcuts.h"
#include "ui/tests/key_claim.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace pulvo {
namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "common_ui_keys_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// A main window with a field, a floating dock with a field of its own, and a window of its own with a
// field; every field claims Ctrl+E for itself (its end of line).
struct KeysWindow {
  QMainWindow Main;
  QLineEdit* Field = new QLineEdit(&Main);
  QDockWidget* Dock = new QDockWidget(&Main);
  QLineEdit* DockField = new QLineEdit(Dock);
  QWidget Other;
  QLineEdit* OtherField = new QLineEdit(&Other);
  QAction* Export = new QAction(&Main);

  KeysWindow() {
    Main.setCentralWidget(Field);
    Main.addDockWidget(Qt::BottomDockWidgetArea, Dock);
    Dock->setWidget(DockField);
    Dock->setFloating(true);
    Export->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    Main.addAction(Export);
    for (QLineEdit* field : {Field, DockField, OtherField}) new test::KeyClaim(field, Export->shortcut());
  }
};

TEST(WindowShortcuts, TheWindowsEnabledActionsWinOverItsTextFields) {
  App();
  const struct {
    bool kept;
    bool enabled;
    bool visible;
    const char* key;
    int field;  // 0 the window's, 1 the floating dock's
    bool runs;
    const char* why;
  } cases[] = {
      {false, true, true, "Ctrl+E", 0, false, "without the rule the field keeps the key: the fault"},
      {true, true, true, "Ctrl+E", 0, true, "the window's field leaves the key to the action"},
      {true, true, true, "Ctrl+E", 1, true, "so does a field of a floating dock of the window"},
      {true, false, true, "Ctrl+E", 0, false, "a disabled action leaves the key to the field"},
      {true, true, false, "Ctrl+E", 0, false, "so does a hidden one"},
  };
  for (const auto& c : cases) {
    KeysWindow w;
    if (c.kept) KeepShortcutsOverTextFields(&w.Main, {w.Export});
    w.Export->setEnabled(c.enabled);
    w.Export->setVisible(c.visible);
    w.Main.show();
    w.Dock->show();
    QLineEdit* field = c.field == 0 ? w.Field : w.DockField;
    QApplication::setActiveWindow(field->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(field->window())) << c.why;
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field) << c.why;
    QSignalSpy runs(w.Export, &QAction::triggered);
    QTest::keyClick(field, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(runs.count(), c.runs ? 1 : 0) << c.why;
  }
}

TEST(WindowShortcuts, AnotherWindowsFieldKeepsItsKeys) {
  App();
  KeysWindow w;
  KeepShortcutsOverTextFields(&w.Main, {w.Export});
  // The other window carries an action of its own on the key, which its field claims.
  auto* own = new QAction(&w.Other);
  own->setShortcut(w.Export->shortcut());
  w.Other.addAction(own);
  w.Other.show();
  QApplication::setActiveWindow(&w.Other);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w.Other));
  w.OtherField->setFocus();
  QSignalSpy exports(w.Export, &QAction::triggered);
  QSignalSpy owns(own, &QAction::triggered);
  QTest::keyClick(w.OtherField, Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(exports.count(), 0);
  EXPECT_EQ(owns.count(), 0) << "the other window's field keeps its claim";
}

// A page higher than its view: the page keys that reach the scroll area unused from a control on the
// page (a label takes none) scroll it.
TEST(ScrolledPage, ThePageKeysScrollThePage) {
  App();
  QWidget page;
  auto* body = new QWidget;
  body->setMinimumHeight(3000);
  auto* inside = new QPushButton(QStringLiteral("OK"), body);  // takes no page key
  QScrollArea* area = ScrollPage(&page, body, QStringLiteral("PageScroll"));
  page.resize(400, 300);
  page.show();
  QApplication::setActiveWindow(&page);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
  QScrollBar* bar = area->verticalScrollBar();
  ASSERT_GT(bar->maximum(), bar->pageStep());
  enum TWhere { kPage, kTop, kBottom };
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    TWhere expected;
    const char* why;
  } steps[] = {
      {Qt::Key_PageDown, Qt::NoModifier, kPage, "Page Down: a page"},
      {Qt::Key_PageUp, Qt::NoModifier, kTop, "Page Up: a page back"},
      {Qt::Key_End, Qt::ControlModifier, kBottom, "Ctrl+End: the bottom"},
      {Qt::Key_Home, Qt::ControlModifier, kTop, "Ctrl+Home: the top"},
  };
  for (QWidget* keyboard : {static_cast<QWidget*>(area), static_cast<QWidget*>(inside)}) {
    bar->setValue(0);
    keyboard->setFocus();
    for (const auto& step : steps) {
      QTest::keyClick(keyboard, step.key, step.modifiers);
      const int expected = step.expected == kTop ? 0 : step.expected == kBottom ? bar->maximum() : bar->pageStep();
      EXPECT_EQ(bar->value(), expected) << step.why << " on " << keyboard->metaObject()->className();
    }
  }
}

}  // namespace
}  // namespace pulvo
