// The application provider: the object of the host's "App" module that owns
// the main message loop, keeps the idle handlers other modules contribute,
// and passes notifications on to the UI provider of the "UI" module.
// Brm::CQVAppProxy is a ready base for it; the library never makes one.
//
// The main loop is platform/message_loop.h: a program that includes this
// header links the platform target as well.
//
// Nothing here takes a lock: every call belongs to the thread that runs the
// main loop. The proxy owns its idle-handler wrappers, never the handlers,
// the UI provider, the loop's filters or the variants passed through.
#pragma once

#include <brm/export.h>
#include <brm/text/cstring.h>

#include <platform/message_loop.h>

#include <vector>

namespace Brm {

class CBrmArchiveVarivant;

// A module's idle work; the proxy calls OnIdle and ignores its result.
class BRM_API IQVIdleHandler {
 public:
  virtual int OnIdle() = 0;
  virtual ~IQVIdleHandler();
};

// The UI module's provider. Its first operations belong to the UI module;
// the library calls only SyncNotify and AsyncNotify.
class BRM_API IQVUIProvider {
 public:
  virtual ~IQVUIProvider();
  virtual int UIOperation1() = 0;
  virtual int UIOperation2() = 0;
  virtual int UIOperation3() = 0;
  virtual int UIOperation4() = 0;
  virtual int UIOperation5() = 0;
  virtual int SyncNotify(unsigned int code, CBrmArchiveVarivant* in, CBrmArchiveVarivant* out) = 0;
  virtual int AsyncNotify(unsigned int code, CBrmArchiveVarivant* in) = 0;
};

class BRM_API IQVAppProvider {
 public:
  IQVAppProvider();
  IQVAppProvider(const IQVAppProvider&);
  virtual ~IQVAppProvider();
  IQVAppProvider& operator=(const IQVAppProvider&);

  virtual int UpdateUIProvider(IQVUIProvider* provider) = 0;
  virtual int UICommandReceived(unsigned int command, CBrmArchiveVarivant* in, CBrmArchiveVarivant* out) = 0;
  virtual int RunMainMessageLoop(void* reserved) = 0;
  virtual int NotifyUrlAction(const CStringT<wchar_t>& url, int action) = 0;
  virtual int AddIdleHandle(IQVIdleHandler* handler) = 0;
  virtual int RemoveIdleHandle(IQVIdleHandler* handler) = 0;
  virtual void InitIPCWindowsClass(const CStringT<wchar_t>& className) = 0;
  virtual void InitNOSServer(const CStringT<wchar_t>& server, const CStringT<wchar_t>& backup,
                             unsigned int port) = 0;
  virtual void InitWebDomain(const CStringT<wchar_t>& domain) = 0;
};

// One module idle handler inside the proxy's list.
class BRM_API CQVAppIdleHandler final : public WTL::CIdleHandler {
 public:
  explicit CQVAppIdleHandler(IQVIdleHandler* handler);
  ~CQVAppIdleHandler();
  virtual BOOL OnIdle();  // the handler's OnIdle when there is one; 1
  int IsSame(IQVIdleHandler* handler) const;
  IQVIdleHandler* Handler() const { return handler_; }

 private:
  IQVIdleHandler* handler_;
};

class BRM_API CQVAppProxy : public IQVAppProvider {
 public:
  CQVAppProxy();
  virtual ~CQVAppProxy();

  virtual int UpdateUIProvider(IQVUIProvider* provider);  // null allowed; 1
  virtual int UICommandReceived(unsigned int command, CBrmArchiveVarivant* in,
                                CBrmArchiveVarivant* out);  // 1
  // Pumps this thread's messages until WM_QUIT; 1.
  virtual int RunMainMessageLoop(void* reserved);
  virtual int NotifyUrlAction(const CStringT<wchar_t>& url, int action);  // 0
  // 0 for null; 1 otherwise, a handler already held staying once.
  virtual int AddIdleHandle(IQVIdleHandler* handler);
  virtual int RemoveIdleHandle(IQVIdleHandler* handler);  // 0 for null, else 1
  virtual void InitIPCWindowsClass(const CStringT<wchar_t>& className);
  virtual void InitNOSServer(const CStringT<wchar_t>& server, const CStringT<wchar_t>& backup,
                             unsigned int port);
  virtual void InitWebDomain(const CStringT<wchar_t>& domain);
  // Every held idle handler once, in the order added. A handler may add or
  // remove handlers meanwhile: one added runs from the next call on, one
  // removed is not called.
  virtual void DispatchIdleMessage();

  IQVUIProvider* GetUIProvider();
  WTL::CMessageLoop* GetMessageLoop();
  // The UI provider's answer, or 0 without one.
  int SyncNotifyUI(unsigned int code, CBrmArchiveVarivant* in, CBrmArchiveVarivant* out);
  int AsyncNotifyUI(unsigned int code, CBrmArchiveVarivant* in);

 private:
  CQVAppProxy(const CQVAppProxy&);
  CQVAppProxy& operator=(const CQVAppProxy&);
  std::vector<CQVAppIdleHandler*>::iterator FindHandler(IQVIdleHandler* handler);

  IQVUIProvider* uiProvider_;
  WTL::CMessageLoop loop_;
  std::vector<CQVAppIdleHandler*> idleHandles_;
};

// Marks of a meeting process's life; they do nothing here.
BRM_API void KivoVideoProcess_NormalStart();
BRM_API void KivoVideoProcess_ExitCorrectly();

}  // namespace Brm
