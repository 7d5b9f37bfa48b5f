/*
 * Turns a Qt key event into the window model's KeyPress, so that code deciding what a key does
 * needs no Qt types. Keys without a case become Key::Other but still carry their modifiers.
 */
#include "ui/qt/qt_keys.h"

namespace spintallies {

KeyPress KeyPressOf(const QKeyEvent& e) {
    KeyPress press;
    switch (e.key()) {
    case Qt::Key_F10: press.key = Key::F10; break;
    case Qt::Key_Menu: press.key = Key::Menu; break;
    case Qt::Key_Return:
    // The main Return key and the keypad's Enter count as one key.
    case Qt::Key_Enter: press.key = Key::Enter; break;
    case Qt::Key_Space: press.key = Key::Space; break;
    case Qt::Key_Left: press.key = Key::Left; break;
    case Qt::Key_Right: press.key = Key::Right; break;
    case Qt::Key_Home: press.key = Key::Home; break;
    case Qt::Key_1: press.key = Key::Digit1; break;
    case Qt::Key_2: press.key = Key::Digit2; break;
    case Qt::Key_3: press.key = Key::Digit3; break;
    case Qt::Key_4: press.key = Key::Digit4; break;
    case Qt::Key_5: press.key = Key::Digit5; break;
    case Qt::Key_6: press.key = Key::Digit6; break;
    case Qt::Key_Delete: press.key = Key::Delete; break;
    default: press.key = Key::Other; break;
    }
    const Qt::KeyboardModifiers m = e.modifiers();
    press.shift = m.testFlag(Qt::ShiftModifier);
    // Meta counts as Ctrl, so Meta+1 gives Digit1 with ctrl set.
    press.ctrl = m.testFlag(Qt::ControlModifier) || m.testFlag(Qt::MetaModifier);
    press.alt = m.testFlag(Qt::AltModifier);
    return press;
}

}  // namespace spintallies
