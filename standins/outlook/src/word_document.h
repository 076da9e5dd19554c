// The Word document of an inspector (_Document through IDispatch): its
// text is the item's body, its bookmarks and formatting the item's. Served:
// Windows.Count, Windows(1).Selection.Range (an insertion point at the
// start) and Content (the whole text).
#pragma once

#include <oaidl.h>
#include <wrl/client.h>

#include <memory>

#include "host_state.h"

Microsoft::WRL::ComPtr<IDispatch> CreateWordDocument(std::shared_ptr<AppointmentState> item);
