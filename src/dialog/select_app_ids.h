// Resource and control identifiers of the Select Application dialog, shared by its template
// and its code. The open-file dialog finds its own controls by the standard identifiers.
#pragma once

#define IDD_SELECT_APPLICATION 103
#define IDS_LIBRARY_FILTER 110

// Controls of our own.
#define IDC_APPLICATION_LIST 6862
#define IDC_AUTO_DETECT 1003
#define IDC_VERSION_3 1004
#define IDC_VERSION_4 1005
#define IDC_VERSION_5 1006
#define IDC_VERSION_TEXT 6508
#define IDC_APPLICATION_COMMENTS 6506
#define IDC_LIBRARY_COMMENT 6504
#define IDC_LIBRARIES_LABEL 6503
#define IDC_DIRECTORIES_LABEL 6507
#define IDC_STATIC_LABEL 65535

// Standard controls of the open-file dialog (1089 to 1091 serve as plain labels here).
#define IDC_HELP_BUTTON 1038
#define IDC_READ_ONLY 1040
#define IDC_CURRENT_DIRECTORY 1088
#define IDC_APPLICATION_LABEL 1089
#define IDC_COMMENTS_LABEL 1090
#define IDC_DRIVES_LABEL 1091
#define IDC_FILE_LIST 1120
#define IDC_DIRECTORY_LIST 1121
#define IDC_FILE_TYPES 1136
#define IDC_DRIVE_LIST 1137
#define IDC_FILE_NAME 1152
