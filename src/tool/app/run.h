// The program run: options screen, property list, report file, legend, client set-up, walk,
// release and totals. Returns the exit code.
#pragma once

int TreescanRun(void);
int InitUnicode(void);
