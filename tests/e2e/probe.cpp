// e2e-probe: the end-to-end tests' eyes and hands inside Wine.
//
//   e2e-probe player               ask the player window what SpinTallies asks it
//   e2e-probe windows [EXE]        list the windows (top-level and children, shown
//                                  or not) of the processes named EXE (all without)
//   e2e-probe post HWND MSG WPARAM LPARAM    post a message (numbers: 0x.. or decimal)
//   e2e-probe send HWND MSG WPARAM LPARAM    send it and print the result
//   e2e-probe listview HWND        print the columns and rows of a list view (rows
//                                  with their image and place in the list), UTF-8
//   e2e-probe texts HWND           print the texts of a window and its children
//   e2e-probe textw HWND           print a window's text in UTF-8 (line breaks as \n)
//   e2e-probe cue HWND             print an edit box's cue (its grey text while empty),
//                                  UTF-8; an empty line when it has none
//   e2e-probe clipboard            print the clipboard's Unicode text in UTF-8 (none:
//                                  exit code 1)
//   e2e-probe style HWND           print a window's style and extended style (hex), and
//                                  its client rectangle's width and height
//   e2e-probe record FILE TEXT     add TEXT as a line to FILE (the tests register it
//                                  as the browser and mail program)
//   e2e-probe clickwhen TITLE NEEDLE BUTTON BMP
//                                  wait (60 s at most) for a shown top-level window
//                                  TITLE with a child whose text holds NEEDLE after a
//                                  count other than 0 ("1,500 plays read"), then print
//                                  its texts, save a picture of it (BMP) and click its
//                                  button BUTTON: fast enough to catch a window that
//                                  stays up for a moment only
//   e2e-probe idle                 do nothing until killed (keeps a Wine prefix's
//                                  services running between other programs)
//
// Output is one record a line, fields separated by tabs, so a script can read it.
#include <windows.h>
#include <commctrl.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

namespace {

unsigned long long Number(const char* text) { return std::strtoull(text, nullptr, 0); }

// A window text on one output line: line breaks shown as \n, tabs as spaces.
std::string OneLine(const char* text) {
  std::string out;
  for (const char* c = text; *c; ++c) {
    if (*c == '\n') out += "\\n";
    else if (*c == '\t') out += ' ';
    else if (*c != '\r') out += *c;
  }
  return out;
}

// UTF-16 as UTF-8.
std::string Utf8(const wchar_t* text, int length = -1) {
  if (length < 0) length = static_cast<int>(wcslen(text));
  if (length == 0) return "";
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
  return out;
}

unsigned long long Handle(HWND w) { return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(w)); }

std::string ReadRegistryDefault(HKEY root, const char* subkey) {
  HKEY key;
  if (RegOpenKeyExA(root, subkey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return "";
  char buffer[256] = {};
  DWORD size = sizeof buffer, type = 0;
  std::string result;
  if (RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) ==
          ERROR_SUCCESS &&
      type == REG_SZ && size > 0)
    result.assign(buffer, size - 1);
  RegCloseKey(key);
  return result;
}

int Player() {
  HWND w = FindWindowA("Winamp v1.x", nullptr);
  if (!w) {
    std::printf("running\t0\n");
    return 1;
  }
  char title[2048] = {};
  LRESULT n = SendMessageA(w, WM_GETTEXT, sizeof title, reinterpret_cast<LPARAM>(title));
  std::printf("running\t1\n");
  std::printf("title\t%.*s\n", static_cast<int>(n), title);
  std::printf("state\t%ld\n", static_cast<long>(SendMessageA(w, WM_USER, 0, 104)));
  std::printf("position\t%ld\n", static_cast<long>(SendMessageA(w, WM_USER, 0, 105)));
  std::printf("length\t%ld\n", static_cast<long>(SendMessageA(w, WM_USER, 1, 105)));
  std::printf("entry\t%ld\n", static_cast<long>(SendMessageA(w, WM_USER, 0, 125)));
  std::printf("write\t%ld\n", static_cast<long>(SendMessageA(w, WM_USER, 0, 120)));
  std::printf("command\t%s\n",
              ReadRegistryDefault(HKEY_CLASSES_ROOT, "WinAmp.File\\shell\\play\\command").c_str());
  return 0;
}

std::map<DWORD, std::string> ProcessNames() {
  std::map<DWORD, std::string> names;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return names;
  PROCESSENTRY32 pe{};
  pe.dwSize = sizeof pe;
  for (BOOL ok = Process32First(snap, &pe); ok; ok = Process32Next(snap, &pe))
    names[pe.th32ProcessID] = pe.szExeFile;
  CloseHandle(snap);
  return names;
}

struct WindowListing {
  std::map<DWORD, std::string> names;
  std::string exe;  // empty: every process
};

void PrintWindow(HWND w, HWND parent, const std::string& exe) {
  char cls[256] = {}, title[512] = {};
  GetClassNameA(w, cls, sizeof cls);
  GetWindowTextA(w, title, sizeof title);
  RECT r{};
  GetWindowRect(w, &r);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  std::printf("0x%llx\t0x%llx\t%s\t%d\t%ld,%ld,%ld,%ld\t%s\t%s\t%lu\n", Handle(w),
              Handle(parent), cls, IsWindowVisible(w) ? 1 : 0, r.left, r.top,
              r.right - r.left, r.bottom - r.top, OneLine(title).c_str(), exe.c_str(),
              static_cast<unsigned long>(pid));
}

BOOL CALLBACK EachChild(HWND w, LPARAM param) {
  auto* exe = reinterpret_cast<std::string*>(param);
  PrintWindow(w, GetParent(w), *exe);
  return TRUE;
}

BOOL CALLBACK EachTop(HWND w, LPARAM param) {
  auto* listing = reinterpret_cast<WindowListing*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  std::string exe = listing->names.count(pid) ? listing->names[pid] : "";
  if (!listing->exe.empty() && lstrcmpiA(exe.c_str(), listing->exe.c_str()) != 0) return TRUE;
  PrintWindow(w, nullptr, exe);
  EnumChildWindows(w, EachChild, reinterpret_cast<LPARAM>(&exe));
  return TRUE;
}

int Windows(const char* exe) {
  WindowListing listing{ProcessNames(), exe ? exe : ""};
  std::printf("# hwnd\tparent\tclass\tvisible\tx,y,w,h\ttitle\texe\tpid\n");
  EnumWindows(EachTop, reinterpret_cast<LPARAM>(&listing));
  // Message-only windows are not in the top-level list.
  HWND w = nullptr;
  while ((w = FindWindowExA(HWND_MESSAGE, w, nullptr, nullptr)) != nullptr) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    std::string name = listing.names.count(pid) ? listing.names[pid] : "";
    if (!listing.exe.empty() && lstrcmpiA(name.c_str(), listing.exe.c_str()) != 0) continue;
    PrintWindow(w, HWND_MESSAGE, name);
  }
  return 0;
}

BOOL CALLBACK PrintText(HWND w, LPARAM) {
  char cls[256] = {}, text[2048] = {};
  GetClassNameA(w, cls, sizeof cls);
  GetWindowTextA(w, text, sizeof text);
  std::printf("0x%llx\t%s\t%s\n", Handle(w), cls, OneLine(text).c_str());
  return TRUE;
}

int Texts(HWND w) {
  if (!IsWindow(w)) return 1;
  PrintText(w, 0);
  EnumChildWindows(w, PrintText, 0);
  return 0;
}

// Memory in the list view's process, for the messages that take pointers.
struct RemoteBuffer {
  HANDLE process = nullptr;
  char* base = nullptr;
  explicit RemoteBuffer(HWND w, size_t size) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process)
      base = static_cast<char*>(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE));
  }
  ~RemoteBuffer() {
    if (base) VirtualFreeEx(process, base, 0, MEM_RELEASE);
    if (process) CloseHandle(process);
  }
  bool Write(size_t offset, const void* data, size_t size) {
    return WriteProcessMemory(process, base + offset, data, size, nullptr);
  }
  bool Read(size_t offset, void* data, size_t size) {
    return ReadProcessMemory(process, base + offset, data, size, nullptr);
  }
};

int TextW(HWND w) {
  if (!IsWindow(w)) return 1;
  // A tip's text is read by WM_GETTEXT; the length first.
  const int length = static_cast<int>(SendMessageW(w, WM_GETTEXTLENGTH, 0, 0));
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int n = static_cast<int>(SendMessageW(w, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
  std::printf("%s\n", OneLine(Utf8(text.data(), n).c_str()).c_str());
  return 0;
}

int Cue(HWND edit) {
  if (!IsWindow(edit)) return 1;
  constexpr size_t kChars = 512;
  RemoteBuffer remote(edit, kChars * sizeof(wchar_t));
  if (!remote.base) {
    std::fprintf(stderr, "e2e-probe: cannot reach the edit box's process\n");
    return 1;
  }
  wchar_t wide[kChars] = {};
  remote.Write(0, wide, sizeof wide);
  const bool has = SendMessageW(edit, EM_GETCUEBANNER, reinterpret_cast<WPARAM>(remote.base), kChars) != 0;
  if (has) remote.Read(0, wide, sizeof wide - sizeof(wchar_t));
  std::printf("%s\n", has ? Utf8(wide).c_str() : "");
  return 0;
}

int Record(const char* file, const char* text) {
  FILE* f = std::fopen(file, "ab");
  if (!f) return 1;
  std::fprintf(f, "%s\n", text);
  std::fclose(f);
  return 0;
}

int ListView(HWND list) {
  if (!IsWindow(list)) return 1;
  constexpr size_t kTextAt = 512, kTextChars = 1024, kTextSize = kTextChars * sizeof(wchar_t);
  RemoteBuffer remote(list, kTextAt + kTextSize);
  if (!remote.base) {
    std::fprintf(stderr, "e2e-probe: cannot reach the list's process\n");
    return 1;
  }
  HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
  int columns = header ? static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
  std::printf("columns\t%d\n", columns);
  for (int c = 0; c < columns; ++c) {
    HDITEMW item{};
    item.mask = HDI_TEXT | HDI_WIDTH;
    item.pszText = reinterpret_cast<wchar_t*>(remote.base + kTextAt);
    item.cchTextMax = kTextChars;
    wchar_t wide[kTextChars] = {};
    remote.Write(kTextAt, wide, kTextSize);
    remote.Write(0, &item, sizeof item);
    SendMessageW(header, HDM_GETITEMW, c, reinterpret_cast<LPARAM>(remote.base));
    remote.Read(0, &item, sizeof item);
    remote.Read(kTextAt, wide, kTextSize - sizeof(wchar_t));
    const std::string text = Utf8(wide);
    RECT r{};
    remote.Write(0, &r, sizeof r);
    SendMessageA(header, HDM_GETITEMRECT, c, reinterpret_cast<LPARAM>(remote.base));
    remote.Read(0, &r, sizeof r);
    std::printf("column\t%d\t%s\t%d\t%ld,%ld,%ld,%ld\n", c + 1, text.c_str(), item.cxy, r.left, r.top,
                r.right - r.left, r.bottom - r.top);
  }
  int rows = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  std::printf("rows\t%d\n", rows);
  for (int i = 0; i < rows; ++i) {
    std::string line = "row";
    for (int c = 0; c < (columns > 0 ? columns : 1); ++c) {
      LVITEMW item{};
      item.iSubItem = c;
      item.pszText = reinterpret_cast<wchar_t*>(remote.base + kTextAt);
      item.cchTextMax = kTextChars;
      wchar_t wide[kTextChars] = {};
      remote.Write(kTextAt, wide, kTextSize);
      remote.Write(0, &item, sizeof item);
      SendMessageW(list, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(remote.base));
      remote.Read(kTextAt, wide, kTextSize - sizeof(wchar_t));
      line += "\t";
      line += Utf8(wide);
    }
    LVITEMA item{};
    item.mask = LVIF_IMAGE;
    item.iItem = i;
    remote.Write(0, &item, sizeof item);
    SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(remote.base));
    remote.Read(0, &item, sizeof item);
    RECT r{};
    r.left = LVIR_BOUNDS;
    remote.Write(0, &r, sizeof r);
    SendMessageA(list, LVM_GETITEMRECT, i, reinterpret_cast<LPARAM>(remote.base));
    remote.Read(0, &r, sizeof r);
    std::printf("%s\timage=%d\trect=%ld,%ld,%ld,%ld\n", line.c_str(), item.iImage, r.left, r.top,
                r.right - r.left, r.bottom - r.top);
  }
  return 0;
}

int Clipboard() {
  if (!OpenClipboard(nullptr)) return 1;
  int rc = 1;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
      std::printf("%s", Utf8(text).c_str());
      GlobalUnlock(data);
      rc = 0;
    }
  }
  CloseClipboard();
  return rc;
}

// The window's place on the screen as a 24-bit BMP file.
bool SavePicture(HWND w, const char* file) {
  RECT r{};
  if (!GetWindowRect(w, &r)) return false;
  const int width = r.right - r.left, height = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up, as a BMP file has it
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  const DWORD rowBytes = ((static_cast<DWORD>(width) * 3 + 3) / 4) * 4;
  const DWORD imageBytes = rowBytes * static_cast<DWORD>(height);
  BITMAPFILEHEADER head{};
  head.bfType = 0x4D42;  // "BM"
  head.bfOffBits = sizeof head + sizeof info.bmiHeader;
  head.bfSize = head.bfOffBits + imageBytes;
  bool ok = false;
  if (FILE* f = std::fopen(file, "wb")) {
    ok = std::fwrite(&head, sizeof head, 1, f) == 1 && std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, f) == 1 &&
         std::fwrite(bits, 1, imageBytes, f) == imageBytes;
    ok = std::fclose(f) == 0 && ok;
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return ok;
}

struct ClickSearch {
  const char* needle;
  const char* button;
  bool counted = false;   // a child's text holds the needle after a count other than 0
  HWND target = nullptr;  // the button
};

BOOL CALLBACK LookAtChild(HWND w, LPARAM param) {
  auto* search = reinterpret_cast<ClickSearch*>(param);
  char text[1024] = {};
  GetWindowTextA(w, text, sizeof text);
  const char* at = std::strstr(text, search->needle);
  if (at && at != text && !(text[0] == '0' && text[1] == ' ')) search->counted = true;
  std::string caption = text;
  for (size_t amp; (amp = caption.find('&')) != std::string::npos;) caption.erase(amp, 1);
  char cls[64] = {};
  GetClassNameA(w, cls, sizeof cls);
  if (lstrcmpiA(cls, "Button") == 0 && caption == search->button) search->target = w;
  return TRUE;
}

int ClickWhen(const char* title, const char* needle, const char* button, const char* bmp) {
  const DWORD until = GetTickCount() + 60000;
  while (static_cast<LONG>(until - GetTickCount()) > 0) {
    HWND w = FindWindowA(nullptr, title);
    if (w && IsWindowVisible(w)) {
      ClickSearch search{needle, button};
      EnumChildWindows(w, LookAtChild, reinterpret_cast<LPARAM>(&search));
      if (search.counted && search.target) {
        const bool saved = SavePicture(w, bmp);
        Texts(w);
        PostMessageA(search.target, BM_CLICK, 0, 0);
        return saved ? 0 : 3;
      }
    }
    Sleep(2);
  }
  std::fprintf(stderr, "no window %s with a count of %s and a button %s\n", title, needle, button);
  return 1;
}

int Usage() {
  std::fprintf(stderr,
               "usage: e2e-probe player | windows [EXE] | post|send HWND MSG WPARAM LPARAM |"
               " listview HWND | texts HWND | textw HWND | cue HWND | style HWND | settext HWND TEXT | record FILE TEXT |"
               " clipboard\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string verb = argv[1];
  int rc = 2;
  if (verb == "player") {
    rc = Player();
  } else if (verb == "windows") {
    rc = Windows(argc > 2 ? argv[2] : nullptr);
  } else if ((verb == "post" || verb == "send") && argc == 6) {
    HWND w = reinterpret_cast<HWND>(Number(argv[2]));
    UINT msg = static_cast<UINT>(Number(argv[3]));
    WPARAM wp = static_cast<WPARAM>(Number(argv[4]));
    LPARAM lp = static_cast<LPARAM>(Number(argv[5]));
    if (verb == "post") {
      rc = PostMessageA(w, msg, wp, lp) ? 0 : 1;
    } else {
      std::printf("%lld\n", static_cast<long long>(SendMessageA(w, msg, wp, lp)));
      rc = 0;
    }
  } else if (verb == "listview" && argc == 3) {
    rc = ListView(reinterpret_cast<HWND>(Number(argv[2])));
  } else if (verb == "clickwhen" && argc == 6) {
    rc = ClickWhen(argv[2], argv[3], argv[4], argv[5]);
  } else if (verb == "idle") {
    for (;;) Sleep(INFINITE);
  } else if (verb == "textw" && argc == 3) {
    rc = TextW(reinterpret_cast<HWND>(Number(argv[2])));
  } else if (verb == "cue" && argc == 3) {
    rc = Cue(reinterpret_cast<HWND>(Number(argv[2])));
  } else if (verb == "style" && argc == 3) {
    HWND w = reinterpret_cast<HWND>(Number(argv[2]));
    RECT client{};
    if (IsWindow(w) && GetClientRect(w, &client)) {
      std::printf("style\t0x%lx\nexstyle\t0x%lx\nclient\t%ld,%ld\n",
                  static_cast<unsigned long>(GetWindowLongA(w, GWL_STYLE)),
                  static_cast<unsigned long>(GetWindowLongA(w, GWL_EXSTYLE)), client.right, client.bottom);
      rc = 0;
    } else {
      rc = 1;
    }
  } else if (verb == "record" && argc == 4) {
    rc = Record(argv[2], argv[3]);
  } else if (verb == "clipboard") {
    rc = Clipboard();
  } else if (verb == "texts" && argc == 3) {
    rc = Texts(reinterpret_cast<HWND>(Number(argv[2])));
  } else if (verb == "settext" && argc == 4) {
    // The system carries the text over to the window's process.
    rc = SendMessageA(reinterpret_cast<HWND>(Number(argv[2])), WM_SETTEXT, 0,
                      reinterpret_cast<LPARAM>(argv[3])) ? 0 : 1;
  } else {
    return Usage();
  }
  std::fflush(stdout);
  return rc;
}
