// Who serves each slot, layer by layer from the bottom. Each layer's own installers fill the
// slots it serves; the few slots that join two layers that never see each other (a lower
// layer's question answered by the application or the server) are filled here.
#include "wiring/programhooks.h"

#include <cstdlib>
#include <string>

#include "app/alertaudio.h"
#include "app/hooks.h"
#include "app/mainwindow.h"
#include "app/pagekinds.h"
#include "app/pg.h"
#include "app/picturekinds.h"
#include "app/programentry.h"
#include "app/sysinfo.h"
#include "app/vorlanguages.h"
#include "foundation/hooks.h"
#include "foundation/mt.h"
#include "foundation/storage.h"
#include "imaging/formats.h"
#include "imaging/hooks.h"
#include "imaging/icocodec.h"
#include "imaging/systemcolours.h"
#include "netserver/infopagereports.h"
#include "netserver/netsession.h"
#include "netserver/network.h"
#include "netserver/networkcontrols.h"
#include "netserver/wec.h"
#include "platform/display.h"
#include "platform/loop.h"
#include "toolkit/appicon.h"
#include "toolkit/dlg.h"
#include "toolkit/displayhooks.h"
#include "toolkit/factory.h"
#include "toolkit/form.h"
#include "toolkit/hooks.h"
#include "toolkit/menuedit.h"
#include "toolkit/pages.h"
#include "toolkit/poplist.h"
#include "toolkit/scheme.h"
#include "translation/hooks.h"
#include "translation/multilingual.h"

namespace {

// The foundation serves the start-up steps of its own scheduler and settings store.
void WireFoundation() {
  InstallSchedulerHooks();
  InstallStorageHooks();
  FoundationHooks& f = FoundationHooksSlots();
  f.RunMessageLoop.Set(RunApplicationLoop);
  f.TerminateApplication.Set([] { platform::MainLoop().Quit(); });
}

void WireTranslation() {
  InstallTranslationHooks();
  TranslationHooksSlots().IsPictureText.Set([](const std::string& text) { return imaging::IsPictureText(text); });
}

void WireImaging() {
  FoundationHooksSlots().ResolveColour.Set(imaging::ColourToRGB);
}

void WireToolkit(platform::Display* display) {
  InstallDisplayHooks(display);
  InstallSchemeHooks();
  InstallEditMenuHook();
  InstallPopupHooks();
  InstallDialogHooks();
  InstallFactoryHooks();
  FoundationHooks& f = FoundationHooksSlots();
  f.MarkMainTabs.Set([] { MarkMainTabs(FoundationHooksSlots().MainForm()); });
  f.RefreshHostWindows.Set(tvirtualform::RefreshHostWindows);
  ImagingHooks& i = ImagingHooksSlots();
  // The owner an animation names is always the control that holds it.
  i.ControlIsShowing.Set([](void* control) { return static_cast<tvirtualcontrol*>(control)->IsShowing(); });
  i.InvalidateControl.Set([](void* control) { static_cast<tvirtualcontrol*>(control)->Invalidate(); });
  i.SetApplicationIcon.Set([](const std::string& iconFile) { SetApplicationIconFile(iconFile); });
  ToolkitHooks& t = ToolkitHooksSlots();
  t.MakeTabs.Set(MakePageTabs);
  t.InitTabs.Set(InitPageTabs);
}

// The application: its main window, language page, program object and sounds, the dialogs
// its routines ask for, the end of the process, and the pages it adds to the factory.
void WireApplication() {
  InstallMainWindowHooks();
  InstallLanguagePageHooks();
  InstallProgramObjectHooks();
  InstallSoundHooks();
  AppHooks& a = AppHooksSlots();
  a.QueryDialog.Set([](const std::string& c, const std::string& t, int32_t s) { return QueryWithCaption(c, t, s); });
  a.InputText.Set([](std::string& t, const std::string& c, const std::string& l, const std::string& ok) {
    return InputText(t, c, l, ok);
  });
  a.Inform.Set([](const std::string& t) { return Inform(t); });
  a.EditText.Set([](const std::string& c, const std::string& l, std::string& t) { return TextEditDialog(c, l, t, true, 0); });
  FoundationHooksSlots().Halt.Set([] {
    FinaliseProgramUnits();
    std::exit(0);
  });
  AddSchemePageKinds();
  AddPictureBrowserKinds();
  AddSysInfoKinds();
  AddAlertAudioKinds();
}

// The server: its pages and reports, its error pages and service table, and the socket
// events that reach the program object's hidden window.
void WireServer() {
  InstallServerReportHooks();
  InstallNetworkControlHooks();
  FoundationHooks& f = FoundationHooksSlots();
  f.RefreshWebErrorTexts.Set([] {
    if (twec* wec = WecSlot.Get()) wec->Rebuild();
  });
  f.SchemePort.Set([](std::string_view scheme, uint16_t urlPort, uint16_t defaultPort) {
    return static_cast<uint16_t>(tnetsession::SchemePort(defaultPort, urlPort, scheme));
  });
  AppHooks& a = AppHooksSlots();
  a.MessageWindowChanged.Set([](platform::TargetId window) {
    tnetwork::SetDefaultMessageTarget(window);
    if (tnetwork* network = NetworkSlot.Get()) network->SetMessageTarget(window);
  });
  a.SocketMessage.Set([](uint32_t message, uintptr_t socket, intptr_t eventAndError) -> intptr_t {
    tnetwork* network = NetworkSlot.Get();
    return network ? network->HandleSocketMessage(message, socket, eventAndError) : 0;
  });
}

}  // namespace

void InstallProgramHooks(platform::Display* display) {
  WireFoundation();
  WireTranslation();
  WireImaging();
  WireToolkit(display);
  WireApplication();
  WireServer();
}
