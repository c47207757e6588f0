/* A Windows DLL with the faults the DLL check looks for: an export its .def
 * file does not list, an import from a DLL that is not part of every Windows,
 * and its debug information left in it. */
#include <winsock2.h>

__declspec(dllexport) int Zelvo_keyOn(void) { return htons(1); }
__declspec(dllexport) int notInTheDefFile(void) { return 1; }
