/*
 * Draws the skin's pictures as child widgets and turns mouse events on them into callbacks.
 * PictureButton reports press and release separately and leaves its look to whoever calls
 * SetPressedLook, while HotSpot reports one completed left click.
 */
#include "ui/qt/picture_widgets.h"

#include <QMouseEvent>
#include <QPainter>

namespace spintallies {

SkinPicture::SkinPicture(QWidget* parent, const QPixmap& picture, const QRect& place, bool passPresses)
    : QWidget(parent), picture_(picture) {
    setGeometry(place);
    // With this attribute Qt delivers mouse events to the widget underneath, so the handlers below
    // are not reached.
    if (passPresses) setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SkinPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, picture_);
}

// QWidget's own handler would ignore the event, and Qt would then offer it to the parent.
void SkinPicture::mousePressEvent(QMouseEvent* e) { e->accept(); }
void SkinPicture::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }
void SkinPicture::mouseDoubleClickEvent(QMouseEvent* e) { e->accept(); }

PictureButton::PictureButton(QWidget* parent, const QPixmap& on, const QPixmap& off, const QRect& place)
    : QWidget(parent), on_(on), off_(off) {
    setGeometry(place);
}

void PictureButton::SetPressedLook(bool pressed) {
    // An unchanged look asks for no repaint.
    if (pressed_ == pressed) return;
    pressed_ = pressed;
    update();
}

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, pressed_ ? off_ : on_);
}

MouseButton MouseButtonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton: return MouseButton::Left;
    case Qt::MiddleButton: return MouseButton::Middle;
    case Qt::RightButton: return MouseButton::Right;
    default: return MouseButton::Other;
    }
}

void PictureButton::mousePressEvent(QMouseEvent* e) {
    e->accept();
    if (WorksChartControls(MouseButtonOf(e->button())) && onPress) onPress();
}

void PictureButton::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    if (WorksChartControls(MouseButtonOf(e->button())) && onRelease) onRelease();
}

// A quick second press arrives as a double-click; it is a press all the same.
void PictureButton::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }

HotSpot::HotSpot(QWidget* parent, const QRect& place) : QWidget(parent) { setGeometry(place); }

void HotSpot::mousePressEvent(QMouseEvent* e) { e->accept(); }

void HotSpot::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    // Both are in widget coordinates: in a spot 20 wide, x 19 counts and x 20 does not. Dragging
    // off before release cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onClick) onClick();
}

// The second release still arrives, so a double-click runs onClick twice.
void HotSpot::mouseDoubleClickEvent(QMouseEvent* e) { e->accept(); }

}  // namespace spintallies
