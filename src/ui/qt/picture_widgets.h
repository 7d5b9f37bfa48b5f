// The window-less pictures of the skinned window: plain pictures (that either
// let presses through to the window surface or swallow them), picture buttons
// with a resting and a pressed look, and invisible hot spots.
#pragma once

#include <QPixmap>
#include <QWidget>
#include <functional>

#include "ui/model/chart_view.h"

namespace spintallies {

// The model's name of a Qt mouse button.
MouseButton MouseButtonOf(Qt::MouseButton button);

class SkinPicture : public QWidget {
public:
    // passPresses: presses land on the window surface below (moving the
    // window, main menu); otherwise the picture takes them and does nothing.
    SkinPicture(QWidget* parent, const QPixmap& picture, const QRect& place, bool passPresses);
    const QPixmap& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QPixmap picture_;
};

// A pair of pictures at one place: the On picture at rest, the Off picture
// while held down. Any mouse button presses it; the release of a press comes
// back to the same button wherever the mouse is then.
class PictureButton : public QWidget {
public:
    PictureButton(QWidget* parent, const QPixmap& on, const QPixmap& off, const QRect& place);
    void SetPressedLook(bool pressed);
    bool PressedLook() const { return pressed_; }
    std::function<void()> onPress;
    std::function<void()> onRelease;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QPixmap on_, off_;
    bool pressed_ = false;
};

// An invisible spot over a mark of the skin; a left click on it (press and
// release over it) runs onClick.
class HotSpot : public QWidget {
public:
    HotSpot(QWidget* parent, const QRect& place);
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

}  // namespace spintallies
