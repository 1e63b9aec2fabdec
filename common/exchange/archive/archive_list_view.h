// The archive browser's list with its type-ahead: typing a code (or a name, in the name column) selects
// the first row that starts with what was typed. Enter on a row activates it, once.
//
// Keys pressed within the keyboard interval of one another make one search text, by the times the keys
// were pressed (the key events' own times), not by when the program got round to each: the first search
// of a large archive may keep the program busy past the interval, and the keys typed meanwhile still
// belong to the same code.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTreeView>
#include <cstdint>
#include <optional>

namespace pulvo {

// The search text of a type-ahead, key by key.
class TTypeAhead {
 public:
  struct TStep {
    QString Text;          // the text to search for
    bool FromNext = false;  // search from the row after the current one (a new search, or one key repeated)
  };
  // A key's text typed at `when` (milliseconds, any steady clock) with `interval` the longest pause within
  // one search text. A key repeated ("ppp") steps through the rows that start with it.
  TStep Feed(const QString& typed, uint64_t when, int interval);
  void Reset() {
    FText.clear();
    FLast.reset();
  }
  const QString& Text() const { return FText; }

 private:
  QString FText;
  std::optional<uint64_t> FLast;
};

class TArcListModel;

class TArcListView : public QTreeView {
  Q_OBJECT
 public:
  explicit TArcListView(QWidget* parent = nullptr);
  void setModel(QAbstractItemModel* model) override;
  void keyboardSearch(const QString& search) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TArcListModel* FArcModel = nullptr;
  TTypeAhead FTypeAhead;
  // The time of the key being handled; a search without a key (or a key without a time) takes the
  // view's own clock.
  std::optional<uint64_t> FKeyTime;
  QElapsedTimer FClock;
};

}  // namespace pulvo
