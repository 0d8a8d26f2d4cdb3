// The starting object as typed on the options screen, checked against the directory.
#pragma once

#include "platform/client_sdk.h"

#include <cstddef>

// Checks typed (not empty) against the directory: 0 when it names an object, with the name to
// walk from in name (size bytes): typed itself when it is the directory's full name in another
// case or with one trailing ".", else the directory's full name (typed was, say, an LDAP DN).
// Otherwise the code of the failure (ERR_NO_SUCH_ENTRY for a name that names nothing).
int16_t CheckStartingObject(const char* typed, char* name, size_t size);

// Shows why typed was refused (code) on rows row and row + 1: the name, the reason and the form
// a name takes.
void ShowRefusedStartingObject(const char* typed, int16_t code, int row);
