"""Unit tests of the SDK call count in sdk_calls.py (python3 -m unittest, run from bench/)."""
import tempfile
import unittest
from pathlib import Path

import sdk_calls

# callgrind's output in its compressed form: a name is given with its id once, the id alone
# after; a cfn= line names the callee of the calls= line after it.
CALLGRIND = """\
# callgrind format
events: Ir
fn=(1) main
0 10
cfn=(2) DSRead(unsigned int, char const*)
calls=3 0
0 300
cfn=(4) treescan::tool::Helper()
calls=7 0
0 70
fn=(2)
0 5
cfn=(3) DSInitBuf(unsigned int, unsigned int, Buf_T*)
calls=5 0
0 50
fn=(5) treescan::tool::Walk(Node const&)
cfn=(3)
calls=2 12
0 20
fn=(1)
cfn=(2)
calls=1 0
0 100
"""


class CountCallsTest(unittest.TestCase):
    def test_calls_from_the_tool_only(self):
        # main calls DSRead 3 + 1 times, Walk calls DSInitBuf twice; DSRead's own call of
        # DSInitBuf is the client's work, the helper no SDK function.
        self.assertEqual(sdk_calls.count_calls(CALLGRIND, {"DSRead", "DSInitBuf"}), 6)

    def test_no_functions(self):
        self.assertEqual(sdk_calls.count_calls(CALLGRIND, set()), 0)


class SdkFunctionsTest(unittest.TestCase):
    def test_declarations(self):
        header = """\
#pragma once
#define DS_NAME_CHARS(n) ((n) + 1)
typedef struct { int x; } Buf_T;
typedef int (*Callback)(void* data);
int DSRead(DSContextHandle context, const char* name,
           Buf_T* out);
const char* DSErrorText(int code);
void NetCallsInit(void);
"""
        with tempfile.TemporaryDirectory() as directory:
            path = Path(directory) / "sdk.h"
            path.write_text(header)
            names = sdk_calls.sdk_functions(path)
        self.assertTrue({"DSRead", "DSErrorText", "NetCallsInit"} <= names)
        self.assertFalse({"DS_NAME_CHARS", "Callback", "Buf_T", "x"} & names)

    def test_the_sdk_header(self):
        names = sdk_calls.sdk_functions(
            Path(__file__).resolve().parent.parent / "src" / "platform" / "client_sdk.h")
        self.assertTrue({"DSRead", "DSReadAttrDef", "DSGetAttrVal", "DSList"} <= names)


class LinearCountTest(unittest.TestCase):
    def test_fit(self):
        count = sdk_calls.LinearCount.fit(200, 257_903, 400, 508_303)
        self.assertAlmostEqual(count.per_user, 1252.0)
        self.assertAlmostEqual(count.fixed, 7503.0)
        self.assertAlmostEqual(count.at(100_000), 125_207_503.0)


if __name__ == "__main__":
    unittest.main()
