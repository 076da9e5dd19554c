/* Declarations that widl's interpreted proxy code (-Oif) uses but that
   mingw-w64's headers give C code only in some configurations. rpcrt4
   exports them. Force-included into the generated proxy source. */
#include <unknwn.h>

HRESULT STDMETHODCALLTYPE IUnknown_QueryInterface_Proxy(IUnknown* This, REFIID riid, void** ppvObject);
ULONG STDMETHODCALLTYPE IUnknown_AddRef_Proxy(IUnknown* This);
ULONG STDMETHODCALLTYPE IUnknown_Release_Proxy(IUnknown* This);
