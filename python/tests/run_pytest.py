"""Runs maxflowkit's tests in one file with pytest, for ctest: status 77
(which ctest counts as skipped) where pytest is missing or every test in the
file was skipped for a missing package, pytest's own status otherwise."""

import sys

try:
    import pytest
except ImportError:
    print("pytest is not installed: skipped")
    sys.exit(77)


class Outcomes:
    def __init__(self):
        self.ran = 0
        self.skipped = 0

    def pytest_collectreport(self, report):
        if report.skipped:
            self.skipped += 1

    def pytest_runtest_logreport(self, report):
        if report.skipped:
            self.skipped += 1
        elif report.when == "call":
            self.ran += 1


outcomes = Outcomes()
status = pytest.main(["-q", "-p", "no:cacheprovider", *sys.argv[1:]], plugins=[outcomes])
# A file skipped whole at collection collects no test, which pytest reports as 5.
finished = status in (pytest.ExitCode.OK, pytest.ExitCode.NO_TESTS_COLLECTED)
if finished and outcomes.ran == 0 and outcomes.skipped > 0:
    sys.exit(77)
sys.exit(status)
