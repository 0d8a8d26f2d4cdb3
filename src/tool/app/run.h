// The program run and the set-up of the client's Unicode tables.
#pragma once

// TreescanRun: options screen, property list, report file, legend, client set-up, file-server
// list, walk, release and totals, and after them what the report lacks (app/omission_block.h).
// Failures of the set-up and the walk show as "Main: Error returned from ..." on the screen.
// Returns the exit code: 0 after a complete report or Q, 1 after a failure, 3 after a report
// that lacks objects or values.
int TreescanRun(void);
// Sets up the client's Unicode tables for the workstation's country and code page. Returns the
// client's code.
int InitUnicode(void);
