// Resource numbers of SpinTallies.exe.
#pragma once

// The fourteen skin pictures, in ImageList1's order (1 to 14).
#define IDB_SKIN_FIRST 101
// The four movement pictures: up, down, unchanged, new.
#define IDB_MOVE_FIRST 121

#define IDI_SPINTALLIES 1
#define IDC_LINKHAND 201
