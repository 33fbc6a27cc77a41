#!/usr/bin/python3
"""Builds the whole asset pack (SD and HD) from assets-src/ into the build's asset folder.

    /usr/bin/python3 tools/assetgen/assetgen.py --src assets-src --out build/assets \
        --sheets build/assets-sheets [--jobs N] [--only PATTERN]

Every output is a pure function of the sources, so two runs give identical bytes. Work is split into
independent jobs (one atlas in one set and language, one font, one sound ...) run on a process pool.
"""
import argparse
import fnmatch
import json
import multiprocessing
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import catalog  # noqa: E402


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--src", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--sheets", default=None, help="folder for the contact sheets (not part of the pack)")
    ap.add_argument("--jobs", type=int, default=0,
                    help="worker processes; 0: $TIDEPOOL_JOBS when set, else the number of CPUs")
    ap.add_argument("--only", default=None, help="only jobs whose id matches this glob (for art work)")
    ap.add_argument("--stamp", default=None, help="file touched when the whole pack is written")
    args = ap.parse_args(argv)

    src = os.path.abspath(args.src)
    out = os.path.abspath(args.out)
    sheets = os.path.abspath(args.sheets) if args.sheets else None
    started = time.time()
    jobs = catalog.jobs(src)
    if args.only:
        jobs = [j for j in jobs if fnmatch.fnmatch(j["id"], args.only)]
    else:
        # A full build starts from an empty folder so nothing stale survives a renamed source.
        for folder in (out, sheets):
            if folder and os.path.isdir(folder):
                shutil.rmtree(folder)
    os.makedirs(out, exist_ok=True)
    if sheets:
        os.makedirs(sheets, exist_ok=True)
    for j in jobs:
        j["src"], j["out"], j["sheets"] = src, out, sheets

    # Longest jobs first keeps the pool busy to the end.
    jobs.sort(key=lambda j: -j.get("weight", 1))
    n = args.jobs or int(os.environ.get("TIDEPOOL_JOBS") or 0) or (os.cpu_count() or 2)
    n = max(1, min(n, len(jobs)))
    if n > 1:
        with multiprocessing.get_context("fork").Pool(n) as pool:
            results = pool.map(catalog.run, jobs, chunksize=1)
    else:
        results = [catalog.run(j) for j in jobs]

    if sheets and not args.only:
        catalog.loose_image_sheet(out, sheets, results)
    if not args.only:
        manifest = catalog.manifest(src, results)
        with open(os.path.join(out, "manifest.json"), "w", encoding="utf-8") as f:
            json.dump(manifest, f, indent=1, sort_keys=True, ensure_ascii=False)
            f.write("\n")
    if args.stamp:
        with open(args.stamp, "w") as f:
            f.write("assets\n")
    print("assetgen: %d jobs, %d files in %.1f s" % (len(jobs), sum(len(r.get("files", [])) for r in results),
                                                   time.time() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main())
