// The options screen: rows 9 to 22 of the console, redrawn after every key.
#pragma once

// Shows the options and acts on the keys "1" to "6" until "C" or "Q" (lower case too; the end
// of the keyboard input reads as "Q"). A typed line longer than its field (the starting object,
// a file name) is refused with a message on row 23, shown until the next key: the field keeps
// what it held and a file option stays off. Returns the key that ended it, 'C' or 'Q'; 0 when
// the input ended after a starting object was refused (a script's mistyped name makes no
// report and is no success).
int RunOptionsScreen(void);
