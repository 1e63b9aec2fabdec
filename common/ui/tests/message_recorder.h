// A message box for tests: records every box shown and answers the questions from a queue, so that a test
// sees the texts a user would see and answers for the user.
#pragma once

#include "ui/message_box.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <vector>

namespace pulvo::test {

struct ShownBox {
  QString Text;
  QString Caption;
  unsigned Flags;
  // The window the box was given as its owner (null: none), so that a test sees which window it shows
  // above.
  QPointer<QWidget> Owner;
};

// Records every message box with the owner it was given; answers questions from a queue (Yes when it is
// empty) and plain boxes OK.
class MessageRecorder {
 public:
  MessageRecorder() {
    SetMessageBoxHandler([this](QWidget* owner, const QString& text, const QString& caption, unsigned flags) {
      Boxes.push_back({text, caption, flags, owner});
      if ((flags & 0x0Fu) == MB_OK) return IDOK;
      if (Answers.empty()) return IDYES;
      const int answer = Answers.front();
      Answers.pop_front();
      return answer;
    });
  }
  ~MessageRecorder() { SetMessageBoxHandler({}); }
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  QStringList Texts() const {
    QStringList texts;
    for (const ShownBox& box : Boxes) texts << box.Text;
    return texts;
  }

  std::vector<ShownBox> Boxes;
  std::deque<int> Answers;
};

}  // namespace pulvo::test
