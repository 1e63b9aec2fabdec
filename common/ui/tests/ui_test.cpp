// The shared user-interface pieces: message box, translation, gradients and tabs, scroll manager, image
// lists and pictures, the small windows.
#include "records/meas_defs.h"
#include "ui/about_prog_form.h"
#include "ui/copy_props.h"
#include "ui/design.h"
#include "ui/desktop_style.h"
#include "ui/drawn_icons.h"
#include "ui/ext_interface.h"
#include "ui/message_box.h"
#include "ui/result_icons.h"
#include "ui/scroll_man.h"
#include "ui/styled_tabs.h"
#include "ui/wait_dlg_form.h"
#include "util/translate.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QLabel>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>

namespace pulvo {
namespace {

// Makes the one application object on the first call and answers the same one afterwards. The
// count, name and argument array are static because QApplication keeps references to them for as
// long as it lives. The object is not deleted, so no widget or pixmap can outlive it at exit.
QApplication& App() {
  static int argc = 1;
  static char name[] = "common_ui_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Widgets, fonts and pixmaps need the application object, so it is made before the body of each
// test. The tests share it in one process: a language, icon theme, message handler or environment
// variable that a test changes stays changed for the next one unless the test puts it back.
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override { App(); }
};

// ShowMessageBox returns only after a button is pressed, so the press is queued first: the zero
// timer fires inside the box's own event loop, reads the icon and caption, and clicks. The click
// ends the loop and gives the answer that is compared.
TEST_F(UiTest, TheMessageBoxShowsTheButtonsOfItsFlagsAndAnswersThePressedOne) {
  struct Case {
    unsigned flags;
    QMessageBox::StandardButton press;
    int answer;
    QMessageBox::Icon icon;
  };
  // The first case carries an icon flag and no button flag, which stands for a box with OK alone.
  // The others join a button set and an icon with a bitwise or.
  const Case cases[] = {
      {MB_ICONERROR, QMessageBox::Ok, IDOK, QMessageBox::Critical},
      {MB_YESNOCANCEL | MB_ICONQUESTION, QMessageBox::No, IDNO, QMessageBox::Question},
      {MB_YESNOCANCEL | MB_ICONWARNING, QMessageBox::Cancel, IDCANCEL, QMessageBox::Warning},
      {MB_YESNO | MB_ICONINFORMATION, QMessageBox::Yes, IDYES, QMessageBox::Information},
  };
  for (const Case& c : cases) {
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    QString shownCaption;
    // ASSERT_NE leaves only this lambda, not the test, and needs it to return void. What is wanted
    // from the box is copied out before the click, while the box surely still exists.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      shownIcon = box->icon();
      shownCaption = box->windowTitle();
      box->button(c.press)->click();
    });
    EXPECT_EQ(ShowMessageBox(QStringLiteral("text"), QStringLiteral("Caption"), c.flags), c.answer) << c.flags;
    EXPECT_EQ(shownIcon, c.icon) << c.flags;
    EXPECT_EQ(shownCaption, QStringLiteral("Caption"));
  }
}

// A window manager cuts a caption that is wider than the box's title bar ("Пре…ние" over a short question).
TEST_F(UiTest, AShortBoxIsWideEnoughForItsWholeCaption) {
  const QString caption = QString::fromUtf8("Предупреждение");
  int shownWidth = 0;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shownWidth = box->width();
    box->button(QMessageBox::Ok)->click();
  });
  ShowMessageBox(QStringLiteral("Save?"), caption, MB_ICONWARNING);
  // The offscreen platform draws no title bar, so the caption is measured in the font Qt gives its
  // own sub-window title bars, made bold for the wider case. QApplication::font answers the
  // general font when the class has none registered.
  QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
  titleFont.setBold(true);
  // the caption beside a title bar's icon and three buttons of about 24 pixels each
  EXPECT_GE(shownWidth, QFontMetrics(titleFont).horizontalAdvance(caption) + 4 * 24);
}

// A box for a long text was taller than the screen, its OK button out of reach.
TEST_F(UiTest, ABoxForALongTextStaysOnTheScreenWithItsButtons) {
  // Two ways of being too long: 300 repeats of a 47-character sentence are 14100 characters in one
  // paragraph, which can be wrapped to any width, while 400 lines with their own breaks stay 400
  // lines however wide the box is.
  const QString words = QStringLiteral("The peer gave a reason longer than any screen. ").repeated(300);
  const QString lines = QStringLiteral("a line of the reason\n").repeated(400);
  for (const QString& text : {words, lines}) {
    QRect frame, button, work;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      frame = box->frameGeometry();
      QAbstractButton* ok = box->button(QMessageBox::Ok);
      // A button's position is relative to its parent. It is mapped to screen coordinates, the
      // ones the box's frame and the work area are given in, so that the three rectangles can be
      // compared.
      button = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
      work = box->screen()->availableGeometry();
      ok->click();
    });
    EXPECT_EQ(ShowMessageBox(text, QStringLiteral("Error"), MB_ICONERROR), IDOK);
    EXPECT_TRUE(work.contains(frame)) << frame.height() << " px high on a screen of " << work.height();
    EXPECT_TRUE(frame.contains(button)) << "the OK button is inside the box";
  }
}

TEST_F(UiTest, AnInstalledHandlerTakesTheBoxesAndCanBeRemoved) {
  QStringList seen;
  // With a handler installed no window opens, so no timer has to press a button, and the value the
  // handler returns becomes the answer of ShowMessageBox.
  SetMessageBoxHandler([&](QWidget*, const QString& text, const QString& caption, unsigned flags) {
    seen << caption + u':' + text + u':' + QString::number(flags);
    return IDNO;
  });
  ShowErrorBox(QStringLiteral("a"));
  ShowWarningBox(QStringLiteral("b"));
  ShowInformationBox(QStringLiteral("c"));
  EXPECT_EQ(ShowMessageBox(QStringLiteral("d"), QStringLiteral("Q"), MB_YESNO | MB_ICONQUESTION), IDNO);
  // The handler holds a reference to the local list, so it has to be removed before the test
  // returns. Otherwise a box in a later test would write to a list that is gone.
  SetMessageBoxHandler({});
  // The numbers are the flags as the handler received them: 16, 48 and 64 are the error, warning
  // and information icons, with the plain OK box adding 0, and 36 is 4 for Yes and No plus 32 for
  // the question icon.
  EXPECT_EQ(seen, (QStringList{"Error:a:16", "Warning:b:48", "Information:c:64", "Q:d:36"}));
}

TEST_F(UiTest, TranslationUsesTheCatalogueOfTheChosenLanguage) {
  // The catalogue folder is named before any language is chosen, since the lookups below read from
  // it. A text without a translation comes back as it was given, so the English source text
  // doubles as the key.
  InitTranslation(QStringLiteral(PULVO_TEST_CATALOGUES));
  EXPECT_EQ(TranslateText(""), QString());
  UseLanguage(QStringLiteral("ru"));
  EXPECT_EQ(TranslateText("Error"), QStringLiteral("Ошибка"));
  EXPECT_EQ(TranslateText("Archive path does not exist"), QStringLiteral("Папка архива не существует"));
  EXPECT_EQ(TranslateText("A text nobody translated"), QStringLiteral("A text nobody translated"));
  UseLanguage(QStringLiteral("de"));
  EXPECT_EQ(TranslateText("Error"), QStringLiteral("Error")) << "a language without a catalogue shows English";
  // The process is left in English, as later tests compare messages with their English wording.
  UseLanguage(QStringLiteral("en"));
  EXPECT_EQ(CurrentLanguage(), QStringLiteral("en"));
}

// Qt's own dialogs and standard buttons speak the interface language: its catalogues come from Qt's
// translations folder (Debian's qt6-translations-l10n).
TEST_F(UiTest, QtsOwnTextsFollowTheInterfaceLanguage) {
  const QString catalogue = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ru.qm");
  // A developer's machine without Qt's catalogue skips the test, but on the build server, where CI
  // is "true", its absence is a failure, so that the check cannot drop out unnoticed there.
  if (!QFileInfo::exists(catalogue)) {
    if (qEnvironmentVariable("CI") == QLatin1String("true")) FAIL() << "missing " << catalogue.toStdString();
    GTEST_SKIP() << "Qt's Russian catalogue is not installed (qt6-translations-l10n): " << catalogue.toStdString();
  }
  // The box is made anew on each call, so its standard buttons take their texts from the
  // translators installed at that moment.
  const auto texts = [] {
    QDialogButtonBox box(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
    return (box.button(QDialogButtonBox::Open)->text() + u'|' + box.button(QDialogButtonBox::Cancel)->text()).toStdString();
  };
  UseLanguage(QStringLiteral("ru"));
  EXPECT_EQ(texts(), "Открыть|Отмена");
  // German has no catalogue among the program's own texts, as the test before shows, yet Qt brings
  // one. The two are therefore chosen independently: Qt's buttons turn German while the program's
  // texts stay English.
  UseLanguage(QStringLiteral("de"));
  EXPECT_EQ(texts(), "Öffnen|Abbrechen") << "the previous language's catalogue goes";
  UseLanguage(QStringLiteral("en"));
  EXPECT_EQ(texts(), "Open|Cancel");
}

TEST_F(UiTest, GradientsNeedTwoColoursAndRunFromTheFirstToTheLast) {
  // Eleven rows give ten steps from the first colour to the last, so row 0 and row 10 carry the
  // exact end colours and row 5 lies halfway: (200, 100, 50) halved is (100, 50, 25).
  QImage image(4, 11, QImage::Format_RGB32);
  QPainter painter(&image);
  // One colour leaves no segment to draw. The refusal leaves the painter usable, as the next call
  // draws with the same one.
  EXPECT_THROW(DrawGradient(painter, image.rect(), false, {Qt::red}), std::domain_error);
  DrawGradient(painter, image.rect(), false, {QColor(0, 0, 0), QColor(200, 100, 50)});
  painter.end();
  EXPECT_EQ(image.pixelColor(1, 0), QColor(0, 0, 0));
  EXPECT_EQ(image.pixelColor(1, 5), QColor(100, 50, 25));
  EXPECT_EQ(image.pixelColor(1, 10), QColor(200, 100, 50));
}

TEST_F(UiTest, GradientSegmentsRoundHalvesToEven) {
  // 5 pixels over two segments: Round(2.5) is 2, so the second segment runs from pixel 2 to pixel 4.
  QImage image(3, 5, QImage::Format_RGB32);
  QPainter painter(&image);
  DrawGradient(painter, image.rect(), false, {QColor(0, 0, 0), QColor(100, 100, 100), QColor(200, 200, 200)});
  painter.end();
  // Pixel 1 is halfway between pixel 0 at 0 and pixel 2 at 100, hence 50, and pixel 3 is halfway
  // between 100 and 200. Rounding 2.5 up to 3 would move the middle colour off pixel 2 and change
  // these values.
  EXPECT_EQ(image.pixelColor(1, 1), QColor(50, 50, 50));
  EXPECT_EQ(image.pixelColor(1, 2), QColor(100, 100, 100));
  EXPECT_EQ(image.pixelColor(1, 3), QColor(150, 150, 150));
  EXPECT_EQ(image.pixelColor(1, 4), QColor(200, 200, 200));
}

TEST_F(UiTest, ADesignFontIsTheFontThatItsFamilyListWouldMatch) {
  // Design families missing here go straight to the system's sans-serif font; the font drawn must be the
  // one Qt matches for the design family followed by the fall-backs, installed or not, whatever the case.
  const QStringList installed = QFontDatabase::families();
  ASSERT_FALSE(installed.isEmpty());
  // The last entry is an installed family in capitals: font matching ignores case, so a lookup
  // that compared names exactly would take it for missing and fall back to another font.
  for (const QString& family : {QStringLiteral("Tahoma"), QStringLiteral("Times New Roman"), QStringLiteral("Arial"),
                                installed.first(), installed.last(), installed.last().toUpper()}) {
    for (const bool bold : {false, true}) {
      QFont listed;
      listed.setFamilies({family, QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                          QStringLiteral("Sans Serif")});
      listed.setPixelSize(13);
      listed.setBold(bold);
      const QFont design = DesignFont(family, 13, bold);
      // QFont only repeats the family that was asked for. QFontInfo tells which font was matched,
      // and that is what has to agree between the two.
      const QFontInfo got(design), want(listed);
      EXPECT_EQ(got.family(), want.family()) << family.toStdString();
      EXPECT_EQ(got.bold(), want.bold()) << family.toStdString();
      EXPECT_EQ(design.pixelSize(), 13);
    }
  }
}

TEST_F(UiTest, TabIndexesCountVisibleTabsOnly) {
  QTabBar bar;
  for (const char* caption : {"a", "b", "c"}) bar.addTab(QString::fromLatin1(caption));
  // With "b" hidden the visible tabs are "a" and "c". Visible index 0 is page 0, visible index 1
  // is page 2, and there is no visible index 2, which gives -1.
  bar.setTabVisible(1, false);
  EXPECT_EQ(VisibleTabPageIndex(&bar, 0), 0);
  EXPECT_EQ(VisibleTabPageIndex(&bar, 1), 2);
  EXPECT_EQ(VisibleTabPageIndex(&bar, 2), -1);
}

// Both limits are inclusive and both must be met: 1023 by 768 fails on its width and 1280 by 767
// on its height, however wide the screen is.
TEST_F(UiTest, ALargeScreenIsAtLeast1024By768) {
  EXPECT_TRUE(IsScreenSizeLargeEnough(QSize(1024, 768)));
  EXPECT_FALSE(IsScreenSizeLargeEnough(QSize(1023, 768)));
  EXPECT_FALSE(IsScreenSizeLargeEnough(QSize(1280, 767)));
}

TEST_F(UiTest, EveryPictureIsDrawnInBothSizes) {
  const TdmExtInterface& images = TdmExtInterface::Instance();
  // Pictures are picked by their index in these lists, so a missing or extra one would shift those
  // behind it. The lengths are asserted, which stops the test before the loops run over an
  // incomplete list.
  ASSERT_EQ(images.MainActionImages16().size(), 33);
  ASSERT_EQ(images.MainActionImages32().size(), 33);
  ASSERT_EQ(images.ResTableImages32().size(), 27);
  ASSERT_EQ(images.ReportViewImages16().size(), 11);
  ASSERT_EQ(images.TableImages32().size(), 9);
  for (const QPixmap& picture : images.MainActionImages32()) EXPECT_EQ(picture.size(), QSize(32, 32));
  for (const QPixmap& picture : images.ResTableImages16()) EXPECT_EQ(picture.size(), QSize(16, 16));
  // The result pictures are the ones the readings table names, in its order.
  QStringList names;
  // A string view need not end in a null character, so its length is passed along with its data.
  for (std::string_view name : ResultIconNames) names << QString::fromLatin1(name.data(), name.size());
  EXPECT_EQ(ResultPictureNames(), names);
}

TEST_F(UiTest, DisabledMainActionPicturesAreGreyAndFaded) {
  for (int index = 0; index < kMainActionIconCount; ++index) {
    SCOPED_TRACE(index);
    const QIcon icon = TdmExtInterface::Instance().MainActionIcon(index);
    for (int size : {16, 32}) {
      // All images are brought to one format, since images of different formats cannot be compared
      // reliably. ARGB32 also keeps colour and transparency apart, which the checks of each pixel
      // need.
      const QImage normal = icon.pixmap(size, QIcon::Normal).toImage().convertToFormat(QImage::Format_ARGB32);
      const QImage disabled = icon.pixmap(size, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
      EXPECT_EQ(normal, DrawMainActionIcon(index, size).toImage().convertToFormat(QImage::Format_ARGB32));
      // The size is asserted before the loops so that no pixel outside the image is read.
      ASSERT_EQ(disabled.size(), QSize(size, size));
      int visible = 0;
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          const QRgb d = disabled.pixel(x, y), n = normal.pixel(x, y);
          ASSERT_TRUE(qRed(d) == qGreen(d) && qGreen(d) == qBlue(d)) << "grey at " << x << "," << y;
          // The halving is in whole numbers: an opaque pixel of 255 may keep at most 127, and a
          // pixel that is clear in the normal picture must stay clear.
          ASSERT_LE(qAlpha(d), qAlpha(n) / 2) << "faded at " << x << "," << y;
          // A wholly transparent picture would pass both checks above, so the pixels that can
          // still be seen are counted.
          if (qAlpha(d) > 0) ++visible;
        }
      }
      EXPECT_GT(visible, 0) << "still to be seen";
    }
  }
}

// A desktop that asks for pictures on dialog buttons (as some do).
class IconsOnButtons : public TDesktopStyle {
 public:
  // Only the one hint is changed. Everything else, including the choice of the picture for a
  // button, is still answered by TDesktopStyle, which is what the test below examines.
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 1;
    return TDesktopStyle::styleHint(hint, option, widget, data);
  }
};

TEST_F(UiTest, DialogButtonsShowTheThemesPicturesOrNone) {
  // An icon theme of the test's own that has a picture for OK only.
  QTemporaryDir themes;
  const QString theme = themes.filePath(QStringLiteral("pulvotest"));
  ASSERT_TRUE(QDir().mkpath(theme + QStringLiteral("/16x16/actions")));
  QFile index(theme + QStringLiteral("/index.theme"));
  ASSERT_TRUE(index.open(QIODevice::WriteOnly));
  // The index names the single folder that the theme has. It is closed before the theme is used,
  // so that its text is on the disk when Qt reads it.
  index.write("[Icon Theme]\nName=pulvotest\nDirectories=16x16/actions\n\n[16x16/actions]\nSize=16\nType=Fixed\n");
  index.close();
  QImage ok(16, 16, QImage::Format_ARGB32);
  ok.fill(Qt::green);
  ASSERT_TRUE(ok.save(theme + QStringLiteral("/16x16/actions/dialog-ok.png")));
  // The search paths and the theme name belong to the whole process and are kept for the end of
  // the test. Every ASSERT that can leave the test body stands before the change, and the loop
  // uses only EXPECT, so the restoring lines are reached.
  const QStringList searchPaths = QIcon::themeSearchPaths();
  const QString themeName = QIcon::themeName();
  // The temporary folder replaces the search paths instead of joining them, so that icon themes
  // installed on the machine do not supply the pictures the cases expect to be missing.
  QIcon::setThemeSearchPaths({themes.path()});

  struct Case {
    const char* theme;
    QDialogButtonBox::StandardButton button;
    const char* expected;  // the theme picture's name, or empty for none
  };
  const Case cases[] = {
      {"pulvotest", QDialogButtonBox::Ok, "dialog-ok"},
      {"pulvotest", QDialogButtonBox::Cancel, ""},
      {"pulvotest", QDialogButtonBox::Open, ""},
      {"", QDialogButtonBox::Ok, ""},
      {"", QDialogButtonBox::Yes, ""},
  };
  // setStyle does not take ownership, so the style is declared outside the loop and outlives each
  // box that uses it.
  IconsOnButtons style;
  for (const Case& c : cases) {
    QIcon::setThemeName(QLatin1String(c.theme));
    QDialogButtonBox box;
    // The style is set before the button is made, so that the box already asks for pictures when
    // it chooses the button's icon.
    box.setStyle(&style);
    box.setStandardButtons(c.button);
    const QIcon icon = box.button(c.button)->icon();
    SCOPED_TRACE(std::string(c.theme) + " " + std::to_string(c.button));
    if (*c.expected == '\0') {
      EXPECT_TRUE(icon.isNull()) << "no picture where the theme has none";
    } else {
      // An icon has a name only when it comes from a theme, so this also tells the theme's picture
      // from one that a style has drawn itself.
      EXPECT_EQ(icon.name(), QLatin1String(c.expected));
    }
  }
  QIcon::setThemeSearchPaths(searchPaths);
  QIcon::setThemeName(themeName);
}

TEST_F(UiTest, TheStylesOtherPicturesAreTheBaseStylesMadeWhenFirstShown) {
  TDesktopStyle style;
  for (QStyle::StandardPixmap which : {QStyle::SP_TitleBarCloseButton, QStyle::SP_ArrowRight,
                                       QStyle::SP_ToolBarHorizontalExtensionButton}) {
    SCOPED_TRACE(which);
    const QIcon deferred = style.standardIcon(which);
    const QIcon base = style.baseStyle()->standardIcon(which);
    // The icon must not be null even before its picture has been made, because widgets take a null
    // icon to mean that there is none. Asking for a pixmap then yields the picture to compare with
    // the base style's.
    ASSERT_FALSE(deferred.isNull());
    EXPECT_EQ(deferred.pixmap(16).toImage(), base.pixmap(16).toImage());
  }
}

TEST_F(UiTest, PositionAndCausePictures) {
  // Positions without a picture, such as 12 and -1, answer a null pixmap instead of failing, so a
  // caller can pass a value it has not checked. Code 13 shares the picture of 6.
  const QImage lyingOnBack = GetBodyPositionBitmap(6, iskLarge).toImage();
  EXPECT_EQ(GetBodyPositionBitmap(13, iskLarge).toImage(), lyingOnBack) << "13 is drawn as lying on the back";
  EXPECT_TRUE(GetBodyPositionBitmap(12, iskLarge).isNull());
  EXPECT_TRUE(GetBodyPositionBitmap(-1, iskSmall).isNull());
  EXPECT_EQ(GetBodyPositionBitmap(3, iskSmall).size(), QSize(16, 16));
  EXPECT_TRUE(GetMeasCauseBitmap(mcUnknown, iskLarge).isNull());
  EXPECT_TRUE(GetMeasCauseBitmap(mcNotUsed0, iskLarge).isNull());
  // Index 26 is the last of the 27 pictures of the readings table, so this also checks that the
  // causes reach the end of the list.
  EXPECT_EQ(GetMeasCauseBitmap(mcEventExternalResetAdaptiveAfterRst, iskLarge).toImage(),
            TdmExtInterface::Instance().ResTableImages32()[26].toImage());
}

TEST_F(UiTest, TheScrollManagerMeasuresTheContent) {
  QScrollArea form;
  form.setWidgetResizable(true);
  // The scroll area takes ownership of the content and the content owns its labels, so none of
  // them is deleted here.
  auto* content = new QWidget;
  form.setWidget(content);
  auto* visible = new QLabel(content);
  visible->setGeometry(10, 10, 500, 300);
  auto* hidden = new QLabel(content);
  hidden->setGeometry(0, 0, 900, 900);
  hidden->hide();
  auto* docked = new QLabel(content);
  docked->setGeometry(0, 0, 2000, 20);
  SetDock(docked, TDock::Top);
  // The plain label ends at 10 + 500 = 510 and the hidden one at 900, so the width is 900; the
  // docked one, 2000 wide, is left out. For the height only the plain label's 10 + 300 = 310
  // remains. The form is not shown in this test, so what sets the hidden label apart is the call
  // of hide().
  EXPECT_EQ(TScrollMan::ContentRight(content, 0), 900) << "invisible controls count for the width";
  EXPECT_EQ(TScrollMan::ContentBottom(content, 0), 310) << "but not for the height";

  // The manager is declared after the form it works on, so it is destroyed first.
  TScrollMan manager(&form, false);
  form.resize(600, 200);
  manager.UpdateScrolls();
  // At 600 by 200 the form is smaller than its content both ways, so the content is held at 900 by
  // 310 and scrolls instead of being squeezed by the resizable scroll area.
  EXPECT_EQ(content->minimumWidth(), 900);
  EXPECT_EQ(form.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(content->minimumHeight(), 310);
  EXPECT_EQ(form.verticalScrollBar()->value(), 0);

  // A form of the design width or wider is wider than the range an earlier, smaller size set: its bar
  // goes (it stayed, a bar over nothing to scroll, at 1280 pixels).
  form.resize(1100, 400);
  manager.UpdateScrolls();
  EXPECT_EQ(form.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(content->minimumWidth(), 0);
  EXPECT_EQ(content->minimumHeight(), 0);
}

// Process shows the dialog without waiting for an answer, so the test can look at it straight
// after the call and needs no timer.
TEST_F(UiTest, TheWaitDialogShowsAMessageAndHidesOnAnEmptyOne) {
  TWaitDlgForm dialog;
  dialog.Process(QStringLiteral("Reading the monitor"));
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.Label1->text(), QStringLiteral("Reading the monitor"));
  dialog.Process(QString());
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(UiTest, PropertiesCopyOnlyToTheSameOrADerivedClass) {
  QSpinBox source;
  source.setObjectName(QStringLiteral("source"));
  // A fresh spin box runs from 0 to 99. Were the value copied before the range, 300 would be cut
  // to 99, so the check of the target's value also checks that the limits arrive in time.
  source.setRange(5, 500);
  source.setValue(300);
  source.setSuffix(QStringLiteral(" mmHg"));
  QSpinBox target;
  CopyPublishedProps(source, target);
  EXPECT_EQ(target.maximum(), 500);
  EXPECT_EQ(target.value(), 300);
  EXPECT_EQ(target.suffix(), QStringLiteral(" mmHg"));
  // The object name is a property too, but it identifies one object and must not be carried over
  // to another.
  EXPECT_TRUE(target.objectName().isEmpty());
  QPushButton unrelated;
  // The exception is caught by hand because its message is checked as well, which names both
  // classes. FAIL is reached only if the copy went through.
  try {
    CopyPublishedProps(source, unrelated);
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Cannot copy properties from QSpinBox to QPushButton");
  }
}

TEST_F(UiTest, TheFooterContactLineFollowsTheLocation) {
  const QString russian = TAboutProgForm::LogoStrFor(QStringLiteral("ru"));
  // German stands for the locations other than Russia here: the line gives the international
  // e-mail address and must not show the Russian telephone number.
  const QString other = TAboutProgForm::LogoStrFor(QStringLiteral("de"));
  EXPECT_TRUE(russian.startsWith(QStringLiteral("Pulvowin ")));
  EXPECT_TRUE(russian.contains(QLatin1String(RussianContacts().Phone)));
  EXPECT_TRUE(other.contains(QLatin1String(InternationalContacts().Email)));
  EXPECT_FALSE(other.contains(QLatin1String(RussianContacts().Phone)));
}

TEST_F(UiTest, AMissingUserGuideIsReported) {
  QStringList seen;
  // The handler keeps a real box from opening, which would wait for a press that nobody makes. The
  // message has to name the full path, so that the user can see which file was looked for.
  SetMessageBoxHandler([&](QWidget*, const QString& text, const QString&, unsigned) {
    seen << text;
    return IDOK;
  });
  TAboutProgForm::OpenPDFHelp(QStringLiteral("/nonexistent/Pulvo_UG_En.pdf"));
  SetMessageBoxHandler({});
  EXPECT_EQ(seen, QStringList{"Cannot find help data file /nonexistent/Pulvo_UG_En.pdf"});
}

// F1 hands the guide to the desktop's PDF program. Where none is set up, the desktop's opener would fail
// on its error output only: the user is told in a box which file the guide is. (Where one is set up, the
// guide goes to the desktop's opener, which the offscreen platform of the tests does not have.)
TEST_F(UiTest, AUserGuideWithoutAPdfProgramIsNamedInABox) {
  QTemporaryDir dir;
  const QString guide = dir.filePath(QStringLiteral("Pulvo_UG_En.pdf"));
  QFile pdf(guide);
  ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
  pdf.write("%PDF-1.4\n");
  pdf.close();
  // The desktop's tool as the test sets it up: xdg-mime answers the default program of PDF files.
  const QString tools = dir.filePath(QStringLiteral("tools"));
  ASSERT_TRUE(QDir().mkpath(tools));
  // Writes an executable shell script into the tools folder. Opening for writing empties the file,
  // so the second case replaces the first one's script under the same name.
  const auto tool = [&](const char* name, const QByteArray& script) {
    QFile file(tools + u'/' + QLatin1String(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + script);
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  };
  const QByteArray path = qgetenv("PATH");
  // The test's folder goes in front of the old path, so its xdg-mime is found before an installed
  // one while other programs can still be found. The variable belongs to the whole process and is
  // put back at the end.
  qputenv("PATH", QFile::encodeName(tools) + ':' + path);
  struct Case {
    QByteArray answer;  // xdg-mime's script
    const char* why;
  } cases[] = {
      {"exit 0\n", "no default program for PDF files"},
      {"echo 'xdg-mime: no method available' >&2; exit 3\n", "the desktop's tool cannot tell"},
  };
  for (const Case& c : cases) {
    tool("xdg-mime", c.answer);
    QStringList seen;
    SetMessageBoxHandler([&](QWidget*, const QString& text, const QString& caption, unsigned) {
      seen << caption + QStringLiteral(": ") + text;
      return IDOK;
    });
    TAboutProgForm::OpenPDFHelp(guide);
    SetMessageBoxHandler({});
    EXPECT_EQ(seen, QStringList{QStringLiteral("Information: There is no program for reading PDF files.\nThe user's guide is "
                                               "the file %1.\nInstall a program for reading PDF files, or open the guide "
                                               "with another program.").arg(guide)})
        << c.why;
  }
  qputenv("PATH", path);
}

}  // namespace
}  // namespace pulvo
