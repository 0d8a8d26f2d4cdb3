// The report file: a text file with CR LF line ends, written through varprint.
#pragma once

#include <cstdio>
#include <span>
#include <string_view>

// Opens fileName for the report, created or emptied, into fileHandle. Returns 0, or 1 after
// printing "\nError creating file %s." on the screen.
int CreateReportFile(void);

// The writes below put their bytes into the report's own block of 64 KiB, which holds the bytes
// of one file at a time: they go out when the block fills, when a write names another file, and
// at FlushReportFile, which must come before the file is closed or read.

// Writes what the block holds for file and empties it. Returns 0, or -1 when the write failed.
int FlushReportFile(FILE* file);

// Writes text into file with each "\n" as "\r\n". Returns the characters of text, or -1 when
// a write of the block failed.
int WriteReportText(FILE* file, std::string_view text);

// WriteReportText(file, text after its first byte). That byte is room for a "\r": when the only
// "\n" of the text follows it, the line goes into the block as it is, its line end not doubled.
// Text of any other form goes out through WriteReportText. text holds at least its room.
int WriteReportLine(FILE* file, std::span<char> text);

// WriteReportLine for a text whose caller knows that its only "\n" follows the room: the line
// goes into the block as it is, its text not looked at.
int WriteReportSingleLine(FILE* file, std::span<char> text);

// Closes the report file. The last of the report (what the block holds) is written here: when that
// fails, the program ends as on any failed report write.
void CloseReportFile(void);

// "\nvarprint: Error writing to file!" on the screen, and the program ends at once, exit code 1.
[[noreturn]] void EndOnReportWriteError(void);
