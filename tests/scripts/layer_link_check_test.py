#!/usr/bin/env python3
"""The per-layer link check (cmake/LayerLinkCheck.cmake) on a fixture of two layers: a call from the lower
layer into the upper one fails the build even where no program uses it, and so does declaring the link; the
layers come from a table as in the project, and a table in a circle fails the configuration.

Usage: layer_link_check_test.py <cmake> <generator> <c++ compiler>"""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "layer_link_fixture")
CMAKE_DIR = os.path.normpath(os.path.join(HERE, "..", "..", "cmake"))
CMAKE, GENERATOR, COMPILER = (sys.argv[1:4] + ["cmake", "Ninja", "c++"][len(sys.argv[1:4]):])[:3]


class LayerLinkCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.build = tempfile.TemporaryDirectory()

    @classmethod
    def tearDownClass(cls):
        cls.build.cleanup()

    def configure(self, **options):
        args = [CMAKE, "-S", FIXTURE, "-B", self.build.name, "-G", GENERATOR, f"-DCMAKE_CXX_COMPILER={COMPILER}",
                f"-DSENTREL_CMAKE_DIR={CMAKE_DIR}"] + [f"-D{name}={value}" for name, value in options.items()]
        return subprocess.run(args, capture_output=True, text=True)

    def build_target(self, target=None):
        args = [CMAKE, "--build", self.build.name] + (["--target", target] if target else [])
        return subprocess.run(args, capture_output=True, text=True)

    # One build folder, configured again for each case: the cases run in this order.
    def test_1_layers_that_call_only_downward_build(self):
        self.assertEqual(self.configure(CALL_UP="OFF", LINK_UP="OFF").returncode, 0)
        built = self.build_target()
        self.assertEqual(built.returncode, 0, built.stdout + built.stderr)

    def test_2_an_upward_call_no_program_uses_fails_the_build(self):
        self.assertEqual(self.configure(CALL_UP="ON", LINK_UP="OFF").returncode, 0)
        # The hole the check closes: the program links every layer, so it links.
        program = self.build_target("program")
        self.assertEqual(program.returncode, 0, program.stdout + program.stderr)
        built = self.build_target()
        self.assertNotEqual(built.returncode, 0)
        self.assertIn("sentrel_low_link_check", built.stdout)
        self.assertIn("highValue", built.stdout + built.stderr)

    def test_3_a_lower_layer_that_links_an_upper_one_fails_the_configuration(self):
        configured = self.configure(CALL_UP="OFF", LINK_UP="ON")
        self.assertNotEqual(configured.returncode, 0)
        self.assertIn("sentrel_low links sentrel_high, which is not below it", configured.stderr)

    def test_4_a_table_in_a_circle_fails_the_configuration(self):
        configured = self.configure(CALL_UP="OFF", LINK_UP="OFF", LAYERS="layers-circle.txt")
        self.assertNotEqual(configured.returncode, 0)
        # CMake wraps its messages at a width, wherever the path before them ends.
        self.assertIn("sentrel_low reaches itself", " ".join(configured.stderr.split()))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
