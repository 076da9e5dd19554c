// Storage for the MAPI ids of the named values on items; mingw-w64's
// mapiguid.h defines them (as selectany constants, so other files of the
// add-in may define the same ones) where INITGUID is set.
#include <windows.h>
#include <initguid.h>

#define USES_IID_IMAPIProp
#define USES_PS_PUBLIC_STRINGS
#include <mapiguid.h>
