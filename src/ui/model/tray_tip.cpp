#include "ui/model/tray_tip.h"

namespace spintallies {

std::string TrayTipText(bool notSaved, bool notCountedNoTags) {
    std::string tip = "SpinTallies";
    if (notSaved) tip += " - not saved";
    if (notCountedNoTags) tip += " - Not counted: no tags";
    return tip;
}

}  // namespace spintallies
