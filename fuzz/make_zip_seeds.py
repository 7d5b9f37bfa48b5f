#!/usr/bin/env python3
"""Writes the seed archives of fuzz_zip_members into fuzz/corpus/zip_members:
small zip archives made here with Python's zipfile (stored and deflated members,
nested folders, a UTF-8 name, data descriptors, ZIP64 local fields, an empty
archive). Run it again after changing it; the seeds are kept in the repository.
"""
import io
import pathlib
import zipfile

OUT = pathlib.Path(__file__).resolve().parent / "corpus" / "zip_members"
LISTEN = b'{"listened_at": 1704067200, "track_metadata": {"artist_name": "A", "track_name": "T"}}\n'
# A fixed time for every member, so the seeds come out the same byte for byte.
WHEN = (2024, 1, 1, 0, 0, 0)


def member(name, method):
    info = zipfile.ZipInfo(name, WHEN)
    info.compress_type = method
    return info


def archive(members, seekable=True, zip64=False, comment=b""):
    raw = io.BytesIO()

    class Unseekable(io.RawIOBase):
        """Makes zipfile write data descriptors after each member."""
        def writable(self):
            return True

        def write(self, b):
            return raw.write(b)

    target = raw if seekable else Unseekable()
    with zipfile.ZipFile(target, "w") as z:
        for name, data, method in members:
            with z.open(member(name, method), "w", force_zip64=zip64) as f:
                f.write(data)
        z.comment = comment
    return raw.getvalue()


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    seeds = {
        "stored_and_deflated.zip": archive([
            ("user.json", b'{"user_name": "someone"}', zipfile.ZIP_STORED),
            ("listens/2024/1.jsonl", LISTEN * 3, zipfile.ZIP_DEFLATED),
        ]),
        "nested_folders.zip": archive([
            ("export/", b"", zipfile.ZIP_STORED),
            ("export/listens/2023/12.jsonl", LISTEN, zipfile.ZIP_DEFLATED),
            ("a/b/c/d.txt", b"deep", zipfile.ZIP_STORED),
        ], comment=b"a comment"),
        "utf8_name.zip": archive([("listens/2024/\u00dcn\u00efc\u00f8d\u00e9 \u97f3\u697d.jsonl", LISTEN,
                                   zipfile.ZIP_DEFLATED)]),
        "data_descriptors.zip": archive([
            ("listens/2024/2.jsonl", LISTEN * 2, zipfile.ZIP_DEFLATED),
            ("feedback.jsonl", b'{"score": 1}\n', zipfile.ZIP_STORED),
        ], seekable=False),
        "zip64_fields.zip": archive([("listens/2024/3.jsonl", LISTEN, zipfile.ZIP_DEFLATED)], zip64=True),
        "empty.zip": archive([]),
    }
    for name, data in seeds.items():
        (OUT / name).write_bytes(data)


if __name__ == "__main__":
    main()
