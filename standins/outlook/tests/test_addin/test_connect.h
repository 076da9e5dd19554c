// The test add-in's connect object: loaded by the stand-in host like the
// real add-in, it watches inspectors and their items through the platform's
// event subscriptions, cancels the events its configuration names, answers
// its ribbon callbacks by name and writes every call it receives to a log.
//
// Configuration comes from the environment the host inherits:
//   STANDIN_TEST_ADDIN_LOG     the log file (one line per call received)
//   STANDIN_TEST_ADDIN_CANCEL  "Event:n,..." cancels the n-th occurrence
//                              of Open, Write, Send, BeforeDelete, Close or
//                              BeforeFolderSwitch
//   STANDIN_TEST_ADDIN_FAIL    "OnConnection": OnConnection fails (E_FAIL)
//   STANDIN_TEST_ADDIN_STARTUP_MS  OnStartupComplete takes this long: a
//                              slow start-up
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "office/addin_interfaces.h"
#include "office/outlook_interfaces.h"
#include "platform/com_object.h"
#include "platform/event_sink.h"

// {8D2E4C61-0B7A-4F3E-9C15-6A4B2D8E7F10}
constexpr CLSID kTestConnectClsid = {
    0x8D2E4C61, 0x0B7A, 0x4F3E, {0x9C, 0x15, 0x6A, 0x4B, 0x2D, 0x8E, 0x7F, 0x10}};

class CItemWatch;
class CExplorerWatch;

class CTestConnect : public platform::ComObjectRoot,
                     public office::IDTExtensibility2,
                     public office::IRibbonExtensibility {
 public:
  CTestConnect();
  ~CTestConnect();

  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        platform::Implements<CTestConnect, office::IDTExtensibility2>(),
        platform::Implements<CTestConnect, IDispatch, office::IDTExtensibility2>(),
        platform::Implements<CTestConnect, office::IRibbonExtensibility>()};
    return kTable;
  }

  // IDispatch: the ribbon callbacks by name.
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
  STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* exception, UINT* argError) override;

  STDMETHODIMP OnConnection(IDispatch* application, office::ext_ConnectMode mode, IDispatch* addInInst,
                            SAFEARRAY** custom) override;
  STDMETHODIMP OnDisconnection(office::ext_DisconnectMode mode, SAFEARRAY** custom) override;
  STDMETHODIMP OnAddInsUpdate(SAFEARRAY** custom) override;
  STDMETHODIMP OnStartupComplete(SAFEARRAY** custom) override;
  STDMETHODIMP OnBeginShutdown(SAFEARRAY** custom) override;
  STDMETHODIMP GetCustomUI(BSTR ribbonId, BSTR* ribbonXml) override;

  HRESULT OnNewInspector(const platform::EventArgs& args);
  HRESULT OnNewExplorer(const platform::EventArgs& args);
  void WatchExplorer(IDispatch* explorer);
  // Logs an item event and cancels it when configured; `cancelIndex` is the
  // position of its Cancel argument, or -1.
  void ItemEvent(const std::string& name, const std::string& detail, const platform::EventArgs& args,
                 int cancelIndex);
  void Log(const std::string& line);

 private:
  HRESULT Callback(DISPID id, DISPPARAMS* params, VARIANT* result);

  std::wstring logPath_;
  std::map<std::string, std::set<int>> cancels_;  // event -> occurrences to cancel
  std::map<std::string, int> counts_;
  Microsoft::WRL::ComPtr<IDispatch> application_;
  Microsoft::WRL::ComPtr<office::IRibbonUI> ribbon_;
  bool hiddenShown_ = false;
  bool failConnection_ = false;
  DWORD startupMs_ = 0;
  platform::EventSubscription<CTestConnect, outlook::InspectorsEvents> inspectors_;
  platform::EventSubscription<CTestConnect, outlook::ExplorersEvents> explorers_;
  std::vector<std::unique_ptr<CItemWatch>> items_;
  std::vector<std::unique_ptr<CExplorerWatch>> explorerWatches_;
};
