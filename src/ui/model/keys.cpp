#include "ui/model/keys.h"

namespace spintallies {

bool OpensWindowMenu(const KeyPress& press) {
    if (press.ctrl || press.alt) return false;
    return press.key == Key::Menu || (press.key == Key::F10 && press.shift);
}

bool OpensLink(const KeyPress& press) {
    if (press.ctrl || press.alt) return false;
    return press.key == Key::Enter || press.key == Key::Space;
}

Point KeyboardMenuPoint(const std::optional<Place>& currentRow, int32_t listWidth, int32_t listHeight) {
    if (!currentRow) return {};
    const Place& r = *currentRow;
    const int32_t below = r.y + r.height;
    if (r.y < 0 || below > listHeight || r.x >= listWidth) return {};
    return {r.x > 0 ? r.x : 0, below};
}

bool OnLinkMouse(LinkClick& click, LinkMouse event) {
    switch (event) {
    case LinkMouse::Press:
        click.armed = true;
        return false;
    case LinkMouse::DoublePress:
        click.armed = false;
        return false;
    case LinkMouse::ReleaseOver: {
        const bool opens = click.armed;
        click.armed = false;
        return opens;
    }
    case LinkMouse::ReleaseOff:
        click.armed = false;
        return false;
    }
    return false;
}

}  // namespace spintallies
