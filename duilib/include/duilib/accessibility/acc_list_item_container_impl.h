// IAccListItemContainerImpl: the name a list row that holds other controls
// gives screen readers ("Acc_list_item_container_impl").
#pragma once

#include "duilib/core/dui_string.h"

namespace DuiLib {

class IAccListItemContainerImpl {
 public:
  virtual CDuiString GetAccDisplayName() = 0;

 protected:
  ~IAccListItemContainerImpl() = default;
};

}  // namespace DuiLib
