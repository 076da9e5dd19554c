// Storage for the MAPI ids the test add-in uses.
#include <windows.h>
#include <initguid.h>

#define USES_IID_IMessage
#define USES_IID_IMAPISession
#define USES_PS_PUBLIC_STRINGS
#include <mapiguid.h>
