// Storage for the MAPI interface ids the add-in asks for; mingw-w64's
// mapiguid.h defines them (as selectany constants) where INITGUID is set.
#include <windows.h>
#include <initguid.h>

#define USES_IID_IMAPIProp
#define USES_IID_IMAPISession
#define USES_IID_IABContainer
#include <mapiguid.h>
