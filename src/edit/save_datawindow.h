// Storing a DataWindow's export text that the caller hands over in pieces.
#pragma once

#include <stdint.h>

// One call of the piecewise save, through a private ORCA session of the process:
// - open (empty text, length > 0): opens the session for the version and sets aside length +
//   16 bytes; 1, -3 when no session opens, -4 when the memory is lacking;
// - final (empty text, length 0, a save in progress): imports the collected text as DataWindow
//   entry into the library, closes the session; ORCA's result of the import;
// - append (any other call): adds length bytes of text; the collected text's length, or 1 when
//   no save is in progress. The memory grows for pieces beyond the declared length (-4 when it
//   cannot; the text collected so far stays).
// A missing library or entry name gives -1 on every call, without any change.
int32_t SaveDatawindowPiece(int32_t version, const char* library, const char* entry,
                            const char* text, int32_t length);
