// A Qt key event as the window model names keys (ui/model/keys.h).
#pragma once

#include <QKeyEvent>

#include "ui/model/keys.h"

namespace spintallies {

KeyPress KeyPressOf(const QKeyEvent& e);

}  // namespace spintallies
