// Interfaces of the platform tests' own objects.
#pragma once

#include <windows.h>
#include <oaidl.h>

MIDL_INTERFACE("6F2E4C1A-93B0-4D55-A7E1-2C9B4F0D8A11")
ICounter : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE Increment(LONG * value) = 0;
};
__CRT_UUID_DECL(ICounter, 0x6F2E4C1A, 0x93B0, 0x4D55, 0xA7, 0xE1, 0x2C, 0x9B, 0x4F, 0x0D, 0x8A, 0x11)

MIDL_INTERFACE("0B7D51E3-2A64-4F0C-9C38-5E1A7B2D6F22")
INamed : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE Name(BSTR * name) = 0;
};
__CRT_UUID_DECL(INamed, 0x0B7D51E3, 0x2A64, 0x4F0C, 0x9C, 0x38, 0x5E, 0x1A, 0x7B, 0x2D, 0x6F, 0x22)

// An event dispinterface of the test source.
MIDL_INTERFACE("D41A8C07-5B2E-4E91-8F63-0A9C3E7B1D33")
ITestEvents : public IDispatch{};
__CRT_UUID_DECL(ITestEvents, 0xD41A8C07, 0x5B2E, 0x4E91, 0x8F, 0x63, 0x0A, 0x9C, 0x3E, 0x7B, 0x1D, 0x33)

// An event dispinterface that the test source does not fire.
MIDL_INTERFACE("D41A8C08-5B2E-4E91-8F63-0A9C3E7B1D33")
IOtherEvents : public IDispatch{};
__CRT_UUID_DECL(IOtherEvents, 0xD41A8C08, 0x5B2E, 0x4E91, 0x8F, 0x63, 0x0A, 0x9C, 0x3E, 0x7B, 0x1D, 0x33)
