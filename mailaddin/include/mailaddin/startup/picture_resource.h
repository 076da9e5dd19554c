// Ribbon button images: a device-independent bitmap resource of the resource
// module turned into an OLE picture.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <cstddef>

// Where the pixel bits start in a bitmap file whose info header is
// `header` (after the 14-byte file header): 54, plus the colour table of a
// bitmap of 1 to 8 bits per pixel (its used-colour count, or 2 to the bit
// count when that is 0). A plane count other than 1 gives 54.
DWORD BitmapPixelOffset(const BITMAPINFOHEADER& header);

// The picture of bitmap `id` (RT_BITMAP, no language offset) of `module`.
// `*picture` stays null when the bitmap is missing, shorter than its info
// header, or does not load; the answer is S_OK even then, as the ribbon
// simply shows no image.
HRESULT GetPictureObject(HMODULE module, UINT id, IDispatch** picture);
