#!/usr/bin/python3
"""End-to-end tests: the real SpinTallies.exe under Wine, fed by the stand-in
player, on a virtual display. Each scenario gets a fresh program folder with
SpinTallies.exe, SpinTallies.dat and a prefs.dat with a 2-second target.

usage: run_e2e.py --build BUILD_DIR --source SOURCE_DIR --artifacts DIR [--work DIR]
                  [--only NAME...] [--keep]
"""

import argparse
import datetime
import glob
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import traceback
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_lib import (WINE, Failure, Picture, Probe, Session, StandIn, holds, local_dat, log, make_song,
                     month_index, poll, prefs_bytes, stored_name, week_index, windows_path)
import http_peer  # noqa: E402

PROGRAM = "SpinTallies.exe"
TRAY_CALLBACK = 0x200          # the callback message the program gives the shell
WM_COMMAND = 0x111
BM_CLICK = 0x00F5
BM_GETCHECK = 0x00F0
CB_GETCOUNT = 0x0146
CB_GETCURSEL = 0x0147
CB_SETCURSEL = 0x014E
MENU_PREFERENCES = 1002        # the window menu's "Preferences"
MENU_ABOUT = 1003              # the window menu's "About"
MENU_YEAR_IN_REVIEW = 1005     # the window menu's "Year in review…"
MENU_IMPORT = 1006             # the window menu's "Import history…"
MENU_RECENT_PLAYS = 1007       # the window menu's "Recent plays…"
LEFT_DOUBLE_CLICK = 0x203      # the mouse event the shell reports in lParam
LVM_GETNEXTITEM = 0x100C
LVNI_SELECTED = 0x0002
TTS_BALLOON = 0x40             # a tool tip drawn as a balloon (the tray's messages)
WS_VSCROLL = 0x00200000        # a window's vertical and horizontal scroll bars
WS_HSCROLL = 0x00100000

# Places on the main window, in pixels from its top-left corner.
BUTTONS = {"tracks": (16, 323), "artists": (40, 323), "albums": (64, 323),
           "week": (416, 323), "month": (440, 323), "alltime": (464, 323)}
CLOSE_SPOT = (479, 3)
MINIMISE_SPOT = (468, 4)
TRACK_CAPTIONS = ["Pos", "Artist", "Title", "Album", "Pld"]
ARTIST_CAPTIONS = ["Pos", "Artist", "Pld"]
ALBUM_CAPTIONS = ["Pos", "Album - Artist", "Pld"]
# The files the About box's links open, beside the program as the zip has them.
README = "README.txt"
LICENCE = "LICENSE.txt"
# The player light, in pixels from the window's top-left corner.
PLAYER_LIGHT = (333, 305)
# The Send plays page's words (src/ui/model/send_page.h) and the tray's message for a
# refused token.
SEND_ON_BOX = "Send my plays to a ListenBrainz-compatible server"
SEND_PLAYING_NOW_BOX = "Also tell the server what is playing now"
TOKEN_KEPT = "(kept; type a new one to change it)"
REFUSED_NOTICE = ("The server refused your token, so SpinTallies has stopped sending plays. Type the token "
                  "again on the \"Send plays\" page of the options; the plays wait until then.")


class Run:
    def __init__(self, args):
        self.args = args
        self.work = args.work or tempfile.mkdtemp(prefix="spintallies-e2e-")
        self.session = Session(self.work, args.artifacts)
        self.standin_exe = os.path.join(args.build, "tools", "standin", "standin-player.exe")
        programs = os.path.join(args.build, "tests", "e2e")
        self.probe = Probe(self.session, os.path.join(programs, "e2e-probe.exe"))
        self.link_smoke_exe = os.path.abspath(os.path.join(programs, "winamp-link-smoke.exe"))
        self.songs = os.path.join(self.work, "music")
        self.player_folder = os.path.join(self.work, "player")
        self.running = []
        self.today = datetime.date.today()

    # ------------------------------------------------------------ set-up

    def prepare(self):
        os.makedirs(self.songs)
        os.makedirs(self.player_folder)
        shutil.copy(self.standin_exe, self.player_folder)
        make_song(os.path.join(self.songs, "tagged.mp3"), "Tag Artist", "Tag Title", "Tag Album")
        make_song(os.path.join(self.songs, "second.mp3"), "Second Artist", "Second Title", "Second Album")
        make_song(os.path.join(self.songs, "skipped.mp3"), "Skipped Artist", "Skipped Title", "Skipped Album")
        make_song(os.path.join(self.songs, "untagged.mp3"))
        self.session.start()
        self.probe.keep_prefix_running()

    def song(self, name, display, seconds=600):
        return f"{windows_path(os.path.join(self.songs, name))}|{display}|{seconds}"

    def folder(self, name, prefs=None, region=True, local=None):
        if not hasattr(self, "exe"):
            self.exe = find_program(self.args.build)
            self.region = find_region_file(self.args.build, self.args.source)
        path = os.path.join(self.work, name)
        shutil.rmtree(path, ignore_errors=True)  # left by a first attempt
        os.makedirs(path)
        shutil.copy(self.exe, path)
        if region:
            shutil.copy(self.region, os.path.join(path, "SpinTallies.dat"))
        with open(os.path.join(path, "prefs.dat"), "wb") as f:
            f.write(prefs if prefs is not None else prefs_bytes(target=2))
        if local is not None:
            with open(os.path.join(path, "local.dat"), "wb") as f:
                f.write(local)
        return path

    def player(self, *entries):
        standin = StandIn(self.session, os.path.join(self.player_folder, "standin-player.exe"),
                          list(entries), options=["--hidden"])
        self.running.append(standin)
        return standin

    def start_program(self, folder):
        process = self.session.wine(os.path.join(folder, PROGRAM), cwd=folder)
        self.running.append(process)
        poll(lambda: process.poll() is not None or self.main_window(), 60,
             "SpinTallies' main window to exist")
        if process.poll() is not None:
            raise Failure(f"SpinTallies ended at start-up with exit code {process.returncode}")
        return process

    def program_windows(self):
        return self.probe.windows(PROGRAM)

    def main_window(self, rows=None):
        rows = rows if rows is not None else self.program_windows()
        tops = [w for w in rows if w["parent"] == "0x0"]
        lists = [w for w in rows if w["cls"] == "SysListView32"]
        for top in tops:
            if (top["w"], top["h"]) == (564, 437):
                return top
        for top in tops:
            if any(is_inside(l, top) for l in lists):
                return top
        return None

    def stop_program(self, process):
        if process.poll() is None:
            process.kill()
            process.wait(30)
        poll(lambda: not self.program_windows(), 30, "SpinTallies' windows to go")

    def finish_scenario(self):
        for item in reversed(self.running):
            if isinstance(item, StandIn):
                item.quit()
            elif item.poll() is None:
                item.kill()
                item.wait(30)
        self.running.clear()
        poll(lambda: not self.program_windows(), 30, "SpinTallies' windows to go")

    # ------------------------------------------------------------ checks

    def expect_local(self, folder, songs, what):
        path = os.path.join(folder, "local.dat")
        days = {self.today, datetime.date.today()}
        expected = [local_dat(day, songs) for day in days]

        def matches():
            try:
                with open(path, "rb") as f:
                    data = f.read()
            except FileNotFoundError:
                return None
            return data if data in expected else None
        try:
            poll(matches, 15, what)
        except Failure:
            actual = open(path, "rb").read() if os.path.exists(path) else b"(no file)"
            raise Failure(f"{what}: local.dat is\n  {actual!r}\nexpected\n  {expected[0]!r}")
        log(f"ok: {what}")

    def read_local(self, folder):
        path = os.path.join(folder, "local.dat")
        return open(path, "rb").read() if os.path.exists(path) else None

    # ------------------------------------------------------------ scenarios

    def scenario_winamp_link(self):
        """The Winamp link on its own (winamp-link-smoke.exe, tests/e2e/winamp_link_smoke.cpp):
        against a window of Winamp's class it reads the play state, position, length,
        playlist position, window text and the registered play command; with no
        such window, nothing. Runs while no other player window is open."""
        with tempfile.TemporaryFile() as out:
            process = self.session.wine(self.link_smoke_exe, cwd=self.work, stdin=subprocess.DEVNULL,
                                        stdout=out, stderr=subprocess.STDOUT)
            try:
                process.wait(120)
            except subprocess.TimeoutExpired:
                process.kill()
                raise Failure("winamp-link-smoke.exe did not end within 120 s")
            out.seek(0)
            text = out.read().decode("utf-8", "replace").replace("\r\n", "\n")
        for line in text.splitlines():
            log("    " + line)
        if process.returncode != 0:
            raise Failure(f"winamp-link-smoke.exe ended with {process.returncode}")

    def scenario_standin(self):
        """The stand-in answers what SpinTallies asks a player."""
        tagged = self.song("tagged.mp3", "Window Artist - Window Title", 200)
        second = self.song("second.mp3", "Other Artist - Other Song", 300)
        player = self.player(tagged, second)

        def ask():
            return self.probe.player()
        answer = ask()
        expected = {"running": "1", "title": "1. Window Artist - Window Title - Winamp", "state": "0",
                    "position": "0", "length": "200", "entry": "0", "write": "0",
                    "command": '"%s" "%%1"' % windows_path(os.path.join(self.player_folder, "standin-player.exe"))}
        if answer != expected:
            raise Failure(f"the stopped stand-in answers {answer}, expected {expected}")
        m3u = open(os.path.join(self.player_folder, "WINAMP.m3u"), "rb").read()
        want = ("#EXTM3U\r\n#EXTINF:200,Window Artist - Window Title\r\n%s\r\n"
                "#EXTINF:300,Other Artist - Other Song\r\n%s\r\n" % (tagged.split("|")[0], second.split("|")[0])).encode()
        if m3u != want:
            raise Failure(f"WINAMP.m3u is {m3u!r}, expected {want!r}")
        player.send("play 2", "seek 30")
        player.wait_line(lambda l: l.startswith("seek"), 10, "the seek")
        answer = ask()
        if (answer["state"], answer["entry"], answer["length"]) != ("1", "1", "300") or int(answer["position"]) < 30000:
            raise Failure(f"playing entry 2 from 30 s, the stand-in answers {answer}")
        player.send("pause")
        player.wait_line(lambda l: l.startswith("paused"), 10, "the pause")
        first = ask()
        time.sleep(0.5)
        again = ask()
        if first["title"] != "2. Other Artist - Other Song - Winamp [Paused]" or first["state"] != "3" \
                or first["position"] != again["position"]:
            raise Failure(f"paused, the stand-in answers {first} and then {again}")
        player.send("stop", "previous")
        player.wait_line(lambda l: l.startswith("stopped 1."), 10, "the stop")
        log("ok: the stand-in answers as a player does")

    def scenario_tagged(self):
        """A tagged song played past the target counts once, under its tag's names."""
        folder = self.folder("tagged")
        player = self.player(self.song("tagged.mp3", "Window Artist - Window Title"))
        self.start_program(folder)
        player.wait_asked(2)
        player.send("play")
        one_play = [("Tag Artist", "Tag Title", "Tag Album", {1: 1}, {1: 1}, 1)]
        self.expect_local(folder, one_play, "the tagged song is recorded once from its tag")
        data = self.read_local(folder)
        holds(lambda: self.read_local(folder) == data, 4, "a single count while the song plays on")
        log("ok: played on past the target, still counted once")
        # The play in the journal beside local.dat, with when it began.
        with open(os.path.join(folder, "plays.jsonl"), encoding="utf-8") as f:
            lines = [json.loads(line) for line in f]
        plays = [line for line in lines if "track_metadata" in line]
        saves = [line for line in lines if "save" in line["spintallies"] and "play" not in line["spintallies"]]
        if len(plays) != 1 or len(saves) != 1:
            raise Failure(f"the journal holds {len(saves)} saves and {len(plays)} plays, not one of each")
        track = plays[0]["track_metadata"]
        own = plays[0]["spintallies"]
        if (track["artist_name"], track["track_name"], track.get("release_name")) != \
                ("Tag Artist", "Tag Title", "Tag Album") or own["source"] != "player":
            raise Failure(f"the journal's play is not the tagged song's: {plays[0]}")
        if abs(plays[0].get("listened_at", 0) - time.time()) > 300:
            raise Failure(f"the journal's play did not begin just now: {plays[0]}")
        log("ok: the play is in the journal once, with its time")

    def scenario_pause(self):
        """A pause before the target holds the count back until enough play time has passed."""
        folder = self.folder("pause")
        player = self.player(self.song("second.mp3", "Other Artist - Other Song"),
                             self.song("tagged.mp3", "Window Artist - Window Title"))
        self.start_program(folder)
        player.wait_asked(2)
        # Start the second entry well past its first half second (its new title starts the
        # play), play a moment, pause. The moment is short: the program counts in whole
        # seconds, so a play banked before a pause may be rounded up by a second.
        player.send("play 2", "seek 30", "wait 0.1", "pause")
        player.wait_line(lambda l: l.startswith("paused"), 10, "the pause")
        player.wait_asked(2)
        holds(lambda: self.read_local(folder) is None, 5, "no count during a pause longer than the target")
        log("ok: nothing counted while paused")
        player.send("pause")
        resumed = time.monotonic()
        one_play = [("Tag Artist", "Tag Title", "Tag Album", {1: 1}, {1: 1}, 1)]
        self.expect_local(folder, one_play, "the paused song counts once it has played long enough")
        log(f"counted {time.monotonic() - resumed:.1f} s after the resume")

    def scenario_skip_and_restart(self):
        """A skip before the target counts nothing; a restart below 500 ms counts again."""
        folder = self.folder("skip")
        player = self.player(self.song("skipped.mp3", "Skipped Window - Song"),
                             self.song("second.mp3", "Second Window - Song"))
        self.start_program(folder)
        player.wait_asked(2)
        player.send("play", "wait 0.7", "next")
        one = [("Second Artist", "Second Title", "Second Album", {1: 1}, {1: 1}, 1)]
        self.expect_local(folder, one, "only the song played past the target is recorded")
        player.wait_asked(2)
        # Back to the start of the song: the program sees a position below 500 ms.
        player.send("pause", "seek 0", "wait 1", "pause")
        two = [("Second Artist", "Second Title", "Second Album", {1: 2}, {1: 2}, 2)]
        self.expect_local(folder, two, "the restarted song counts a second time")

    def scenario_untagged(self):
        """An untagged song is passed over with IDchklog 1 and taken from the window text with 0."""
        folder = self.folder("untagged-only-tagged", prefs=prefs_bytes(target=2, idchklog=1))
        player = self.player(self.song("untagged.mp3", "Plain Artist - Plain Song"),
                             self.song("tagged.mp3", "Window Artist - Window Title"))
        self.start_program(folder)
        player.wait_asked(2)
        player.send("play")
        player.wait_line(lambda l: l.startswith("playing 1."), 10, "the untagged song to play")
        holds(lambda: self.read_local(folder) is None, 5, "no count for an untagged song with IDchklog 1")
        tip = self.tray_tip()
        if "Plain Artist - Plain Song: not counted: no tags" not in tip:
            raise Failure(f"the tray tip of a song passed over for want of tags says {tip!r}")
        self.session.screenshot("not-counted-tip.png")
        log("ok: the tray tip says the untagged song is not counted")
        player.send("next")
        self.expect_local(folder, [("Tag Artist", "Tag Title", "Tag Album", {1: 1}, {1: 1}, 1)],
                          "with IDchklog 1 only the tagged song that followed is recorded")
        self.finish_scenario()

        folder = self.folder("untagged-all", prefs=prefs_bytes(target=2, idchklog=0))
        player = self.player(self.song("untagged.mp3", "Plain Artist - Plain Song"))
        self.start_program(folder)
        player.wait_asked(2)
        player.send("play")
        self.expect_local(folder, [("Plain Artist", "Plain Song", "", {1: 1}, {1: 1}, 1)],
                          "with IDchklog 0 the untagged song is recorded from the window text")

    def scenario_tray_and_player_light(self):
        """The tray's tip names the song playing and when it counts, then that it counted;
        the player light's tip says whether Winamp runs; the tray menu holds "Year in
        review…" and "Import history…"."""
        folder = self.folder("tray-and-light", prefs=prefs_bytes(target=8))
        player = self.player(self.song("tagged.mp3", "Window Artist - Window Title"))
        self.start_program(folder)
        player.wait_asked(2)

        # The tray's tip names the song (the window's text before the count) and when it
        # counts. Wine's tray shows an icon's tip once only (the tests of the Linux
        # program and of the tip's text follow it to "counted"), so it is read once,
        # while the song is paused and the tip stands still.
        player.send("play", "wait 2", "pause")
        player.wait_line(lambda l: l.startswith("paused"), 10, "the pause")
        tip = self.tray_tip()
        if not re.fullmatch(r"SpinTallies\\nWindow Artist - Window Title: paused, counts after 0:0\d more", tip):
            raise Failure(f"the tray tip of a paused song says {tip!r}")
        self.session.screenshot("tray-tip-counting.png")
        log(f"ok: the tray tip names the song and when it counts: {tip!r}")
        player.send("pause")
        self.expect_local(folder, [("Tag Artist", "Tag Title", "Tag Album", {1: 1}, {1: 1}, 1)],
                          "the song is counted when its target is reached")

        self.show_from_tray()
        main, _, _ = self.window_parts()

        def light_tip():
            for attempt in range(3):
                self.session.xdotool("mousemove", "--sync", main["x"] + 200, main["y"] + 150)
                time.sleep(0.3)
                self.session.xdotool("mousemove", "--sync", main["x"] + PLAYER_LIGHT[0], main["y"] + PLAYER_LIGHT[1])
                try:
                    return self.probe.text(poll(self.tip_window, 8, "the player light's tip")["hwnd"])
                except Failure:
                    log("no tip on the player light yet; again")
            raise Failure("the player light shows no tip")
        tip = light_tip()
        if tip != "Winamp is running: its plays are counted":
            raise Failure(f"the light's tip with Winamp says {tip!r}")
        time.sleep(0.3)
        shot = self.session.screenshot("player-light-screen.png")
        subprocess.run(["convert", shot, "-crop", f"360x80+{main['x'] + 240}+{main['y'] + 270}", "+repage",
                        os.path.join(self.args.artifacts, "player-light-tip.png")], check=True)
        player.quit()
        self.running.remove(player)
        poll(lambda: light_tip() == "Winamp is not running: nothing is counted", 20, "the light's tip without Winamp")
        log("ok: the player light's tip says whether Winamp runs")

        # The window's menu, for the height of six items (Preferences, Year in review…,
        # Recent plays…, Import history…, About, Exit).
        self.session.click(main["x"] + 200, main["y"] + 5, button=3)
        window_menu = poll(self.popup_menu, 15, "the window's menu")
        self.session.xdotool("key", "Escape")
        poll(lambda: not self.popup_menu(), 10, "the window's menu to close")

        # The tray's menu, as a right-click on the icon opens it: six items too (Show,
        # Year in review…, Recent plays…, Import history…, About, Exit).
        hook = self.find_hook()
        self.probe.run("post", hook["hwnd"], TRAY_CALLBACK, 1, 0x205)  # WM_RBUTTONUP
        menu = poll(self.popup_menu, 15, "the tray menu")
        time.sleep(0.3)
        shot = self.session.screenshot("tray-menu-screen.png")
        subprocess.run(["convert", shot, "-crop", f"{menu['w']}x{menu['h']}+{menu['x']}+{menu['y']}", "+repage",
                        os.path.join(self.args.artifacts, "tray-menu.png")], check=True)
        if menu["h"] != window_menu["h"]:
            raise Failure(f"the tray menu is {menu['h']} pixels high, the window's six items {window_menu['h']}")
        # Its fourth item, "Import history…", opens the file chooser.
        self.session.click(menu["x"] + menu["w"] // 2, menu["y"] + menu["h"] * 7 // 12)
        chooser = poll(lambda: next((w for w in self.program_windows()
                                     if w["cls"] == "#32770" and w["visible"]), None), 20, "the file chooser")
        log(f"the tray menu's fourth item opened {chooser['title']!r}")
        self.probe.run("post", chooser["hwnd"], WM_COMMAND, 2, 0)  # IDCANCEL
        poll(lambda: not any(w["cls"] == "#32770" and w["visible"] for w in self.program_windows()), 15,
             "the file chooser to close")
        log("ok: the tray menu has six items; its Import history… opens the file chooser")

    def scenario_second_copy(self):
        """A second copy ends at once; the first keeps counting."""
        folder = self.folder("second-copy")
        player = self.player(self.song("tagged.mp3", "Window Artist - Window Title"))
        first = self.start_program(folder)
        player.wait_asked(2)
        first_pid = self.main_window()["pid"]
        second = self.session.wine(os.path.join(folder, PROGRAM), cwd=folder)
        try:
            code = second.wait(60)
        except Exception:
            second.kill()
            raise Failure("the second copy did not end")
        log(f"ok: the second copy ended (exit code {code})")
        pids = {w["pid"] for w in self.program_windows()}
        if pids != {first_pid}:
            raise Failure(f"windows of other SpinTallies processes remain: {pids}")
        if first.poll() is not None:
            raise Failure("the first copy ended too")
        player.send("play")
        self.expect_local(folder, [("Tag Artist", "Tag Title", "Tag Album", {1: 1}, {1: 1}, 1)],
                          "the first copy still counts")

    def scenario_missing_region(self):
        """Without SpinTallies.dat, start-up reports it and ends; local.dat stays as it was."""
        before = local_dat(self.today - datetime.timedelta(days=3),
                           [("Kept Artist", "Kept Title", "Kept Album", {1: 4}, {1: 4}, 4)])
        folder = self.folder("missing-region", region=False, local=before)
        prefs_before = open(os.path.join(folder, "prefs.dat"), "rb").read()
        process = self.session.wine(os.path.join(folder, PROGRAM), cwd=folder)
        self.running.append(process)

        def message_box():
            for w in self.program_windows():
                if w["parent"] == "0x0" and w["visible"] and w["cls"] == "#32770":
                    return w
            return None
        box = poll(lambda: process.poll() is not None or message_box(), 60, "the start-up message")
        if box is True:
            raise Failure(f"SpinTallies ended without a message (exit code {process.returncode})")
        texts = self.probe.run("texts", box["hwnd"])
        shot = self.session.screenshot("missing-region-message.png")
        log(f"start-up message ({shot}):\n" + texts)
        if "SpinTallies.dat" not in texts:
            raise Failure("the start-up message does not name SpinTallies.dat")
        buttons = [l.split("\t")[0] for l in texts.splitlines() if "\tButton\t" in l]
        if not buttons:
            raise Failure("the start-up message has no button")
        self.probe.run("post", buttons[0], 0x00F5, 0, 0)  # BM_CLICK
        try:
            process.wait(30)
        except Exception:
            raise Failure("SpinTallies did not end after its start-up message")
        log(f"ok: SpinTallies ended after the message (exit code {process.returncode})")
        if self.read_local(folder) != before:
            raise Failure("local.dat changed")
        if open(os.path.join(folder, "prefs.dat"), "rb").read() != prefs_before:
            raise Failure("prefs.dat changed")
        log("ok: local.dat and prefs.dat unchanged")

    # ------------------------------------------------------------ the window

    # ------------------------------------------------------------ sending plays

    def cli(self, folder, *args, stdin_text=None):
        """spintallies-cli.exe of the build, run in FOLDER: its exit code, standard output and error."""
        exe = os.path.abspath(os.path.join(self.args.build, "tools", "cli", "spintallies-cli.exe"))
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err, tempfile.TemporaryFile() as given:
            given.write((stdin_text or "").encode())
            given.seek(0)
            process = self.session.wine(exe, args, cwd=folder, stdin=given, stdout=out, stderr=err)
            try:
                process.wait(120)
            except subprocess.TimeoutExpired:
                process.kill()
                raise Failure(f"spintallies-cli.exe {' '.join(args)} did not end within 120 s")
            out.seek(0)
            err.seek(0)
            return (process.returncode, out.read().decode("utf-8", "replace").replace("\r\n", "\n"),
                    err.read().decode("utf-8", "replace").replace("\r\n", "\n"))

    def scenario_send(self):
        """spintallies-cli.exe send, through WinHTTP, to the stand-in ListenBrainz server
        (tests/listenbrainz_standin.py) on 127.0.0.1: the token is checked, recorded plays
        arrive once each; a 5xx, a refused connection, an answer that is not HTTP and a
        server that hangs leave the plays waiting, with one line and exit code 1, until
        the server is well again; a refused token is reported."""
        root, accepted, control = self.listenbrainz("send-server", ["good-token"])
        folder = os.path.join(self.work, "send")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)

        def set_mode(settings):
            self.tell_server(control, settings)
            time.sleep(0.3)  # the stand-in stops or starts listening within 0.05 s
        set_mode({"mode": "ok"})

        def expect(what, result, code, *words):
            rc, out, err = result
            if rc != code or any(w not in out + err for w in words):
                raise Failure(f"{what}: exit code {rc} (expected {code}), expected {words} in\n"
                              f"  stdout {out!r}\n  stderr {err!r}")
            return out, err

        titles = []

        def record(n):
            for _ in range(n):
                titles.append(f"Song {len(titles) + 1}")
                expect("record", self.cli(folder, "record", "--artist", "Standin Band", "--title", titles[-1]), 0)

        expect("send --set-token", self.cli(folder, "send", "--set-token", stdin_text="good-token\n"), 0)
        expect("send --enable", self.cli(folder, "send", "--enable", "--server", root), 0)
        expect("send --check", self.cli(folder, "send", "--check"), 0, "standin")
        record(3)
        expect("send", self.cli(folder, "send"), 0, "Sent 3 plays")
        expect("a second send", self.cli(folder, "send"), 0, "Nothing waits")
        log("ok: spintallies-cli.exe checks the token and sends the recorded plays")

        faults = [({"mode": "error", "status": 503}, "HTTP 503"),
                  ({"mode": "refuse"}, "could not connect to the server"),
                  ({"mode": "not-http"}, "the server's answer is not HTTP"),
                  ({"mode": "hang"}, "no answer within 1 s")]
        for settings, words in faults:
            record(2)
            set_mode(settings)
            _, line = expect(f"send against {settings}", self.cli(folder, "send", "--timeout", "1"), 1,
                             "2 plays still wait", words)
            if len(line.strip().splitlines()) != 1:
                raise Failure(f"send against {settings}: more than one line: {line!r}")
            set_mode({"mode": "ok"})
            for attempt in range(3):
                rc, out, err = self.cli(folder, "send", "--timeout", "5")
                if rc == 0:
                    break
            else:
                raise Failure(f"after {settings} the plays still wait with the server well: {out!r} {err!r}")
            log(f"ok: {settings['mode']}: the plays wait, one line: {line.strip()}")

        record(1)
        set_mode({"mode": "unauthorized"})
        _, err = expect("send with a refused token", self.cli(folder, "send"), 1, "refused the token")
        if len(err.strip().splitlines()) != 1:
            raise Failure(f"a refused token: more than one line: {err!r}")
        set_mode({"mode": "ok"})
        log("ok: a refused token is reported")

        with open(accepted, encoding="utf-8") as f:
            arrived = [json.loads(line)["listen"]["track_metadata"]["track_name"] for line in f]
        sent = titles[:-1]  # the last one waits behind the refused token
        if sorted(arrived) != sorted(sent):
            twice = sorted({t for t in arrived if arrived.count(t) > 1})
            raise Failure(f"{len(arrived)} listens arrived for {len(sent)} plays; twice: {twice}; "
                          f"missing: {sorted(set(sent) - set(arrived))}")
        log(f"ok: each of the {len(sent)} plays arrived once")

    def scenario_send_winhttp(self):
        """WinHttpClient on its own (tests/e2e/http_exchange.cpp) against a server of this
        driver on 127.0.0.1 (tests/e2e/http_peer.py): its User-Agent, the headers and body
        as given, the answer's status, headers and body; a redirect is not followed; the
        body is read up to 1 MiB; https works with a certificate that an authority the
        system trusts signed for the server; an answer that is not HTTP, a refused
        connection, a timeout, an address that is not http or https, and a certificate
        for another name or of no trusted authority are failures; a stop flag ends a
        pending exchange long before its timeout."""
        folder = os.path.join(self.work, "winhttp")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        make_certificates(folder)
        with open(os.path.join(self.args.build, "CMakeCache.txt")) as f:
            version = re.search(r"^CMAKE_PROJECT_VERSION:STATIC=(.*)$", f.read(), re.M).group(1)
        exe = os.path.abspath(os.path.join(self.args.build, "tests", "e2e", "http-exchange.exe"))
        trusting = self.session.wine(exe, ["--trust", os.path.join(folder, "authority.der")], cwd=folder,
                                     stdin=subprocess.DEVNULL)
        if trusting.wait(120) != 0:
            raise Failure("the test authority could not be made trusted in the prefix")
        plain = http_peer.Peer()
        signed, elsewhere, unsigned = (http_peer.Peer(os.path.join(folder, name + ".pem"),
                                                      os.path.join(folder, name + ".key"))
                                       for name in ("signed", "elsewhere", "unsigned"))
        closed = socket.socket()
        closed.bind(("127.0.0.1", 0))  # a port that nothing listens on
        try:
            web = f"http://127.0.0.1:{plain.port}"

            def exchange(*args):
                with tempfile.TemporaryFile() as out:
                    process = self.session.wine(exe, args, cwd=folder, stdin=subprocess.DEVNULL, stdout=out,
                                                stderr=subprocess.DEVNULL)
                    try:
                        process.wait(120)
                    except subprocess.TimeoutExpired:
                        process.kill()
                        raise Failure(f"http-exchange.exe {' '.join(args)} did not end within 120 s")
                    out.seek(0)
                    text = out.read().decode("utf-8", "replace")
                try:
                    return json.loads(text)
                except ValueError:
                    raise Failure(f"http-exchange.exe {' '.join(args)} printed {text!r}")

            def told(a):
                return json.loads(a["body"]) if a["answered"] and a["status"] == 200 else {}

            def header(pairs, name):
                return next((v for k, v in pairs if k.lower() == name.lower()), None)

            body = '{"listen_type": "single", "name": "Café 東京"}'
            with open(os.path.join(folder, "body.json"), "w", encoding="utf-8") as f:
                f.write(body)
            cases = [
                ("a GET carries the User-Agent and the headers given; the answer's headers come back",
                 ["--header", "Authorization: Token abc", "GET", web + "/echo?x=1"],
                 lambda a: a["answered"] and a["status"] == 200 and header(a["headers"], "X-Peer") == "two words"
                 and told(a).get("method") == "GET" and told(a).get("path") == "/echo?x=1"
                 and header(told(a).get("headers", []), "User-Agent") == f"SpinTallies/{version}"
                 and header(told(a).get("headers", []), "Authorization") == "Token abc"),
                ("a POST carries its body as given",
                 ["--header", "Content-Type: application/json", "--body-file", os.path.join(folder, "body.json"),
                  "POST", web + "/echo"],
                 lambda a: told(a).get("method") == "POST" and told(a).get("body") == body
                 and header(told(a).get("headers", []), "Content-Type") == "application/json"),
                ("a redirect is not followed",
                 ["GET", web + "/moved"],
                 lambda a: a["answered"] and a["status"] == 302 and header(a["headers"], "Location") == "/echo"),
                ("a long body is read up to 1 MiB",
                 ["GET", web + "/big"],
                 lambda a: a["answered"] and a["status"] == 200 and a["body_length"] == 1 << 20),
                ("a status line that is not of HTTP is a failure",
                 ["GET", web + "/no-http"],
                 lambda a: not a["answered"] and "not HTTP" in a["failure"]),
                ("a refused connection is a failure",
                 ["GET", f"http://127.0.0.1:{closed.getsockname()[1]}/echo"],
                 lambda a: not a["answered"] and "could not connect" in a["failure"]),
                ("a server that does not answer is a failure at the timeout",
                 ["--timeout", "1", "GET", web + "/hang"],
                 lambda a: not a["answered"] and "no answer within 1 s" in a["failure"]),
                ("the stop flag ends a pending exchange long before its 60 s timeout",
                 ["--timeout", "60", "--stop-after", "300", "GET", web + "/hang"],
                 lambda a: not a["answered"] and a["failure"] and a["elapsed_ms"] < 20000),
                ("https to a server whose certificate a trusted authority signed",
                 ["GET", f"https://127.0.0.1:{signed.port}/echo"],
                 lambda a: a["answered"] and a["status"] == 200 and told(a).get("method") == "GET"),
                ("a certificate for another server name is refused",
                 ["GET", f"https://127.0.0.1:{elsewhere.port}/echo"],
                 lambda a: not a["answered"] and "certificate" in a["failure"]),
                ("a certificate that no trusted authority signed is refused",
                 ["GET", f"https://127.0.0.1:{unsigned.port}/echo"],
                 lambda a: not a["answered"] and "certificate" in a["failure"]),
                ("an address that is not http or https is a failure",
                 ["GET", "ftp://127.0.0.1/echo"],
                 lambda a: not a["answered"] and "not an http or https address" in a["failure"]),
            ]
            failed = []
            for what, args, holds_for in cases:
                answer = exchange(*args)
                if holds_for(answer):
                    log(f"ok: {what}")
                else:
                    shown = dict(answer, body=answer["body"][:300])
                    log(f"FAILED: {what}: {shown}")
                    failed.append(what)
            if failed:
                raise Failure(f"{len(failed)} of the WinHTTP client's checks failed: {'; '.join(failed)}")
        finally:
            closed.close()
            for peer in (plain, signed, elsewhere, unsigned):
                peer.stop()

    def listenbrainz(self, name, tokens):
        """The project's stand-in ListenBrainz server (tests/listenbrainz_standin.py) on
        127.0.0.1 and a free port; returns its root, the file of the listens it accepted
        and its control file."""
        folder = os.path.join(self.work, name)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        accepted, control = os.path.join(folder, "accepted.jsonl"), os.path.join(folder, "control.json")
        args = [sys.executable, os.path.join(self.args.source, "tests", "listenbrainz_standin.py"),
                "--record", accepted, "--control", control]
        for token in tokens:
            args += ["--token", token]
        server = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True)
        self.running.append(server)
        port = server.stdout.readline().strip()
        if not port.isdigit():
            raise Failure(f"the stand-in server did not start (exit code {server.poll()})")
        return f"http://127.0.0.1:{port}", accepted, control

    @staticmethod
    def tell_server(control, settings):
        with open(control + ".new", "w", encoding="utf-8") as f:
            json.dump(settings, f)
        os.replace(control + ".new", control)

    @staticmethod
    def listens(accepted):
        with open(accepted, encoding="utf-8") as f:
            return [json.loads(line) for line in f]

    @staticmethod
    def journal_plays(folder):
        path = os.path.join(folder, "plays.jsonl")
        if not os.path.exists(path):
            return []
        with open(path, encoding="utf-8") as f:
            return [p for p in map(json.loads, f) if "track_metadata" in p]

    def balloon(self):
        """The visible balloon of Wine's tray, if one shows."""
        for w in self.probe.windows("explorer.exe"):
            if w["cls"].lower() == "tooltips_class32" and w["visible"]:
                # A tip that went between the listing and this look has no style.
                answer = self.probe.run("style", w["hwnd"], check=False).split()
                if len(answer) > 1 and int(answer[1], 16) & TTS_BALLOON:
                    return w
        return None

    def send_page(self, main):
        """The options dialog opened on its Send plays page, and the page's controls."""
        dialog = self.open_options(main)
        rows = [w for w in self.program_windows() if is_inside(w, dialog)]
        on_box = next((w for w in rows if w["cls"] == "Button" and w["title"] == SEND_ON_BOX), None)
        if on_box is None:
            raise Failure("the options dialog has no Send plays page")
        self.session.xdotool("key", "--delay", 150, "ctrl+Tab", "ctrl+Tab", "ctrl+Tab", "ctrl+Tab")
        poll(lambda: next((w for w in self.program_windows() if w["hwnd"] == on_box["hwnd"] and w["visible"]), None),
             10, "the Send plays page on show")
        page = [w for w in rows if w["parent"] == on_box["parent"]]

        def beside(label):
            return edit_beside(page, label)
        edits = sorted((w for w in page if w["cls"] == "Edit"), key=lambda w: w["h"])
        token_row = next(w for w in page if w["cls"] == "Static" and w["title"] == "User token:")
        controls = dict(
            dialog=dialog, on=on_box["hwnd"], server=beside("Server:"), token=beside("User token:"),
            check=next(w["hwnd"] for w in page if w["cls"] == "Button" and w["title"] == "Check"),
            answer=next(w["hwnd"] for w in page if w["cls"] == "Static" and w["y"] > token_row["y"] + 10),
            playing_now=next(w["hwnd"] for w in page if w["cls"] == "Button" and w["title"] == SEND_PLAYING_NOW_BOX),
            status=edits[-1]["hwnd"], all=[w["hwnd"] for w in page])
        return controls

    def scenario_send_plays(self):
        """Sending plays on from SpinTallies.exe to the stand-in ListenBrainz server: switched
        on from the options' Send plays page (server, token, the box, OK; a server without its
        scheme is told and nothing written), a play counted after that arrives once, with its
        names and when it began, and the one counted before stays; a server that refuses the
        token is told once, in a balloon at the tray icon, and the page says so; Check names
        the token's user while the dialog goes on, and is safe to leave unanswered; a new
        token applied sends what waited. The page's picture is kept as send-page.png."""
        root, accepted, control = self.listenbrainz("send-server", ["good-token", "other-token"])
        self.tell_server(control, {"mode": "ok"})
        folder = self.folder("send-plays")
        player = self.player(self.song("tagged.mp3", "Window Artist - Window Title"),
                             self.song("second.mp3", "Second Window - Song"),
                             self.song("skipped.mp3", "Third Window - Song"))
        self.start_program(folder)
        player.wait_asked(2)
        # Counted before sending is switched on: it stays here.
        player.send("play")
        poll(lambda: len(self.journal_plays(folder)) == 1, 20, "the first play counted")
        player.send("stop")
        player.wait_line(lambda l: l.startswith("stopped"), 10, "the stop")

        self.show_from_tray()
        main, _, _ = self.window_parts()
        page = self.send_page(main)
        if self.probe.text(page["server"]) != "https://api.listenbrainz.org":
            raise Failure(f"the server box first holds {self.probe.text(page['server'])!r}")
        if self.probe.cue(page["token"]) != "":
            raise Failure("the token box says a token is kept before one is")
        # A server without its scheme: OK says so, writes nothing and keeps what was typed.
        wrong = root.replace("http://", "")
        self.probe.run("settext", page["server"], wrong)
        self.probe.run("settext", page["token"], "good-token")
        self.probe.run("post", page["on"], BM_CLICK, 0, 0)
        self.click_button(page["dialog"], "OK")
        text = self.close_message("the message of a server without its scheme")
        if "must be a web address that begins with https:// or http://" not in text:
            raise Failure(f"the message of a server without its scheme says: {text!r}")
        if (not self.options_dialog() or self.probe.text(page["server"]) != wrong
                or self.probe.text(page["token"]) != "good-token"
                or self.probe.run("send", page["on"], BM_GETCHECK, 0, 0).strip() != "1"):
            raise Failure("after the failed OK the page did not keep what was typed")
        if any(os.path.exists(os.path.join(folder, name)) for name in ("send.conf", "send.token")):
            raise Failure("the failed OK wrote send.conf or send.token")
        log("ok: a server without its scheme is told, nothing is written and the page keeps its changes")
        self.probe.run("settext", page["server"], root)
        self.click_button(page["dialog"], "OK")
        poll(lambda: not self.options_dialog(), 15, "the options dialog to close after OK")
        with open(os.path.join(folder, "send.conf"), encoding="utf-8") as f:
            conf = f.read()
        if "enabled=yes" not in conf or f"server={root}\n" not in conf:
            raise Failure(f"after OK send.conf holds:\n{conf}")
        with open(os.path.join(folder, "send.token"), encoding="utf-8") as f:
            if f.read().strip() != "good-token":
                raise Failure("send.token does not hold the token typed")
        log("ok: the Send plays page switched sending on: send.conf and send.token written")

        # The next play goes to the server once, as counted.
        player.send("play 2")
        poll(lambda: len(self.journal_plays(folder)) == 2, 20, "the second play counted")
        counted = self.journal_plays(folder)[1]
        listens = poll(lambda: self.listens(accepted), 20, "the second play at the server")
        holds(lambda: len(self.listens(accepted)) == 1, 3, "one listen at the server")
        got = listens[0]
        meta = got["listen"]["track_metadata"]
        if (got["listen_type"], meta["artist_name"], meta["track_name"], got["listen"]["listened_at"]) != \
                ("single", "Second Artist", "Second Title", counted["listened_at"]):
            raise Failure(f"the server took {got}, not the play counted: {counted}")
        log("ok: the play counted after the switch arrived once, with its names and time; the one before stayed")

        # The server refuses the token: one balloon, and the page says why nothing goes.
        self.tell_server(control, {"mode": "unauthorized"})
        player.send("play 3")
        poll(lambda: len(self.journal_plays(folder)) == 3, 20, "the third play counted")
        balloon = poll(self.balloon, 20, "the balloon of the refused token")
        time.sleep(0.3)
        shot = self.session.screenshot("send-refused-balloon-screen.png")
        text = self.probe.text(balloon["hwnd"])
        if text != REFUSED_NOTICE:
            raise Failure(f"the balloon says {text!r}")
        if self.message_box():
            raise Failure("a message box came with the balloon")
        log("ok: the refused token is told in a balloon at the tray icon")
        poll(lambda: not self.balloon(), 40, "the balloon to go")
        player.send("play 1")
        poll(lambda: len(self.journal_plays(folder)) == 4, 20, "the fourth play counted")
        holds(lambda: not self.balloon() and not self.message_box(), 4, "no second balloon for the same refusal")
        log("ok: a play counted after the refusal brings no second balloon")
        player.send("stop")

        page = self.send_page(main)
        status = self.probe.text(page["status"])
        if "The server refused the token" not in status or "Waiting: 2 plays" not in status:
            raise Failure(f"after the refusal the page says:\n{status}")
        if self.probe.text(page["token"]) != "" or self.probe.cue(page["token"]) != TOKEN_KEPT:
            raise Failure(f"the token box holds {self.probe.text(page['token'])!r}, "
                          f"its cue {self.probe.cue(page['token'])!r}")
        if any("good-token" in self.probe.text(hwnd) for hwnd in page["all"]):
            raise Failure("the page shows the token")
        log(f"ok: the page tells the refusal and keeps the token out of sight:\n{status}")

        # Check while the server takes its time: the page goes on meanwhile.
        self.tell_server(control, {"mode": "ok", "delay": 3})
        self.probe.run("post", page["check"], BM_CLICK, 0, 0)
        poll(lambda: self.probe.text(page["answer"]) == "Checking\u2026", 5, "Checking\u2026 while the server waits")
        poll(lambda: self.probe.text(page["answer"]) == "Valid: the token of standin.", 15, "Check's answer")
        time.sleep(0.3)
        shot = self.session.screenshot("send-page-screen.png")
        d = page["dialog"]
        subprocess.run(["convert", shot, "-crop", f"{d['w']}x{d['h']}+{d['x']}+{d['y']}", "+repage",
                        os.path.join(self.args.artifacts, "send-page.png")], check=True)
        log("ok: Check says Checking\u2026 while it waits, then whose token it is")
        # A check left unanswered when the dialog closes.
        self.probe.run("post", page["check"], BM_CLICK, 0, 0)
        self.click_button(page["dialog"], "Cancel")
        poll(lambda: not self.options_dialog(), 15, "the options dialog to close while Check waits")
        time.sleep(4)  # past the answer's delay
        if not self.main_window() or self.message_box():
            raise Failure("after a Check left unanswered the program is gone or shows a message")
        log("ok: a Check whose dialog closed before the answer leaves the program as it was")

        # A new token: what waited goes, each play once.
        self.tell_server(control, {"mode": "ok"})
        if len(self.listens(accepted)) != 1:
            raise Failure("plays went with the refused token")
        page = self.send_page(main)
        self.probe.run("settext", page["token"], "other-token")
        self.click_button(page["dialog"], "OK")
        poll(lambda: not self.options_dialog(), 15, "the options dialog to close after a new token")
        poll(lambda: len(self.listens(accepted)) == 3, 20, "the plays that waited at the server")
        holds(lambda: len(self.listens(accepted)) == 3, 3, "each play once at the server")
        sent = [(l["listen"]["track_metadata"]["track_name"], l["listen"]["listened_at"])
                for l in self.listens(accepted)]
        want = [(p["track_metadata"]["track_name"], p["listened_at"]) for p in self.journal_plays(folder)[1:]]
        if sorted(sent) != sorted(want):
            raise Failure(f"the server holds {sent}, not the plays counted since the switch: {want}")
        log("ok: with a new token the plays that waited arrived, each once")

    def gui_data(self):
        """A local.dat whose nine charts all differ, and what each chart holds."""
        start = self.today - datetime.timedelta(days=70)
        w, m = week_index(start, self.today), month_index(start, self.today)
        songs = [
            ("Alpha Band", "First Light", "Dawn Record", {w - 1: 1, w: 3}, {m - 1: 2, m: 5}, 9),
            ("Alpha Band", "Second Wind", "Dawn Record", {w: 1}, {m: 2}, 4),
            ("Beta Crew", "Northbound", "Compass", {w - 1: 4}, {m: 2}, 6),
            ("Gamma Ray", "Old Tune", "Archive", {1: 7}, {1: 7}, 7),
            ("Delta Sound", "New Thing", "Fresh Cut", {w: 2}, {m: 2}, 2),
        ]
        # What each chart lists: its rows' cells after the position.
        by_title = {s[1]: s for s in songs}

        def track_rows(*rows):
            return [[by_title[t][0], t, by_title[t][2], str(n)] for t, n in rows]
        tracks = {"week": track_rows(("First Light", 3), ("New Thing", 2), ("Second Wind", 1)),
                  "month": track_rows(("First Light", 5), ("Second Wind", 2), ("Northbound", 2), ("New Thing", 2)),
                  "alltime": track_rows(("First Light", 9), ("Old Tune", 7), ("Northbound", 6),
                                        ("Second Wind", 4), ("New Thing", 2))}
        artists = {"week": [["Alpha Band", "4"], ["Delta Sound", "2"]],
                   "month": [["Alpha Band", "7"], ["Beta Crew", "2"], ["Delta Sound", "2"]],
                   "alltime": [["Alpha Band", "13"], ["Gamma Ray", "7"], ["Beta Crew", "6"], ["Delta Sound", "2"]]}
        album_of = {"Alpha Band": "Dawn Record", "Beta Crew": "Compass", "Gamma Ray": "Archive",
                    "Delta Sound": "Fresh Cut"}
        albums = {p: [[f"{album_of[a]} - {a}", n] for a, n in rows] for p, rows in artists.items()}
        return local_dat(start, songs), {"tracks": tracks, "artists": artists, "albums": albums}

    def window_parts(self):
        rows = self.program_windows()
        main = self.main_window(rows)
        lists = [w for w in rows if w["cls"] == "SysListView32" and is_inside(w, main)]
        headers = [w for w in rows if w["cls"] == "SysHeader32" and is_inside(w, main)]
        if not lists:
            raise Failure("the main window has no list view")
        return main, lists[0], headers[0] if headers else None

    def find_hook(self):
        rows = self.program_windows()
        for w in rows:
            if "hook" in w["cls"].lower() or "hook" in w["title"].lower():
                return w
        for w in rows:
            if (w["w"], w["h"]) == (57, 41):
                return w
        raise Failure("no tray hook window found among:\n" + "\n".join(map(str, rows)))

    def chart_state(self, list_hwnd):
        columns, rows = self.probe.listview(list_hwnd)
        return [c["caption"] for c in columns], rows, columns

    def wait_chart(self, list_hwnd, captions, cells, what):
        """Waits until the list shows the captions and, after each position, the cells."""
        expected = [[str(i + 1)] + row for i, row in enumerate(cells)]

        def shown():
            caps, rows, columns = self.chart_state(list_hwnd)
            if caps != captions or [r["cells"] for r in rows] != expected:
                return None
            return caps, rows, columns
        try:
            return poll(shown, 20, what, interval=0.3)
        except Failure:
            caps, rows, _ = self.chart_state(list_hwnd)
            raise Failure(f"{what}: the list shows {caps} with rows {[r['cells'] for r in rows]}")

    def check_screenshot(self, name, main, list_w, rows, baseline):
        """Checks a screenshot; a window not repainted yet gets a few more chances."""
        for attempt in range(5):
            try:
                return self.check_screenshot_once(name, main, list_w, rows, baseline)
            except Failure:
                if attempt == 4:
                    raise
                time.sleep(1)

    def check_screenshot_once(self, name, main, list_w, rows, baseline):
        path = self.session.screenshot(name)
        picture = Picture(path)
        ox, oy = main["x"], main["y"]
        mean, colours, black = picture.stats(ox, oy, 485, 339)
        if colours < 16 or black > 0.9 or mean < 8:
            raise Failure(f"{name}: the window looks blank or black (mean {mean:.0f}, "
                          f"{colours} colours, {black:.0%} black)")
        for label, (x, y, w, h) in {"top strip": (0, 0, 485, 14), "bottom panel": (0, 291, 485, 48),
                                    "left edge": (0, 15, 10, 276)}.items():
            mean, colours, black = picture.stats(ox + x, oy + y, w, h)
            if colours < 3 or black > 0.95:
                raise Failure(f"{name}: the skin's {label} is missing ({colours} colours, {black:.0%} black)")
        for i, row in enumerate(rows):
            l, t, w, h = row["rect"]
            x, y = list_w["x"] + l, list_w["y"] + t
            changed = picture.differing(baseline, x, y, min(w, list_w["w"] - l), h)
            if changed < 20:
                raise Failure(f"{name}: row {i + 1} shows nothing ({changed} pixels differ from the empty list)")
        if rows:
            l, t, w, h = rows[-1]["rect"]
            below = list_w["y"] + t + h + 2
            room = list_w["y"] + list_w["h"] - below - 4
            if room > 4:
                area = (list_w["w"] - 24) * room
                changed = picture.differing(baseline, list_w["x"] + 4, below, list_w["w"] - 24, room)
                if changed > area // 100:
                    raise Failure(f"{name}: {changed} pixels below the last row differ from the empty list")
        log(f"ok: screenshot {name}: skin and {len(rows)} rows")

    def scenario_window(self):
        """Shown from the tray and driven by real mouse events: all nine charts."""
        # First an empty chart, as the picture of the empty list, shown by a real
        # double-click on the tray icon.
        folder = self.folder("window-empty")
        process = self.start_program(folder)
        self.double_click_tray_icon()
        main, list_w, _ = self.window_parts()
        self.wait_chart(list_w["hwnd"], TRACK_CAPTIONS, [], "the empty weekly track chart")
        time.sleep(0.5)
        baseline = Picture(self.session.screenshot("chart-empty.png"))
        self.check_screenshot("chart-empty.png", main, list_w, [], baseline)
        self.session.click(main["x"] + CLOSE_SPOT[0], main["y"] + CLOSE_SPOT[1])
        self.answer_close_question("Exit")
        try:
            process.wait(30)
        except Exception:
            raise Failure("a click on the close spot and Exit did not end SpinTallies")
        log("ok: the close spot, once answered with Exit, ends the program")
        poll(lambda: not self.program_windows(), 30, "SpinTallies' windows to go")
        self.running.clear()

        data, charts = self.gui_data()
        folder = self.folder("window", local=data)
        self.start_program(folder)
        # Wine's tray does not always show the icon of a second program that comes after
        # one that ended, so this one is shown by the callback the shell would send.
        self.show_from_tray()
        main, list_w, header = self.window_parts()
        kind_captions = {"tracks": TRACK_CAPTIONS, "artists": ARTIST_CAPTIONS, "albums": ALBUM_CAPTIONS}
        seen = set()

        problems = []

        def expect(kind, period, how):
            """Checks the chart and its screenshot; a wrong chart is noted and the walk goes on."""
            try:
                caps, rows, columns = self.wait_chart(list_w["hwnd"], kind_captions[kind], charts[kind][period],
                                                      f"the {period} {kind} chart after {how}")
                # Week and month rows carry a movement mark; an all-time row has
                # nothing to have moved against.
                images = [r["image"] for r in rows]
                marked = [i >= 0 for i in images]
                if (any(marked) if period == "alltime" else not all(marked)):
                    raise Failure(f"the {period} {kind} chart's marks: images {images}")
                time.sleep(0.4)
                self.check_screenshot(f"chart-{kind}-{period}.png", main, list_w, rows, baseline)
                seen.add((kind, period))
                return columns
            except Failure as e:
                log(f"FAIL: {e}")
                problems.append(str(e))
                self.session.screenshot(f"failed-chart-{kind}-{period}.png")
                return self.chart_state(list_w["hwnd"])[2]

        def press(button):
            self.session.click(main["x"] + BUTTONS[button][0], main["y"] + BUTTONS[button][1])

        def header_click(caption):
            columns = self.chart_state(list_w["hwnd"])[2]
            c = next(c for c in columns if c["caption"] == caption)
            hx = (header or list_w)["x"] + c["x"] + c["w"] // 2
            hy = (header or list_w)["y"] + max(c["h"], 8) // 2
            self.session.click(hx, hy)

        expect("tracks", "week", "the tray double-click")
        press("month"); expect("tracks", "month", "the month button")
        press("alltime"); expect("tracks", "alltime", "the all-time button")
        header_click("Artist"); expect("artists", "alltime", "a click on the Artist header")
        press("week"); expect("artists", "week", "the week button")
        press("month"); expect("artists", "month", "the month button")
        header_click("Pos"); expect("tracks", "month", "a click on the Pos header")
        header_click("Album"); expect("albums", "month", "a click on the Album header")
        press("alltime"); expect("albums", "alltime", "the all-time button")
        press("week"); expect("albums", "week", "the week button")
        press("tracks"); columns = expect("tracks", "week", "the tracks button")
        widths = [c["width"] for c in columns]
        if widths != [36, 100, 142, 142, 28]:
            problems.append(f"track columns after the tracks button are {widths} wide")
        press("artists"); expect("artists", "week", "the artists button")
        press("albums"); expect("albums", "week", "the albums button")
        if problems:
            raise Failure(f"{len(problems)} charts wrong, {len(seen)} of 9 right:\n  " + "\n  ".join(problems))
        log("ok: all nine charts shown")
        self.session.click(main["x"] + MINIMISE_SPOT[0], main["y"] + MINIMISE_SPOT[1])
        poll(lambda: not (self.main_window() or {}).get("visible"), 15, "the window to hide")
        log("ok: the minimise spot hides the window")

    def scenario_failures(self):
        """A failed save of prefs.dat changes no option and says so; a failure to record a play
        is told once, and again only after a save has succeeded."""
        data, charts = self.gui_data()
        folder = self.folder("failures", local=data)
        player = self.player(self.song("tagged.mp3", "Window Artist - Window Title"),
                             self.song("second.mp3", "Second Window - Song"),
                             self.song("skipped.mp3", "Third Window - Song"))
        self.start_program(folder)
        player.wait_asked(2)
        self.show_from_tray()
        main, list_w, _ = self.window_parts()
        week = charts["tracks"]["week"]
        self.wait_chart(list_w["hwnd"], TRACK_CAPTIONS, week, "the weekly track chart")

        # A folder where prefs.dat was: the file cannot be replaced.
        prefs = os.path.join(folder, "prefs.dat")
        os.remove(prefs)
        os.mkdir(prefs)
        dialog = self.open_options(main)
        entries = edit_beside(self.program_windows(), "Number Of Entries To Show In The Chart:")
        self.probe.run("settext", entries, "1")
        self.click_button(dialog, "OK")
        text = self.close_message("the message of the failed save")
        if "prefs.dat" not in text or "not saved" not in text:
            raise Failure(f"the message of the failed save says: {text!r}")
        log("ok: the failed save is told")
        if not self.options_dialog():
            raise Failure("OK closed the dialog although nothing was saved")
        self.click_button(self.options_dialog(), "Cancel")
        poll(lambda: not self.options_dialog(), 15, "the options dialog to close")
        # The chart built again after the failed save still has all its entries.
        self.press_until(main, list_w, "month", charts["tracks"]["month"], "the monthly track chart")
        self.press_until(main, list_w, "week", week,
                         "the weekly track chart with all its entries after the failed save")
        log("ok: the options are as they were")

        # A folder where local.dat was: plays cannot be recorded.
        local = os.path.join(folder, "local.dat")
        os.remove(local)
        os.mkdir(local)
        player.send("play")
        box = poll(self.message_box, 20, "the message of the first failed recording")
        time.sleep(0.5)
        shot = self.session.screenshot("not-saved-screen.png")
        subprocess.run(["convert", shot, "-crop", f"{box['w']}x{box['h']}+{box['x']}+{box['y']}", "+repage",
                        os.path.join(self.args.artifacts, "not-saved.png")], check=True)
        text = self.close_message("the message of the first failed recording")
        # The whole path and why, in everyday words.
        expected = (f"SpinTallies cannot save your plays in {windows_path(local)}: a folder of that name stands "
                    "in the file's place. The plays counted are kept and saved as soon as it can.")
        if expected.lower() not in text.lower():
            raise Failure(f"the message of the failed recording says: {text!r}, not {expected!r}")
        player.send("next")
        player.wait_line(lambda l: l.startswith("playing 2."), 10, "the second song to play")
        holds(lambda: not self.message_box(), 5, "no second message while no save succeeds")
        log("ok: the second failed recording is not told again")

        # Once prefs.dat is saved again, the next failure is told.
        os.rmdir(prefs)
        dialog = self.open_options(main)
        self.click_button(dialog, "OK")
        poll(lambda: not self.options_dialog(), 15, "the options dialog to close after a save")
        if not os.path.isfile(prefs):
            raise Failure("OK did not save prefs.dat")
        player.send("next")
        text = self.close_message("the message of a failed recording after a save")
        if "local.dat" not in text:
            raise Failure(f"the message of the failed recording says: {text!r}")
        log("ok: after a save the next failure is told again")

    def scenario_options(self):
        """The options dialog under the menu item's name, the slider's value said in words
        beside it, what 0 entries means, and a Start page whose box puts SpinTallies into the
        user's Run key (start with Windows) and takes it out again."""
        run_key = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"

        def run_value():
            out = subprocess.run([WINE, "reg", "query", run_key, "/v", "SpinTallies"], env=self.session.env,
                                 stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                 text=True, errors="replace", timeout=120).stdout
            found = re.search(r"SpinTallies\s+REG_SZ\s+(.*)", out)
            return found.group(1).strip() if found else None

        subprocess.run([WINE, "reg", "delete", run_key, "/v", "SpinTallies", "/f"], env=self.session.env,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        folder = self.folder("options", prefs=prefs_bytes(target=45, target_type=1))
        self.start_program(folder)
        self.show_from_tray()
        main, _, _ = self.window_parts()
        dialog = self.open_options(main)
        if dialog["title"] != "Preferences":
            raise Failure(f"the dialog the Preferences item opens is titled {dialog['title']!r}")
        texts = [w["title"] for w in self.program_windows() if w["cls"] == "Static" and is_inside(w, dialog)]
        values = [t for t in texts if re.fullmatch(r"\d+ seconds( \(\d+:\d\d\))?|\d+%", t)]
        if len(values) != 1:
            raise Failure(f"the slider's value is not said beside it: the texts are {texts}")
        if "0 shows every entry." not in texts:
            raise Failure(f"nothing says what 0 entries means: the texts are {texts}")
        log(f"ok: the dialog is titled Preferences, the slider says {values[0]!r}, 0 entries is explained")
        self.session.screenshot("options.png")

        self.click_button(dialog, "Start SpinTallies when Windows starts")
        self.click_button(dialog, "OK")
        poll(lambda: not self.options_dialog(), 15, "the options dialog to close")
        command = poll(run_value, 15, "SpinTallies in the user's Run key")
        if not re.fullmatch(r'"[A-Za-z]:\\.*\\options\\SpinTallies\.exe"', command):
            raise Failure(f"the Run key starts {command!r}, not this copy of SpinTallies")
        log(f"ok: the Start page put {command} into the Run key")

        dialog = self.open_options(main)
        box = self.control(dialog, "Button", "Start SpinTallies when Windows starts")
        if self.probe.run("send", box, BM_GETCHECK, 0, 0).strip() != "1":
            raise Failure("the Start page does not show that SpinTallies starts with Windows")
        self.click_button(dialog, "Start SpinTallies when Windows starts")
        self.click_button(dialog, "OK")
        poll(lambda: not self.options_dialog(), 15, "the options dialog to close")
        poll(lambda: run_value() is None, 15, "SpinTallies to leave the Run key")
        log("ok: unticked, SpinTallies leaves the Run key")

    def answer_close_question(self, button, dont_ask=False):
        """Waits for the close mark's question, checks its words and answers it."""
        box = poll(self.message_box, 15, "the close mark's question")
        texts = self.probe.run("texts", box["hwnd"])
        if "Plays are not counted until it runs again" not in texts:
            raise Failure(f"the close mark's question says: {texts!r}")
        if dont_ask:
            self.click_button(box, "Don't ask again")
        self.click_button(box, button)
        poll(lambda: not self.message_box(), 15, "the close mark's question to go")

    def scenario_close_mark(self):
        """The close mark asks before it ends the counting: "Keep counting in the tray" puts
        the window away and the program counts on; "Exit" with "Don't ask again" ends it and
        is kept in the user's key, so that the next close ends it without asking."""
        key = r"HKCU\Software\SpinTallies"
        subprocess.run([WINE, "reg", "delete", key, "/v", "CloseMark", "/f"], env=self.session.env,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        folder = self.folder("close-mark")
        process = self.start_program(folder)
        self.show_from_tray()
        main = self.main_window()
        self.session.click(main["x"] + CLOSE_SPOT[0], main["y"] + CLOSE_SPOT[1])
        poll(self.message_box, 15, "the close mark's question")
        self.session.screenshot("close-question.png")
        self.answer_close_question("Keep counting in the tray")
        holds(lambda: process.poll() is None, 2, "SpinTallies to run on")
        if (self.main_window() or {}).get("visible"):
            raise Failure("Keep counting in the tray left the window on the screen")
        log("ok: Keep counting in the tray puts the window away and the program runs on")

        self.show_from_tray()
        main = self.main_window()
        self.session.click(main["x"] + CLOSE_SPOT[0], main["y"] + CLOSE_SPOT[1])
        self.answer_close_question("Exit", dont_ask=True)
        try:
            process.wait(30)
        except Exception:
            raise Failure("Exit did not end SpinTallies")
        poll(lambda: not self.program_windows(), 30, "SpinTallies' windows to go")
        self.running.clear()
        out = subprocess.run([WINE, "reg", "query", key, "/v", "CloseMark"], env=self.session.env,
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                             text=True, errors="replace", timeout=120).stdout
        if not re.search(r"CloseMark\s+REG_DWORD\s+0x0*1\b", out):
            raise Failure(f"Don't ask again with Exit is not kept: {out!r}")
        log("ok: Exit with Don't ask again ends the program and is kept")

        process = self.start_program(folder)
        self.show_from_tray()
        main = self.main_window()
        self.session.click(main["x"] + CLOSE_SPOT[0], main["y"] + CLOSE_SPOT[1])
        try:
            process.wait(30)
        except Exception:
            raise Failure("the close mark asked again, or did not end SpinTallies, after Don't ask again")
        poll(lambda: not self.program_windows(), 30, "SpinTallies' windows to go")
        self.running.clear()
        subprocess.run([WINE, "reg", "delete", key, "/v", "CloseMark", "/f"], env=self.session.env,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        log("ok: after Don't ask again the close mark ends the program without asking")

    def scenario_import(self):
        """Import history from the window's menu: three files chosen at once in the system's
        file chooser (one a ListenBrainz export zip, read by the program's own zip reader),
        the plays counted into local.dat, the chart refreshed, a summary."""
        start = self.today - datetime.timedelta(days=3)
        kept = ("Kept Artist", "Kept Title", "Kept Album",
                {week_index(start, start): 2}, {month_index(start, start): 2}, 2)
        folder = self.folder("import", local=local_dat(start, [kept]))
        exports = os.path.join(self.work, "exports")
        shutil.rmtree(exports, ignore_errors=True)
        os.makedirs(exports)
        # Plays at noon UTC today (the zone of the run is UTC): two of one song in
        # Last.fm's CSV, the first again in ListenBrainz's listens (10 s off, so once),
        # and one of another song with a name beyond Windows-1252 there; the export
        # zip holds one play of a third song (deflated, beside a member that is no listens).
        noon = int(datetime.datetime.combine(self.today, datetime.time(12), datetime.timezone.utc).timestamp())
        with open(os.path.join(exports, "scrobbles.csv"), "w", encoding="utf-8", newline="") as f:
            f.write("uts,utc_time,artist,artist_mbid,album,album_mbid,track,track_mbid\r\n")
            f.write(f'{noon},"x",Imported Artist,,Imported Album,,Imported Song,\r\n')
            f.write(f'{noon - 3600},"x",Imported Artist,,Imported Album,,Imported Song,\r\n')
        with open(os.path.join(exports, "listens.json"), "w", encoding="utf-8") as f:
            f.write('[{"listened_at": %d, "track_metadata": {"artist_name": "IMPORTED ARTIST",'
                    ' "track_name": "imported song", "release_name": "Imported Album"}},'
                    ' {"listened_at": %d, "track_metadata": {"artist_name": "\u041a\u0438\u043d\u043e",'
                    ' "track_name": "Song"}}]' % (noon + 10, noon - 7200))
        with zipfile.ZipFile(os.path.join(exports, "listenbrainz.zip"), "w", zipfile.ZIP_DEFLATED) as z:
            z.writestr("user.json", '{"user_name": "someone"}')
            z.writestr("listens/%d/%d.jsonl" % (self.today.year, self.today.month),
                       '{"listened_at": %d, "track_metadata": {"artist_name": "Zipped Artist",'
                       ' "track_name": "Zipped Song", "release_name": "Zipped Album"}}\n' % (noon - 10800))
        # Rockbox's log has a name that begins with a dot: Wine hides such files
        # unless told to show them, as Windows, which knows no dot files, does.
        subprocess.run([WINE, "reg", "add", r"HKCU\Software\Wine", "/v", "ShowDotFiles", "/d", "Y", "/f"],
                       env=self.session.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=120, check=True)
        self.start_program(folder)
        self.show_from_tray()
        main, list_w, _ = self.window_parts()
        self.probe.run("post", main["hwnd"], WM_COMMAND, MENU_IMPORT, 0)

        def chooser():
            return next((w for w in self.program_windows() if w["parent"] == "0x0" and w["visible"]
                         and w["cls"] == "#32770" and w["title"] == "Import history"), None)
        dialog = poll(chooser, 30, "the file chooser")
        log("ok: the menu item opens the file chooser")

        def name_box():
            for w in self.program_windows():
                if w["cls"] == "Edit" and w["visible"] and is_inside(w, dialog):
                    return w["hwnd"]
            return None

        def open_button():
            texts = self.probe.run("texts", dialog["hwnd"])
            for line in texts.splitlines():
                parts = line.split("\t")
                if len(parts) >= 3 and parts[1] == "Button" and parts[2].replace("&", "") == "Open":
                    return parts[0]
            raise Failure("the file chooser has no Open button:\n" + texts)
        box = poll(name_box, 15, "the file chooser's name box")
        # First the folder, then both files by name.
        self.probe.run("settext", box, windows_path(exports))
        self.probe.run("post", open_button(), BM_CLICK, 0, 0)
        time.sleep(1)
        box = poll(name_box, 15, "the file chooser's name box in the exports folder")
        self.probe.run("settext", box, '"scrobbles.csv" "listens.json" "listenbrainz.zip"')
        self.probe.run("post", open_button(), BM_CLICK, 0, 0)

        def summary():
            return next((w for w in self.program_windows() if w["parent"] == "0x0" and w["visible"]
                         and w["cls"] == "#32770" and w["title"] == "SpinTallies"), None)
        shown = poll(summary, 30, "the import's summary")
        time.sleep(0.5)
        shot = self.session.screenshot("import-summary.png")
        texts = self.probe.run("texts", shown["hwnd"])
        log(f"the import's summary ({shot}):\n" + texts)
        for wanted in ("scrobbles.csv: Last.fm CSV", "listens.json: ListenBrainz listens (JSON)",
                       "listenbrainz.zip: ListenBrainz export (zip)",
                       "Imported 4 plays (3 new songs).", "Skipped 1 play: 1 already imported."):
            if wanted not in texts:
                raise Failure(f"the summary does not say {wanted!r}")
        self.close_message("the import's summary")

        imported = ("Imported Artist", "Imported Song", "Imported Album",
                    {week_index(start, self.today): 2}, {month_index(start, self.today): 2}, 2)
        kino = ("&#1050;&#1080;&#1085;&#1086;", "Song", "", {week_index(start, self.today): 1},
                {month_index(start, self.today): 1}, 1)
        zipped = ("Zipped Artist", "Zipped Song", "Zipped Album", {week_index(start, self.today): 1},
                  {month_index(start, self.today): 1}, 1)
        # The plays are counted in time order: the zipped one (09:00), then Кино's
        # (10:00), then the other two.
        expected = local_dat(start, [kept, zipped, kino, imported])
        data = self.read_local(folder)
        if data != expected:
            raise Failure(f"local.dat after the import is\n  {data!r}\nexpected\n  {expected!r}")
        if not os.path.isfile(os.path.join(folder, "imported.dat")):
            raise Failure("the import wrote no ledger beside local.dat")
        log("ok: local.dat holds the imported plays once each, beside the ledger")
        # The weekly chart: two plays each, ties in table order, then the two songs played once.
        week_rows = [["Imported Artist", "Imported Song", "Imported Album", "2"]]
        if week_index(start, start) == week_index(start, self.today):
            week_rows.insert(0, ["Kept Artist", "Kept Title", "Kept Album", "2"])
        caps, rows, _ = self.chart_state(list_w["hwnd"])
        cells = [r["cells"][1:] for r in rows]
        if caps != TRACK_CAPTIONS or cells[:len(week_rows)] != week_rows or len(cells) != len(week_rows) + 2:
            raise Failure(f"the weekly chart after the import shows {caps} {cells}")
        log("ok: the chart on show was rebuilt with the imported plays")

        # The chooser again: it opens in the folder of the files chosen last and
        # lists Rockbox's log with the exports (see ShowDotFiles above).
        with open(os.path.join(exports, ".scrobbler.log"), "w", encoding="utf-8") as f:
            f.write("#AUDIOSCROBBLER/1.1\n#TZ/UTC\n#CLIENT/Rockbox\n")
        self.probe.run("post", main["hwnd"], WM_COMMAND, MENU_IMPORT, 0)
        dialog = poll(chooser, 30, "the file chooser, a second time")

        def listed():
            for w in self.program_windows():
                if w["cls"] == "SysListView32" and w["visible"] and is_inside(w, dialog):
                    return [r["cells"][0] for r in self.probe.listview(w["hwnd"])[1] if r["cells"]]
            return []
        try:
            poll(lambda: {"scrobbles.csv", ".scrobbler.log"} <= set(listed()), 15,
                 "the chooser to list the exports folder with .scrobbler.log")
        except Failure:
            raise Failure(f"the second chooser lists {listed()}")
        self.session.screenshot("import-chooser.png")
        self.probe.run("post", dialog["hwnd"], WM_COMMAND, 2, 0)  # IDCANCEL
        poll(lambda: not chooser(), 15, "the chooser to close")
        subprocess.run([WINE, "reg", "delete", r"HKCU\Software\Wine", "/v", "ShowDotFiles", "/f"],
                       env=self.session.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=120)
        log("ok: the chooser opens where the last files were chosen and lists .scrobbler.log")

    def year_dialog(self):
        return next((w for w in self.program_windows()
                     if w["cls"] == "SpinTalliesYearReview" and w["visible"]), None)

    def scenario_year_in_review(self):
        """"Year in review…" in the window's menu opens the year dialog: the years with
        plays, newest first, then All time, this year picked. "Open in browser" writes its
        report to the temporary folder and has the shell open it (the probe stands in for
        the browser); "Save as…" writes the page chosen (All time) where the system's save
        chooser says."""
        self.register_opener()
        # As on Windows, a page opens in the browser (Wine's own association for .html is
        # registered by its HTML engine, which these tests leave out).
        self.session.registry_add(r"HKLM\Software\Classes\.html", "htmlfile")
        self.session.registry_delete(r"HKLM\Software\Classes\htmlfile\shell\open\ddeexec")
        self.session.registry_add(r"HKLM\Software\Classes\htmlfile\shell\open\command",
                                  f'"{windows_path(self.probe.exe)}" record "{windows_path(self.opened)}" "%1"')

        data, charts = self.gui_data()
        folder = self.folder("year-in-review", local=data)
        # A play journal begun on 1 January with two plays of 5 January, ten
        # minutes apart at noon UTC, two minutes listened each: the page adds
        # when they began and the longest day. (Its one save was written by a
        # program before the one that wrote local.dat as it is: it stands while
        # local.dat holds as many plays.)
        year = datetime.date.today().year
        journal = [{"spintallies": {"save": 1, "day": f"{year}-01-01", "before": "none",
                                    "after": "1:0000000000000000:1", "by": "e2e"}}]
        noon = int(datetime.datetime(year, 1, 5, 12, tzinfo=datetime.timezone.utc).timestamp())
        for n in range(2):
            journal.append({"listened_at": noon + 600 * n,
                            "track_metadata": {"artist_name": "Journal Band", "track_name": f"Noon {n}"},
                            "spintallies": {"save": 1, "play": "00000000000000e%d" % n, "day": f"{year}-01-05",
                                            "listened_ms": 120000, "source": "player"}})
        with open(os.path.join(folder, "plays.jsonl"), "w", encoding="utf-8") as f:
            f.writelines(json.dumps(line, separators=(",", ":")) + "\n" for line in journal)
        self.start_program(folder)
        self.show_from_tray()
        main, _, _ = self.window_parts()
        self.probe.run("post", main["hwnd"], WM_COMMAND, MENU_YEAR_IN_REVIEW, 0)
        dialog = poll(self.year_dialog, 30, "the year dialog")
        years = self.control(dialog, "ComboBox")
        count = int(self.probe.run("send", years, CB_GETCOUNT, 0, 0))
        picked = int(self.probe.run("send", years, CB_GETCURSEL, 0, 0))
        # gui_data's plays lie in the last three months (and its first): this year,
        # perhaps the one before, and All time.
        if count < 2 or picked != 0:
            raise Failure(f"the year dialog lists {count} choices with number {picked} picked")
        time.sleep(0.5)
        shot = self.session.screenshot("year-dialog.png")
        self.crop(shot, dialog)
        log(f"ok: the year dialog lists {count} choices, this year picked ({shot})")

        self.click_button(dialog, "Open in browser")
        given = poll(lambda: self.opened_targets() or self.message_box(), 30, "the report to be opened")
        if isinstance(given, dict):
            raise Failure("the report was not opened: " + self.probe.run("texts", given["hwnd"]))
        holds(lambda: len(self.opened_targets()) == 1, 1.5, "one page opened")
        target = given[0]
        log(f"the shell was asked to open {target}")
        if not re.fullmatch(r"[A-Za-z]:\\.*\\Temp\\SpinTallies-%d-in-review\.html" % year, target):
            raise Failure(f"the shell was asked to open {target}, not this year's report in the temporary folder")
        path = os.path.join(self.session.prefix, "dosdevices", target[0].lower() + ":", *target[3:].split("\\"))
        page = open(path, encoding="utf-8").read()
        top = charts["artists"]["alltime"][0][0]
        for piece in (f"<h1>Your {year} in music</h1>", "<svg", "<bdi>" + top + "</bdi>",
                      "<h2>When you listen</h2>", ":00: 2 plays\"",
                      f"<p class=\"big\">4 min</p><p class=\"note\">{datetime.date(year, 1, 5):%A} 5 January "
                      f"{year} · 2 plays</p>"):
            if piece not in page:
                raise Failure(f"the report does not hold {piece!r}")
        if page.count("<td title=") != 7 * 24:
            raise Failure(f"the report's hours table has {page.count('<td title=')} cells")
        if self.message_box():
            raise Failure("a message box is open after the report was opened")
        log(f"ok: the year in review is written ({len(page)} bytes) and opened by the shell")

        # All time, saved where the save chooser says.
        saved_folder = os.path.join(self.work, "saved reviews")
        shutil.rmtree(saved_folder, ignore_errors=True)
        os.makedirs(saved_folder)
        self.probe.run("send", years, CB_SETCURSEL, count - 1, 0)
        save = next(w["hwnd"] for w in self.program_windows()
                    if w["cls"] == "Button" and w["title"].startswith("Save as") and is_inside(w, dialog))
        self.probe.run("post", save, BM_CLICK, 0, 0)

        def chooser():
            return next((w for w in self.program_windows() if w["visible"] and w["cls"] == "#32770"
                         and w["title"] == "Save the year in review"), None)
        shown = poll(chooser, 30, "the save chooser")
        box = poll(lambda: next((w["hwnd"] for w in self.program_windows()
                                 if w["cls"] == "Edit" and w["visible"] and is_inside(w, shown)), None),
                   15, "the save chooser's name box")
        name = self.probe.text(box)
        if name != "SpinTallies-all-time-in-review.html":
            raise Failure(f"the save chooser offers the name {name!r}")
        self.probe.run("settext", box, windows_path(os.path.join(saved_folder, "our music.html")))
        texts = self.probe.run("texts", shown["hwnd"])
        button = next(l.split("\t")[0] for l in texts.splitlines()
                      if "\tButton\t" in l and l.split("\t")[2].replace("&", "") == "Save")
        self.probe.run("post", button, BM_CLICK, 0, 0)
        saved = os.path.join(saved_folder, "our music.html")
        poll(lambda: os.path.isfile(saved) and not chooser(), 30, "the page to be saved")
        page = open(saved, encoding="utf-8").read()
        if "Your music, all time" not in page:
            raise Failure("the saved page is not the all-time review")
        if self.message_box():
            raise Failure("a message box is open after the page was saved: "
                          + self.probe.run("texts", self.message_box()["hwnd"]))
        self.click_button(dialog, "Close")
        poll(lambda: not self.year_dialog(), 15, "the year dialog to close")
        log(f"ok: All time is saved where chosen ({len(page)} bytes), and Close closes the dialog")

    def crop(self, shot, window):
        """Cuts a screenshot down to a window."""
        subprocess.run(["convert", shot, "-crop", f"{window['w']}x{window['h']}+{window['x']}+{window['y']}",
                        "+repage", shot], check=True)

    def scenario_import_cancel(self):
        """A large import (21 MB) from the window's menu shows its progress window at once:
        the file's name and the plays read so far, and Cancel. Cancel stops it: nothing is
        written (the folder stays byte for byte as it was), and the summary says so."""
        start = self.today - datetime.timedelta(days=3)
        kept = ("Kept Artist", "Kept Title", "Kept Album",
                {week_index(start, start): 2}, {month_index(start, start): 2}, 2)
        folder = self.folder("import-cancel", local=local_dat(start, [kept]))
        exports = os.path.join(self.work, "big-export")
        shutil.rmtree(exports, ignore_errors=True)
        os.makedirs(exports)
        big = os.path.join(exports, "big-history.tsv")
        with open(big, "w", encoding="utf-8", newline="\n") as f:
            days = [(self.today - datetime.timedelta(days=d)).isoformat() for d in range(60)]
            f.write("".join(f"{days[i % 60]}\tArtist {i}\tA song with a longer title {i % 97}\tAn album\n"
                            for i in range(320000)))
        log(f"the export: {os.path.getsize(big) / 1e6:.1f} MB")
        self.start_program(folder)
        self.show_from_tray()
        main, list_w, _ = self.window_parts()
        before = {n: open(os.path.join(folder, n), "rb").read() for n in os.listdir(folder)}
        _, rows_before, _ = self.chart_state(list_w["hwnd"])
        self.probe.run("post", main["hwnd"], WM_COMMAND, MENU_IMPORT, 0)

        def chooser():
            return next((w for w in self.program_windows() if w["parent"] == "0x0" and w["visible"]
                         and w["cls"] == "#32770" and w["title"] == "Import history"), None)
        dialog = poll(chooser, 30, "the file chooser")
        box = poll(lambda: next((w["hwnd"] for w in self.program_windows()
                                 if w["cls"] == "Edit" and w["visible"] and is_inside(w, dialog)), None),
                   15, "the file chooser's name box")
        self.probe.run("settext", box, windows_path(big))
        texts = self.probe.run("texts", dialog["hwnd"])
        button = next(l.split("\t")[0] for l in texts.splitlines()
                      if "\tButton\t" in l and l.split("\t")[2].replace("&", "") == "Open")
        # The probe waits inside Wine for the progress window with a count of plays,
        # takes its picture and clicks Cancel at once.
        bmp = os.path.join(self.work, "import-progress.bmp")
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            catcher = self.session.wine(os.path.abspath(self.probe.exe), ["clickwhen", "Importing history", "plays read", "Cancel",
                                                         windows_path(bmp)], stdin=subprocess.DEVNULL, stdout=out,
                                        stderr=err)
            time.sleep(1)  # the probe is looking before the import begins
            self.probe.run("post", button, BM_CLICK, 0, 0)
            if catcher.wait(90) != 0:
                err.seek(0)
                raise Failure(f"the probe did not catch the progress window (exit code {catcher.returncode}): "
                              + err.read().decode(errors="replace")[-2000:])
            out.seek(0)
            seen = out.read().decode("cp1252")
        log("the progress window:\n" + seen)
        for wanted in ("Reading big-history.tsv\u2026", " plays read", "\tCancel"):
            if wanted not in seen:
                raise Failure(f"the progress window does not show {wanted!r}")
        png = os.path.join(self.args.artifacts, "import-progress.png")
        subprocess.run(["convert", bmp, png], check=True)
        told = self.close_message("the summary of the cancelled import")
        if "Import cancelled; nothing was imported." not in told:
            raise Failure("the summary does not say the import was cancelled")
        after = {n: open(os.path.join(folder, n), "rb").read() for n in os.listdir(folder)}
        if after != before:
            changed = sorted(n for n in set(before) | set(after) if before.get(n) != after.get(n))
            raise Failure(f"the cancelled import changed {changed}")
        _, rows_after, _ = self.chart_state(list_w["hwnd"])
        if [r["cells"] for r in rows_after] != [r["cells"] for r in rows_before]:
            raise Failure("the chart changed after the cancelled import")
        log("ok: Cancel stopped the import with the folder byte for byte as it was")

    def register_opener(self):
        """The probe stands in for the browser and the mail program: every page or
        address the program has the shell open becomes a line of opened.txt."""
        self.opened = os.path.join(self.work, "opened.txt")
        if os.path.exists(self.opened):
            os.remove(self.opened)
        command = f'"{windows_path(self.probe.exe)}" record "{windows_path(self.opened)}" "%1"'
        for scheme in ("https", "mailto", "txtfile"):
            key = f"HKLM\\Software\\Classes\\{scheme}\\shell\\open"
            self.session.registry_delete(key + "\\ddeexec")
            self.session.registry_add(key + "\\command", command)
        self.session.registry_add(r"HKLM\Software\Classes\.txt", "txtfile")

    def opened_targets(self):
        if not os.path.exists(self.opened):
            return []
        with open(self.opened, encoding="utf-8", errors="replace") as f:
            return [line.strip().strip('"') for line in f if line.strip()]

    def expect_opened(self, targets, what):
        try:
            poll(lambda: self.opened_targets() == targets, 20, what)
        except Failure:
            raise Failure(f"{what}: the shell was asked to open {self.opened_targets()}, expected {targets}")
        holds(lambda: self.opened_targets() == targets, 1.5, f"{what}, and nothing more")
        log(f"ok: {what}")

    def popup_menu(self):
        return next((w for w in self.program_windows() if w["cls"] == "#32768" and w["visible"]), None)

    def scenario_names_in_every_script(self):
        """The list draws a Japanese title with its own glyphs: its cell differs from the
        cell of a title of characters no font has (drawn as boxes) and from one of question
        marks. The window's picture is kept as names-in-every-script.png."""
        start = self.today - datetime.timedelta(days=3)
        w = week_index(start, self.today)
        japanese = "\u6771\u4eac\u4e8b\u5909 \u30c6\u30b9\u30c8"
        no_glyph = "\u0378\u0379\u0380\u0381 \u0382\u0383\u0378"  # not characters: no font has them
        marks = "???? ???"
        songs = [("\u041a\u0438\u043d\u043e", stored_name(japanese), "Disc", {w: 3}, {}, 3),
                 ("\u041a\u0438\u043d\u043e", stored_name(no_glyph), "Disc", {w: 2}, {}, 2),
                 ("\u041a\u0438\u043d\u043e", marks, "Disc", {w: 1}, {}, 1)]
        songs = [(stored_name(a), t, al, wk, mo, n) for a, t, al, wk, mo, n in songs]
        week = [["\u041a\u0438\u043d\u043e", japanese, "Disc", "3"],
                ["\u041a\u0438\u043d\u043e", no_glyph, "Disc", "2"],
                ["\u041a\u0438\u043d\u043e", marks, "Disc", "1"]]
        folder = self.folder("names-in-every-script", local=local_dat(start, songs))
        self.start_program(folder)
        self.show_from_tray()
        main, list_w, _ = self.window_parts()
        _, rows, columns = self.wait_chart(list_w["hwnd"], TRACK_CAPTIONS, week,
                                           "the weekly track chart with a Japanese title")
        title = next(c for c in columns if c["caption"] == "Title")

        def cell(shot, row):
            _, top, _, height = rows[row]["rect"]
            return shot.ink_mask(list_w["x"] + title["x"], list_w["y"] + top, title["w"], height)

        def check():
            time.sleep(0.5)
            path = self.session.screenshot("names-in-every-script-screen.png")
            shot = Picture(path)
            drawn, boxes, question = cell(shot, 0), cell(shot, 1), cell(shot, 2)
            if sum(drawn) < 40:
                raise Failure("the Japanese title's cell shows nothing")
            for other, what in ((boxes, "characters no font has (boxes)"), (question, "question marks")):
                differ = sum(a != b for a, b in zip(drawn, other))
                if differ < 40:
                    raise Failure(f"the Japanese title is drawn like a title of {what}: "
                                  f"{differ} pixels differ")
            subprocess.run(["convert", path, "-crop", f"{main['w']}x{main['h']}+{main['x']}+{main['y']}",
                            "+repage", os.path.join(self.args.artifacts, "names-in-every-script.png")],
                           check=True)
        for attempt in range(3):
            try:
                check()
                break
            except Failure:
                if attempt == 2:
                    raise
        log("ok: the Japanese title is drawn with its glyphs, not as boxes or question marks")

    def tip_window(self):
        return next((w for w in self.program_windows() if w["cls"].lower() == "tooltips_class32" and w["visible"]),
                    None)

    def scenario_long_names_and_keys(self):
        """Long names end in "…" and show whole in the row's tip; Shift+F10 and the menu
        key open the current row's menu below it; the header takes the middle and right buttons; the
        About links are reached by Tab, opened by Enter and Space, and once per double-click."""
        start = self.today - datetime.timedelta(days=10)
        w = week_index(start, self.today)
        artist = "\u041a\u0438\u043d\u043e \u0438 \u0413\u0440\u0443\u043f\u043f\u0430 \u041a\u0440\u043e\u0432\u0438 \u043d\u0430\u0432\u0441\u0435\u0433\u0434\u0430"
        title = "\u6771\u4eac\u4e8b\u5909 and a title far too long for its column"
        album = "Caf\u00e9 Noir"
        # Plays this week only: the month's chart is empty, the picture of the bare list.
        songs = [("Short Band", "Short", "Disc", {w: 5}, {}, 5),
                 (stored_name(artist), stored_name(title), stored_name(album), {w: 3}, {}, 3)]
        week = [["Short Band", "Short", "Disc", "5"], [artist, title, album, "3"]]
        self.register_opener()
        folder = self.folder("long-names", local=local_dat(start, songs))
        # The README and the licence beside the program, as the zip has them.
        shutil.copy(os.path.join(self.args.source, "packaging", "windows", "README.txt"), os.path.join(folder, README))
        shutil.copy(os.path.join(self.args.source, "LICENSE"), os.path.join(folder, LICENCE))
        readme, licence = (windows_path(os.path.join(folder, name)) for name in (README, LICENCE))
        self.start_program(folder)
        self.show_from_tray()
        main, list_w, header = self.window_parts()

        def press(button):
            self.session.click(main["x"] + BUTTONS[button][0], main["y"] + BUTTONS[button][1])

        def header_click(caption, button):
            columns = self.chart_state(list_w["hwnd"])[2]
            c = next(c for c in columns if c["caption"] == caption)
            self.session.click((header or list_w)["x"] + c["x"] + c["w"] // 2,
                               (header or list_w)["y"] + max(c["h"], 8) // 2, button)

        self.wait_chart(list_w["hwnd"], TRACK_CAPTIONS, week, "the weekly track chart with the long names")
        press("month")
        self.wait_chart(list_w["hwnd"], TRACK_CAPTIONS, [], "the empty monthly track chart")
        time.sleep(0.5)
        bare = Picture(self.session.screenshot("long-names-bare.png"))
        press("week")
        _, rows, columns = self.wait_chart(list_w["hwnd"], TRACK_CAPTIONS, week, "the weekly track chart again")

        # The picture: each long name's text ends inside its cell in a mark drawn low in
        # the line (the "…"); the list itself keeps the whole names.
        def check_cut():
            time.sleep(0.5)
            shot = Picture(self.session.screenshot("long-names.png"))
            top, height = rows[1]["rect"][1], rows[1]["rect"][3]
            for c in columns[1:3]:
                x, y = list_w["x"] + c["x"], list_w["y"] + top
                ink = shot.ink(bare, x, y, c["w"], height)
                if ink["last"] < 0:
                    raise Failure(f"long-names.png: the {c['caption']} cell shows nothing")
                if ink["last"] > x + c["w"] - 2:
                    raise Failure(f"long-names.png: the {c['caption']} text runs to the cell's edge")
                if ink["last_top"] < ink["top"] + (ink["bottom"] - ink["top"] + 1) // 2:
                    raise Failure(f"long-names.png: the {c['caption']} text does not end in an ellipsis "
                                  f"(its last column is inked from row {ink['last_top']}, the text from {ink['top']} "
                                  f"to {ink['bottom']})")
            log("ok: screenshot long-names.png shows the long names cut with an ellipsis")
        for attempt in range(3):
            try:
                check_cut()
                break
            except Failure:
                if attempt == 2:
                    raise

        # The tip: the whole row, after the pointer rests on it.
        l, t, rw, rh = rows[1]["rect"]
        self.session.xdotool("mousemove", "--sync", list_w["x"] + 200, list_w["y"] + t + rh // 2)
        tip = poll(self.tip_window, 10, "the long row's tip")
        text = self.probe.text(tip["hwnd"])
        want = f"Position: 2\\nArtist: {artist}\\nTitle: {title}\\nAlbum: {album}\\nPlays: 3"
        if text != want:
            raise Failure(f"the long row's tip says {text!r}, expected {want!r}")
        time.sleep(0.3)
        self.session.screenshot("long-names-tip.png")
        log("ok: the long row's tip shows the whole row")
        l, t, rw, rh = rows[0]["rect"]
        self.session.xdotool("mousemove", "--sync", list_w["x"] + 200, list_w["y"] + t + rh // 2)
        poll(lambda: not self.tip_window(), 10, "the tip to go when the pointer leaves its row")
        holds(lambda: not self.tip_window(), 2, "no tip on a row that shows whole")
        log("ok: no tip on a row that shows whole")

        # The keys: a click on a row gives the list the focus (a little beside the
        # pointer: a move to where it is already would wait for nothing).
        self.session.click(list_w["x"] + 150, list_w["y"] + t + rh // 2)
        for keys in (["shift+F10"], ["Menu"]):
            pressed = time.monotonic()
            self.session.xdotool("key", *keys)
            menu = poll(self.popup_menu, 10, f"the row's menu after {keys[0]}")
            log(f"{keys[0]}: the menu is open {time.monotonic() - pressed:.1f} s after the key")
            below = list_w["y"] + t + rh
            if not (list_w["x"] <= menu["x"] <= list_w["x"] + 8 and below - 2 <= menu["y"] <= below + 24):
                raise Failure(f"{keys[0]} opened the menu at {menu['x']},{menu['y']}, not below the first row "
                              f"(list at {list_w['x']},{list_w['y']}, row bottom {below})")
            self.session.xdotool("key", "Escape")
            poll(lambda: not self.popup_menu(), 10, "the menu to close")
            log(f"ok: {keys[0]} opens the current row's menu below it")
        self.session.xdotool("key", "F10")
        holds(lambda: not self.popup_menu(), 1.5, "no menu for F10 alone")
        self.session.xdotool("key", "Escape")

        # The header takes the middle and right buttons as it takes the left one.
        header_click("Artist", 2)
        self.wait_chart(list_w["hwnd"], ARTIST_CAPTIONS, [["Short Band", "5"], [artist, "3"]],
                        "the artists after a middle click on the Artist header")
        header_click("Pos", 3)
        self.wait_chart(list_w["hwnd"], TRACK_CAPTIONS, week, "the tracks after a right click on the Pos header")
        if self.popup_menu():
            raise Failure("a right click on the header opened a menu")
        header_click("Artist", 8)
        holds(lambda: self.chart_state(list_w["hwnd"])[0] == TRACK_CAPTIONS, 2, "no switch for the back button")
        log("ok: the header takes the left, middle and right buttons and no other")

        # The About box: Enter opens the link with the focus, Tab goes on, Space opens too.
        self.probe.run("post", main["hwnd"], WM_COMMAND, MENU_ABOUT, 0)
        about = poll(lambda: next((w for w in self.program_windows()
                                   if w["cls"] == "SpinTalliesAbout" and w["visible"]), None), 15, "the About box")
        time.sleep(0.5)
        # A click on its plain version line gives the box the keys (there is no window
        # manager here), also after the program that opened a link has taken them.
        version = next(w for w in self.program_windows() if w["title"].startswith("v1.0") and is_inside(w, about))

        def back_to_the_box(nudge):
            self.session.click(version["x"] + version["w"] // 2 + nudge, version["y"] + version["h"] // 2)
            time.sleep(0.3)
        opened = []
        for i, (keys, target) in enumerate(((["Return"], readme), (["Tab", "space"], licence),
                                            (["Tab", "Return"], readme), (["Tab", "space"], licence))):
            back_to_the_box(i % 2)
            if i == 0:
                self.session.screenshot("about-focus.png")
            self.session.xdotool("key", "--delay", 150, *keys)
            opened.append(target)
            self.expect_opened(opened, f"{' then '.join(keys)} opens {target}")
        self.session.screenshot("about-keys.png")
        # A double-click on a link opens it once.
        web = next(w for w in self.program_windows() if w["cls"] == "SpinTalliesLink" and is_inside(w, about)
                   and w["title"] == "Read me")
        self.session.xdotool("mousemove", "--sync", web["x"] + web["w"] // 3, web["y"] + web["h"] // 2)
        time.sleep(0.2)
        self.session.xdotool("click", "--repeat", 2, "--delay", 80, 1)
        opened.append(readme)
        self.expect_opened(opened, "a double-click on the README link opens it once")
        plain = next(w for w in self.program_windows() if w["title"] == "For Winamp 2.x and later"
                     and is_inside(w, about))
        self.session.click(plain["x"] + plain["w"] // 2, plain["y"] + plain["h"] // 2)
        self.expect_opened(opened, "a click on plain text opens nothing")
        shot = self.session.screenshot("about-links-screen.png")
        subprocess.run(["convert", shot, "-crop", f"{about['w']}x{about['h']}+{about['x']}+{about['y']}", "+repage",
                        os.path.join(self.args.artifacts, "about.png")], check=True)
        self.probe.run("post", about["hwnd"], 0x0010, 0, 0)  # WM_CLOSE
        poll(lambda: not any(w["cls"] == "SpinTalliesAbout" and w["visible"] for w in self.program_windows()),
             15, "the About box to close")

        # Without the README and the licence beside the program its links are left out.
        for name in (README, LICENCE):
            os.remove(os.path.join(folder, name))
        self.probe.run("post", main["hwnd"], WM_COMMAND, MENU_ABOUT, 0)
        about = poll(lambda: next((w for w in self.program_windows()
                                   if w["cls"] == "SpinTalliesAbout" and w["visible"]), None), 15, "the About box")
        links = [w["title"] for w in self.program_windows() if w["cls"] == "SpinTalliesLink" and is_inside(w, about)]
        if links:
            raise Failure(f"the About box links to files that are not there: {links}")
        log("ok: without the files beside the program, the About box has no links")

    def scenario_row_menu(self):
        """A right-click on a chart row selects it and opens the row's menu at the mouse:
        "Copy" and the rename and never-count items, a line, then the window's items; "Copy" puts the row's names on the
        clipboard. Shift+F10 opens the current row's menu below it; a right-click below
        the rows opens the window's menu. The picture is kept as row-menu.png."""
        start = self.today - datetime.timedelta(days=3)
        w = week_index(start, self.today)
        kino = "\u041a\u0438\u043d\u043e"
        songs = [("Alpha Band", "First Light", "Dawn Record", {w: 5}, {}, 5),
                 (stored_name(kino), "Blood Type", "Gruppa", {w: 3}, {}, 3),
                 ("Gamma Ray", "Old Tune", "Archive", {w: 1}, {}, 1)]
        week = [["Alpha Band", "First Light", "Dawn Record", "5"], [kino, "Blood Type", "Gruppa", "3"],
                ["Gamma Ray", "Old Tune", "Archive", "1"]]
        folder = self.folder("row-menu", local=local_dat(start, songs))
        self.start_program(folder)
        self.show_from_tray()
        main, list_w, _ = self.window_parts()
        _, rows, _ = self.wait_chart(list_w["hwnd"], TRACK_CAPTIONS, week, "the weekly track chart")

        def row_point(i):
            _, t, _, h = rows[i]["rect"]
            return list_w["x"] + 150, list_w["y"] + t + h // 2

        def selected():
            return int(self.probe.run("send", list_w["hwnd"], LVM_GETNEXTITEM, -1, LVNI_SELECTED).strip())

        def clipboard():
            return self.probe.run("clipboard", check=False, encoding="utf-8")

        def close_menu():
            self.session.xdotool("key", "Escape")
            poll(lambda: not self.popup_menu(), 10, "the menu to close")

        # Below the rows: the window's menu, six items high.
        _, t, _, h = rows[-1]["rect"]
        self.session.click(list_w["x"] + 150, list_w["y"] + t + h + 40, button=3)
        window_menu = poll(self.popup_menu, 15, "the window's menu after a right-click below the rows")
        close_menu()
        log(f"ok: a right-click below the rows opens the window's menu ({window_menu['h']} pixels high)")

        # On the second row: that row selected and its menu at the mouse, taller by "Copy" and a line.
        x, y = row_point(1)
        self.session.click(x, y, button=3)
        menu = poll(self.popup_menu, 15, "the row's menu after a right-click on the second row")
        if not (x - 2 <= menu["x"] <= x + 2 and y - 2 <= menu["y"] <= y + 2):
            raise Failure(f"the row's menu opened at {menu['x']},{menu['y']}, not at the mouse ({x},{y})")
        if menu["h"] <= window_menu["h"]:
            raise Failure(f"the row's menu is {menu['h']} pixels high, no more than the window's {window_menu['h']}")
        if selected() != 1:
            raise Failure(f"the right-click selected row {selected()}, not the second row (1)")
        time.sleep(0.3)
        shot = self.session.screenshot("row-menu-screen.png")
        left, top = min(main["x"], menu["x"]), min(main["y"], menu["y"])
        right = max(main["x"] + 485, menu["x"] + menu["w"])  # the skin's part of the window
        bottom = max(main["y"] + 339, menu["y"] + menu["h"])
        subprocess.run(["convert", shot, "-crop", f"{right - left}x{bottom - top}+{left}+{top}", "+repage",
                        os.path.join(self.args.artifacts, "row-menu.png")], check=True)
        self.session.click(menu["x"] + 24, menu["y"] + 10)  # "Copy", the first item
        poll(lambda: not self.popup_menu(), 10, "the row's menu to close after Copy")
        want = f"{kino} - Blood Type"
        try:
            poll(lambda: clipboard() == want, 10, "the second row's names on the clipboard")
        except Failure:
            raise Failure(f"after Copy the clipboard holds {clipboard()!r}, expected {want!r}")
        log(f"ok: a right-click on a row selects it and opens its menu; Copy put {want!r} on the clipboard")

        # Shift+F10 on the first row (made current by a click): its menu below it; Down and
        # Enter choose "Copy".
        x, y = row_point(0)
        self.session.click(x, y)
        poll(lambda: selected() == 0, 10, "the first row selected by a click")
        self.session.xdotool("key", "shift+F10")
        menu = poll(self.popup_menu, 10, "the row's menu after Shift+F10")
        _, t, _, h = rows[0]["rect"]
        below = list_w["y"] + t + h
        if not (list_w["x"] <= menu["x"] <= list_w["x"] + 8 and below - 2 <= menu["y"] <= below + 24):
            raise Failure(f"Shift+F10 opened the menu at {menu['x']},{menu['y']}, not below the first row")
        if menu["h"] <= window_menu["h"]:
            raise Failure(f"Shift+F10 opened a menu {menu['h']} pixels high, not the row's")
        self.session.xdotool("key", "--delay", 150, "Down", "Return")
        poll(lambda: not self.popup_menu(), 10, "the row's menu to close after Enter")
        want = "Alpha Band - First Light"
        try:
            poll(lambda: clipboard() == want, 10, "the first row's names on the clipboard")
        except Failure:
            raise Failure(f"after Copy from the keys the clipboard holds {clipboard()!r}, expected {want!r}")
        log(f"ok: Shift+F10 opens the current row's menu below it; its Copy put {want!r} on the clipboard")

        # The window's items work from the row's menu: "About" (the second to last).
        x, y = row_point(2)
        self.session.click(x, y, button=3)
        menu = poll(self.popup_menu, 15, "the row's menu on the third row")
        self.session.xdotool("key", "--delay", 150, "Up", "Up", "Return")
        poll(lambda: next((w for w in self.program_windows() if w["cls"] == "SpinTalliesAbout" and w["visible"]),
                          None), 15, "the About box from the row's menu")
        log("ok: the window's items work from the row's menu")

    def plays_window(self):
        return next((w for w in self.program_windows()
                     if w["cls"] == "SpinTalliesRecentPlays" and w["visible"]), None)

    def answer_question(self, answer):
        """Waits for the question before a removal, returns its text and answers it."""
        box = poll(self.message_box, 20, "the question before the removal")
        texts = self.probe.run("texts", box["hwnd"])
        button = next((l.split("\t")[0] for l in texts.splitlines()
                       if "\tButton\t" in l and l.split("\t")[2].replace("&", "") == answer), None)
        if button is None:
            raise Failure(f"the question has no {answer} button:\n{texts}")
        self.probe.run("post", button, BM_CLICK, 0, 0)
        poll(lambda: not self.message_box(), 15, "the question to close")
        return texts

    def scenario_recent_plays(self):
        """Songs played in the stand-in are listed by "Recent plays…", newest first, with
        the time, names, how long they were listened to and the player. Delete on a row
        asks, naming the play; Yes takes it off the chart at once and out of the list. A
        right-click on a row and Shift+F10 open the row's menu, whose "Remove this play"
        asks too; No changes nothing. A play counted while the window is open joins the
        list. The picture is kept as recent-plays.png. Plays
        counted before the journal began are not listed, and the window says so."""
        data, _ = self.gui_data()
        folder = self.folder("recent-plays-before", local=data)
        self.start_program(folder)
        self.show_from_tray()
        main, _, _ = self.window_parts()
        self.probe.run("post", main["hwnd"], WM_COMMAND, MENU_RECENT_PLAYS, 0)
        dialog = poll(self.plays_window, 30, "the Recent plays window")
        plays = next(w for w in self.program_windows() if w["cls"] == "SysListView32" and is_inside(w, dialog))
        note = next(w for w in self.program_windows() if w["cls"] == "Static" and is_inside(w, dialog))
        said = self.probe.text(note["hwnd"])
        want = "No plays to list yet: the journal of plays (plays.jsonl) begins when the first play is counted."
        if said != want or not note["visible"] or self.chart_state(plays["hwnd"])[1]:
            raise Failure(f"without a journal the Recent plays window says {said!r}")
        log("ok: without a journal the Recent plays window says so")
        self.finish_scenario()

        folder = self.folder("recent-plays")
        player = self.player(self.song("tagged.mp3", "Window Artist - Window Title"),
                             self.song("second.mp3", "Other Artist - Other Song"),
                             self.song("tagged.mp3", "Window Artist - Window Title"))
        self.start_program(folder)
        player.wait_asked(2)
        tag = ("Tag Artist", "Tag Title", "Tag Album")
        second = ("Second Artist", "Second Title", "Second Album")
        player.send("play")
        self.expect_local(folder, [(*tag, {1: 1}, {1: 1}, 1)], "the first song counted")
        player.send("next")
        self.expect_local(folder, [(*tag, {1: 1}, {1: 1}, 1), (*second, {1: 1}, {1: 1}, 1)],
                          "the second song counted")
        player.send("next")
        self.expect_local(folder, [(*tag, {1: 2}, {1: 2}, 2), (*second, {1: 1}, {1: 1}, 1)],
                          "the first song counted again")
        player.send("stop")
        player.wait_line(lambda l: l.startswith("stopped"), 10, "the stop")

        self.show_from_tray()
        main, chart, _ = self.window_parts()
        self.wait_chart(chart["hwnd"], TRACK_CAPTIONS, [[*tag, "2"], [*second, "1"]], "the weekly chart")
        self.probe.run("post", main["hwnd"], WM_COMMAND, MENU_RECENT_PLAYS, 0)
        dialog = poll(self.plays_window, 30, "the Recent plays window")
        plays = next(w for w in self.program_windows() if w["cls"] == "SysListView32" and is_inside(w, dialog))
        captions, rows, _ = self.chart_state(plays["hwnd"])
        if captions != ["Time", "Artist", "Title", "Album", "Listened", "Player or source"]:
            raise Failure(f"the Recent plays window's columns are {captions}")
        cells = [r["cells"] for r in rows]
        if [c[1:4] for c in cells] != [list(tag), list(second), list(tag)]:
            raise Failure(f"the Recent plays window lists {cells}")
        today = datetime.date.today().isoformat()
        for c in cells:
            if not re.fullmatch(re.escape(today) + r" \d\d:\d\d", c[0]) and not c[0].startswith(
                    (self.today.isoformat(), today)):
                raise Failure(f"a play's time is {c[0]!r}, not today's")
            if not re.fullmatch(r"\d+:\d\d of 10:00", c[4]) or c[5] != "player":
                raise Failure(f"a play's listened time and player are {c[4]!r} and {c[5]!r}")
        log(f"ok: Recent plays lists the three plays newest first: {cells}")
        time.sleep(0.5)
        shot = self.session.screenshot("recent-plays-screen.png")
        subprocess.run(["convert", shot, "-crop", f"{dialog['w']}x{dialog['h']}+{dialog['x']}+{dialog['y']}",
                        "+repage", os.path.join(self.args.artifacts, "recent-plays.png")], check=True)

        def row_point(i):
            _, t, _, h = rows[i]["rect"]
            return plays["x"] + 150, plays["y"] + t + h // 2

        # A right-click on the second row: its menu at the mouse; "Remove this play" asks; No.
        x, y = row_point(1)
        self.session.click(x, y, button=3)
        menu = poll(self.popup_menu, 15, "the row's menu after a right-click")
        self.session.click(menu["x"] + 24, menu["y"] + menu["h"] // 2)
        texts = self.answer_question("No")
        if f"Remove the play of {second[0]} \u2013 {second[1]} at {cells[1][0]}?" not in texts:
            raise Failure(f"the question from the second row's menu says:\n{texts}")
        holds(lambda: len(self.chart_state(plays["hwnd"])[1]) == 3, 1.5, "three plays still listed after No")
        log("ok: the row's menu asks about its play; No changes nothing")

        # Shift+F10 on the current row opens the same menu below it.
        self.session.xdotool("key", "shift+F10")
        poll(self.popup_menu, 10, "the row's menu after Shift+F10")
        self.session.xdotool("key", "Escape")
        poll(lambda: not self.popup_menu(), 10, "the menu to close")

        # Delete on the first row (the newest play): asked, then Yes.
        x, y = row_point(0)
        self.session.click(x, y)
        self.session.xdotool("key", "Delete")
        texts = self.answer_question("Yes")
        if f"Remove the play of {tag[0]} \u2013 {tag[1]} at {cells[0][0]}?" not in texts:
            raise Failure(f"the question after Delete says:\n{texts}")

        def chart_counts():
            _, shown, _ = self.chart_state(chart["hwnd"])
            return sorted(tuple(r["cells"][1:]) for r in shown)
        want = sorted([(*tag, "1"), (*second, "1")])
        try:
            poll(lambda: chart_counts() == want, 10, "the chart to count the play no more")
        except Failure:
            raise Failure(f"after the removal the chart shows {chart_counts()}")
        left = [r["cells"][1:4] for r in self.chart_state(plays["hwnd"])[1]]
        if left != [list(second), list(tag)]:
            raise Failure(f"after the removal the Recent plays window lists {left}")
        if self.message_box():
            raise Failure("a message box is open after the removal: "
                          + self.probe.run("texts", self.message_box()["hwnd"]))
        with open(os.path.join(folder, "plays.jsonl"), encoding="utf-8") as f:
            removals = [json.loads(line) for line in f if '"remove"' in line]
        if len(removals) != 1:
            raise Failure(f"the journal holds {len(removals)} removals")
        log("ok: Delete asks about the newest play; Yes takes it off the chart and the list at once")

        # A play counted while the window is open joins the list at once.
        player.send("play")
        try:
            poll(lambda: [r["cells"][1:4] for r in self.chart_state(plays["hwnd"])[1]]
                 == [list(tag), list(second), list(tag)], 20, "the new play in the list")
        except Failure:
            raise Failure("after a new play the Recent plays window lists "
                          f"{[r['cells'][1:4] for r in self.chart_state(plays['hwnd'])[1]]}")
        log("ok: a play counted while the window is open joins the list")
        self.click_button(dialog, "Close")
        poll(lambda: not self.plays_window(), 15, "the Recent plays window to close")

    def name_window(self):
        return next((w for w in self.program_windows()
                     if w["cls"] == "SpinTalliesNameEdit" and w["visible"]), None)

    def scenario_rename_artist(self):
        """A song counted so far under another artist's name, and the same song played in
        the stand-in: Shift+F10 on the first row and "Rename artist…" open the dialog with
        the row's artist; typing the other name and Enter merge the two songs, the chart
        shows one row with both counts, local.dat and the journal hold the rename and
        rules.txt keeps it. The options' Names page lists the rule; ticking a preset there
        and OK add its line. The pictures are kept as rename-dialog.png and names-page.png."""
        tag = ("Tag Artist", "Tag Title", "Tag Album")
        old = ("Old Artist", tag[1], tag[2])
        folder = self.folder("rename-artist", local=local_dat(self.today, [(*old, {1: 3}, {1: 3}, 3)]))
        player = self.player(self.song("tagged.mp3", "Window Artist - Window Title"))
        self.start_program(folder)
        player.wait_asked(2)
        player.send("play")
        self.expect_local(folder, [(*old, {1: 3}, {1: 3}, 3), (*tag, {1: 1}, {1: 1}, 1)], "the stand-in's play counted")
        player.send("stop")
        player.wait_line(lambda l: l.startswith("stopped"), 10, "the stop")

        self.show_from_tray()
        main, chart, _ = self.window_parts()
        _, rows, _ = self.wait_chart(chart["hwnd"], TRACK_CAPTIONS, [[*old, "3"], [*tag, "1"]], "the weekly chart")
        _, t, _, h = rows[0]["rect"]
        self.session.click(chart["x"] + 150, chart["y"] + t + h // 2)
        poll(lambda: int(self.probe.run("send", chart["hwnd"], LVM_GETNEXTITEM, -1, LVNI_SELECTED).strip()) == 0,
             10, "the first row selected by a click")
        self.session.xdotool("key", "shift+F10")
        poll(self.popup_menu, 10, "the row's menu after Shift+F10")
        self.session.xdotool("key", "--delay", 150, "Down", "Down", "Return")  # Copy, then "Rename artist…"
        dialog = poll(self.name_window, 15, "the Rename artist dialog")
        if dialog["title"] != "Rename artist":
            raise Failure(f"the row's second item opened {dialog['title']!r}")
        edit = next(w for w in self.program_windows() if w["cls"] == "Edit" and is_inside(w, dialog))
        if self.probe.text(edit["hwnd"]) != old[0]:
            raise Failure(f"the artist field holds {self.probe.text(edit['hwnd'])!r}, not {old[0]!r}")
        self.session.xdotool("type", "--delay", 60, tag[0])  # over the selected name
        summary = "Renames 1 song; 1 of them merges with a song already called \u201cTag Artist\u201d: 3 plays in all."
        poll(lambda: any(w["cls"] == "Static" and is_inside(w, dialog) and self.probe.text(w["hwnd"]) == summary
                         for w in self.program_windows()), 10, "the dialog's sentence for the new name")
        log("ok: Shift+F10 and Rename artist open the dialog with the row's artist; it says what the rename merges")
        time.sleep(0.3)
        shot = self.session.screenshot("rename-dialog-screen.png")
        subprocess.run(["convert", shot, "-crop", f"{dialog['w']}x{dialog['h']}+{dialog['x']}+{dialog['y']}",
                        "+repage", os.path.join(self.args.artifacts, "rename-dialog.png")], check=True)
        self.session.xdotool("key", "Return")
        poll(lambda: not self.name_window(), 15, "the dialog to close after Enter")
        self.wait_chart(chart["hwnd"], TRACK_CAPTIONS, [[*tag, "4"]], "the chart with the two songs as one")
        if self.message_box():
            raise Failure("a message box is open after the rename: "
                          + self.probe.run("texts", self.message_box()["hwnd"]))
        self.expect_local(folder, [(*tag, {1: 4}, {1: 4}, 4)], "local.dat with the songs merged")
        with open(os.path.join(folder, "plays.jsonl"), encoding="utf-8") as f:
            edits = [json.loads(line) for line in f if '"edit"' in line]
        if len(edits) != 1 or edits[0].get("spintallies", {}).get("edit") != 'artist "Old Artist" = "Tag Artist"':
            raise Failure(f"the journal's edit lines are {edits}")
        with open(os.path.join(folder, "rules.txt"), encoding="utf-8") as f:
            rules = f.read()
        if 'artist "Old Artist" = "Tag Artist"' not in rules:
            raise Failure(f"rules.txt holds:\n{rules}")
        log("ok: Enter renamed the artist: one row of 4 plays, local.dat, the journal and rules.txt agree")

        # The Names page: the rule listed; a preset ticked and OK add its line.
        options = self.open_options(main)
        self.session.xdotool("key", "--delay", 150, "ctrl+Tab", "ctrl+Tab", "ctrl+Tab")
        box = next((w for w in self.program_windows() if w["cls"] == "Button" and is_inside(w, options)
                    and w["title"].startswith("Remastered (")), None)
        if box is None:
            raise Failure("the options dialog has no Remastered preset box")
        poll(lambda: next((w for w in self.program_windows() if w["hwnd"] == box["hwnd"] and w["visible"]), None),
             10, "the Names page on show")
        self.probe.run("post", box["hwnd"], BM_CLICK, 0, 0)
        time.sleep(0.5)
        shot = self.session.screenshot("names-page-screen.png")
        subprocess.run(["convert", shot, "-crop", f"{options['w']}x{options['h']}+{options['x']}+{options['y']}",
                        "+repage", os.path.join(self.args.artifacts, "names-page.png")], check=True)
        self.click_button(options, "OK")
        poll(lambda: not self.options_dialog(), 15, "the options dialog to close")
        with open(os.path.join(folder, "rules.txt"), encoding="utf-8") as f:
            rules = f.read()
        if not rules.rstrip().endswith("preset remastered"):
            raise Failure(f"after the preset was ticked rules.txt holds:\n{rules}")
        log("ok: the Names page's preset box adds its line at OK")

    def list_style(self, list_w):
        out = {}
        for line in self.probe.run("style", list_w["hwnd"]).splitlines():
            key, _, value = line.partition("\t")
            out[key] = value
        style = int(out["style"], 16)
        width, height = map(int, out["client"].split(","))
        return dict(vertical=bool(style & WS_VSCROLL), horizontal=bool(style & WS_HSCROLL), width=width,
                    height=height)

    def scenario_list_fit_and_about_escape(self):
        """A chart longer than the list shows the vertical scroll bar and no horizontal one:
        the widest name column gives up the bar's width, and only while the bar shows; names
        with accented capitals draw their accents, whole, inside the row; Escape closes the
        About box, also while a link has the focus. The list's picture is kept as
        list-fit-accents.png."""
        start = self.today - datetime.timedelta(days=3)
        w, m = week_index(start, self.today), month_index(start, self.today)
        # Each accented name beside the same name without its accents.
        pairs = [("\u00cdsafold", "\u00cdsland", "\u00c5ngstr\u00f6m"), ("Isafold", "Island", "Angstrom"),
                 ("\u00c9CLAIR", "\u00c0 BIENT\u00d4T", "\u00d1ANDU"), ("ECLAIR", "A BIENTOT", "NANDU")]
        songs = [(a, t, al, {w: 40 - i}, {m: 40 - i}, 40 - i) for i, (a, t, al) in enumerate(pairs)]
        songs += [(f"Band {i:02d}", f"Song {i:02d}", f"Record {i:02d}", {w: 30 - i}, {}, 30 - i) for i in range(22)]
        week = [[a, t, al, str(n)] for a, t, al, _, _, n in songs]
        month = week[:len(pairs)]
        folder = self.folder("list-fit", local=local_dat(start, songs))
        shutil.copy(os.path.join(self.args.source, "packaging", "windows", "README.txt"), os.path.join(folder, README))
        shutil.copy(os.path.join(self.args.source, "LICENSE"), os.path.join(folder, LICENCE))
        self.start_program(folder)
        self.show_from_tray()
        main, list_w, header = self.window_parts()

        def press(button):
            self.session.click(main["x"] + BUTTONS[button][0], main["y"] + BUTTONS[button][1])

        def header_click(caption):
            columns = self.chart_state(list_w["hwnd"])[2]
            c = next(c for c in columns if c["caption"] == caption)
            self.session.click((header or list_w)["x"] + c["x"] + c["w"] // 2,
                               (header or list_w)["y"] + max(c["h"], 8) // 2)

        def expect_fit(model, scrolls, what):
            """The list's scroll bars and column widths: the model's widths, less what the
            vertical bar takes from the widest name column while it shows."""
            def fitted():
                bars = self.list_style(list_w)
                widths = [c["width"] for c in self.chart_state(list_w["hwnd"])[2]]
                want = list(model)
                if scrolls:
                    widest = max(i for i, x in enumerate(model) if x == max(model))
                    want[widest] -= sum(model) - bars["width"]
                if bars["vertical"] == scrolls and not bars["horizontal"] and widths == want:
                    return bars, widths
                return None
            try:
                bars, widths = poll(fitted, 10, what)
            except Failure:
                raise Failure(f"{what}: scroll bars {self.list_style(list_w)}, columns "
                              f"{[c['width'] for c in self.chart_state(list_w['hwnd'])[2]]} wide")
            log(f"ok: {what}: columns {widths} in {bars['width']} pixels, "
                f"{'a vertical scroll bar' if scrolls else 'no scroll bar'} and no horizontal one")

        _, rows, columns = self.wait_chart(list_w["hwnd"], TRACK_CAPTIONS, week, "the long weekly track chart")
        expect_fit([36, 101, 142, 142, 28], True, "the long chart as the window opens")

        # The accents: each accented name is inked higher than the same name without them,
        # and below the row's top line (nothing cut off there).
        def ink_top(shot, column, row):
            l, t, _, h = rows[row]["rect"]
            x, y = list_w["x"] + column["x"] + 2, list_w["y"] + t
            mask = shot.ink_mask(x, y, column["w"] - 4, h)
            lines = [i for i in range(h) if any(mask[i * (column["w"] - 4):(i + 1) * (column["w"] - 4)])]
            return lines[0] if lines else None

        def check_accents():
            time.sleep(0.5)
            path = self.session.screenshot("list-fit-screen.png")
            shot = Picture(path)
            for caption in ("Artist", "Title", "Album"):
                column = next(c for c in columns if c["caption"] == caption)
                for accented, plain in ((0, 1), (2, 3)):
                    name = week[accented][TRACK_CAPTIONS.index(caption) - 1]
                    top, plain_top = ink_top(shot, column, accented), ink_top(shot, column, plain)
                    if top is None or plain_top is None:
                        raise Failure(f"list-fit-screen.png: the {caption} cells of rows {accented + 1} and "
                                      f"{plain + 1} show nothing")
                    if top >= plain_top:
                        raise Failure(f"{name!r} is drawn without its accent: its ink starts {top} pixels "
                                      f"into its row, as without it ({plain_top})")
                    if top == 0:
                        raise Failure(f"{name!r} is inked from its row's top line: its accent may be cut off")
            subprocess.run(["convert", path, "-crop", f"{main['w']}x{main['h']}+{main['x']}+{main['y']}",
                            "+repage", os.path.join(self.args.artifacts, "list-fit-accents.png")], check=True)
        for attempt in range(3):
            try:
                check_accents()
                break
            except Failure:
                if attempt == 2:
                    raise
        log(f"ok: the accented capitals draw whole in rows {rows[0]['rect'][3]} pixels high")

        # A short chart needs no scroll bar: the model's widths again.
        press("month")
        self.wait_chart(list_w["hwnd"], TRACK_CAPTIONS, month, "the short monthly track chart")
        expect_fit([36, 101, 142, 142, 28], False, "the short chart")
        header_click("Artist")
        self.wait_chart(list_w["hwnd"], ARTIST_CAPTIONS, [[r[0], r[3]] for r in month], "the monthly artists")
        header_click("Pos")
        self.wait_chart(list_w["hwnd"], TRACK_CAPTIONS, month, "the monthly tracks again")
        expect_fit([36, 100, 142, 142, 32], False, "the short chart after a header click")
        press("week")
        self.wait_chart(list_w["hwnd"], TRACK_CAPTIONS, week, "the long weekly track chart again")
        expect_fit([36, 100, 142, 142, 32], True, "the long chart after a header click")

        # Escape closes the About box, with the focus on the first link and on the next one.
        def about_box():
            return next((w for w in self.program_windows() if w["cls"] == "SpinTalliesAbout" and w["visible"]), None)
        for nudge, keys in enumerate((["Escape"], ["Tab", "Escape"])):
            self.probe.run("post", main["hwnd"], WM_COMMAND, MENU_ABOUT, 0)
            about = poll(about_box, 15, "the About box")
            time.sleep(0.5)
            # A click on its plain version line gives the box the keys (there is no window
            # manager), a little beside the last one: a move to where the pointer is already
            # would wait for nothing.
            version = next(w for w in self.program_windows() if w["title"].startswith("v1.0")
                           and is_inside(w, about))
            self.session.click(version["x"] + version["w"] // 2 + nudge, version["y"] + version["h"] // 2)
            time.sleep(0.3)
            self.session.xdotool("key", "--delay", 150, *keys)
            try:
                poll(lambda: not about_box(), 10, f"the About box to close after {' then '.join(keys)}")
            except Failure:
                self.probe.run("post", about["hwnd"], 0x0010, 0, 0)  # WM_CLOSE, for the next try
                raise
            log(f"ok: {' then '.join(keys)} closes the About box")

    def scenario_past_periods(self):
        """The window says which period it shows (top strip and title); Left and Right page
        through past weeks and months with their dates and marks, Alt+Home comes back;
        Ctrl+1 to 6 do what the six buttons do; the buttons and the header have tips."""
        start = self.today - datetime.timedelta(days=70)
        w, m = week_index(start, self.today), month_index(start, self.today)
        # Each week has its own leader; the week before last leads with a song that
        # then drops, so last week's chart marks it as down.
        songs = [("Now Band", "This Week", "Present", {w: 5}, {m: 5}, 5),
                 ("Last Band", "Last Week", "Recent", {w - 1: 4, w - 2: 1}, {m: 2, m - 1: 3}, 6),
                 ("Old Band", "Two Weeks", "Older", {w - 2: 6, w - 1: 2}, {m - 1: 8}, 8)]
        folder = self.folder("past-periods", local=local_dat(start, songs))
        player = self.player(self.song("tagged.mp3", "Window Artist - Window Title"))
        self.start_program(folder)
        player.wait_asked(2)
        self.show_from_tray()
        main, list_w, header = self.window_parts()

        def sunday(d):
            return d - datetime.timedelta(days=(d.weekday() + 1) % 7)

        def week_caption(back):
            first = sunday(self.today) - datetime.timedelta(days=7 * back)
            last = first + datetime.timedelta(days=6)
            mon = lambda d: d.strftime("%b")
            if first.year != last.year:
                text = f"Week of {first.day} {mon(first)} {first.year} \u2013 {last.day} {mon(last)} {last.year}"
            elif first.month != last.month:
                text = f"Week of {first.day} {mon(first)} \u2013 {last.day} {mon(last)} {last.year}"
            else:
                text = f"Week of {first.day}\u2013{last.day} {mon(last)} {last.year}"
            return text + ("" if back == 0 else " (last week)" if back == 1 else f" ({back} weeks ago)")

        def month_caption(back):
            year, month = divmod(self.today.year * 12 + self.today.month - 1 - back, 12)
            text = datetime.date(year, month + 1, 1).strftime("%B %Y")
            return text + ("" if back == 0 else " (last month)" if back == 1 else f" ({back} months ago)")

        def expect(caption, captions, cells, what):
            self.wait_chart(list_w["hwnd"], captions, cells, what)
            try:
                poll(lambda: self.probe.text(main["hwnd"]) == "SpinTallies - " + caption, 10, f"{what}: the caption")
            except Failure:
                raise Failure(f"{what}: the window says {self.probe.text(main['hwnd'])!r}, "
                              f"expected 'SpinTallies - {caption}'")
            log(f"ok: {what}: {caption}")

        def keys(*names):
            self.session.xdotool("key", "--delay", 150, *names)

        this_week = [["Now Band", "This Week", "Present", "5"]]
        last_week = [["Last Band", "Last Week", "Recent", "4"], ["Old Band", "Two Weeks", "Older", "2"]]
        two_weeks = [["Old Band", "Two Weeks", "Older", "6"], ["Last Band", "Last Week", "Recent", "1"]]
        expect(week_caption(0), TRACK_CAPTIONS, this_week, "the current week at start")
        # A click on the row gives the list the keys.
        _, rows = self.probe.listview(list_w["hwnd"])
        l, t, rw, rh = rows[0]["rect"]
        self.session.click(list_w["x"] + 150, list_w["y"] + t + rh // 2)
        keys("Left")
        expect(week_caption(1), TRACK_CAPTIONS, last_week, "Left")
        marks = [r["image"] for r in self.probe.listview(list_w["hwnd"])[1]]
        if marks != [0, 1]:  # the up and down pictures (0-based), against the week before
            raise Failure(f"last week's marks are images {marks}, expected up then down")
        time.sleep(0.5)
        shot = self.session.screenshot("past-week-screen.png")
        subprocess.run(["convert", shot, "-crop", f"485x339+{main['x']}+{main['y']}", "+repage",
                        os.path.join(self.args.artifacts, "past-week.png")], check=True)
        # The caption in the top strip: lit letters at the right end of its band.
        picture = Picture(shot)
        lit = sum(1 for x in range(main["x"] + 300, main["x"] + 452) for y in range(main["y"] + 2, main["y"] + 13)
                  if (lambda c: c[2] > 150 and c[1] > 150 and c[0] < 140)(picture.pixel(x, y)))
        if lit < 20:
            raise Failure(f"past-week.png: the top strip shows no caption ({lit} lit pixels)")
        keys("Left")
        expect(week_caption(2), TRACK_CAPTIONS, two_weeks, "Left again")
        keys("Right")
        expect(week_caption(1), TRACK_CAPTIONS, last_week, "Right")
        keys("alt+Home")
        expect(week_caption(0), TRACK_CAPTIONS, this_week, "Alt+Home")
        keys("Right")
        holds(lambda: self.probe.text(main["hwnd"]) == "SpinTallies - " + week_caption(0), 1.5,
              "no later week than the current one")
        keys("ctrl+5")
        expect(month_caption(0), TRACK_CAPTIONS,
               [["Now Band", "This Week", "Present", "5"], ["Last Band", "Last Week", "Recent", "2"]], "Ctrl+5")
        keys("Left", "ctrl+2")
        expect(month_caption(1), ARTIST_CAPTIONS, [["Old Band", "8"], ["Last Band", "3"]], "Left, Ctrl+2")
        keys("ctrl+6", "Left")
        expect("All time", ARTIST_CAPTIONS, [["Old Band", "8"], ["Last Band", "6"], ["Now Band", "5"]],
               "Ctrl+6, Left: all time has no past")
        keys("ctrl+4", "ctrl+1")
        expect(week_caption(0), TRACK_CAPTIONS, this_week, "Ctrl+4, Ctrl+1")

        # The tips: a button's names its key, the header's what a click shows.
        def tip_at(x, y, what):
            for attempt in range(3):
                self.session.xdotool("mousemove", "--sync", main["x"] + 200, main["y"] + 150)
                time.sleep(0.3)
                self.session.xdotool("mousemove", "--sync", x, y)
                try:
                    return self.probe.text(poll(self.tip_window, 8, what)["hwnd"])
                except Failure:
                    log(f"no {what} yet; again")
            raise Failure(f"no {what}")
        tip = tip_at(main["x"] + BUTTONS["artists"][0], main["y"] + BUTTONS["artists"][1], "tip on the artists button")
        if tip != "Top artists \u2014 Ctrl+2":
            raise Failure(f"the artists button's tip says {tip!r}")
        tip = tip_at(main["x"] + BUTTONS["week"][0], main["y"] + BUTTONS["week"][1], "tip on the week button")
        if not tip.startswith("This week \u2014 Ctrl+4. Left and Right: earlier and later weeks"):
            raise Failure(f"the week button's tip says {tip!r}")
        time.sleep(0.3)
        self.session.screenshot("week-button-tip.png")
        columns = self.chart_state(list_w["hwnd"])[2]
        c = columns[2]  # Title: a click does nothing, but the tip tells what does
        tip = tip_at((header or list_w)["x"] + c["x"] + c["w"] // 2, (header or list_w)["y"] + max(c["h"], 8) // 2,
                     "tip on the header")
        if tip != "Click Artist or Album for the top artists or albums":
            raise Failure(f"the header's tip says {tip!r}")
        log("ok: the buttons' and the header's tips")

        # A play counted while last week is on show: the chart stays last week's.
        keys("Left")
        expect(week_caption(1), TRACK_CAPTIONS, last_week, "Left before a play")
        before = self.read_local(folder)
        player.send("play")
        poll(lambda: self.read_local(folder) != before, 20, "the play to be written to local.dat")
        holds(lambda: [r["cells"][1:] for r in self.probe.listview(list_w["hwnd"])[1]] == last_week
              and self.probe.text(main["hwnd"]) == "SpinTallies - " + week_caption(1), 2,
              "last week on show while a play is counted")
        keys("alt+Home")
        expect(week_caption(0), TRACK_CAPTIONS, this_week + [["Tag Artist", "Tag Title", "Tag Album", "1"]],
               "Alt+Home after the play")
        log("ok: a play counted while last week is on show leaves it on show")

    def press_until(self, main, list_w, button, cells, what):
        """Presses a period button until the track chart shows the cells: the first press after
        a dialog has closed may only bring the window forward under Wine."""
        expected = [[str(i + 1)] + row for i, row in enumerate(cells)]

        def shown():
            caps, rows, _ = self.chart_state(list_w["hwnd"])
            return caps == TRACK_CAPTIONS and [r["cells"] for r in rows] == expected
        for attempt in range(3):
            self.session.click(main["x"] + BUTTONS[button][0], main["y"] + BUTTONS[button][1])
            try:
                poll(shown, 5, what)
                return
            except Failure:
                log(f"{what}: not shown after a press of the {button} button; again")
        self.wait_chart(list_w["hwnd"], TRACK_CAPTIONS, cells, what)

    def options_dialog(self):
        return next((w for w in self.program_windows()
                     if w["cls"] == "SpinTalliesOptions" and w["visible"]), None)

    def open_options(self, main):
        self.probe.run("post", main["hwnd"], WM_COMMAND, MENU_PREFERENCES, 0)
        return poll(self.options_dialog, 15, "the options dialog")

    def control(self, dialog, cls, title=None):
        for w in self.program_windows():
            if w["cls"].lower() == cls.lower() and (title is None or w["title"] == title) and is_inside(w, dialog):
                return w["hwnd"]
        raise Failure(f"the options dialog has no {cls} {title or ''}")

    def click_button(self, dialog, caption):
        self.probe.run("post", self.control(dialog, "Button", caption), BM_CLICK, 0, 0)

    def message_box(self):
        return next((w for w in self.program_windows()
                     if w["parent"] == "0x0" and w["visible"] and w["cls"] == "#32770"), None)

    def close_message(self, what):
        """Waits for a message box, returns its texts and closes it."""
        box = poll(self.message_box, 20, what)
        texts = self.probe.run("texts", box["hwnd"])
        log(f"{what}:\n" + texts)
        buttons = [l.split("\t")[0] for l in texts.splitlines() if "\tButton\t" in l]
        if not buttons:
            raise Failure(f"{what} has no button")
        self.probe.run("post", buttons[0], BM_CLICK, 0, 0)
        poll(lambda: not self.message_box(), 15, f"{what} to close")
        return texts

    def tray_tip(self):
        """The text of the tip Wine's tray shows while the pointer rests on the icon."""
        def icons():
            return [w for w in self.probe.windows("explorer.exe")
                    if w["cls"] == "__winex11_tray_icon" and w["visible"]]

        def tip():
            return next((w for w in self.probe.windows("explorer.exe")
                         if w["cls"].lower() == "tooltips_class32" and w["visible"]), None)
        w = poll(icons, 20, "the tray icon")[-1]
        for attempt in range(3):
            # Off the icon and back: the tip comes after the pointer has rested a moment.
            self.session.xdotool("mousemove", "--sync", 1, 1)
            time.sleep(0.3)
            self.session.xdotool("mousemove", "--sync", w["x"] + w["w"] // 2, w["y"] + w["h"] // 2)
            try:
                return self.probe.text(poll(tip, 8, "the tray icon's tip")["hwnd"])
            except Failure:
                log("no tip on the tray icon yet; again")
        raise Failure("the tray icon shows no tip")

    def double_click_tray_icon(self):
        """A real double-click on the icon in Wine's stand-alone tray window. A click that
        lands while start-up is still between adding the icon and hiding the window is
        undone by the hiding, so it is tried again, as a user would."""
        def icons():
            return [w for w in self.probe.windows("explorer.exe")
                    if w["cls"] == "__winex11_tray_icon" and w["visible"]]
        for attempt in range(4):
            found = poll(icons, 20, "the tray icon")
            w = found[-1]
            self.session.xdotool("mousemove", "--sync", w["x"] + w["w"] // 2, w["y"] + w["h"] // 2)
            time.sleep(0.2)
            self.session.xdotool("click", "--repeat", 2, "--delay", 80, 1)
            try:
                poll(lambda: (self.main_window() or {}).get("visible"), 6, "the window to show")
                log("ok: a double-click on the tray icon shows the window")
                return
            except Failure:
                log(f"the window did not show after a double-click on the icon at {w['x']},{w['y']} "
                    f"({len(found)} icons); again")
        raise Failure("double-clicks on the tray icon do not show the window")

    def show_from_tray(self):
        hook = self.find_hook()
        for attempt in range(4):  # again if start-up hid the window after the first one
            self.probe.run("post", hook["hwnd"], TRAY_CALLBACK, 1, LEFT_DOUBLE_CLICK)  # wParam: the icon id
            try:
                poll(lambda: (self.main_window() or {}).get("visible"), 6, "the window to show")
                log("ok: the tray callback posted to the hook window shows the window")
                return
            except Failure:
                log("the window did not show after the tray callback; again")
        raise Failure("the tray callback does not show the window")


def make_certificates(folder):
    """In FOLDER: a test authority (authority.der), a certificate it signed for
    127.0.0.1 (signed.pem, signed.key), one it signed for another name
    (elsewhere.*), and one signed by itself (unsigned.*). The name 127.0.0.1
    stands in the alternative names both as an address and as a name: Wine
    compares only the names."""
    def openssl(*args):
        subprocess.run(["openssl", *args], cwd=folder, check=True, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "authority.key", "-out", "authority.pem",
            "-days", "2", "-subj", "/CN=SpinTallies test authority",
            "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign")
    openssl("x509", "-in", "authority.pem", "-outform", "der", "-out", "authority.der")
    for name, names in (("signed", "DNS:127.0.0.1,IP:127.0.0.1"), ("elsewhere", "DNS:elsewhere.invalid")):
        with open(os.path.join(folder, name + ".ext"), "w") as f:
            f.write(f"subjectAltName={names}\nextendedKeyUsage=serverAuth\n")
        openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", name + ".key", "-out", name + ".csr",
                "-subj", "/CN=" + name)
        openssl("x509", "-req", "-in", name + ".csr", "-CA", "authority.pem", "-CAkey", "authority.key",
                "-CAcreateserial", "-days", "2", "-extfile", name + ".ext", "-out", name + ".pem")
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "unsigned.key", "-out", "unsigned.pem",
            "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=DNS:127.0.0.1,IP:127.0.0.1")


def edit_beside(rows, label):
    """The edit box on the row of the text LABEL, on the same page, among the windows ROWS."""
    found = next((w for w in rows if w["cls"] == "Static" and w["title"] == label), None)
    if found is None:
        raise Failure(f"no text {label!r} among the windows")
    return next(w["hwnd"] for w in rows
                if w["cls"] == "Edit" and w["parent"] == found["parent"] and abs(w["y"] - found["y"]) < 8)


def is_inside(inner, outer):
    return (outer is not None and outer["x"] <= inner["x"] and outer["y"] <= inner["y"]
            and inner["x"] + inner["w"] <= outer["x"] + outer["w"]
            and inner["y"] + inner["h"] <= outer["y"] + outer["h"])


def find_program(build):
    found = sorted(glob.glob(os.path.join(build, "**", PROGRAM), recursive=True))
    if not found:
        raise Failure(f"{PROGRAM} is not in {build}")
    return found[0]


def find_region_file(build, source):
    for root in (build, os.path.join(source, "resources")):
        found = sorted(glob.glob(os.path.join(root, "**", "SpinTallies.dat"), recursive=True))
        if found:
            return found[0]
    raise Failure("SpinTallies.dat is neither in the build nor under resources/")


# The Winamp link's check runs before any player window is open. The window comes
# early: its real double-click on the tray icon needs Wine's tray free of the icons
# that programs ended at start-up leave behind (the link's check and the stand-in
# leave none).
SCENARIOS = ["winamp_link", "standin", "window", "tagged", "pause", "skip_and_restart", "untagged",
             "tray_and_player_light", "second_copy",
             "missing_region", "failures", "long_names_and_keys", "row_menu", "year_in_review", "recent_plays",
             "rename_artist",
             "names_in_every_script", "import", "import_cancel", "options", "close_mark",
             "list_fit_and_about_escape", "past_periods", "send", "send_winhttp", "send_plays"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--work", help="an empty folder to work in (default: a new temporary one)")
    parser.add_argument("--only", nargs="*")
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    args = parser.parse_args()
    os.makedirs(args.artifacts, exist_ok=True)
    for old in glob.glob(os.path.join(args.artifacts, "*.png")):
        os.remove(old)

    def interrupted(signum, frame):
        raise KeyboardInterrupt(f"signal {signum}")
    signal.signal(signal.SIGTERM, interrupted)

    run = Run(args)
    started = time.monotonic()
    failures = []
    retried = []
    try:
        run.prepare()
        for name in args.only or SCENARIOS:
            # A scenario that fails is run once more and fails the step only
            # when it fails again: Wine's desktop services (tray, focus) now and
            # then miss an event on a loaded machine. Retries are reported.
            for attempt in (1, 2):
                log(f"--- {name}" + (" (second attempt)" if attempt == 2 else ""))
                t = time.monotonic()
                failed = None
                try:
                    getattr(run, "scenario_" + name)()
                except Failure as e:
                    failed = str(e)
                    try:
                        run.session.screenshot(f"failed-{name}-{attempt}.png")
                    except Exception as e:
                        log(f"no screenshot: {e}")
                except Exception:
                    failed = traceback.format_exc()
                finally:
                    try:
                        run.finish_scenario()
                    except Exception as e:
                        log(f"clean-up after {name}: {e}")
                log(f"    {name}: {time.monotonic() - t:.1f} s")
                if failed is None:
                    break
                log(f"FAIL {name} (attempt {attempt}): {failed}")
                if attempt == 2:
                    failures.append(name)
                else:
                    retried.append(name)
    finally:
        run.session.stop()
        if not args.keep:
            shutil.rmtree(run.work, ignore_errors=True)
    passed_again = [name for name in retried if name not in failures]
    log(f"end-to-end: {len(failures)} of {len(args.only or SCENARIOS)} scenarios failed, "
        f"{time.monotonic() - started:.0f} s in all (Wine prefix {getattr(run.session, 'prefix_seconds', 0):.1f} s); "
        f"screenshots in {args.artifacts}"
        + (f"; passed at the second attempt: {', '.join(passed_again)}" if passed_again else ""))
    return 1 if failures else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as e:
        log(f"FAIL: {e}")
        sys.exit(1)
