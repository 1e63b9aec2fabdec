// Which QObjects are alive, by class: a test that opens and closes a window asks what stayed behind.
//
// Qt reports the start and the end of every QObject to the hooks it keeps for debugging tools
// (qtHookData; Qt's private qhooks_p.h declares it, and its layout is versioned in its first entries).
// While a LiveObjects lives, its hooks note every object made and forget every object destroyed; objects
// made before it are not counted. Ask for the counts on the test's own thread while no other thread
// makes objects: a counted object is then whole.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_set>

QT_BEGIN_NAMESPACE
extern Q_CORE_EXPORT quintptr qtHookData[];
QT_END_NAMESPACE

namespace pulvo::test {

class LiveObjects {
 public:
  LiveObjects() {
    // Hook data of version 1 and later: [1] its size, [3] the object made, [4] the object destroyed.
    const bool usable = qtHookData[kSize] > kRemoved;
    EXPECT_TRUE(usable) << "Qt's object hooks are missing";
    if (!usable) return;
    std::lock_guard lock(Mutex());
    EXPECT_EQ(Current(), nullptr) << "one LiveObjects at a time";
    Current() = this;
    FPreviousAdd = qtHookData[kAdded];
    FPreviousRemove = qtHookData[kRemoved];
    qtHookData[kAdded] = reinterpret_cast<quintptr>(&Added);
    qtHookData[kRemoved] = reinterpret_cast<quintptr>(&Removed);
  }
  ~LiveObjects() {
    std::lock_guard lock(Mutex());
    if (Current() != this) return;
    qtHookData[kAdded] = FPreviousAdd;
    qtHookData[kRemoved] = FPreviousRemove;
    Current() = nullptr;
  }
  LiveObjects(const LiveObjects&) = delete;
  LiveObjects& operator=(const LiveObjects&) = delete;

  // The objects alive, counted by their class (the most derived one).
  std::map<std::string, int> ByClass() const {
    std::lock_guard lock(Mutex());
    std::map<std::string, int> counts;
    for (const QObject* object : FObjects) ++counts[object->metaObject()->className()];
    return counts;
  }
  // The objects alive that are of the class or derive from it.
  int Of(const char* className) const {
    std::lock_guard lock(Mutex());
    int count = 0;
    for (const QObject* object : FObjects) count += object->inherits(className) ? 1 : 0;
    return count;
  }
  // The names of the objects alive that are of the class or derive from it, for a failure's message.
  std::set<std::string> NamesOf(const char* className) const {
    std::lock_guard lock(Mutex());
    std::set<std::string> names;
    for (const QObject* object : FObjects)
      if (object->inherits(className))
        names.insert(std::string(object->metaObject()->className()) + " \"" + object->objectName().toStdString() + '"');
    return names;
  }

  // The classes of which more objects live in "now" than in "before", with both counts.
  static std::string Grown(const std::map<std::string, int>& before, const std::map<std::string, int>& now) {
    std::string grown;
    for (const auto& [name, count] : now) {
      const auto it = before.find(name);
      const int was = it == before.end() ? 0 : it->second;
      if (count > was) grown += name + " " + std::to_string(was) + " -> " + std::to_string(count) + "; ";
    }
    return grown;
  }

 private:
  enum : int { kSize = 1, kAdded = 3, kRemoved = 4 };
  using Hook = void (*)(QObject*);

  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static LiveObjects*& Current() {
    static LiveObjects* current = nullptr;
    return current;
  }
  static void Added(QObject* object) {
    std::lock_guard lock(Mutex());
    if (LiveObjects* self = Current()) {
      self->FObjects.insert(object);
      if (self->FPreviousAdd != 0) reinterpret_cast<Hook>(self->FPreviousAdd)(object);
    }
  }
  static void Removed(QObject* object) {
    std::lock_guard lock(Mutex());
    if (LiveObjects* self = Current()) {
      self->FObjects.erase(object);
      if (self->FPreviousRemove != 0) reinterpret_cast<Hook>(self->FPreviousRemove)(object);
    }
  }

  std::unordered_set<const QObject*> FObjects;
  quintptr FPreviousAdd = 0;
  quintptr FPreviousRemove = 0;
};

}  // namespace pulvo::test
