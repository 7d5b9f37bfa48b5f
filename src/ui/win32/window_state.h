// Each window keeps its own state: the creator hands a pointer to it in
// CreateWindowEx's last argument, and the window procedure finds it again in
// the window's user data.
#pragma once

#include <windows.h>

namespace spintallies::win32 {

// The state of `window`, stored at WM_NCCREATE; nullptr for the few messages
// that come before it.
template <class State>
State* StateOf(HWND window, UINT msg, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* state = static_cast<State*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
        return state;
    }
    return reinterpret_cast<State*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

}  // namespace spintallies::win32

namespace spintallies::win32 {

// For a dialog that owns its state: made at WM_NCCREATE with its `app` taken
// from CreateWindowEx's last argument, and freed by FreeOwnedState at
// WM_NCDESTROY.
template <class State, class App>
State* OwnedStateOf(HWND window, UINT msg, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* state = new State();
        state->app = static_cast<App*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
        return state;
    }
    return reinterpret_cast<State*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

template <class State>
void FreeOwnedState(HWND window) {
    delete reinterpret_cast<State*>(SetWindowLongPtrA(window, GWLP_USERDATA, 0));
}

}  // namespace spintallies::win32
