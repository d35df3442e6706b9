#!/usr/bin/env python3
"""`make run` for a build folder given as a relative and as an absolute path (make -n runs nothing)."""
import os
import subprocess
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def planned(*args):
    run = subprocess.run(["make", "--no-print-directory", "-n", "-C", ROOT, *args], capture_output=True, text=True)
    if run.returncode != 0:
        raise AssertionError(run.stderr)
    return run.stdout.splitlines()


class Makefile(unittest.TestCase):
    def test_run_starts_the_program_of_the_build_folder(self):
        for folder, program in [
            ("build", os.path.join(ROOT, "build", "bin", "sentrel")),
            ("/tmp/sentrel-elsewhere", "/tmp/sentrel-elsewhere/bin/sentrel"),
            ("/tmp/sentrel-elsewhere/", "/tmp/sentrel-elsewhere/bin/sentrel"),
        ]:
            with self.subTest(folder):
                self.assertEqual(planned("run", f"BUILD_DIR={folder}")[-1], program)


if __name__ == "__main__":
    unittest.main()
