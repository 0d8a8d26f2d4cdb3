"""Unit tests of the aims' arithmetic in aims.py (python3 -m unittest, run from bench/)."""
import unittest

import aims


class ParseSizeTest(unittest.TestCase):
    def test_sizes(self):
        for text, users in (("100k", 100_000), ("1M", 1_000_000), ("2500", 2500),
                            ("1.5k", 1500), (" 10K ", 10_000), ("2m", 2_000_000)):
            with self.subTest(text=text):
                self.assertEqual(aims.parse_size(text), users)

    def test_refused(self):
        for text in ("", "0", "1x", "k", "0.5", "1.0001k", "-5", "1e3"):
            with self.subTest(text=text), self.assertRaises(ValueError):
                aims.parse_size(text)

    def test_label_reads_back(self):
        for users, label in ((100_000, "100k"), (1_000_000, "1M"), (2500, "2500"),
                             (1500, "1500"), (2_000_000, "2M")):
            with self.subTest(users=users):
                self.assertEqual(aims.size_label(users), label)
                self.assertEqual(aims.parse_size(label), users)


class FloorTest(unittest.TestCase):
    def test_sum_of_parts(self):
        # 0.2 s copy, 0.5 s parse, 100 M calls of 7 ns.
        self.assertAlmostEqual(aims.floor_seconds(0.2, 0.5, 100e6, 7e-9), 1.4)

    def test_missing_part(self):
        for parts in ((None, 0.5, 1e6, 7e-9), (0.2, None, 1e6, 7e-9), (0.2, 0.5, None, 7e-9),
                      (0.2, 0.5, 1e6, None)):
            with self.subTest(parts=parts):
                self.assertIsNone(aims.floor_seconds(*parts))

    def test_ratio(self):
        self.assertAlmostEqual(aims.ratio(3.0, 1.5), 2.0)
        for value, reference in ((None, 1.0), (1.0, None), (1.0, 0.0)):
            self.assertIsNone(aims.ratio(value, reference))


class VerdictTest(unittest.TestCase):
    def test_verdicts(self):
        for value, aim, text in (
                (1.5, 1.5, "1.50 x floor (aim <= 1.5: met)"),
                (1.51, 1.5, "1.51 x floor (aim <= 1.5: not met)"),
                (4.4, None, "4.40 x floor (no aim)"),
                (None, 1.5, "x floor unavailable")):
            with self.subTest(value=value, aim=aim):
                self.assertEqual(aims.verdict(value, aim, "floor"), text)

    def test_without_reference(self):
        self.assertEqual(aims.verdict(1.1, 1.2), "1.10 x (aim <= 1.2: met)")


if __name__ == "__main__":
    unittest.main()
