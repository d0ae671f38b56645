"""The programs under test as a build made them, from the file that CMake writes into the build
directory, tests/programs.json, named by TORVA_TEST_PROGRAMS: ctest and scripts/run-test set it."""

import json
import os
import sys

_built = None


def built(name):
    """The path (or, for "version", the text) that the build gives `name`; ends the run with what
    to do where no build is named."""
    global _built
    if _built is None:
        path = os.environ.get("TORVA_TEST_PROGRAMS")
        if not path:
            sys.exit("The whole-program tests run the programs of a build: run them with "
                     "scripts/run-test BUILD_DIR TEST_NAME... (such as scripts/run-test build "
                     "tests.e2e.test_reader), or through ctest --test-dir BUILD_DIR.")
        if not os.path.isfile(path):
            sys.exit("%s is missing: build first (scripts/build DIR, or scripts/build-windows "
                     "DIR for the Wine tests)." % path)
        with open(path, encoding="utf-8") as programs:
            _built = json.load(programs)
    return _built[name]
