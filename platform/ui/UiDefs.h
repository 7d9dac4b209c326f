/*
 * Gives the window code its shared vocabulary: handle types, the records passed along with
 * messages, and the numbers carried in messages and style words. It holds declarations and macros
 * without behaviour, so the rules lie in how values combine: some groups are independent bits,
 * others are numbered fields that must be masked and compared. Record members have default
 * initialisers, so a locally declared record starts zeroed or with its size filled in. Handle and
 * geometry types come before the records that use them.
 */
#pragma once
// Values and records of the window system: messages, styles, notification codes, geometry records, result
// codes of message boxes. Numeric values follow the other platform, because they travel in messages, INI
// files and between processes.

#include "platform/core/Handles.h"
#include "platform/core/Types.h"

#include <cstdint>

// ---- opaque handles -------------------------------------------------------------------------------------
struct HDC__;
typedef HDC__* HDC;          // a QPainter* while a window paints
struct HFONT__;
typedef HFONT__* HFONT;      // a QFont* owned by whoever created it
struct HBRUSH__;
typedef HBRUSH__* HBRUSH;
struct HICON__;
typedef HICON__* HICON;
struct HMENU__;
typedef HMENU__* HMENU;
struct _TREEITEM;
typedef _TREEITEM* HTREEITEM;  // a tree item of a CTreeCtrl
struct HGLOBAL__;
typedef HGLOBAL__* HGLOBAL;
typedef void* HANDLE;
typedef std::uintptr_t ULONG_PTR;

typedef DWORD COLORREF;
// Red sits in the lowest byte: RGB(0x12, 0x34, 0x56) is 0x00563412, the reverse of the usual
// 0xRRGGBB notation. The BYTE casts wrap out-of-range input, so 256 becomes 0 instead of spilling
// into the next channel.
#define RGB(r, g, b) (static_cast<COLORREF>(static_cast<BYTE>(r) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8) | (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))
#define GetRValue(c) (static_cast<BYTE>((c) & 0xff))
#define GetGValue(c) (static_cast<BYTE>(((c) >> 8) & 0xff))
#define GetBValue(c) (static_cast<BYTE>(((c) >> 16) & 0xff))

// The DWORD cast comes before the widening so that a high word with its top bit set is
// zero-extended, not sign-extended, where WPARAM is wider than 32 bits.
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
// The cast to short restores the sign: a low word of 0xFFFB gives -5, where LOWORD alone would
// give 65531. Coordinates left of or above the client area depend on this, as when a drag leaves
// the window.
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(HIWORD(lp))))

// ---- geometry -------------------------------------------------------------------------------------------
struct POINT {
  LONG x = 0;
  LONG y = 0;
};
typedef POINT* LPPOINT;
struct SIZE {
  LONG cx = 0;
  LONG cy = 0;
};
struct RECT {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

// ---- message record -------------------------------------------------------------------------------------
struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt;
};
typedef MSG* LPMSG;

// Stands first in the tree notification records, so a handler can read the code through an NMHDR
// pointer and then cast the same address to the full record, such as NMTREEVIEW. Keep it the first
// member there.
struct NMHDR {
  HWND hwndFrom = nullptr;
  UINT_PTR idFrom = 0;
  UINT code = 0;
};
typedef NMHDR* LPNMHDR;

struct CREATESTRUCT {
  void* lpCreateParams = nullptr;
  HWND hwndParent = nullptr;
  UINT id = 0;
  // The fields run height, width, y, x, so positional initialisation in the usual x, y, width,
  // height order would mix them up.
  int cy = 0, cx = 0, y = 0, x = 0;
  LONG style = 0;
  LPCTSTR lpszName = nullptr;
  DWORD dwExStyle = 0;
};
typedef CREATESTRUCT* LPCREATESTRUCT;

struct WINDOWPLACEMENT {
  UINT length = sizeof(WINDOWPLACEMENT);
  UINT flags = 0;
  UINT showCmd = 0;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};

struct DRAWITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemAction = 0;
  UINT itemState = 0;
  HWND hwndItem = nullptr;
  HDC hDC = nullptr;
  RECT rcItem;
  ULONG_PTR itemData = 0;
};
typedef DRAWITEMSTRUCT* LPDRAWITEMSTRUCT;

// Tree notifications.
struct TVITEM {
  UINT mask = 0;
  HTREEITEM hItem = nullptr;
  UINT state = 0;
  UINT stateMask = 0;
  LPTSTR pszText = nullptr;
  int cchTextMax = 0;
  int iImage = 0;
  int iSelectedImage = 0;
  int cChildren = 0;
  LPARAM lParam = 0;
};
struct NMTREEVIEW {
  NMHDR hdr;
  UINT action = 0;
  TVITEM itemOld;
  TVITEM itemNew;
  POINT ptDrag;
};
typedef NMTREEVIEW* LPNMTREEVIEW;
struct NMTVDISPINFO {
  NMHDR hdr;
  TVITEM item;
};
typedef NMTVDISPINFO* LPNMTVDISPINFO;
struct TVHITTESTINFO {
  POINT pt;
  UINT flags = 0;
  HTREEITEM hItem = nullptr;
};

// ---- messages -------------------------------------------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
// The session ends (wParam TRUE): the window closes without asking anything.
#define WM_ENDSESSION 0x0016
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_CTLCOLOR 0x0019
#define WM_SETCURSOR 0x0020
#define WM_DRAWITEM 0x002B
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_NOTIFY 0x004E
#define WM_NCDESTROY 0x0082
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MOUSEWHEEL 0x020A
#define WM_PRINTCLIENT 0x0318
// The class library's own message: a view's OnInitialUpdate.
#define WM_INITIALUPDATE 0x0364
// Private messages start here. WM_INITIALUPDATE at 0x0364 lies below, so a window that numbers its
// own messages WM_USER + n cannot collide with it.
#define WM_USER 0x0400
#define WM_APP 0x8000

// Command-target notification codes used with WM_COMMAND routing.
#define CN_COMMAND 0
// All bits set puts this outside the 16-bit range of control notification codes, so it cannot be
// mistaken for one. CN_COMMAND is 0, the same as BN_CLICKED, so a menu command and a button click
// share one code.
#define CN_UPDATE_COMMAND_UI (static_cast<UINT>(-1))
#define CN_NOTIFY 0xFFFF  // internal: a WM_NOTIFY routed through OnCmdMsg

// PeekMessage.
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

// ShowWindow.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

// WM_SIZE kinds.
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

// SetWindowPos.
#define SWP_NOSIZE 0x0001
// The SWP_NO bits switch parts off, so passing 0 moves, sizes and restacks together. To move
// without resizing or restacking, pass SWP_NOSIZE | SWP_NOZORDER, which is 0x0005.
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
// These are markers for a stacking position, not windows, and must be compared before any
// dereference. HWND_TOP equals a null HWND, so the two cannot be told apart.
#define HWND_TOP (reinterpret_cast<HWND>(static_cast<std::intptr_t>(0)))
#define HWND_BOTTOM (reinterpret_cast<HWND>(static_cast<std::intptr_t>(1)))
#define HWND_TOPMOST (reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(static_cast<std::intptr_t>(-2)))

// RedrawWindow.
#define RDW_INVALIDATE 0x0001
#define RDW_ERASE 0x0004
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100

// Window styles.
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// Equals WS_BORDER | WS_DLGFRAME. A style with WS_BORDER alone still gives a non-zero style &
// WS_CAPTION, so test for a caption with (style & WS_CAPTION) == WS_CAPTION.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
// The box bits reuse the values of WS_GROUP and WS_TABSTOP: 0x00020000 and 0x00010000 mean caption
// boxes on a top-level window but dialog navigation on a child control. Check the kind of window
// before interpreting them.
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_TOOLWINDOW 0x00000080L
#define DS_MODALFRAME 0x80L
#define DS_SETFONT 0x40L
#define DS_CENTER 0x0800L

// Button styles and notifications.
#define BS_PUSHBUTTON 0x0L
#define BS_DEFPUSHBUTTON 0x1L
#define BS_CHECKBOX 0x2L
#define BS_AUTOCHECKBOX 0x3L
#define BS_RADIOBUTTON 0x4L
#define BS_3STATE 0x5L
#define BS_AUTO3STATE 0x6L
#define BS_GROUPBOX 0x7L
#define BS_AUTORADIOBUTTON 0x9L
#define BS_OWNERDRAW 0xBL
// The button kind is a number in the low four bits, not a set of flags: BS_AUTORADIOBUTTON (0x9)
// contains the bit of BS_DEFPUSHBUTTON (0x1). Mask first, so that 0x2009 & BS_TYPEMASK gives 0x9.
#define BS_TYPEMASK 0xFL
#define BS_LEFT 0x100L
#define BS_RIGHT 0x200L
#define BS_CENTER 0x300L
#define BS_TOP 0x400L
#define BS_BOTTOM 0x800L
#define BS_VCENTER 0xC00L
#define BS_MULTILINE 0x2000L
#define BN_CLICKED 0
#define BN_DOUBLECLICKED 5
#define BST_UNCHECKED 0
#define BST_CHECKED 1
#define BST_INDETERMINATE 2

// Static styles.
#define SS_LEFT 0x0L
#define SS_CENTER 0x1L
#define SS_RIGHT 0x2L
#define SS_ICON 0x3L
#define SS_BITMAP 0xEL
#define SS_NOTIFY 0x100L
#define SS_SUNKEN 0x1000L

// Edit styles and notifications.
#define ES_LEFT 0x0L
#define ES_CENTER 0x1L
#define ES_RIGHT 0x2L
#define ES_MULTILINE 0x4L
#define ES_PASSWORD 0x20L
#define ES_AUTOVSCROLL 0x40L
#define ES_AUTOHSCROLL 0x80L
#define ES_READONLY 0x800L
#define ES_WANTRETURN 0x1000L
#define ES_NUMBER 0x2000L
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_SCROLLCARET 0x00B7
#define EM_LIMITTEXT 0x00C5

// List box styles, notifications, messages.
#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_EXTENDEDSEL 0x0800L
#define LBS_MULTIPLESEL 0x0008L
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
// Index 0 is a valid entry, so compare results with LB_ERR instead of testing for non-zero.
#define LB_ERR (-1)
#define LB_SETHORIZONTALEXTENT 0x0194

// Combo box styles, notifications.
#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_AUTOHSCROLL 0x0040L
#define CBS_SORT 0x0100L
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_EDITCHANGE 5
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CB_ERR (-1)
#define CB_SETDROPPEDWIDTH 0x0160

// Tab control notifications.
#define TCN_FIRST (0U - 550U)
// The unsigned subtraction wraps, so with a 32-bit UINT TCN_SELCHANGE is 0xFFFFFDD9, that is 551
// below 2^32. It therefore compares with the unsigned NMHDR code without a sign conversion.
#define TCN_SELCHANGE (TCN_FIRST - 1)
#define TCN_SELCHANGING (TCN_FIRST - 2)

// Generic notifications.
#define NM_FIRST 0U
#define NM_CLICK (NM_FIRST - 2)
#define NM_DBLCLK (NM_FIRST - 3)
#define NM_RETURN (NM_FIRST - 4)
#define NM_RCLICK (NM_FIRST - 5)
#define NM_KILLFOCUS (NM_FIRST - 8)

// Tree styles, notifications, flags.
#define TVS_HASBUTTONS 0x0001
#define TVS_HASLINES 0x0002
#define TVS_LINESATROOT 0x0004
#define TVS_EDITLABELS 0x0008
#define TVS_DISABLEDRAGDROP 0x0010
#define TVS_SHOWSELALWAYS 0x0020
// The NM_, TVN_ and TCN_ notifications lie 2 to 8, 450 to 462 and 551 to 552 below the wrap point,
// so one switch on the code can hold all three families.
#define TVN_FIRST (0U - 400U)
#define TVN_SELCHANGING (TVN_FIRST - 50)
#define TVN_SELCHANGED (TVN_FIRST - 51)
#define TVN_ITEMEXPANDING (TVN_FIRST - 54)
#define TVN_ITEMEXPANDED (TVN_FIRST - 55)
#define TVN_BEGINDRAG (TVN_FIRST - 56)
#define TVN_BEGINLABELEDIT (TVN_FIRST - 59)
#define TVN_ENDLABELEDIT (TVN_FIRST - 60)
#define TVN_DELETEITEM (TVN_FIRST - 58)
#define TVN_KEYDOWN (TVN_FIRST - 62)
// TVI_ROOT stands for a parent, the other three for an insert position. They are fixed numbers
// rather than items, so test for them before CTreeCtrl::ItemOf, which merely casts and would yield
// an unusable pointer.
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFE)))
#define TVI_SORT (reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFD)))
#define TVE_COLLAPSE 0x0001
#define TVE_EXPAND 0x0002
#define TVE_TOGGLE 0x0003
#define TVIS_SELECTED 0x0002
#define TVIS_DROPHILITED 0x0008
#define TVIS_BOLD 0x0010
#define TVIS_EXPANDED 0x0020
#define TVIF_TEXT 0x0001
#define TVIF_IMAGE 0x0002
#define TVIF_PARAM 0x0004
#define TVIF_STATE 0x0008
#define TVIF_HANDLE 0x0010
#define TVIF_SELECTEDIMAGE 0x0020
#define TVIF_CHILDREN 0x0040
#define TVGN_ROOT 0x0000
#define TVGN_NEXT 0x0001
#define TVGN_PREVIOUS 0x0002
#define TVGN_PARENT 0x0003
#define TVGN_CHILD 0x0004
#define TVGN_DROPHILITE 0x0008
#define TVGN_CARET 0x0009
#define TVC_UNKNOWN 0x0000
#define TVC_BYMOUSE 0x0001
#define TVC_BYKEYBOARD 0x0002
#define TVHT_NOWHERE 0x0001
#define TVHT_ONITEMICON 0x0002
#define TVHT_ONITEMLABEL 0x0004
// Comes to 0x0006, so flags & TVHT_ONITEM is true on the icon or label but false on the expand
// button (0x0010) or the indent (0x0008).
#define TVHT_ONITEM (TVHT_ONITEMICON | TVHT_ONITEMLABEL)
#define TVHT_ONITEMINDENT 0x0008
#define TVHT_ONITEMBUTTON 0x0010
#define TVHT_ONITEMRIGHT 0x0020
#define TVSIL_NORMAL 0

// Image lists.
#define ILC_COLOR32 0x0020
#define ILC_MASK 0x0001

// Owner draw.
#define ODT_BUTTON 4
#define ODA_DRAWENTIRE 0x0001
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010
#define ODS_DEFAULT 0x0020

// WM_CTLCOLOR kinds.
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

// System colours.
#define COLOR_WINDOW 5
// These are indexes to look a colour up by, not COLORREF values; taken as a colour, 5 would be a
// nearly black red.
#define COLOR_WINDOWTEXT 8
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22

// Message boxes: button sets, icons, default button, modality; result codes.
#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_CANCELTRYCONTINUE 0x00000006L
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONMASK 0x000000F0L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_DEFBUTTON4 0x00000300L
// Message box flags hold several numbered fields: MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2
// is 0x123, which the masks split into 0x3, 0x20 and 0x100. Shifting the last right by 8 gives the
// zero-based button, here 1.
#define MB_DEFMASK 0x00000F00L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9
#define IDTRYAGAIN 10
#define IDCONTINUE 11

// Virtual keys.
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
// Key codes and WM_CHAR characters overlap: 0x2E is the Delete key in WM_KEYDOWN but a full stop
// in WM_CHAR.
#define VK_DELETE 0x2E
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F10 0x79
#define VK_F12 0x7B

// Key-state flags of mouse messages.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008

// Clipboard formats and global memory.
#define CF_TEXT 1
#define CF_UNICODETEXT 13
#define GMEM_MOVEABLE 0x0002
// Zeroed memory already supplies the terminator of clipboard text when the block is allocated one
// character longer than the text.
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

struct LASTINPUTINFO {
  UINT cbSize = sizeof(LASTINPUTINFO);
  // A 32-bit millisecond count wraps after about 49.7 days, so take elapsed time by unsigned
  // subtraction: 0x00000010 - 0xFFFFFFF0 gives 0x20, the true 32 ms.
  DWORD dwTime = 0;
};

// The window-system messages and the scroll-bar records.
#include "platform/ui/WindowMessageDefs.h"
