// The ids of the scheduling component's classes and interfaces, defined from
// its generated header (the add-in loads the component, it does not link it).
#include <initguid.h>

#include "kivo_scheduler_lib.h"
