// Storage for the MAPI interface ids and property sets that the host's MAPI
// objects answer; mingw-w64's mapiguid.h defines them where INITGUID is set.
#include <windows.h>
#include <initguid.h>

#define USES_IID_IMAPIProp
#define USES_IID_IMessage
#define USES_IID_IMAPISession
#define USES_IID_IAddrBook
#define USES_IID_IABContainer
#define USES_IID_IMAPIContainer
#define USES_IID_IMailUser
#define USES_IID_IMAPITable
#define USES_PS_PUBLIC_STRINGS
#include <mapiguid.h>
