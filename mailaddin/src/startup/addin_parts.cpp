/*
 * Process-wide pointers joining the add-in's parts; each starts null, and the connector's
 * construction and Init fill them.
 */
#include "mailaddin/startup/addin_parts.h"

COutlookConnector* g_pConnector = nullptr;
IEventDispatcherPart* g_pEventDispatcher = nullptr;
IUnknown* g_pExpEventsMan = nullptr;
IApptManagerPart* g_pApptEventsMan = nullptr;
