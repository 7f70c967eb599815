// The WebView2 callbacks the shell uses, as Handler types (win/com_handler.hpp),
// and how an event handler is added.
#pragma once

#include <WebView2.h>

#include <utility>

#include "win/com_handler.hpp"

namespace quorvo::win {

using EnvironmentCreated = Handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                                   IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                                   HRESULT, ICoreWebView2Environment*>;
using ControllerCreated = Handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                                  IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                                  HRESULT, ICoreWebView2Controller*>;
using ScriptAdded =
    Handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
            IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT, LPCWSTR>;
using NavigationStarting = Handler<ICoreWebView2NavigationStartingEventHandler,
                                   IID_ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                                   ICoreWebView2NavigationStartingEventArgs*>;
using NavigationCompleted = Handler<ICoreWebView2NavigationCompletedEventHandler,
                                    IID_ICoreWebView2NavigationCompletedEventHandler,
                                    ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*>;
using ContentLoading =
    Handler<ICoreWebView2ContentLoadingEventHandler, IID_ICoreWebView2ContentLoadingEventHandler,
            ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*>;
using NewWindowRequested = Handler<ICoreWebView2NewWindowRequestedEventHandler,
                                   IID_ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*,
                                   ICoreWebView2NewWindowRequestedEventArgs*>;
using ScriptDialogOpening = Handler<ICoreWebView2ScriptDialogOpeningEventHandler,
                                    IID_ICoreWebView2ScriptDialogOpeningEventHandler,
                                    ICoreWebView2*, ICoreWebView2ScriptDialogOpeningEventArgs*>;
using PermissionRequested = Handler<ICoreWebView2PermissionRequestedEventHandler,
                                    IID_ICoreWebView2PermissionRequestedEventHandler,
                                    ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs*>;
using WebResourceRequested = Handler<ICoreWebView2WebResourceRequestedEventHandler,
                                     IID_ICoreWebView2WebResourceRequestedEventHandler,
                                     ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs*>;
using WebMessageReceived = Handler<ICoreWebView2WebMessageReceivedEventHandler,
                                   IID_ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*,
                                   ICoreWebView2WebMessageReceivedEventArgs*>;
using ProcessFailed =
    Handler<ICoreWebView2ProcessFailedEventHandler, IID_ICoreWebView2ProcessFailedEventHandler,
            ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs*>;
using DownloadStarting = Handler<ICoreWebView2DownloadStartingEventHandler,
                                 IID_ICoreWebView2DownloadStartingEventHandler, ICoreWebView2*,
                                 ICoreWebView2DownloadStartingEventArgs*>;
using BasicAuthenticationRequested =
    Handler<ICoreWebView2BasicAuthenticationRequestedEventHandler,
            IID_ICoreWebView2BasicAuthenticationRequestedEventHandler, ICoreWebView2*,
            ICoreWebView2BasicAuthenticationRequestedEventArgs*>;
using FullScreenChanged = Handler<ICoreWebView2ContainsFullScreenElementChangedEventHandler,
                                  IID_ICoreWebView2ContainsFullScreenElementChangedEventHandler,
                                  ICoreWebView2*, IUnknown*>;
using AcceleratorKeyPressed =
    Handler<ICoreWebView2AcceleratorKeyPressedEventHandler,
            IID_ICoreWebView2AcceleratorKeyPressedEventHandler, ICoreWebView2Controller*,
            ICoreWebView2AcceleratorKeyPressedEventArgs*>;
using ExecuteScriptDone = Handler<ICoreWebView2ExecuteScriptCompletedHandler,
                                  IID_ICoreWebView2ExecuteScriptCompletedHandler, HRESULT, LPCWSTR>;
using BrowsingDataCleared = Handler<ICoreWebView2ClearBrowsingDataCompletedHandler,
                                    IID_ICoreWebView2ClearBrowsingDataCompletedHandler, HRESULT>;

// Adds `function` as a handler of an event through `add` (a call such as
// view->add_NavigationStarting); the handlers live as long as the view.
template <typename Event, typename Add>
void on(Add add, typename Event::Function function) {
  // Event cannot be deduced from function, because Event::Function is a nested type, so a call
  // names it first, as in on<NavigationStarting>(add, function). The function is moved into the
  // handler with what it captures, and it runs after on has returned. A captured pointer or
  // reference must stay valid for as long as the view raises events, and a captured counted
  // reference to the view would keep the view and the handler alive through each other.
  auto* handler = Event::make(std::move(function));
  // The add_ method writes a registration token here, which the matching remove_ method would need
  // to name the handler. The token ends with this call, so a handler added here cannot be removed
  // singly: where one has to go before the view does, register it directly and keep its token.
  EventRegistrationToken token{};
  // The caller's add picks the object and the event, for example a lambda that passes both
  // pointers to view->add_NavigationStarting. It runs once, before on returns, so unlike function
  // it may capture locals by reference. A second call of on for the same event adds another
  // handler beside the first.
  add(handler, &token);
  // COM counts references, and an event source takes its own when a handler is added. This gives
  // up the one held here since make, leaving the view's to keep the handler alive. Releasing
  // before add could destroy the handler too early; without this line it would outlast the view,
  // captures included.
  handler->Release();
}

}  // namespace quorvo::win
