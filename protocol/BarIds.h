#pragma once
// The bar control's protocol: class id, event interface, member numbers and events. The bar control
// (its substitute) implements them; the program calls them through its wrappers and dispatch calls.

#include "platform/com/ComTypes.h"

namespace barctl {

// The bar control's class id and the dispinterface of its events. A sink may also connect with
// IID_IDispatch: the bar has one event interface.
inline CLSID BarClsid() { return platform::com::GuidFromText(u"{5407153D-022F-4CD2-8BFF-465569BC5DB8}"); }
inline IID BarEventsIid() { return platform::com::GuidFromText(u"{5407153E-022F-4CD2-8BFF-465569BC5DB8}"); }
// The return-value object some events hand their sinks: member 0 is its value.
inline IID ReturnValueIid() { return platform::com::GuidFromText(u"{B2B5EB40-8826-11D0-9CAF-00A0C90F29FC}"); }

// Collections.
constexpr DISPID kItem = 0;
constexpr DISPID kCount = 1;
constexpr DISPID kAdd = 2;
constexpr DISPID kRemove = 3;
constexpr DISPID kNewTool = 42;
constexpr DISPID kRemoveAll = 68;
constexpr DISPID kInsertTool = 69;
constexpr DISPID kInsertBand = 70;
constexpr DISPID kRemoveTool = 72;
constexpr DISPID kInsertAt = 125;
constexpr DISPID kToolById = 138;
// Method and property: Item's lookup, but nothing (an empty result) instead of a dispatch exception for a
// missing item, for lookups that may miss.
constexpr DISPID kFindItem = 1109;
// Method of the bar's own Tools (first id, last id): the first band or child band in band order (each band
// followed by its child bands) whose own tools hold one with an id in that range; nothing when none.
constexpr DISPID kBandHoldingToolIds = 1111;
constexpr DISPID kComboListCount = 117;  // a combo tool's list
constexpr DISPID kComboClear = -554;

// Bands.
constexpr DISPID kBandFlags = 1;
constexpr DISPID kBandType = 13;
constexpr DISPID kBandVisible = 14;
constexpr DISPID kBandTools = 36;
constexpr DISPID kBandCopy = 51;
constexpr DISPID kBandPopup = 74;
constexpr DISPID kBandName = 141;
constexpr DISPID kBandChildBands = 281;
constexpr DISPID kBandProperty41 = 41;
constexpr DISPID kBandProperty75 = 75;  // the program's mark of a band it made or synchronised
constexpr DISPID kBandTag = 178;

// Tools.
constexpr DISPID kToolId = 19;
constexpr DISPID kToolName = 20;
constexpr DISPID kToolTip = 22;
constexpr DISPID kToolChecked = 26;
constexpr DISPID kToolDescription = 30;
constexpr DISPID kToolControlType = 31;
constexpr DISPID kToolSubBand = 35;
constexpr DISPID kToolCopy = 45;
constexpr DISPID kToolCategory = 49;
constexpr DISPID kToolDropDownWidth = 104;
constexpr DISPID kToolListIndex = 105;
constexpr DISPID kToolText = 100;
constexpr DISPID kToolVisible = 136;
constexpr DISPID kToolCaption = -518;
constexpr DISPID kToolEnabled = -514;
constexpr DISPID kToolStyle = 27;
constexpr DISPID kToolTag = 179;
constexpr DISPID kToolComboList = 102;
constexpr DISPID kToolPictureHandle = 288;
constexpr DISPID kToolSetPicture = 56;
constexpr DISPID kToolGetPicture = 58;
constexpr DISPID kToolClearPicture = 406;
constexpr DISPID kToolProperty15 = 15;
constexpr DISPID kToolProperty106 = 106;
constexpr DISPID kToolProperty313 = 313;
// Read-only: the enabled state (bool) that a tool of the bar's own collection and every instance of its id
// in the bands and their child bands share; empty while an instance shows another state.
constexpr DISPID kToolEnabledEverywhere = 1110;

// The bar itself.
constexpr DISPID kBarVersion = 290;
constexpr DISPID kBarForeColor = -513;
constexpr DISPID kBarBackColor = -501;
constexpr DISPID kBarFont = -512;
constexpr DISPID kBarStyle = 385;
constexpr DISPID kBarNamedColor = 409;
constexpr DISPID kBarToolFont = 415;
constexpr DISPID kBarDropToolFont = 416;
constexpr DISPID kBarToolAtPoint = 330;
constexpr DISPID kBarBandAtPoint = 331;
constexpr DISPID kBarOwnText = 128;    // method SetText
constexpr DISPID kBarApplyTool = 407;  // method ApplyTool
constexpr DISPID kBarToolColor = 417;       // property: the colour of the tool whose id is the index
constexpr DISPID kBarResetToolColor = 418;  // method: the tool (by id) takes its default colour again
constexpr DISPID kBarLoginState = 421;
constexpr DISPID kBarProperty241 = 241;
constexpr DISPID kBarProperty302 = 302;
constexpr DISPID kBarProperty414 = 414;
// Method: the text (100) of a tool of the bar's own collection as a layout file holds it (path, tool
// name), read without loading the file; the file is checked as a load checks it.
constexpr DISPID kBarLayoutToolText = 1108;
// The bar's fonts: two put beside the one it draws with (which the dialogs take over), that one last.
constexpr DISPID kBarFonts[] = {142, 293, kBarFont};
// The bar's own properties that a layout file keeps (the others describe the running window).
constexpr DISPID kSavedBarProperties[] = {kBarForeColor, kBarBackColor, kBarFont,        126,       142,
                                          196,           293,           kBarProperty302, kBarStyle, 398};

// Band types and tool control types.
constexpr LONG kBandToolbar = 0;
constexpr LONG kBandMenuBar = 1;
constexpr LONG kBandPopupType = 2;
constexpr LONG kBandStatusBar = 3;
constexpr LONG kToolButton = 0;
constexpr LONG kToolCombo = 2;
constexpr LONG kToolEdit = 3;
constexpr LONG kToolLabel = 4;
constexpr LONG kToolSeparator = 5;

// Events.
constexpr DISPID kEventToolClick = 320;
constexpr DISPID kEventComboSelChange = 79;
constexpr DISPID kEventBandOpen = 81;
constexpr DISPID kEventBandClose = 82;
constexpr DISPID kEventBandMove = 87;
constexpr DISPID kEventCustomizationEnd = 256;
constexpr DISPID kEventCustomizationBegin = 257;
constexpr DISPID kEventCustomizeToolClick = 329;
constexpr DISPID kEventCustomizeToolAdded = 391;
constexpr DISPID kEventCustomizeIconPaste = 400;
constexpr DISPID kEventCustomizeToolbarDeleted = 402;
constexpr DISPID kEventCustomizeToolbarCreated = 403;
constexpr DISPID kEventFileDrop = 223;
constexpr DISPID kEventToolGotFocus = 85;
constexpr DISPID kEventToolLostFocus = 86;
constexpr DISPID kEventComboDrop = 78;
constexpr DISPID kEventToolComboClose = 359;
constexpr DISPID kEventMenuItemEnter = 129;
constexpr DISPID kEventMenuItemExit = 130;
constexpr DISPID kEventMouseEnter = 122;
constexpr DISPID kEventMouseExit = 123;
constexpr DISPID kEventKeyDown = -602;
constexpr DISPID kEventKeyUp = -604;
constexpr DISPID kEventToolOpen = 412;
constexpr DISPID kEventToolClose = 413;
constexpr DISPID kEventNewToolbar = 77;
constexpr DISPID kEventBandReset = 76;
constexpr DISPID kEventCustomizeToolbarRenamed = 401;
constexpr DISPID kEventCustomizeLargeIconChange = 390;
constexpr DISPID kEventCustomizeIconSizeChange = 399;

// The customize dialog's button that "EXECUTE_BUTTON" (method 419) presses to make a new toolbar.
constexpr LONG kNewToolbarButton = 1020;

// Customization: method 90 (Customize) with 0 opens it with its dialog, with 1 ends it; property 327 put to 1
// ends it too.
constexpr DISPID kCustomize = 90;
constexpr DISPID kBeginCustomization = kCustomize;
constexpr DISPID kEndCustomization = 327;

// The version the bar reports (its users require at least 10.0.0.0).
constexpr const char16_t* kVersion = u"10.0.0.0";

}  // namespace barctl
