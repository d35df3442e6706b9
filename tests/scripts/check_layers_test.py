#!/usr/bin/env python3
"""scripts/check-layers.py on small source trees with the repository's layer table (cmake/layers.txt): a tree
that keeps the layers passes, and each way of using an upper layer (or a folder that serves others only)
fails, however it is spelt; so does a file in no layer, and a table that goes in a circle."""
import contextlib
import importlib.util
import io
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SCRIPT = os.path.join(ROOT, "scripts", "check-layers.py")
with open(os.path.join(ROOT, "cmake", "layers.txt"), encoding="utf-8") as table:
    TABLE = table.read()


class Link(str):
    """A symbolic link to the given path, in place of a file's text."""

# A tree that keeps the layers, and allowed uses that look like forbidden ones.
CLEAN = {
    "src/platform/Files.h": "#pragma once\nclass Files {};\n",
    "src/platform/linux/LinuxFiles.h": (
        '#pragma once\n#include "platform/Files.h"\nclass LinuxFiles : public Files {};\n'
    ),
    "src/platform/linux/LinuxFiles.cpp": '#include "LinuxFiles.h"\n#include "../Files.h"\n',
    "src/platform/Services.cpp": '#include "platform/linux/LinuxFiles.h"\n',
    "src/core/DataStore.h": (
        "#pragma once\n"
        '#include <platform/Files.h>\n'
        "#include <QString>\n"
        "// Shown by the class Canvas of the widgets; \"class Canvas;\" in a string is no use either.\n"
        'inline const char* kText = "class Canvas;";\n'
        "template <class T> class Holder {};\n"
        "class DataStore {};\n"
        "enum class Mode : int { On, Off };\n"
    ),
    "src/core/Keys.inc": '#include "core/DataStore.h"\n',
    "src/core/Shared.h": "#pragma once\nstruct Shared {};\n",
    "src/widgets/Canvas.h": (
        '#pragma once\n#include "../core/DataStore.h"\n#include "core/Keys.inc"\n'
        "class DataStore;\nenum class Mode : int;\nclass Canvas final : public Holder<int> {};\n"
    ),
    "src/widgets/lists/List.cpp": '#include "../Canvas.h"\n#include "lists/List.h"\n',
    "src/widgets/lists/List.h": "#pragma once\n",
    "src/protection/Lock.h": (
        '#pragma once\n#include "widgets/Canvas.h"\nclass Lock {\n    struct Shared* m_shared;\n};\n'
    ),
    # A name two folders define is taken to be the one this folder may use.
    "src/protection/Shared.h": "#pragma once\nstruct Shared {};\n",
    "src/access/Gate.h": '#pragma once\n#include "protection/Lock.h"\nclass Gate {};\n',
    "src/mainwindow/MainWindow.h": '#pragma once\n#include "access/Gate.h"\nclass Lock;\nclass MainWindow {};\n',
    "src/app/Sentrel.cpp": '#include "mainwindow/MainWindow.h"\n',
    "src/helper/App.cpp": '#include "core/DataStore.h"\n#include "Version.h"\n',
    "src/main.cpp": '#include "app/Sentrel.cpp"\n',
    "src/Version.h.in": "#pragma once\n",
    # A quoted name is looked for beside the including file first.
    "src/schedules/widgets/Canvas.h": "#pragma once\n",
    "src/schedules/Page.h": '#pragma once\n#include "widgets/Canvas.h"\n',
    # A name a lower folder uses for something else of its own is not an upper class.
    "src/core/Kinds.h": "#pragma once\nenum Kind { Gate, Lock };\nusing Canvas = int;\n",
    "src/core/Kinds.cpp": '#include "core/Kinds.h"\nKind k = Lock;\nCanvas c = Gate;\n',
    "src/platform/Chrome.cpp": "struct Chrome { struct MainWindow {}; };\nChrome::MainWindow w;\nvoid f(Chrome c) { c.MainWindow(); }\n",
    "src/helper/Intervals.cpp": '#include "core/Shared.h"\nShared s;\n',
    "src/CMakeLists.txt": '# #include "app/Sentrel.h"\n',
    "tests/support/Home.h": "#pragma once\n",
    "cmake/layers.txt": TABLE,
    "tests/mock/FakeFiles.h": '#pragma once\n#include "platform/Files.h"\nclass FakeFiles : public Files {};\n',
}

# (what is wrong, files added to the clean tree, what the check must say)
VIOLATIONS = [
    ("upward include", {"src/core/Bad.h": '#include "widgets/Canvas.h"\n'},
     "src/core/Bad.h:1: core may not use widgets/Canvas.h (widgets is not below core in cmake/layers.txt)"),
    ("include in angle brackets", {"src/core/Bad.h": "#include <widgets/Canvas.h>\n"},
     "src/core/Bad.h:1: core may not use widgets/Canvas.h"),
    ("include spaced out", {"src/core/Bad.h": '  #  include   "protection/Lock.h"\n'},
     "src/core/Bad.h:1: core may not use protection/Lock.h"),
    ("relative include", {"src/core/Bad.cpp": '#include "../widgets/Canvas.h"\n'},
     "src/core/Bad.cpp:1: core may not use ../widgets/Canvas.h"),
    ("relative include from a sub-folder", {"src/core/deep/Bad.cpp": '#include "../../widgets/Canvas.h"\n'},
     "src/core/deep/Bad.cpp:1: core may not use ../../widgets/Canvas.h"),
    ("include in a .inc file", {"src/core/Texts.inc": '\n#include "widgets/Canvas.h"\n'},
     "src/core/Texts.inc:2: core may not use widgets/Canvas.h"),
    ("include split over lines", {"src/core/Bad.h": '#include \\\n    "widgets/Canvas.h"\n'},
     "src/core/Bad.h:1: core may not use widgets/Canvas.h"),
    ("include through a macro", {"src/core/Bad.h": '#define UP "widgets/Canvas.h"\n#include UP\n'},
     "src/core/Bad.h:2: an include must name its header: UP"),
    ("include from outside src/", {"src/core/Bad.h": '#include "../../tests/support/Home.h"\n'},
     "src/core/Bad.h:1: src/ may not include ../../tests/support/Home.h (outside src/)"),
    ("forward declaration", {"src/core/Bad.h": "#pragma once\nclass Canvas;\n"},
     "src/core/Bad.h:2: core may not use Canvas (widgets is not below core"),
    ("declaration inside a type", {"src/core/Bad.h": "#include <memory>\nstd::shared_ptr<class Lock> g_lock;\n"},
     "src/core/Bad.h:2: core may not use Lock (protection is not below core"),
    ("friend declaration", {"src/core/Bad.h": "class Bad {\n    friend struct MainWindow;\n};\n"},
     "src/core/Bad.h:2: core may not use MainWindow (mainwindow is not below core"),
    ("opaque enum declaration", {"src/platform/Bad.h": "enum class Mode : int;\n"},
     "src/platform/Bad.h:1: platform may not use Mode (core is not below platform"),
    ("Linux backend including a test double", {"src/platform/linux/Bad.cpp": '#include "mock/FakeFiles.h"\n'},
     "src/platform/linux/Bad.cpp:1: platform/linux may not use mock/FakeFiles.h (test doubles serve the tests alone)"),
    ("test double in angle brackets", {"src/platform/Bad.cpp": "#include <mock/FakeFiles.h>\n"},
     "src/platform/Bad.cpp:1: platform may not use mock/FakeFiles.h (test doubles serve the tests alone)"),
    ("relative include of a test double",
     {"src/platform/linux/Bad.cpp": '#include "../../../tests/mock/FakeFiles.h"\n'},
     "src/platform/linux/Bad.cpp:1: platform/linux may not use ../../../tests/mock/FakeFiles.h"
     " (test doubles serve the tests alone)"),
    ("include of a test double that is not there", {"src/core/Bad.cpp": '#include "mock/MockClock.h"\n'},
     "src/core/Bad.cpp:1: core may not use mock/MockClock.h (test doubles serve the tests alone)"),
    ("declaration of a test double", {"src/platform/linux/Bad.h": "class FakeFiles;\n"},
     "src/platform/linux/Bad.h:1: platform/linux may not use FakeFiles (test doubles serve the tests alone)"),
    ("upper layer including a test double", {"src/app/Bad.cpp": '#include "mock/FakeFiles.h"\n'},
     "src/app/Bad.cpp:1: app may not use mock/FakeFiles.h"),
    ("test double kept in src/",
     {"src/platform/fake/FakeClock.h": '#pragma once\n#include "platform/Files.h"\nclass FakeClock {};\n'},
     "src/platform/fake/FakeClock.h: src/ holds no test doubles (they live in tests/mock)"),
    ("test double named as one in src/", {"src/core/MockClock.h": "#pragma once\nclass MockClock {};\n"},
     "src/core/MockClock.h: src/ holds no test doubles (they live in tests/mock)"),
    ("Linux backend outside platform/", {"src/core/Bad.cpp": '#include "platform/linux/LinuxFiles.h"\n'},
     "src/core/Bad.cpp:1: core may not use platform/linux/LinuxFiles.h (platform/linux serves only platform)"),
    ("helper using a page", {"src/helper/Bad.cpp": '#include "widgets/Canvas.h"\n'},
     "src/helper/Bad.cpp:1: helper may not use widgets/Canvas.h (widgets is not below helper"),
    ("folder in no layer", {"src/util/Strings.h": "#pragma once\n"},
     "src/util/Strings.h: src/util is in no layer"),
    ("page using a page beside it", {"src/protection/Bad.cpp": '#include "schedules/Page.h"\n'},
     "src/protection/Bad.cpp:1: protection may not use schedules/Page.h (schedules is not below protection"),
    ("page using a page above it", {"src/protection/Bad.cpp": '#include "access/Gate.h"\n'},
     "src/protection/Bad.cpp:1: protection may not use access/Gate.h (access is not below protection"),
    ("page declaring the main window", {"src/protection/Bad.h": "class MainWindow;\n"},
     "src/protection/Bad.h:1: protection may not use MainWindow (mainwindow is not below protection"),
    ("helper using the main window", {"src/helper/Bad.cpp": "#include <QString>\nstatic MainWindow* g_window;\n"},
     "src/helper/Bad.cpp:2: helper may not use MainWindow (mainwindow is not below helper"),
    ("header beside the folders",
     {"src/PageBridge.h": '#pragma once\n#include "mainwindow/MainWindow.h"\n',
      "src/protection/Bad.cpp": '#include "PageBridge.h"\n'},
     "src/PageBridge.h: src/PageBridge.h is in no layer (see cmake/layers.txt)"),
    ("include by digraph", {"src/core/Bad.h": '%:include "widgets/Canvas.h"\n'},
     "src/core/Bad.h:1: core may not use widgets/Canvas.h"),
    ("include with a comment inside", {"src/core/Bad.h": '#/* up */include /* there */ "widgets/Canvas.h"\n'},
     "src/core/Bad.h:1: core may not use widgets/Canvas.h"),
    ("include continued inside its keyword", {"src/core/Bad.h": '#inc\\\nlude "widgets/Canvas.h"\n'},
     "src/core/Bad.h:1: core may not use widgets/Canvas.h"),
    ("include through a linked folder",
     {"src/core/up": Link("../widgets"), "src/core/Bad.h": '#include "up/Canvas.h"\n'},
     "src/core/Bad.h:1: core may not use up/Canvas.h (widgets is not below core"),
    ("inline use of an upper class", {"src/core/Bad.h": "#pragma once\ninline void poke() { MainWindow::instance(); }\n"},
     "src/core/Bad.h:2: core may not use MainWindow (mainwindow is not below core"),
    ("upper class as a parameter", {"src/widgets/Bad.h": "#pragma once\ninline bool open(const ::MainWindow& window);\n"},
     "src/widgets/Bad.h:2: widgets may not use MainWindow (mainwindow is not below widgets"),
    ("table in a circle",
     {"cmake/layers.txt": TABLE + "core sentrel_core_extra sentrel_app\n", "src/core/Extra.h": "#pragma once\n"},
     "cmake/layers.txt: app and core use each other"),
    ("table naming a library it does not list",
     {"cmake/layers.txt": TABLE + "util sentrel_util sentrel_strings\n"},
     "cmake/layers.txt: sentrel_util uses sentrel_strings, which is not in the table"),
]


def write_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if isinstance(text, Link):
            os.symlink(text, path)
            continue
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)


def load_script():
    spec = importlib.util.spec_from_file_location("check_layers", SCRIPT)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


CHECK_LAYERS = load_script()


def check(files):
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, files)
        output = io.StringIO()
        with contextlib.redirect_stdout(output):
            status = CHECK_LAYERS.main(root)
        return status, output.getvalue()


class CheckLayers(unittest.TestCase):
    def test_a_tree_that_keeps_the_layers_passes(self):
        self.assertEqual(check(CLEAN), (0, ""))

    def test_each_use_of_an_upper_layer_fails(self):
        for what, added, said in VIOLATIONS:
            with self.subTest(what):
                status, output = check({**CLEAN, **added})
                self.assertEqual(status, 1, output)
                self.assertIn(said, output)

    def test_the_repository_passes(self):
        # The exceptions it knows of are the repository's own, so the real tree is the check of them.
        run = subprocess.run([sys.executable, SCRIPT], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout)


if __name__ == "__main__":
    unittest.main()
