#include "tool/app/options_screen.h"

#include "platform/console.h"
#include "tool/app/starting_object.h"
#include "tool/report/run_settings.h"

#include <cstring>

namespace {

// The eight option keys, exactly these characters.
const char validOpts[8] = {'1', '2', '3', '4', '5', '6', 'C', 'Q'};

const char* FlagText(uint8_t flag) {
    return flag != 0 ? "TRUE" : "FALSE";
}

int UpperCase(int key) {
    return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
}

void DrawOptions(void) {
    ConsoleGotoXY(1, 9);
    ConsoleClearToEndOfRow();
    ConsolePrintf("1) Object at which to begin search  : \n");
    ConsoleTextColor(BLACK);
    ConsoleTextBackground(LIGHTGRAY);
    ConsoleClearToEndOfRow();
    ConsolePrintf("%s", baseObject);
    ConsoleTextColor(LIGHTGRAY);
    ConsoleTextBackground(BLACK);
    ConsolePrintf("\n");
    ConsoleClearToEndOfRow();
    ConsolePrintf("2) Display \"Public Key\" hex dump    :  %s\n", FlagText(showPass));
    ConsoleClearToEndOfRow();
    ConsolePrintf("3) Display login scripts            :  %s\n", FlagText(showLogin));
    ConsoleClearToEndOfRow();
    ConsolePrintf("4) Display properties with no values:  %s\n", FlagText(showNoVal));
    ConsoleClearToEndOfRow();
    ConsolePrintf("5) Print results to a file          :  %s\n", FlagText(printToFile));
    ConsoleClearToEndOfRow();
    ConsolePrintf("6) Read properties from file        :  %s\n", FlagText(useList));
    ConsolePrintf("\nC) Continue\n");
    ConsolePrintf("Q) Quit\n");
    ConsoleGotoXY(1, 19);
    ConsoleClearToEndOfRow();
    ConsolePrintf("Output file Name: %s\n", fileName);
    ConsoleClearToEndOfRow();
    ConsolePrintf("Input file Name : %s\n", inputFileName);
}

// Prompts on row 22 until one of the option keys comes, and returns it in upper case.
int ReadOptionKey(void) {
    for (;;) {
        ConsoleGotoXY(1, 22);
        ConsoleClearToEndOfRow();
        ConsolePrintf("Option: ");
        int key = ConsoleGetKeyEcho();
        if (key == CONSOLE_END_OF_INPUT)
            return 'Q';
        key = UpperCase(key);
        if (key > 0 && key <= 0xFF && memchr(validOpts, key, sizeof validOpts) != nullptr)
            return key;
    }
}

// The row below the prompt, where a refused line is reported until the next key.
constexpr int MESSAGE_ROW = 23;

void ClearMessageRows(void) {
    for (int row = MESSAGE_ROW; row <= MESSAGE_ROW + 1; ++row) {
        ConsoleGotoXY(1, row);
        ConsoleClearToEndOfRow();
    }
}

// Room for the longest field and one character more, so that a longer line shows.
constexpr size_t LINE_BYTES = sizeof baseObject + 1;
static_assert(sizeof fileName < LINE_BYTES && sizeof inputFileName < LINE_BYTES);

// Reads a line at the cursor into field (size bytes). A line that does not fit is refused, not
// cut: field keeps its text and a message naming what (a starting object, a file name) goes on
// the message row. Returns true when the line was taken; ended, when given, tells whether the
// input ended before the line.
bool ReadField(char* field, size_t size, const char* what, bool* ended = nullptr) {
    char line[LINE_BYTES] = "";
    const bool read = ConsoleReadLine(line, size + 1);
    if (ended != nullptr)
        *ended = !read;
    size_t length = strlen(line);
    if (length >= size) {
        ConsoleGotoXY(1, MESSAGE_ROW);
        ConsoleClearToEndOfRow();
        ConsolePrintf("Refused: %s has at most %zu characters.", what, size - 1);
        return false;
    }
    memcpy(field, line, length + 1);
    return true;
}

// Asks for a file name on the prompt row and reads it into name (size bytes). Returns true when
// it was taken.
bool ReadFileName(char* name, size_t size) {
    ConsoleGotoXY(1, 22);
    ConsoleClearToEndOfRow();
    ConsolePrintf("File Name: ");
    return ReadField(name, size, "a file name");
}

// Whether a check's code says that the typed name names no object.
bool NamesNothing(int16_t ccode) {
    return ccode == ERR_NO_SUCH_ENTRY || ccode == ERR_INVALID_OBJECT_NAME ||
           ccode == ERR_DN_TOO_LONG;
}

// Whether the input ended while a refused starting object waited to be typed again.
bool refusedAtTheEnd = false;

// Reads the starting object on row 10. With the client started, a name that names no object is
// refused with why on the message rows and read again (the option stays open) until one does,
// the line is empty (the root) or the input ends (the field then keeps what it held); a name
// typed as an LDAP DN becomes the directory's full name. Returns true when the line was taken.
bool ReadStartingObject(void) {
    refusedAtTheEnd = false;
    for (bool refused = false;; refused = true) {
        ConsoleGotoXY(1, 10);
        ConsoleTextColor(BLACK);
        ConsoleTextBackground(LIGHTGRAY);
        ConsoleClearToEndOfRow();
        char typed[sizeof baseObject] = "";
        bool ended = false;
        const bool taken = ReadField(typed, sizeof typed, "a starting object", &ended);
        ConsoleTextColor(LIGHTGRAY);
        ConsoleTextBackground(BLACK);
        if (!taken)
            return false;
        if (clientStarted == 0 || typed[0] == '\0') {
            if (!ended || clientStarted == 0)
                memcpy(baseObject, typed, sizeof typed);
            // The input ended while a refused name waited for another: no report is made.
            refusedAtTheEnd = ended && refused;
            return true;
        }
        const int16_t ccode = CheckStartingObject(typed, baseObject, sizeof baseObject);
        if (!NamesNothing(ccode)) {
            // Any other failure (a referral, the connection) is the walk's to report.
            if (ccode != 0)
                memcpy(baseObject, typed, sizeof typed);
            if (refused)
                ClearMessageRows();
            return true;
        }
        ShowRefusedStartingObject(typed, ccode, MESSAGE_ROW);
    }
}

// Acts on one option key. Returns true when it left a message on the message row.
bool ApplyOption(int key) {
    bool taken = true;
    switch (key) {
    case '1':
        taken = ReadStartingObject();
        break;
    case '2':
        showPass = !showPass;
        break;
    case '3':
        showLogin = !showLogin;
        break;
    case '4':
        showNoVal = !showNoVal;
        break;
    case '5':
        printToFile = !printToFile;
        if (printToFile)
            taken = ReadFileName(fileName, sizeof fileName);
        else
            fileName[0] = '\0';
        if (!taken)
            printToFile = 0;
        break;
    case '6':
        useList = !useList;
        if (useList)
            taken = ReadFileName(inputFileName, sizeof inputFileName);
        else
            inputFileName[0] = '\0';
        if (!taken)
            useList = 0;
        break;
    }
    return !taken;
}

} // namespace

int RunOptionsScreen(void) {
    bool messageShown = false;
    for (;;) {
        DrawOptions();
        int key = ReadOptionKey();
        if (messageShown) {
            ClearMessageRows();
            messageShown = false;
        }
        if (key == 'Q' && refusedAtTheEnd) {
            ConsoleGotoXY(1, 22);
            ConsoleClearToEndOfRow();
            ConsolePrintf("No report: the input ended after a starting object was refused.");
            return 0;
        }
        if (key == 'C' || key == 'Q')
            return key;
        messageShown = ApplyOption(key);
    }
}
