#include "ui/qt/qt_keys.h"

namespace spintallies {

KeyPress KeyPressOf(const QKeyEvent& e) {
    KeyPress press;
    switch (e.key()) {
    case Qt::Key_F10: press.key = Key::F10; break;
    case Qt::Key_Menu: press.key = Key::Menu; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: press.key = Key::Enter; break;
    case Qt::Key_Space: press.key = Key::Space; break;
    default: press.key = Key::Other; break;
    }
    const Qt::KeyboardModifiers m = e.modifiers();
    press.shift = m.testFlag(Qt::ShiftModifier);
    press.ctrl = m.testFlag(Qt::ControlModifier) || m.testFlag(Qt::MetaModifier);
    press.alt = m.testFlag(Qt::AltModifier);
    return press;
}

}  // namespace spintallies
