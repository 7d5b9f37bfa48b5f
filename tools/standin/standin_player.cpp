// standin-player: a silent music player that speaks the window messages
// SpinTallies asks a player, so the program can be run and tested here.
//
//   standin-player [options] ENTRY...
//     ENTRY           PATH|DISPLAY|SECONDS   (DISPLAY and SECONDS may be left out:
//                     the display text is then the file name without its
//                     extension, the length 240 seconds)
//     --playlist F    read more entries from F, one ENTRY a line
//     --script F      run the commands of F (read at start, paced by its waits)
//     --play          start playing the first entry at once
//     --repeat        go back to the first entry after the last one
//     --hidden        do not show the window
//     --no-register   leave the play command in the registry alone
//     --no-stdin      do not read commands from standard input
//
// Commands (standard input and script files, one a line, # starts a comment):
//   play [N]      resume when paused, start when stopped, start over when
//                 playing; with N, play entry N (1-based) from its start
//   pause         pause when playing, resume when paused
//   stop          stop, position back to 0
//   next, previous  move one entry on or back (playing goes on playing)
//   seek S        set the position to S seconds (decimals allowed)
//   restart       start the current entry over from 0 and play
//   wait S        hold the following commands back for S seconds
//   status        print state, entry, position, length, the number of play-state
//                 questions answered so far, and the window text
//   echo TEXT     print TEXT (lets a driver know the commands before it ran)
//   quit          end the program
//
// Window: class "Winamp v1.x", text "N. DISPLAY - Winamp" for entry N, with
// " [Paused]" after it while paused. WM_USER (1024) with lParam:
//   104 play state (1 playing, 0 stopped, 3 paused)
//   105 wParam 0: position in ms; wParam 1: length in seconds
//   120 writes WINAMP.m3u beside the program, returns the current entry
//   125 current entry, 0-based
// At start it registers itself as the play command of "WinAmp.File", the way
// the player it stands in for does, so its playlist file can be found.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr UINT kCommandMessage = WM_APP + 1;  // lParam: new std::string, one command line
constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTimerMs = 20;

enum PlayState { kStopped = 0, kPlaying = 1, kPaused = 3 };

struct Entry {
  std::string path;
  std::string display;
  int lengthSeconds = 240;
};

struct Player {
  std::vector<Entry> playlist;
  int current = 0;
  PlayState state = kStopped;
  double positionAtMark = 0;  // ms of the song played up to `mark`
  ULONGLONG mark = 0;         // tick count when positionAtMark was taken
  bool repeat = false;
  std::deque<std::string> pending;  // commands not yet run
  ULONGLONG holdUntil = 0;          // a `wait` holds the queue until then
  HWND window = nullptr;
  std::string folder;  // with a trailing backslash
  std::string shownTitle;
  unsigned long asked = 0;  // play-state questions answered, so a driver sees the asker ticking
};

Player g;  // the one player of this process, reached from the window procedure

void Say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stdout, format, args);
  va_end(args);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

double PositionMs() {
  if (g.state != kPlaying) return g.positionAtMark;
  return g.positionAtMark + static_cast<double>(GetTickCount64() - g.mark);
}

void SetPosition(double ms) {
  g.positionAtMark = ms < 0 ? 0 : ms;
  g.mark = GetTickCount64();
}

const Entry* Current() {
  if (g.playlist.empty()) return nullptr;
  return &g.playlist[g.current];
}

std::string WindowTitle() {
  const Entry* e = Current();
  if (!e) return "Winamp";
  std::string title = std::to_string(g.current + 1) + ". " + e->display + " - Winamp";
  if (g.state == kPaused) title += " [Paused]";
  return title;
}

void ShowState() {
  std::string title = WindowTitle();
  if (title != g.shownTitle) {
    g.shownTitle = title;
    SetWindowTextA(g.window, title.c_str());
  }
  InvalidateRect(g.window, nullptr, TRUE);
}

const char* StateName() {
  switch (g.state) {
    case kPlaying: return "playing";
    case kPaused: return "paused";
    default: return "stopped";
  }
}

void Report() {
  const Entry* e = Current();
  Say("%s %d. %s", StateName(), g.current + 1, e ? e->display.c_str() : "");
}

void StartEntry(int index) {
  if (g.playlist.empty()) return;
  if (index < 0) index = 0;
  if (index >= static_cast<int>(g.playlist.size())) index = static_cast<int>(g.playlist.size()) - 1;
  g.current = index;
  g.state = kPlaying;
  SetPosition(0);
  ShowState();
  Report();
}

void MoveTo(int index) {
  if (g.playlist.empty()) return;
  if (index < 0) index = 0;
  if (index >= static_cast<int>(g.playlist.size())) index = static_cast<int>(g.playlist.size()) - 1;
  g.current = index;
  SetPosition(0);
  if (g.state == kPaused) g.state = kPlaying;
  ShowState();
  Report();
}

bool WritePlaylistFile() {
  std::string text = "#EXTM3U\r\n";
  for (const Entry& e : g.playlist) {
    text += "#EXTINF:" + std::to_string(e.lengthSeconds) + "," + e.display + "\r\n";
    text += e.path + "\r\n";
  }
  std::string name = g.folder + "WINAMP.m3u";
  HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == text.size();
}

void RegisterPlayCommand() {
  char self[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return;
  std::string command = std::string("\"") + self + "\" \"%1\"";
  HKEY key;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, "WinAmp.File\\shell\\play\\command", 0, nullptr, 0,
                      KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    Say("warning: could not register the play command");
    return;
  }
  RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                 static_cast<DWORD>(command.size() + 1));
  RegCloseKey(key);
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Runs one command; returns false for an unknown one.
bool RunCommand(const std::string& line) {
  std::istringstream in(line);
  std::string verb;
  in >> verb;
  if (verb.empty() || verb[0] == '#') return true;
  if (verb == "play") {
    int n = 0;
    if (in >> n) {
      StartEntry(n - 1);
    } else if (g.state == kPaused) {
      g.state = kPlaying;
      SetPosition(g.positionAtMark);
      ShowState();
      Report();
    } else {
      StartEntry(g.current);
    }
  } else if (verb == "pause") {
    if (g.state == kPlaying) {
      SetPosition(PositionMs());
      g.state = kPaused;
    } else if (g.state == kPaused) {
      g.state = kPlaying;
      SetPosition(g.positionAtMark);
    }
    ShowState();
    Report();
  } else if (verb == "stop") {
    g.state = kStopped;
    SetPosition(0);
    ShowState();
    Report();
  } else if (verb == "next") {
    MoveTo(g.current + 1);
  } else if (verb == "previous" || verb == "prev") {
    MoveTo(g.current - 1);
  } else if (verb == "seek") {
    double seconds = 0;
    if (!(in >> seconds)) return false;
    SetPosition(seconds * 1000.0);
    InvalidateRect(g.window, nullptr, TRUE);
    Say("seek %.3f", seconds);
  } else if (verb == "restart") {
    StartEntry(g.current);
  } else if (verb == "wait") {
    double seconds = 0;
    if (!(in >> seconds)) return false;
    g.holdUntil = GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000.0 + 0.5);
  } else if (verb == "status") {
    const Entry* e = Current();
    Say("status state=%d entry=%d position=%.0f length=%d asked=%lu title=%s", g.state,
        g.current + 1, PositionMs(), e ? e->lengthSeconds : 0, g.asked, WindowTitle().c_str());
  } else if (verb == "echo") {
    std::string rest;
    std::getline(in, rest);
    Say("%s", Trim(rest).c_str());
  } else if (verb == "quit" || verb == "exit") {
    Say("quit");
    DestroyWindow(g.window);
  } else {
    return false;
  }
  return true;
}

void RunPending() {
  while (!g.pending.empty() && GetTickCount64() >= g.holdUntil && g.window) {
    std::string line = g.pending.front();
    g.pending.pop_front();
    if (!RunCommand(line)) Say("error: unknown command: %s", line.c_str());
  }
}

void OnTimer() {
  const Entry* e = Current();
  if (e && g.state == kPlaying && PositionMs() >= e->lengthSeconds * 1000.0) {
    if (g.current + 1 < static_cast<int>(g.playlist.size())) {
      StartEntry(g.current + 1);
    } else if (g.repeat) {
      StartEntry(0);
    } else {
      g.state = kStopped;
      SetPosition(0);
      ShowState();
      Report();
    }
  }
  RunPending();
  static ULONGLONG lastPaint = 0;
  if (g.state == kPlaying && GetTickCount64() - lastPaint >= 250) {
    lastPaint = GetTickCount64();
    InvalidateRect(g.window, nullptr, TRUE);
  }
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 220, 0));
  const Entry* e = Current();
  int ms = static_cast<int>(PositionMs());
  char text[600];
  std::snprintf(text, sizeof text, "Stand-in player (silent)\n%s  %d:%02d / %d:%02d\n%d. %s",
                StateName(), ms / 60000, ms / 1000 % 60, e ? e->lengthSeconds / 60 : 0,
                e ? e->lengthSeconds % 60 : 0, g.current + 1, e ? e->display.c_str() : "(empty)");
  r.left += 8;
  r.top += 6;
  DrawTextA(dc, text, -1, &r, DT_LEFT | DT_TOP | DT_NOPREFIX);
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_USER:
      switch (lParam) {
        case 104:
          ++g.asked;
          return g.state;
        case 105:
          if (wParam == 1) return Current() ? Current()->lengthSeconds : -1;
          return static_cast<LRESULT>(PositionMs());
        case 120: return WritePlaylistFile() ? g.current : -1;
        case 125: return g.playlist.empty() ? -1 : g.current;
        default: return 0;
      }
    case kCommandMessage: {
      auto* line = reinterpret_cast<std::string*>(lParam);
      g.pending.push_back(*line);
      delete line;
      RunPending();
      return 0;
    }
    case WM_TIMER:
      OnTimer();
      return 0;
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_DESTROY:
      g.window = nullptr;
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

// Reads standard input on its own thread and hands each line to the window,
// so the window keeps answering messages while no command comes.
DWORD WINAPI ReadCommands(LPVOID param) {
  HWND target = static_cast<HWND>(param);
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  if (in == nullptr || in == INVALID_HANDLE_VALUE) return 0;
  std::string buffer;
  char chunk[512];
  DWORD got = 0;
  while (ReadFile(in, chunk, sizeof chunk, &got, nullptr) && got > 0) {
    buffer.append(chunk, got);
    size_t end;
    while ((end = buffer.find('\n')) != std::string::npos) {
      std::string line = Trim(buffer.substr(0, end));
      buffer.erase(0, end + 1);
      if (line.empty()) continue;
      if (!PostMessageA(target, kCommandMessage, 0, reinterpret_cast<LPARAM>(new std::string(line))))
        return 0;
    }
  }
  return 0;
}

bool ParseEntry(const std::string& item, Entry& entry) {
  std::string parts[3];
  int n = 0;
  size_t start = 0;
  while (n < 3) {
    size_t bar = item.find('|', start);
    parts[n++] = item.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  entry.path = parts[0];
  if (entry.path.empty()) return false;
  if (n >= 2 && !parts[1].empty()) {
    entry.display = parts[1];
  } else {
    size_t slash = entry.path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? entry.path : entry.path.substr(slash + 1);
    size_t dot = name.rfind('.');
    entry.display = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  }
  if (n >= 3 && !parts[2].empty()) {
    char* end = nullptr;
    long seconds = std::strtol(parts[2].c_str(), &end, 10);
    if (*end != '\0' || seconds < 1 || seconds > 32767) return false;
    entry.lengthSeconds = static_cast<int>(seconds);
  }
  return true;
}

bool ReadLines(const std::string& name, std::vector<std::string>& lines) {
  std::ifstream file(name, std::ios::binary);
  if (!file) return false;
  std::string line;
  while (std::getline(file, line)) {
    line = Trim(line);
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: standin-player [--playlist FILE] [--script FILE] [--play] [--repeat] [--hidden]\n"
               "                      [--no-register] [--no-stdin] PATH|DISPLAY|SECONDS...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool hidden = false, registerCommand = true, readStdin = true, playAtOnce = false;
  std::vector<std::string> entrySpecs, scriptLines;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (arg == "--hidden") hidden = true;
    else if (arg == "--no-register") registerCommand = false;
    else if (arg == "--no-stdin") readStdin = false;
    else if (arg == "--play") playAtOnce = true;
    else if (arg == "--repeat") g.repeat = true;
    else if (arg == "--playlist") {
      std::string name = value();
      if (name.empty() || !ReadLines(name, entrySpecs)) {
        std::fprintf(stderr, "standin-player: cannot read playlist %s\n", name.c_str());
        return 1;
      }
    } else if (arg == "--script") {
      std::string name = value();
      if (name.empty() || !ReadLines(name, scriptLines)) {
        std::fprintf(stderr, "standin-player: cannot read script %s\n", name.c_str());
        return 1;
      }
    } else if (arg == "--help" || arg == "-h") {
      return Usage();
    } else if (arg.rfind("--", 0) == 0) {
      std::fprintf(stderr, "standin-player: unknown option %s\n", arg.c_str());
      return Usage();
    } else {
      entrySpecs.push_back(arg);
    }
  }
  for (const std::string& item : entrySpecs) {
    Entry e;
    if (!ParseEntry(item, e)) {
      std::fprintf(stderr, "standin-player: bad entry '%s' (PATH|DISPLAY|SECONDS)\n", item.c_str());
      return 2;
    }
    g.playlist.push_back(e);
  }

  char self[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
  g.folder.assign(self, n);
  g.folder.erase(g.folder.find_last_of('\\') + 1);
  if (registerCommand) RegisterPlayCommand();

  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = "Winamp v1.x";
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  if (!RegisterClassA(&wc)) {
    std::fprintf(stderr, "standin-player: cannot register the window class\n");
    return 1;
  }
  RECT work{0, 0, 800, 600};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const int width = 380, height = 90;
  g.window = CreateWindowExA(WS_EX_TOOLWINDOW, "Winamp v1.x", "Winamp",
                             WS_POPUP | WS_BORDER, work.right - width, work.bottom - height,
                             width, height, nullptr, nullptr, instance, nullptr);
  if (!g.window) {
    std::fprintf(stderr, "standin-player: cannot create the window\n");
    return 1;
  }
  ShowState();
  if (!hidden) ShowWindow(g.window, SW_SHOWNOACTIVATE);
  SetTimer(g.window, kTimerId, kTimerMs, nullptr);
  Say("ready %zu entries", g.playlist.size());
  if (playAtOnce) StartEntry(0);
  for (const std::string& line : scriptLines) g.pending.push_back(line);
  RunPending();
  if (readStdin) CloseHandle(CreateThread(nullptr, 0, ReadCommands, g.window, 0, nullptr));

  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
