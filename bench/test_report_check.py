"""Unit tests of the check of a report's end in compare.py (python3 -m unittest, run from bench/)."""
import tempfile
import unittest
from pathlib import Path

import compare

AUDIT = b"  [Root]: audit status not read: no server publishes it; 12 left out"


class LacksMoreThanAuditTest(unittest.TestCase):
    def check(self, code, text):
        with tempfile.TemporaryDirectory() as directory:
            report = Path(directory) / "report.txt"
            if text is not None:
                report.write_bytes(text)
            return compare.lacks_more_than_audit(code, report)

    def test_cases(self):
        ending = b"Total objects 213\r\n\r\nIncomplete report: 1 omission\r\n"
        for name, code, text, lacks in (
                ("complete", 0, b"Total objects 213\r\n", False),
                ("audit only", 3, ending + AUDIT, False),
                ("audit and more", 3, ending + AUDIT + b"\r\n  [Unit0]: partitions not read", True),
                ("exit 3 without its block", 3, b"Total objects 213\r\n", True),
                ("exit 3 without a report", 3, None, True),
                ("failed", 1, ending + AUDIT, True)):
            with self.subTest(name):
                self.assertEqual(self.check(code, text), lacks)


if __name__ == "__main__":
    unittest.main()
