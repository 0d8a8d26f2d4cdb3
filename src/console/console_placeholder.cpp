// Not yet built: stand-ins so that the program links.
#include "platform/console.h"

void ConsoleGetTextInfo(ConsoleTextInfo* /*info*/) {}
void ConsoleClearScreen(void) {}
void ConsoleGotoXY(int /*column*/, int /*row*/) {}
int ConsoleWhereX(void) { return 0; }
int ConsoleWhereY(void) { return 0; }
void ConsoleClearToEndOfRow(void) {}
void ConsoleTextColor(int /*color*/) {}
void ConsoleTextBackground(int /*color*/) {}
void ConsoleTextAttr(int /*attribute*/) {}
bool ConsoleKeyWaiting(void) { return 0; }
int ConsoleGetKeyEcho(void) { return 0; }
bool ConsoleReadLine(char* /*buffer*/, size_t /*size*/) { return 0; }
int ConsolePrintf(const char* /*format*/, ...) { return 0; }
int ConsoleWrite(const char* /*text*/, size_t /*length*/) { return 0; }
void ConsoleFlush(void) {}
