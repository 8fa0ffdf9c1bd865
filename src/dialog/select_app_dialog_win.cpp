// The Select Application dialog: the open-file dialog with our template and hook, reading the
// chosen library's applications through a module-wide ORCA session.
#include "dialog/select_app_dialog.h"

#include <windows.h>

#include <commdlg.h>
#include <string.h>

#include <string>

#include "common/codes.h"
#include "common/module_state.h"
#include "common/pb_versions.h"
#include "dialog/select_app_ids.h"
#include "orca/orca_binding.h"
#include "orca/orca_session.h"

namespace {

// The radio button of each version; the versions are tried newest first, in the version
// table's order.
int VersionButton(int32_t version) { return IDC_VERSION_3 + (version - 3); }

// The dialog's module-wide state; the dialog is modal, so one instance exists at a time.
OrcaSession* dialogSession = nullptr;   // made on first use, never destroyed
bool autoDetectChecked = false;         // "Auto detect" as last read
char fileBuffer[kDialogPathSize];       // the chosen path; the next dialog's initial file name
char nameArea[kDialogNameSize];         // the application name taken when OK is pressed
char filterArea[256];                   // the filter, its separators turned into NULs

enum class ReadMode { Listing, Selection };

OrcaSession* DialogSession()
{
    if (dialogSession == nullptr) dialogSession = CreateSession(nullptr);
    return dialogSession;
}

bool IsVersionLoaded(int32_t version)
{
    OrcaBinding* binding = BindingFor(version);
    return binding != nullptr && IsBindingLoaded(binding);
}

// The dialog holds a reference on every ORCA library it could load while it is shown.
void AcquireAllBindings()
{
    for (const PBVersion& v : kPBVersions) AcquireBinding(BindingFor(v.Number), v.Number);
}

void ReleaseAllBindings()
{
    for (const PBVersion& v : kPBVersions) ReleaseBinding(BindingFor(v.Number));
}

void SetVersionText(HWND dialog, int32_t version)
{
    SetDlgItemInt(dialog, IDC_VERSION_TEXT, (UINT)version, TRUE);
}

void EnableOk(HWND dialog, bool enable) { EnableWindow(GetDlgItem(dialog, IDOK), enable); }

// The text of a list box item, or false when there is no such item.
bool ListItemText(HWND dialog, int control, LRESULT index, std::string& text)
{
    if (index == LB_ERR) return false;
    LRESULT length = SendDlgItemMessageA(dialog, control, LB_GETTEXTLEN, (WPARAM)index, 0);
    if (length == LB_ERR) return false;
    text.assign((size_t)length + 1, '\0');
    length = SendDlgItemMessageA(dialog, control, LB_GETTEXT, (WPARAM)index, (LPARAM)&text[0]);
    if (length == LB_ERR) return false;
    text.resize((size_t)length);
    return true;
}

LRESULT ListSelection(HWND dialog, int control)
{
    return SendDlgItemMessageA(dialog, control, LB_GETCURSEL, 0, 0);
}

LRESULT ListCount(HWND dialog, int control)
{
    return SendDlgItemMessageA(dialog, control, LB_GETCOUNT, 0, 0);
}

void UpdateVersionButtons(HWND dialog)
{
    autoDetectChecked = IsDlgButtonChecked(dialog, IDC_AUTO_DETECT) == BST_CHECKED;
    if (autoDetectChecked) {
        for (const PBVersion& v : kPBVersions)
            EnableWindow(GetDlgItem(dialog, VersionButton(v.Number)), FALSE);
        return;
    }
    int32_t highest = 0;
    for (const PBVersion& v : kPBVersions) {
        if (!IsVersionLoaded(v.Number)) continue;
        EnableWindow(GetDlgItem(dialog, VersionButton(v.Number)), TRUE);
        if (highest == 0) highest = v.Number;
    }
    if (highest == 0) return;
    CheckRadioButton(dialog, IDC_VERSION_3, IDC_VERSION_5, VersionButton(highest));
    SetVersionText(dialog, highest);
}

void ClearApplications(HWND dialog)
{
    SendDlgItemMessageA(dialog, IDC_APPLICATION_LIST, LB_RESETCONTENT, 0, 0);
    SetDlgItemTextA(dialog, IDC_APPLICATION_COMMENTS, "");
    SetDlgItemTextA(dialog, IDC_LIBRARY_COMMENT, "");
    EnableOk(dialog, false);
}

// The directory callback: lists the library's application entries.
void ORCA_CALL AddApplicationName(OrcaDirEntry* entry, void* userData)
{
    if (entry == nullptr || entry->EntryName == nullptr) return;
    if (entry->EntryType != kEntryApplication) return;
    HWND dialog = *static_cast<HWND*>(userData);
    SendDlgItemMessageA(dialog, IDC_APPLICATION_LIST, LB_ADDSTRING, 0, (LPARAM)entry->EntryName);
}

// Opens the session through the library's own version or through the checked version button
// (an indeterminate button counts as checked).
bool OpenDialogSession(HWND dialog, OrcaSession* session, const char* library)
{
    if (autoDetectChecked) return OpenSessionForLibrary(session, library) == 1;
    for (const PBVersion& v : kPBVersions) {
        if (IsDlgButtonChecked(dialog, VersionButton(v.Number)) != BST_UNCHECKED)
            return OpenSession(session, v.Number) == 1;
    }
    return false;
}

// Reads the library selected in the file list: in listing mode its applications and comment,
// then the first application's comments; in selection mode the selected application's.
void ReadSelectedLibrary(HWND dialog, ReadMode mode)
{
    std::string library;
    if (!ListItemText(dialog, IDC_FILE_LIST, ListSelection(dialog, IDC_FILE_LIST), library))
        return;
    OrcaSession* session = DialogSession();
    if (session == nullptr || !OpenDialogSession(dialog, session, library.c_str())) {
        SetDlgItemTextA(dialog, IDC_VERSION_TEXT, "  ");
        return;
    }
    char* libraries[1] = {&library[0]};
    if (SessionSetLibraryList(session, libraries, 1) != 0) {
        CloseSession(session);
        return;
    }
    LRESULT item;
    if (mode == ReadMode::Listing) {
        char comment[256] = "";
        int32_t listed = LibraryDirectory(session, library.c_str(), comment, sizeof comment,
                                          AddApplicationName, &dialog);
        comment[sizeof comment - 1] = '\0';
        SetDlgItemTextA(dialog, IDC_LIBRARY_COMMENT, comment);
        SetVersionText(dialog, session->Version);
        if (listed != 0) {
            CloseSession(session);
            return;
        }
        item = ListCount(dialog, IDC_APPLICATION_LIST) > 0 ? 0 : LB_ERR;
    } else {
        item = ListSelection(dialog, IDC_APPLICATION_LIST);
    }
    std::string application;
    if (!ListItemText(dialog, IDC_APPLICATION_LIST, item, application) ||
        SessionSetCurrentAppl(session, library.c_str(), application.c_str()) != 0) {
        CloseSession(session);
        return;
    }
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    EntryInformation info = {};
    bool informed = LibraryEntryInformation(session, library.c_str(), application.c_str(),
                                            kEntryApplication, &info) == 0;
    EnableOk(dialog, !application.empty());
    if (informed) {
        char comments[kOrcaCommentsSize];
        CopyOrcaComments(comments, info.Comments);
        SetDlgItemTextA(dialog, IDC_APPLICATION_COMMENTS, comments);
    }
    SetCursor(previous);
    CloseSession(session);
}

// OK: the selected application becomes the answer. A name too long for the name area is cut
// (application names have at most 40 characters).
void TakeSelectedApplication(HWND dialog)
{
    if (ListCount(dialog, IDC_APPLICATION_LIST) <= 0) return;
    std::string application;
    if (!ListItemText(dialog, IDC_APPLICATION_LIST, ListSelection(dialog, IDC_APPLICATION_LIST),
                      application))
        return;
    lstrcpynA(nameArea, application.c_str(), sizeof nameArea);
}

void OnInitDialog(HWND dialog)
{
    EnableOk(dialog, false);
    int loaded = 0;
    for (const PBVersion& v : kPBVersions) loaded += IsVersionLoaded(v.Number) ? 1 : 0;
    CheckDlgButton(dialog, IDC_AUTO_DETECT, loaded > 1 ? BST_CHECKED : BST_UNCHECKED);
    UpdateVersionButtons(dialog);
}

intptr_t OnCommand(HWND dialog, int control, int notification)
{
    switch (control) {
    case IDC_AUTO_DETECT:
        UpdateVersionButtons(dialog);
        return 0;
    case IDC_VERSION_3:
    case IDC_VERSION_4:
    case IDC_VERSION_5:
        SetVersionText(dialog, 3 + (control - IDC_VERSION_3));
        return 0;
    case IDOK:
        TakeSelectedApplication(dialog);
        return 0;  // the open-file dialog then closes with the chosen file
    case IDC_FILE_LIST:
        if (notification == LBN_DBLCLK) return 1;  // choosing happens through the applications
        if (notification == LBN_SELCHANGE) {
            ClearApplications(dialog);
            ReadSelectedLibrary(dialog, ReadMode::Listing);
            bool listed = ListCount(dialog, IDC_APPLICATION_LIST) > 0;
            if (listed) SendDlgItemMessageA(dialog, IDC_APPLICATION_LIST, LB_SETCURSEL, 0, 0);
            EnableOk(dialog, listed);
        }
        return 0;
    case IDC_DIRECTORY_LIST:
    case IDC_DRIVE_LIST:
        if (notification == LBN_SELCHANGE) ClearApplications(dialog);
        return 0;
    case IDC_APPLICATION_LIST:
        if (notification == LBN_SELCHANGE) ReadSelectedLibrary(dialog, ReadMode::Selection);
        if (notification == LBN_DBLCLK) PostMessageA(dialog, WM_COMMAND, IDOK, 1);
        return 0;
    default:
        return 0;
    }
}

UINT_PTR CALLBACK HookEntry(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return (UINT_PTR)SelectApplicationHook(dialog, message, wParam, lParam);
}

}  // namespace

intptr_t SelectApplicationHook(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    HWND dialog = (HWND)window;
    if (message == WM_INITDIALOG) {
        OnInitDialog(dialog);
        return 0;
    }
    if (message == WM_COMMAND) return OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
    return 0;
}

int32_t RunSelectApplicationDialog(void* owner, void* instance, char* appName, char* libraryPath)
{
    if (WorkLibraryModule() == nullptr) SetWorkLibraryModule(instance);
    AcquireAllBindings();
    if (!IsVersionLoaded(5) && !IsVersionLoaded(4) && !IsVersionLoaded(3)) {
        ReleaseAllBindings();
        return kErrNoOrcaLibrary;
    }
    HINSTANCE module = GetModuleHandleA("zendry32.dll");
    SetWorkLibraryModule(module);
    if (module == nullptr) {
        ReleaseAllBindings();
        return kErrNoModule;
    }
    int filterLength = LoadStringA(module, IDS_LIBRARY_FILTER, filterArea,
                                   sizeof filterArea);
    if (filterLength <= 0) {
        ReleaseAllBindings();
        return 0;
    }
    char separator = filterArea[filterLength - 1];
    for (int i = 0; i < filterLength; ++i)
        if (filterArea[i] == separator) filterArea[i] = '\0';

    DialogSession();
    nameArea[0] = '\0';  // a name left from an earlier dialog is never an answer
    OPENFILENAMEA request = {};
    request.lStructSize = sizeof request;
    request.hwndOwner = (HWND)owner;
    request.hInstance = module;
    request.lpstrFilter = filterArea;
    request.nFilterIndex = 1;
    request.lpstrFile = fileBuffer;
    request.nMaxFile = sizeof fileBuffer;
    request.Flags = OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
    request.lpTemplateName = MAKEINTRESOURCEA(IDD_SELECT_APPLICATION);
    request.lpfnHook = HookEntry;

    int32_t result;
    if (GetOpenFileNameA(&request)) {
        if (libraryPath != nullptr) lstrcpynA(libraryPath, fileBuffer, sizeof fileBuffer);
        if (appName != nullptr) lstrcpynA(appName, nameArea, sizeof nameArea);
        result = dialogSession != nullptr ? dialogSession->Version : 0;
    } else {
        result = (int32_t)CommDlgExtendedError();
    }
    ReleaseAllBindings();
    return result & 0xFFFF;
}
