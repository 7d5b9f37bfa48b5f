// One song's history of weeks or months: a PackedCount slot of two bytes per
// period index. A history read from local.dat is a view into the bytes the
// file was read into, which it keeps alive, so a load copies no history; the
// first change gives it a copy of its own.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace spintallies {

class PackedSlots {
public:
    PackedSlots() = default;
    PackedSlots(std::string bytes) : own_(std::move(bytes)) {}
    PackedSlots(const char* bytes) : own_(bytes) {}

    // A view of `bytes`, which `keep` holds alive.
    static PackedSlots Borrowed(std::string_view bytes, std::shared_ptr<const void> keep) {
        PackedSlots history;
        history.view_ = bytes;
        history.keep_ = std::move(keep);
        return history;
    }

    std::string_view View() const { return keep_ ? view_ : std::string_view(own_); }
    operator std::string_view() const { return View(); }
    size_t size() const { return View().size(); }
    bool empty() const { return View().empty(); }
    const char* data() const { return View().data(); }
    char operator[](size_t i) const { return View()[i]; }

    // The bytes as a string of this history's own, to change.
    std::string& Own() {
        if (keep_) {
            own_.assign(view_);
            view_ = {};
            keep_.reset();
        }
        return own_;
    }

    friend bool operator==(const PackedSlots& a, const PackedSlots& b) { return a.View() == b.View(); }
    friend bool operator==(const PackedSlots& a, std::string_view b) { return a.View() == b; }
    friend bool operator==(const PackedSlots& a, const std::string& b) { return a.View() == b; }
    friend bool operator==(const PackedSlots& a, const char* b) { return a.View() == b; }

private:
    std::string own_;
    std::string_view view_;
    std::shared_ptr<const void> keep_;  // set while the bytes are a view
};

}  // namespace spintallies
