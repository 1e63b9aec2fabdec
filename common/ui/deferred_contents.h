// A window whose widgets are made when it is first shown, or when a caller first needs them, rather than
// when the window is made. The programs make their long-lived dialogs at the start, in a fixed order,
// and most of them are never opened in a session; making only the window then keeps the start cheap.
//
// The form makes its widgets in BuildContents(). Showing the window (show, exec, open, showMaximized ...)
// makes them first; every public member that reaches a widget calls EnsureContents() before it does, and
// so does a caller that reaches into the form's widgets directly.
#pragma once

#include <QWidget>

#include <functional>
#include <utility>

namespace pulvo {

template <class Window>
class TDeferredContents : public Window {
 public:
  using Window::Window;

  // Makes the widgets unless they are made already.
  void EnsureContents() {
    if (FContentsBuilt) return;
    FContentsBuilt = true;
    BuildContents();
  }
  // Const members that read a widget make the widgets as well: they are the form's state, made late.
  void EnsureContents() const { const_cast<TDeferredContents*>(this)->EnsureContents(); }
  bool ContentsBuilt() const { return FContentsBuilt; }

  void setVisible(bool visible) override {
    if (visible) EnsureContents();
    Window::setVisible(visible);
  }

 protected:
  virtual void BuildContents() = 0;

 private:
  bool FContentsBuilt = false;
};

// A widget whose contents a function makes when it is first shown: a part of a window that stays hidden
// until it is needed (the main window's tool bar until a record opens).
template <class Widget>
class TDeferredBuild : public TDeferredContents<Widget> {
 public:
  explicit TDeferredBuild(std::function<void(Widget&)> build, QWidget* parent = nullptr)
      : TDeferredContents<Widget>(parent), FBuild(std::move(build)) {}

 protected:
  void BuildContents() override { FBuild(*this); }

 private:
  std::function<void(Widget&)> FBuild;
};

}  // namespace pulvo
