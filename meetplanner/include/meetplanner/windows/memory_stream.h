// Streams over a copy, in memory, of a resource's or a file's bytes, as GDI+
// reads pictures from. The stream owns its copy and frees it when released.
#pragma once

#include <windows.h>

#include <objidl.h>
#include <wrl/client.h>

// Null when the resource is missing or empty, or memory runs out.
Microsoft::WRL::ComPtr<IStream> MemoryStreamOfResource(HMODULE module, const wchar_t* name,
                                                       const wchar_t* type);
// Null when the file cannot be read whole, is empty, or is larger than one
// read can take (not a picture of ours).
Microsoft::WRL::ComPtr<IStream> MemoryStreamOfFile(const wchar_t* path);
