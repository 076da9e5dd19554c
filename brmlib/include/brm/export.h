// Export and import of Brmlib's interface: BRM_API on a class or function
// exports it from Brmlib.dll and imports it everywhere else.
#pragma once

#ifdef BRMLIB_BUILDING
#define BRM_API __declspec(dllexport)
#else
#define BRM_API __declspec(dllimport)
#endif

// Free functions exported under undecorated names.
#define BRM_CAPI extern "C" BRM_API
