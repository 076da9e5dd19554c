// CKivoExp: the explorer ribbon's customisation object. It decides which of
// the add-in's explorer commands are visible and carries them out: schedule
// a meeting or a personal audio conference (through its explorer service's
// new meeting window), start an instant video or sharing meeting in the
// meeting client, check for updates, open the log folder.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include "mail_addin_lib.h"
#include "mailaddin/startup/cust_dispatch.h"
#include "mailaddin/startup/cust_interfaces.h"
#include "platform/com_object.h"
#include "platform/dual_dispatch.h"

class CKivoExp : public platform::ComObjectRoot,
                 public platform::DualDispatch<IKivoExp>,
                 public CustDispatch<ICustAdviser>,
                 public CustDispatch<ICustCtrl>,
                 public CustDispatch<ICustExp> {
 public:
  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        platform::Implements<CKivoExp, IKivoExp>(), platform::Implements<CKivoExp, IDispatch, IKivoExp>(),
        platform::Implements<CKivoExp, ICustAdviser>(), platform::Implements<CKivoExp, ICustCtrl>(),
        platform::Implements<CKivoExp, ICustExp>()};
    return kTable;
  }

  // ICustAdviser: the explorer service, held as IExplorerService.
  STDMETHODIMP UnAdvise() override;
  STDMETHODIMP Advise(IDispatch* service) override;

  // ICustCtrl; the control ids come whole, prefix and all.
  STDMETHODIMP OnDefaultAction(BSTR controlId) override;
  STDMETHODIMP GetVisible(BSTR controlId, VARIANT_BOOL* visible) override;

 private:
  void OpenLogFolder();

  Microsoft::WRL::ComPtr<IExplorerService> service_;
};

namespace mailaddin {

// Seam for opening a folder in the shell: ShellExecuteW with "open" by
// default. The setter returns the opener it replaces; null restores it.
using FolderOpener = void (*)(const wchar_t* folder);
FolderOpener SetFolderOpener(FolderOpener opener);

}  // namespace mailaddin
