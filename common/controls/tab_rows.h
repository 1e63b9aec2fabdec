// Tabs in rows: the tabs of a page control laid out in as many rows as the page control's width needs,
// as a page control with multi-line tabs shows them. Captions that are long in a language (the user
// settings' nine pages in Russian) then make a second row instead of widening the window past the
// screen, and no tab hides behind scroll arrows.
//
// The page control keeps its pages and its current page; its own tab bar is hidden and the rows stand
// above it, following its current page and the tabs it shows.
#pragma once

#include <QList>
#include <QToolButton>
#include <QWidget>

class QTabWidget;

namespace pulvo {

// One tab of the rows, drawn as the style draws a tab.
class TRowTab : public QToolButton {
  Q_OBJECT
 public:
  explicit TRowTab(QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class TTabRows : public QWidget {
  Q_OBJECT
 public:
  // Takes the place of the tab bar of `pages`, which it hides; put it above the page control.
  explicit TTabRows(QTabWidget* pages, QWidget* parent = nullptr);

  // Takes the page control's tabs anew: their captions, which are shown and which is current. Call it
  // after showing or hiding a tab.
  void Sync();
  // The tab buttons, one per page of the page control, in its order.
  const QList<TRowTab*>& Tabs() const { return FTabs; }
  // How many rows the tabs take at the present width.
  int RowCount() const { return FRows; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Lays the shown tabs out in rows within the width (moving them when place is set); answers the
  // number of rows.
  int Layout(int width, bool place);
  int RowsFor(int width) const;
  int TabHeight() const;

  QTabWidget* FPages;
  QList<TRowTab*> FTabs;
  int FRows = 1;
};

}  // namespace pulvo
