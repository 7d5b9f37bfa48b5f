"""Helpers of the end-to-end tests: a virtual display, one Wine prefix, the
stand-in player, SpinTallies.exe, the probe, the expected bytes of the data
files, tagged test songs and screenshot checks."""

import datetime
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

WINE = shutil.which("wine64", path="/usr/lib/wine:" + os.environ.get("PATH", "")) or "wine64"
WINESERVER = shutil.which("wineserver", path="/usr/lib/wine:" + os.environ.get("PATH", "")) or "wineserver"


class Failure(Exception):
    pass


def log(message):
    print(f"[{time.strftime('%H:%M:%S')}] {message}", flush=True)


def poll(condition, timeout, what, interval=0.2):
    """Waits until condition() gives something true and returns it."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise Failure(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(interval)


def holds(condition, duration, what, interval=0.2):
    """Checks that condition() stays true for the whole duration."""
    deadline = time.monotonic() + duration
    while time.monotonic() < deadline:
        if not condition():
            raise Failure(f"{what} stopped holding")
        time.sleep(interval)
    if not condition():
        raise Failure(f"{what} stopped holding")


# ---------------------------------------------------------------- data files

def pack_count(n):
    if not 0 <= n <= 32639:
        raise ValueError(n)
    high, low = divmod(n, 255)
    return bytes([low, high if high else 254])


def serial_day(day):
    return (day - datetime.date(1899, 12, 30)).days


def prefs_bytes(target=2, target_type=1, idchklog=1, entries=50):
    def line(key, value):
        return b'"' + key + value + b'"\r\n'
    return (line(b"Target=", pack_count(target))
            + line(b"TargetType=", str(target_type).encode())
            + line(b"IDchklog=", str(idchklog).encode())
            + line(b"Entries=", pack_count(entries)))


def history(counts):
    """counts: {period index: plays}."""
    if not counts:
        return b""
    out = bytearray(2 * max(counts))
    for index, plays in counts.items():
        out[2 * index - 2:2 * index] = pack_count(plays)
    return bytes(out)


def stored_name(text):
    """A name as local.dat holds it: Windows-1252 bytes, any other character as
    "&#N;", and a "&" before a "#" as "&#38;"."""
    out = []
    for i, c in enumerate(text):
        if c == "&" and text[i + 1:i + 2] == "#":
            out.append("&#38;")
            continue
        try:
            c.encode("cp1252")
            out.append(c)
        except UnicodeEncodeError:
            out.append(f"&#{ord(c)};")
    return "".join(out)


def local_dat(start_day, songs):
    """songs: list of (artist, title, album, week {index: n}, month {index: n}, total)."""
    out = bytearray(b" %d" % serial_day(start_day))
    out += b"\xff\xff" + pack_count(len(songs)) + b"\xff"
    for artist, title, album, weeks, months, total in songs:
        for field in (artist, title, album, history(weeks), history(months)):
            out += (field.encode("cp1252") if isinstance(field, str) else field) + b"\xff"
        out += pack_count(total) + b"\xff"
    return bytes(out + b"rookie\r\n")


def week_index(start_day, today):
    def sunday(d):  # the Sunday on or before d
        return d - datetime.timedelta(days=(d.weekday() + 1) % 7)
    return (sunday(today) - sunday(start_day)).days // 7 + 1


def month_index(start_day, today):
    return (today.year - start_day.year) * 12 + today.month - start_day.month + 1


# ---------------------------------------------------------------- songs

def make_song(path, artist=None, title=None, album=None, seconds=1):
    """A short silent MP3, with an ID3v2.3 tag when artist is given."""
    raw = path + ".raw"
    with open(raw, "wb") as f:
        f.write(bytes(44100 * 2 * seconds))
    subprocess.run(["lame", "--quiet", "-r", "-s", "44.1", "--bitwidth", "16", "-m", "m", raw, path],
                   check=True, stderr=subprocess.DEVNULL)
    os.remove(raw)
    if artist is not None:
        subprocess.run(["id3v2", "-2", "-a", artist, "-t", title, "-A", album, path], check=True,
                       stdout=subprocess.DEVNULL)
        with open(path, "rb") as f:
            head = f.read(4)
        if head[:3] != b"ID3" or head[3] not in (2, 3):
            raise Failure(f"{path}: the tagger wrote no ID3v2.2/2.3 tag")


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


# ---------------------------------------------------------------- screenshots

class Picture:
    def __init__(self, path):
        self.path = path
        out = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True,
                             stdout=subprocess.PIPE).stdout
        size = subprocess.run(["identify", "-format", "%w %h", path], check=True,
                              stdout=subprocess.PIPE, text=True).stdout.split()
        self.width, self.height = int(size[0]), int(size[1])
        self.data = out

    def pixels(self, x, y, w, h):
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.width, x + w), min(self.height, y + h)
        for row in range(y0, y1):
            start = (row * self.width + x0) * 3
            line = self.data[start:start + (x1 - x0) * 3]
            for i in range(0, len(line), 3):
                yield line[i:i + 3]

    def stats(self, x, y, w, h):
        """Mean brightness, number of distinct colours, share of black pixels."""
        total = count = black = 0
        colours = set()
        for p in self.pixels(x, y, w, h):
            total += p[0] + p[1] + p[2]
            count += 1
            black += p == b"\0\0\0"
            colours.add(p)
        if count == 0:
            return 0.0, 0, 1.0
        return total / (3 * count), len(colours), black / count

    def ink(self, bare, x, y, w, h):
        """Where the pixels that differ from `bare` lie in the region: the last
        column with any, the rows they span, and the rows they span in that column."""
        last, top, bottom, last_top, last_bottom = -1, None, None, None, None
        for col in range(x, x + w):
            rows = [row for row in range(y, y + h)
                    if sum(abs(a - b) for a, b in zip(self.pixel(col, row), bare.pixel(col, row))) > 60]
            if rows:
                last, last_top, last_bottom = col, rows[0], rows[-1]
                top = rows[0] if top is None else min(top, rows[0])
                bottom = rows[-1] if bottom is None else max(bottom, rows[-1])
        return dict(last=last, top=top, bottom=bottom, last_top=last_top, last_bottom=last_bottom)

    def pixel(self, x, y):
        start = (y * self.width + x) * 3
        return self.data[start:start + 3]

    def ink_mask(self, x, y, w, h, threshold=110):
        """The region's pixels as light (True: text drawn on the dark list) or not."""
        return [sum(p) / 3 > threshold for p in self.pixels(x, y, w, h)]

    def differing(self, other, x, y, w, h):
        """Number of pixels of the region that differ from the same region of other."""
        return sum(1 for a, b in zip(self.pixels(x, y, w, h), other.pixels(x, y, w, h)) if a != b)


# ---------------------------------------------------------------- Wine and X

# Files of a prefix that Wine only reads (its programs and libraries): a copied
# prefix links them instead of copying its 700 MB. Everything else (the
# registry, win.ini, ...) is copied, since Wine rewrites it.
READ_ONLY_SUFFIXES = (".dll", ".exe", ".drv", ".sys", ".ocx", ".cpl", ".acm", ".ax", ".tlb", ".ds", ".nls",
                      ".ttf", ".fon", ".msstyles", ".mui")


def link_or_copy(source, target):
    if source.lower().endswith(READ_ONLY_SUFFIXES):
        try:
            os.link(source, target)
            return target
        except OSError:
            pass
    return shutil.copy2(source, target)


class Session:
    """A virtual display and one throwaway Wine prefix for a whole run."""

    def __init__(self, work, artifacts):
        self.work = work
        self.artifacts = artifacts
        self.xvfb = None
        self.display = None
        self.prefix = os.path.join(work, "prefix")
        self.children = []

    def start(self):
        # A display number far from the usual ones, which other programs on a shared
        # machine may take or tear down.
        for attempt in range(20):
            number = random.randint(200, 899)
            if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
                continue
            self.xvfb = subprocess.Popen(
                ["Xvfb", f":{number}", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"],
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                start_new_session=True)
            try:
                poll(lambda: self.xvfb.poll() is not None or os.path.exists(f"/tmp/.X11-unix/X{number}"),
                     30, "Xvfb to start", interval=0.05)
            except Failure:
                self.xvfb.kill()
                continue
            if self.xvfb.poll() is None:
                self.display = f":{number}"
                break
        if not self.display:
            raise Failure("could not start Xvfb")
        with open(os.path.join(self.work, "xvfb.pid"), "w") as f:
            f.write(str(self.xvfb.pid))
        log(f"virtual display {self.display}")
        self.env = dict(os.environ, DISPLAY=self.display, WINEPREFIX=self.prefix,
                        WINEDLLOVERRIDES="mscoree,mshtml=", WINEDEBUG="-all", WINEARCH="win64")
        self.env.pop("WAYLAND_DISPLAY", None)
        started = time.monotonic()
        kept = self.kept_prefix()
        if kept and os.path.isdir(kept):
            shutil.copytree(kept, self.prefix, symlinks=True, copy_function=link_or_copy)
            how = f"copied from {kept}"
        else:
            subprocess.run([WINE, "wineboot", "-i"], env=self.env, check=True, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
            subprocess.run([WINESERVER, "-w"], env=self.env, timeout=300)
            self.link_fallback_font()
            how = "made"
            if kept:
                self.keep_prefix(kept)
        self.prefix_seconds = time.monotonic() - started
        log(f"Wine prefix ready in {self.prefix_seconds:.1f} s ({how})")
        # Keep the Wine server up between programs, so each start does not pay for it again.
        # It puts itself in the background once it is ready.
        subprocess.run([WINESERVER, "-p"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)

    def kept_prefix(self):
        """Where a prefix made by an earlier run is kept for the next ones, when
        SPINTALLIES_WINE_PREFIXES names a folder (the test steps set it): one per
        Wine version, since a newer Wine would update the prefix at its first start.
        Making a prefix (wineboot) costs far more than copying one."""
        folder = os.environ.get("SPINTALLIES_WINE_PREFIXES")
        if not folder:
            return None
        try:
            version = subprocess.run([WINE, "--version"], capture_output=True, text=True, timeout=60).stdout.strip()
        except (OSError, subprocess.SubprocessError):
            return None
        return os.path.join(folder, (version or "wine").replace("/", "_") + "-fonts-linked")

    def keep_prefix(self, kept):
        """Copies the fresh prefix (its server has written everything) to KEPT,
        through a temporary name, so a run never sees half a copy."""
        os.makedirs(os.path.dirname(kept), exist_ok=True)
        partial = tempfile.mkdtemp(prefix=".partial-", dir=os.path.dirname(kept))
        try:
            shutil.copytree(self.prefix, os.path.join(partial, "prefix"), symlinks=True)
            os.rename(os.path.join(partial, "prefix"), kept)
        except OSError as e:
            log(f"the prefix was not kept for later runs: {e}")
        finally:
            shutil.rmtree(partial, ignore_errors=True)

    def link_fallback_font(self):
        """Links Debian's Droid Sans Fallback (fonts-droid-fallback) to the faces the
        program's texts are drawn in, as a Windows system links its CJK fonts:
        characters those faces lack (Chinese, Japanese, Korean) are drawn from it
        instead of as boxes. The prefix has no Arial nor Tahoma: Wine draws them in
        Liberation Sans (fonts-liberation), and looks a link up by the full name of
        the face it chose. Wine finds the fonts through fontconfig."""
        key = r"HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink"
        link = "DroidSansFallbackFull.ttf,Droid Sans Fallback"
        for face in ("Liberation Sans", "Liberation Sans Bold"):
            subprocess.run([WINE, "reg", "add", key, "/v", face, "/t", "REG_MULTI_SZ", "/d", link, "/f"],
                           env=self.env, check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=120)
        subprocess.run([WINESERVER, "-w"], env=self.env, timeout=300)

    def stop(self):
        for child in self.children:
            if child.poll() is None:
                try:
                    child.kill()
                except OSError:
                    pass
        if self.display:
            subprocess.run([WINESERVER, "-k"], env=self.env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=60)
        if self.xvfb and self.xvfb.poll() is None:
            os.killpg(self.xvfb.pid, signal.SIGTERM)
            try:
                self.xvfb.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self.xvfb.pid, signal.SIGKILL)

    def wine(self, exe, args=(), cwd=None, **popen):
        process = subprocess.Popen([WINE, exe, *args], cwd=cwd or os.path.dirname(exe), env=self.env,
                                   **popen)
        self.children.append(process)
        return process

    def screenshot(self, name):
        path = os.path.join(self.artifacts, name)
        if self.xvfb.poll() is not None:
            raise Failure("the virtual display has gone")
        subprocess.run(["import", "-display", self.display, "-window", "root", path], check=True)
        return path

    def registry_add(self, key, value):
        """Sets the default value of a registry key in the prefix."""
        subprocess.run([WINE, "reg", "add", key, "/ve", "/d", value, "/f"], env=self.env, check=True,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)

    def registry_delete(self, key):
        subprocess.run([WINE, "reg", "delete", key, "/f"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)

    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.env, check=True)

    def click(self, x, y, button=1):
        self.xdotool("mousemove", "--sync", x, y)
        time.sleep(0.1)
        self.xdotool("click", button)


class Probe:
    def __init__(self, session, exe):
        self.session = session
        self.exe = exe

    def run(self, *args, check=True, encoding="cp1252"):
        # Output through files, not pipes: a Wine service started by this program would
        # inherit a pipe and keep it open long after the program has ended.
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            try:
                result = subprocess.run([WINE, self.exe, *map(str, args)], env=self.session.env,
                                        stdin=subprocess.DEVNULL, stdout=out, stderr=err, timeout=60)
            except subprocess.TimeoutExpired:
                raise Failure(f"e2e-probe {' '.join(map(str, args))} did not end within 60 s")
            out.seek(0)
            err.seek(0)
            if check and result.returncode != 0:
                raise Failure(f"e2e-probe {' '.join(map(str, args))} failed: {err.read().decode(errors='replace')}")
            return out.read().decode(encoding)

    def keep_prefix_running(self):
        """A program that idles for the whole run, so the prefix's services stay up, started
        with no pipes of ours to inherit."""
        started = time.monotonic()
        self.idle = self.session.wine(self.exe, ["idle"], stdin=subprocess.DEVNULL,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.run("windows")
        log(f"prefix services up in {time.monotonic() - started:.1f} s")

    def windows(self, exe=None):
        rows = []
        for line in self.run("windows", *([exe] if exe else [])).splitlines():
            if not line or line.startswith("#"):
                continue
            f = line.split("\t")
            x, y, w, h = map(int, f[4].split(","))
            rows.append(dict(hwnd=f[0], parent=f[1], cls=f[2], visible=f[3] == "1", x=x, y=y, w=w,
                             h=h, title=f[5], exe=f[6], pid=f[7]))
        return rows

    def listview(self, hwnd):
        columns, rows = [], []
        for line in self.run("listview", hwnd, encoding="utf-8").splitlines():
            f = line.split("\t")
            if f[0] == "column":
                l, t, w, h = map(int, f[4].split(","))
                columns.append(dict(caption=f[2], width=int(f[3]), x=l, y=t, w=w, h=h))
            elif f[0] == "row":
                rect = next(x for x in f if x.startswith("rect="))[5:]
                image = next(x for x in f if x.startswith("image="))[6:]
                cells = [x for x in f[1:] if not x.startswith(("rect=", "image="))]
                rows.append(dict(cells=cells, image=int(image), rect=tuple(map(int, rect.split(",")))))
        return columns, rows

    def text(self, hwnd):
        """A window's text (a tip's too), line breaks as \\n."""
        return self.run("textw", hwnd, encoding="utf-8").rstrip("\r\n")

    def cue(self, hwnd):
        """An edit box's cue, the grey text it shows while empty."""
        return self.run("cue", hwnd, encoding="utf-8").rstrip("\r\n")

    def player(self):
        out = {}
        for line in self.run("player", check=False).splitlines():
            key, _, value = line.partition("\t")
            out[key] = value
        return out


class StandIn:
    """The stand-in player, driven through its standard input."""

    def __init__(self, session, exe, entries, options=()):
        self.lines = []
        self.lock = threading.Lock()
        self.process = session.wine(exe, [*options, *entries], stdin=subprocess.PIPE,
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        threading.Thread(target=self._read, daemon=True).start()
        try:
            self.wait_line(lambda l: l.startswith("ready"), 60, "the stand-in player to start")
        except Failure:
            raise Failure(f"the stand-in player did not start; it said: {self.lines}")

    def _read(self):
        for raw in self.process.stdout:
            with self.lock:
                self.lines.append(raw.decode("cp1252", errors="replace").rstrip("\r\n"))

    def send(self, *commands):
        self.process.stdin.write("".join(c + "\n" for c in commands).encode("cp1252"))
        self.process.stdin.flush()

    def wait_line(self, predicate, timeout, what, since=0):
        def found():
            with self.lock:
                return next((l for l in self.lines[since:] if predicate(l)), None)
        return poll(found, timeout, what, interval=0.05)

    def mark(self):
        with self.lock:
            return len(self.lines)

    def status(self):
        token = f"sync-{time.monotonic_ns()}"
        since = self.mark()
        self.send("status", f"echo {token}")
        self.wait_line(lambda l: l == token, 20, "the stand-in's status", since)
        line = self.wait_line(lambda l: l.startswith("status "), 1, "the stand-in's status", since)
        fields = dict(f.split("=", 1) for f in line.split(" ")[1:6])
        return {k: int(v) for k, v in fields.items()}

    def wait_asked(self, more, timeout=20):
        """Waits until SpinTallies has asked the play state `more` more times."""
        start = self.status()["asked"]
        poll(lambda: self.status()["asked"] >= start + more, timeout,
             f"SpinTallies to ask the player {more} more times", interval=0.1)

    def quit(self):
        if self.process.poll() is None:
            try:
                self.send("quit")
                self.process.wait(10)
            except (OSError, subprocess.TimeoutExpired):
                self.process.kill()
                self.process.wait()
