// The end of an incomplete report: what the walk and the client left out of it, after the
// totals.
#pragma once

// Adds what the client left out of what it served (DSGetOmission) to the records of
// report/omissions.h. A list that cannot be read is itself a record.
void TakeClientOmissions(void);

// Prints the block of the records, through print (varprint for the file, ConsolePrintf for the
// screen), or nothing when there are none: "\n\nIncomplete report: %lu omission(s)", then one
// line "\n  <place>: <reason>" a record (an empty place shown as ""), "; <count> left out" added
// when the count is known.
// On the screen the rest of the row is cleared before each line.
void PrintOmissions(int (*print)(const char* format, ...), bool clearRows);
