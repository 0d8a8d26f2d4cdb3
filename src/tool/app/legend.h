// The legend of the abbreviations used in the report, printed before the walk.
#pragma once

// Prints the legend through varprint, clearing the screen first when the report goes there.
void PrintLegend(void);
