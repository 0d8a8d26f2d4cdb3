// The property list: the attribute names of the file inputFileName, one a line, in file order.
#pragma once

// Reads inputFileName into the list at firstList (attrList marks the last entry) and shows the
// count on row 15. Each line is one name, whatever bytes it holds. Empty lines are skipped; a
// name longer than 31 characters does not fit an entry, and a name holding a NUL byte cannot be
// told from a shorter one: either is skipped with a message on the screen. Returns 0, or 1 after
// printing the message of a failure (the file cannot be opened, or memory for an entry cannot be
// had; the entries read so far are freed).
int LoadPropertyList(void);

// Frees every entry from firstList on; the list is empty afterwards.
void FreePropertyList(void);
