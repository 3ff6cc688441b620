#!/usr/bin/env python3
"""Builds a Tarnwick release: a relocatable archive of the application, its minisign signature and
the feed's manifest, ready for `tarnwick-server --releases-dir`.

    tools/release/make-release.py --build build --version 0.2.0 --key release.key \
        --base-url https://updates.example.com --out /srv/tarnwick/releases

The archive holds what `cmake --install` puts in a prefix (bin/tarnwick, the launcher entry and
icons), as a gzip-compressed POSIX tar of plain files and folders only, owned by nobody, in a fixed
order. The manifest `latest.json` is written last, by renaming a complete file over the old one, so
the feed never serves a release whose archive is not in place yet. See README.md beside this file.
"""
import argparse
import gzip
import io
import json
import os
import platform
import shutil
import subprocess
import sys
import tarfile
import tempfile
from datetime import datetime, timezone
from pathlib import Path


def default_target() -> str:
    machine = platform.machine().lower()
    machine = {"amd64": "x86_64", "arm64": "aarch64"}.get(machine, machine)
    system = {"darwin": "darwin", "windows": "windows"}.get(platform.system().lower(), "linux")
    return f"{system}-{machine}"


def stage(build: Path, staging: Path) -> None:
    # Stripped: a release carries no debugging information (a RelWithDebInfo binary is 3× larger).
    subprocess.run(["cmake", "--install", str(build), "--prefix", str(staging), "--component", "tarnwick", "--strip"],
                   check=True, stdout=subprocess.DEVNULL)


def make_archive(staging: Path, archive: Path) -> None:
    """A reproducible ustar archive of plain files and folders; links are refused, not followed."""
    def entries(folder: Path):
        for path in sorted(folder.rglob("*")):
            if path.is_symlink():
                sys.exit(f"make-release: {path} is a link; releases hold plain files only")
            yield path

    raw = io.BytesIO()
    with tarfile.open(fileobj=raw, mode="w", format=tarfile.USTAR_FORMAT) as tar:
        for path in entries(staging):
            info = tarfile.TarInfo(path.relative_to(staging).as_posix())
            info.uid = info.gid = 0
            info.uname = info.gname = ""
            info.mtime = 0
            if path.is_dir():
                info.type = tarfile.DIRTYPE
                info.mode = 0o755
                tar.addfile(info)
            else:
                info.size = path.stat().st_size
                info.mode = 0o755 if os.access(path, os.X_OK) else 0o644
                with path.open("rb") as data:
                    tar.addfile(info, data)
    with gzip.GzipFile(archive, "wb", mtime=0) as out:
        out.write(raw.getvalue())


def write_atomically(path: Path, text: str) -> None:
    fd, temporary = tempfile.mkstemp(dir=path.parent, prefix=".latest-", suffix=".json")
    with os.fdopen(fd, "w", encoding="utf-8") as out:
        out.write(text)
        out.flush()
        os.fsync(out.fileno())
    os.chmod(temporary, 0o644)
    os.replace(temporary, path)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--build", type=Path, help="a CMake build folder to install from")
    source.add_argument("--staging", type=Path, help="an already installed prefix to package as it is")
    parser.add_argument("--version", required=True, help="the release's version, e.g. 0.2.0")
    parser.add_argument("--target", default=default_target(), help="platform name in the manifest")
    parser.add_argument("--key", required=True, type=Path, help="minisign secret key file")
    parser.add_argument("--base-url", required=True, help="where the feed is reached, e.g. https://host:8787")
    parser.add_argument("--out", required=True, type=Path, help="the releases folder the server serves")
    parser.add_argument("--notes", default="", help="release notes")
    parser.add_argument("--signer", type=Path, help="tw-release-sign (default: found beside --build or on PATH)")
    args = parser.parse_args()

    signer = args.signer
    if signer is None and args.build:
        signer = args.build / "tools" / "release" / "tw-release-sign"
    signer = str(signer) if signer else shutil.which("tw-release-sign")
    if not signer or not Path(signer).exists():
        sys.exit("make-release: tw-release-sign not found; pass --signer")

    args.out.mkdir(parents=True, exist_ok=True)
    name = f"tarnwick-{args.version}-{args.target}.tar.gz"
    archive = args.out / name
    with tempfile.TemporaryDirectory() as temporary:
        staging = args.staging
        if args.build:
            staging = Path(temporary) / "prefix"
            stage(args.build, staging)
        if not (staging / "bin" / "tarnwick").is_file():
            sys.exit(f"make-release: {staging}/bin/tarnwick is missing")
        partial = args.out / f".{name}.partial"
        make_archive(staging, partial)
        os.replace(partial, archive)

    comment = f"timestamp:{int(datetime.now(timezone.utc).timestamp())}\tfile:{name}\tversion:{args.version}"
    subprocess.run([signer, "sign", str(args.key), str(archive), comment], check=True)
    signature = (args.out / f"{name}.minisig").read_text(encoding="utf-8")

    manifest_path = args.out / "latest.json"
    manifest = {}
    if manifest_path.exists():
        manifest = json.loads(manifest_path.read_text(encoding="utf-8"))
    if manifest.get("version") != args.version:
        manifest = {"version": args.version, "platforms": {}}
    manifest["notes"] = args.notes or manifest.get("notes", "")
    manifest["pub_date"] = datetime.now(timezone.utc).isoformat(timespec="milliseconds").replace("+00:00", "Z")
    manifest["platforms"][args.target] = {
        "url": f"{args.base_url.rstrip('/')}/updates/files/{name}",
        "signature": signature,
    }
    ordered = {key: manifest[key] for key in ("version", "notes", "pub_date", "platforms")}
    write_atomically(manifest_path, json.dumps(ordered, indent=2) + "\n")
    print(f"published {args.version} for {args.target}: {archive}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
