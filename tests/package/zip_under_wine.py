#!/usr/bin/python3
"""The Windows zip as a person gets it: unpacked into a folder whose name holds
spaces and letters outside ASCII, spintallies-cli.exe records a play there and
SpinTallies.exe, started from that folder under Wine, shows it.

usage: zip_under_wine.py --zip FILE --version VERSION --build BUILD_DIR --source SOURCE_DIR
                         --artifacts DIR --work DIR
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2e_lib import Failure, log  # noqa: E402
import run_e2e  # noqa: E402

# Letters of the Windows code page the program's file names go through (its
# paths are ANSI strings); a name beyond that code page is not handled yet.
FOLDER = os.path.join("Mes programmes", "Spïn Tällies")


def run_cli(session, folder, *args):
    """spintallies-cli.exe from the folder; its exit code and standard output."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        process = session.wine(os.path.join(folder, "spintallies-cli.exe"), args, cwd=folder,
                               stdin=subprocess.DEVNULL, stdout=out, stderr=err)
        process.wait(120)
        out.seek(0)
        err.seek(0)
        return process.returncode, out.read().decode("utf-8", "replace").replace("\r\n", "\n"), \
            err.read().decode("utf-8", "replace")


# The tags of FLAC, Ogg Vorbis, Opus and M4A files, as sox, ffmpeg and mutagen
# write them; the Windows build reads them with its own readers.
TAGGED_FILES = [
    ("song.flac", ["sox", "-n", "-r", "8000", "-c", "1", "song.flac", "synth", "1", "sine", "440"], "vorbis"),
    ("song.ogg", ["sox", "-n", "-r", "8000", "-c", "1", "song.ogg", "synth", "1", "sine", "440"], "vorbis"),
    ("song.opus", ["ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i", "sine=duration=1",
                   "-c:a", "libopus", "song.opus"], "vorbis"),
    ("song.m4a", ["ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i", "sine=duration=1",
                  "-c:a", "aac", "song.m4a"], "mp4"),
]
TAG_NAMES = {"artist": "Кино", "title": "Мама 東京", "album": "Café Album"}


def make_tagged_files(folder):
    """Makes and tags the files in the folder."""
    for name, make, kind in TAGGED_FILES:
        subprocess.run(make, cwd=folder, check=True)
        script = ("import sys; from mutagen import File; f = File(sys.argv[1]); "
                  + ("f['\\xa9ART'] = sys.argv[2]; f['\\xa9nam'] = sys.argv[3]; f['\\xa9alb'] = sys.argv[4]; "
                     if kind == "mp4" else
                     "f['ARTIST'] = sys.argv[2]; f['TITLE'] = sys.argv[3]; f['ALBUM'] = sys.argv[4]; ")
                  + "f.save()")
        subprocess.run(["/usr/bin/python3", "-c", script, name, TAG_NAMES["artist"], TAG_NAMES["title"],
                        TAG_NAMES["album"]], cwd=folder, check=True)


def main():
    parser = argparse.ArgumentParser()
    for name in ("zip", "version", "build", "source", "artifacts", "work"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()
    os.makedirs(args.artifacts, exist_ok=True)

    place = os.path.join(args.work, FOLDER)
    os.makedirs(place)
    with zipfile.ZipFile(args.zip) as z:
        z.extractall(place)
    folder = os.path.join(place, "SpinTallies")

    run = run_e2e.Run(argparse.Namespace(build=args.build, source=args.source, artifacts=args.artifacts,
                                         work=args.work, only=None, keep=False))
    failures = []

    def check(what, ok, detail=""):
        log(("ok: " if ok else "FAILED: ") + what + ("" if ok else f" ({detail})"))
        if not ok:
            failures.append(what)

    try:
        run.session.start()
        run.probe.keep_prefix_running()

        code, out, err = run_cli(run.session, folder, "--version")
        check("spintallies-cli.exe --version names the version",
              code == 0 and out.strip() == f"spintallies-cli {args.version}", f"{code} {out!r} {err!r}")

        code, out, err = run_cli(run.session, folder, "record", "--artist", "Zip Artist", "--title", "Zip Song",
                                 "--album", "Zip Album")
        check("spintallies-cli.exe records a play in its own folder",
              code == 0 and os.path.exists(os.path.join(folder, "local.dat")), f"{code} {out!r} {err!r}")

        make_tagged_files(folder)
        for name, _, source in TAGGED_FILES:
            code, out, err = run_cli(run.session, folder, "identify", name)
            try:
                got = json.loads(out)
            except ValueError:
                got = None
            want = {"source": source, **TAG_NAMES}
            check(f"spintallies-cli.exe identify reads the tags of {name}",
                  code == 0 and got is not None and all(got.get(k) == v for k, v in want.items()),
                  f"{code} {out!r} {err!r}")

        process = run.start_program(folder)
        run.show_from_tray()
        main_w, list_w, _ = run.window_parts()
        run.wait_chart(list_w["hwnd"], run_e2e.TRACK_CAPTIONS, [["Zip Artist", "Zip Song", "Zip Album", "1"]],
                       "the weekly chart with the recorded play")
        check("SpinTallies.exe started from the folder shows the play recorded there", True)
        run.session.screenshot("zip-program.png")
        run.stop_program(process)
    except Failure as e:
        check("the zip's programs run under Wine", False, str(e))
    finally:
        run.session.stop()

    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
