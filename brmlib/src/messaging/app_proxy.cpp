/*
 * Runs the application's main message loop and passes idle time and UI notifications on to objects
 * registered by the caller. The proxy owns one wrapper for each idle handler, while the handler
 * itself and the UI provider are borrowed and must stay alive as long as they are registered.
 * DispatchIdleMessage calls the handlers in the order they were added. SyncNotifyUI and
 * AsyncNotifyUI forward to the provider last set through UpdateUIProvider.
 */
#include <brm/messaging/app_proxy.h>

#include <algorithm>

namespace Brm {

IQVIdleHandler::~IQVIdleHandler() {}
IQVUIProvider::~IQVUIProvider() {}

IQVAppProvider::IQVAppProvider() {}
IQVAppProvider::IQVAppProvider(const IQVAppProvider&) {}
IQVAppProvider::~IQVAppProvider() {}
IQVAppProvider& IQVAppProvider::operator=(const IQVAppProvider&) {
  return *this;
}

CQVAppIdleHandler::CQVAppIdleHandler(IQVIdleHandler* handler) : handler_(handler) {}

CQVAppIdleHandler::~CQVAppIdleHandler() {
  handler_ = nullptr;
}

BOOL CQVAppIdleHandler::OnIdle() {
  if (handler_) handler_->OnIdle();
  return 1;
}

// A null handler matches nothing, not even a wrapper whose own pointer is null.
int CQVAppIdleHandler::IsSame(IQVIdleHandler* handler) const {
  return handler && handler == handler_ ? 1 : 0;
}

CQVAppProxy::CQVAppProxy() : uiProvider_(nullptr) {}

CQVAppProxy::~CQVAppProxy() {
  for (CQVAppIdleHandler* wrapper : idleHandles_) delete wrapper;
  idleHandles_.clear();
}

int CQVAppProxy::UpdateUIProvider(IQVUIProvider* provider) {
  uiProvider_ = provider;
  return 1;
}

int CQVAppProxy::UICommandReceived(unsigned int, CBrmArchiveVarivant*, CBrmArchiveVarivant*) {
  return 1;
}

int CQVAppProxy::RunMainMessageLoop(void*) {
  loop_.Run();
  return 1;
}

int CQVAppProxy::NotifyUrlAction(const CStringT<wchar_t>&, int) {
  return 0;
}

std::vector<CQVAppIdleHandler*>::iterator CQVAppProxy::FindHandler(IQVIdleHandler* handler) {
  return std::find_if(idleHandles_.begin(), idleHandles_.end(),
                      [handler](CQVAppIdleHandler* wrapper) { return wrapper->IsSame(handler) != 0; });
}

int CQVAppProxy::AddIdleHandle(IQVIdleHandler* handler) {
  if (!handler) return 0;
  // Adding a handler twice succeeds without a second wrapper, so one RemoveIdleHandle is enough to
  // take it off.
  if (FindHandler(handler) != idleHandles_.end()) return 1;
  idleHandles_.push_back(new CQVAppIdleHandler(handler));
  return 1;
}

int CQVAppProxy::RemoveIdleHandle(IQVIdleHandler* handler) {
  if (!handler) return 0;
  std::vector<CQVAppIdleHandler*>::iterator found = FindHandler(handler);
  if (found != idleHandles_.end()) {
    CQVAppIdleHandler* wrapper = *found;
    // The entry leaves the list before its wrapper is deleted, so the list holds no dangling
    // pointer.
    idleHandles_.erase(found);
    delete wrapper;
  }
  // Removing a handler that was not registered also counts as success; just a null one gives 0.
  return 1;
}

void CQVAppProxy::InitIPCWindowsClass(const CStringT<wchar_t>&) {}
void CQVAppProxy::InitNOSServer(const CStringT<wchar_t>&, const CStringT<wchar_t>&, unsigned int) {}
void CQVAppProxy::InitWebDomain(const CStringT<wchar_t>&) {}

void CQVAppProxy::DispatchIdleMessage() {
  // A walk over the handlers held when it starts: a handler may remove
  // another (freeing its wrapper) or add one while the walk goes on.
  std::vector<IQVIdleHandler*> handlers;
  for (CQVAppIdleHandler* wrapper : idleHandles_) handlers.push_back(wrapper->Handler());
  for (IQVIdleHandler* handler : handlers) {
    // Each handler is looked up again before its call. With A and B listed, if A removes B, this
    // search for B finds nothing and B is skipped.
    std::vector<CQVAppIdleHandler*>::iterator found = FindHandler(handler);
    if (found != idleHandles_.end()) (*found)->OnIdle();
  }
}

IQVUIProvider* CQVAppProxy::GetUIProvider() {
  return uiProvider_;
}

WTL::CMessageLoop* CQVAppProxy::GetMessageLoop() {
  return &loop_;
}

int CQVAppProxy::SyncNotifyUI(unsigned int code, CBrmArchiveVarivant* in, CBrmArchiveVarivant* out) {
  return uiProvider_ ? uiProvider_->SyncNotify(code, in, out) : 0;
}

int CQVAppProxy::AsyncNotifyUI(unsigned int code, CBrmArchiveVarivant* in) {
  return uiProvider_ ? uiProvider_->AsyncNotify(code, in) : 0;
}

void KivoVideoProcess_NormalStart() {}
void KivoVideoProcess_ExitCorrectly() {}

}  // namespace Brm
