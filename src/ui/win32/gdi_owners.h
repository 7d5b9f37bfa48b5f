// Small owners of GDI and USER handles: each releases its handle when it goes.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <utility>

namespace spintallies::win32 {

// One handle and the call that releases it. Moves, never copies.
template <class Handle, void (*Release)(Handle)>
class Owned {
public:
    Owned() = default;
    explicit Owned(Handle h) : h_(h) {}
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Owned(Owned&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) Reset(std::exchange(other.h_, nullptr));
        return *this;
    }
    ~Owned() { Reset(); }

    Handle get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }
    void Reset(Handle h = nullptr) {
        if (h_) Release(h_);
        h_ = h;
    }
    // Gives the handle away (to the system, say), which then releases it.
    Handle Give() { return std::exchange(h_, nullptr); }

private:
    Handle h_ = nullptr;
};

namespace release {
inline void Object(HGDIOBJ h) { DeleteObject(h); }
inline void Font(HFONT h) { Object(h); }
inline void Bitmap(HBITMAP h) { Object(h); }
inline void Brush(HBRUSH h) { Object(h); }
inline void Pen(HPEN h) { Object(h); }
inline void Icon(HICON h) { DestroyIcon(h); }
inline void Cursor(HCURSOR h) { DestroyCursor(h); }
inline void Menu(HMENU h) { DestroyMenu(h); }
inline void ImageList(HIMAGELIST h) { ImageList_Destroy(h); }
inline void Dc(HDC h) { DeleteDC(h); }
}  // namespace release

using FontOwner = Owned<HFONT, release::Font>;
using BitmapOwner = Owned<HBITMAP, release::Bitmap>;
using BrushOwner = Owned<HBRUSH, release::Brush>;
using PenOwner = Owned<HPEN, release::Pen>;
using IconOwner = Owned<HICON, release::Icon>;
using CursorOwner = Owned<HCURSOR, release::Cursor>;
using MenuOwner = Owned<HMENU, release::Menu>;
using ImageListOwner = Owned<HIMAGELIST, release::ImageList>;

// A memory device context like `like`.
struct MemoryDc : Owned<HDC, release::Dc> {
    explicit MemoryDc(HDC like) : Owned(CreateCompatibleDC(like)) {}
};

// The screen's device context, for the time of a scope.
class ScreenDc {
public:
    ScreenDc() : dc_(GetDC(nullptr)) {}
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    ~ScreenDc() { ReleaseDC(nullptr, dc_); }
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

// BeginPaint and EndPaint around a scope.
class PaintDc {
public:
    explicit PaintDc(HWND window) : window_(window), dc_(BeginPaint(window, &ps_)) {}
    PaintDc(const PaintDc&) = delete;
    PaintDc& operator=(const PaintDc&) = delete;
    ~PaintDc() { EndPaint(window_, &ps_); }
    HDC get() const { return dc_; }
    const RECT& Dirty() const { return ps_.rcPaint; }

private:
    HWND window_;
    PAINTSTRUCT ps_{};
    HDC dc_;
};

// An object selected into a device context for a scope; the old one comes back.
class Selected {
public:
    Selected(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;
    ~Selected() { SelectObject(dc_, old_); }

private:
    HDC dc_;
    HGDIOBJ old_;
};

}  // namespace spintallies::win32
