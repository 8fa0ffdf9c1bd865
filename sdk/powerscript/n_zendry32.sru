$PBExportHeader$n_zendry32.sru
$PBExportComments$zendry32.dll: its exported functions, codes and notice records
forward
global type n_zendry32 from nonvisualobject
end type
type s_zendry_directorynotice from structure within n_zendry32
end type
type s_zendry_referencenotice from structure within n_zendry32
end type
type s_zendry_ancestornotice from structure within n_zendry32
end type
end forward

type s_zendry_directorynotice from structure
	character		comments[256]
	character		timetext[20]
	long		createtime
	long		entrysize
	long		entryname
	long		entrytype
end type

type s_zendry_referencenotice from structure
	long		libraryname
	long		entryname
	long		entrytype
end type

type s_zendry_ancestornotice from structure
	long		ancestorname
end type

global type n_zendry32 from nonvisualobject
end type
global n_zendry32 n_zendry32

type prototypes
function long VInit (long al_unused1, long al_unused2) library "zendry32.dll"
function long WEP (long al_unused) library "zendry32.dll"
function long VGetError (long al_app) library "zendry32.dll"
function long VGetErrorExt (long al_app, ref string as_buffer, long al_size) library "zendry32.dll"
function long VGetOrcaError (long al_app, ref string as_buffer, long al_size) library "zendry32.dll"
function long GetPBVersion (long al_app) library "zendry32.dll"
function long VGetReadOnly (long al_app) library "zendry32.dll"
function long VGetLibrariesCount (long al_app) library "zendry32.dll"
function long GetCurrentPBInfo (ref string as_appname, ref string as_applibrary, ref string as_inipath, ref long al_version) library "zendry32.dll"
function long OpenApp (string as_appname, string as_applibrary, ref string as_inipath, long al_version) library "zendry32.dll"
function long CloseApp (long al_app) library "zendry32.dll"
function long VGetLibrary (long al_app, long al_index, ref string as_buffer, long al_size) library "zendry32.dll"
function long VSetLibrary (long al_obj, string as_library) library "zendry32.dll"
function integer RegisterCallBack (long al_app, long al_window, long al_message) library "zendry32.dll"
function long VGetAppDirectory (long al_app, long al_index, long al_window, long al_message) library "zendry32.dll"
function long VGetObjectFromFile (long al_app, string as_path, long al_level) library "zendry32.dll"
function long VFindObject (long al_app, string as_name, string as_library, long al_type) library "zendry32.dll"
function long VCloseObject (long al_app, long al_obj) library "zendry32.dll"
function long FreeSource (long al_app) library "zendry32.dll"
function long GetObjectSource (long al_obj, ref string as_buffer, long al_size) library "zendry32.dll"
function long GetSourceSize (long al_obj) library "zendry32.dll"
function long GetObjectTime (long al_obj, ref string as_buffer, long al_size) library "zendry32.dll"
function long GetObjectComments (long al_obj, ref string as_buffer, long al_size) library "zendry32.dll"
function long SetObjectComments (long al_obj, string as_text) library "zendry32.dll"
function long GetObjectLibraryFlag (long al_obj) library "zendry32.dll"
function long GetObjectMode (long al_obj) library "zendry32.dll"
function long GetObjectSize (long al_obj) library "zendry32.dll"
function long VGetObject (long al_app, string as_name, ref string as_library, long al_type, long al_level) library "zendry32.dll"
function long GetGlobalVariablesCount (long al_app) library "zendry32.dll"
function long GetGlobalExtFunctionsCount (long al_app) library "zendry32.dll"
function long GetGlobalVariables (long al_app, long al_n, ref string as_buffer) library "zendry32.dll"
function long GetGlobalExtFunctions (long al_app, long al_n, ref string as_buffer) library "zendry32.dll"
function long GetObjectReferencesCount (long al_obj) library "zendry32.dll"
function long GetObjectAncestorsCount (long al_obj) library "zendry32.dll"
function long GetObjectComponentsCount (long al_obj) library "zendry32.dll"
function long GetObjectStructuresCount (long al_obj) library "zendry32.dll"
function long GetObjectFunctionsCount (long al_obj) library "zendry32.dll"
function long GetObjectVariablesCount (long al_obj) library "zendry32.dll"
function long GetObjectSharedVarsCount (long al_obj) library "zendry32.dll"
function long GetObjectUEventsCount (long al_obj) library "zendry32.dll"
function long GetObjectExtFunctionsCount (long al_obj) library "zendry32.dll"
function long GetObjectEventScriptsCount (long al_obj) library "zendry32.dll"
function long GetObjectBlockCount (long al_obj) library "zendry32.dll"
function long GetObjectComponent (long al_obj, long al_n, ref string as_buffer) library "zendry32.dll"
function long GetObjectReferences (long al_obj, long al_n, ref string as_buffer, ref long al_type) library "zendry32.dll"
function long GetObjectAncestors (long al_obj, long al_n, ref string as_buffer) library "zendry32.dll"
function long GetObjectVariables (long al_obj, long al_n, ref string as_buffer) library "zendry32.dll"
function long GetObjectSharedVariables (long al_obj, long al_n, ref string as_buffer) library "zendry32.dll"
function long GetObjectExtFunctions (long al_obj, long al_n, ref string as_buffer) library "zendry32.dll"
function long GetObjectUserEvents (long al_obj, long al_n, ref string as_buffer) library "zendry32.dll"
function long GetObjectError (long al_obj, long al_n, ref string as_buffer, long al_unused) library "zendry32.dll"
function long GetObjectBlock (long al_obj, long al_n, ref char ac_type, ref long al_offset, ref long al_length, ref string as_name) library "zendry32.dll"
function long GetObjectBlockByType (long al_obj, long al_k, long al_selector, ref char ac_type, ref long al_offset, ref long al_length, ref string as_name) library "zendry32.dll"
function long GetObjectBlockByControl (long al_obj, long al_k, long al_selector, string as_control, ref char ac_type, ref long al_offset, ref long al_length, ref string as_name) library "zendry32.dll"
function long FunctionMatch (string as_first, string as_second) library "zendry32.dll"
function long VCompileObject (long al_app, long al_obj) library "zendry32.dll"
function long VRegenerateObject (long al_app, string as_library, string as_entry, long al_type) library "zendry32.dll"
function long RegenerateObject (long al_app, long al_obj) library "zendry32.dll"
function long SaveDatawindow (long al_version, string as_library, string as_entry, string as_text, long al_length) library "zendry32.dll"
function long GetSourceBlock (long al_obj, long al_n, ref string as_buffer, long al_size) library "zendry32.dll"
function long GetSourceExtent (long al_obj, long al_position, long al_count, ref string as_buffer, long al_size) library "zendry32.dll"
function long SaveSourceBlock (long al_obj, long al_position, long al_oldlength, string as_text, long al_newlength) library "zendry32.dll"
function long VObjectReplaceText (long al_obj, string as_find, string as_replacement, long al_matchcase, long al_window, long al_message) library "zendry32.dll"
function long VBrowseObject (long al_app, string as_entry, string as_library, long al_type, string as_text, long al_matchcase, long al_window, long al_message) library "zendry32.dll"
function long VBrowseObjectSource (long al_obj, string as_text, long al_matchcase, long al_window, long al_message) library "zendry32.dll"
function long VCreateLibrary (long al_app, string as_library, string as_comment) library "zendry32.dll"
function long VDeleteLibrary (long al_app, string as_library) library "zendry32.dll"
function long VSetLibraryComment (long al_app, string as_library, string as_comment) library "zendry32.dll"
function long VCopyObject (long al_app, string as_sourcelibrary, string as_destinationlibrary, string as_entry, long al_type) library "zendry32.dll"
function long VMoveObject (long al_app, string as_sourcelibrary, string as_destinationlibrary, string as_entry, long al_type) library "zendry32.dll"
function long VDeleteObject (long al_app, string as_library, string as_entry, long al_type) library "zendry32.dll"
function long VOpenApplication (long al_owner, long al_instance, ref string as_appname, ref string as_librarypath, long al_unused1, long al_unused2) library "zendry32.dll"
function long OpenAppDialogProc (long al_window, ulong aul_message, ulong aul_wparam, long al_lparam) library "zendry32.dll"
function long VOpenAppDialogProc (long al_window, ulong aul_message, ulong aul_wparam, long al_lparam) library "zendry32.dll"
function long VDump (long al_app) library "zendry32.dll"
function long VObjectDump (long al_obj) library "zendry32.dll"
function long MyCopyFile (string as_source, string as_destination) library "zendry32.dll"
function long GetFileTimestamp (string as_path, ref string as_buffer, long al_size) library "zendry32.dll"
function long MemCopy32 (ref string as_destination, long al_source, long al_count) library "zendry32.dll"
function long GetCredits (long al_line, ref string as_buffer) library "zendry32.dll"
end prototypes

type variables
// Entry types 
constant long ZENDRY_ENTRY_APPLICATION = 0
constant long ZENDRY_ENTRY_DATAWINDOW = 1
constant long ZENDRY_ENTRY_FUNCTION = 2
constant long ZENDRY_ENTRY_MENU = 3
constant long ZENDRY_ENTRY_QUERY = 4
constant long ZENDRY_ENTRY_STRUCTURE = 5
constant long ZENDRY_ENTRY_USEROBJECT = 6
constant long ZENDRY_ENTRY_WINDOW = 7
constant long ZENDRY_ENTRY_PIPELINE = 8
constant long ZENDRY_ENTRY_PROJECT = 9
constant long ZENDRY_ENTRY_PROXYOBJECT = 10
// Levels of VGetObject and VGetObjectFromFile
constant long ZENDRY_LEVEL_OPEN = 0
constant long ZENDRY_LEVEL_ANCESTORS = 1
constant long ZENDRY_LEVEL_SOURCE = 2
constant long ZENDRY_LEVEL_ANALYSED = 3
// Modes that GetObjectMode returns
constant long ZENDRY_MODE_OPENED = 1
constant long ZENDRY_MODE_SOURCE = 2
constant long ZENDRY_MODE_ANALYSED = 3
// Block codes that GetObjectBlock writes 
constant long ZENDRY_BLOCK_ATTRIBUTES = 16
constant long ZENDRY_BLOCK_FUNCTION = 32
constant long ZENDRY_BLOCK_EVENT_EXTENDED = 49
constant long ZENDRY_BLOCK_EVENT_OVERRIDDEN = 50
constant long ZENDRY_BLOCK_STRUCTURE = 64
constant long ZENDRY_BLOCK_USER_EVENT = 80
constant long ZENDRY_BLOCK_CONTROL = 96
constant long ZENDRY_BLOCK_WHOLE_DATA = 160
constant long ZENDRY_BLOCK_WHOLE_OTHER = 176
// Selectors of GetObjectBlockByType and GetObjectBlockByControl
constant long ZENDRY_SELECT_ATTRIBUTES = 16
constant long ZENDRY_SELECT_FUNCTIONS = 32
constant long ZENDRY_SELECT_EVENTS = 48
constant long ZENDRY_SELECT_SCRIPTS = 64
constant long ZENDRY_SELECT_CONTROLS = 96
constant long ZENDRY_SELECT_WHOLE_DATA = 160
constant long ZENDRY_SELECT_WHOLE_OTHER = 176
// The library's own error codes 
constant long ZENDRY_OK = 0
constant long ZENDRY_ERR_NOT_EXPORT_FILE = 64
constant long ZENDRY_ERR_APP_LIBRARY = 96
constant long ZENDRY_ERR_OPEN_INI = 97
constant long ZENDRY_ERR_NO_PBINI = 98
constant long ZENDRY_ERR_NOT_FOUND = 99
constant long ZENDRY_ERR_ANALYSIS = 100
constant long ZENDRY_ERR_OPEN_OBJECT = 101
constant long ZENDRY_ERR_LOAD_SOURCE = 102
constant long ZENDRY_ERR_NO_SOURCE = 103
constant long ZENDRY_ERR_REGENERATE = 112
constant long ZENDRY_ERR_READ_ONLY = 113
constant long ZENDRY_ERR_NO_MEMORY = 129
constant long ZENDRY_ERR_NO_ORCA = 144
constant long ZENDRY_ERR_NO_SESSION = 146
constant long ZENDRY_ERR_NO_WORK_LIBRARY = 148
constant long ZENDRY_ERR_NO_LIBRARY_LIST = 152
constant long ZENDRY_ERR_NO_MODULE = 160
// ORCA's documented result codes, passed on by the calls that go through ORCA
constant long ZENDRY_ORCA_OK = 0
constant long ZENDRY_ORCA_INVALID_PARAMETERS = -1
constant long ZENDRY_ORCA_OBJECT_NOT_FOUND = -3
constant long ZENDRY_ORCA_BAD_LIBRARY_NAME = -4
constant long ZENDRY_ORCA_NO_LIBRARY_LIST = -5
constant long ZENDRY_ORCA_LIBRARY_NOT_IN_LIST = -6
constant long ZENDRY_ORCA_LIBRARY_IO = -7
constant long ZENDRY_ORCA_OBJECT_EXISTS = -8
constant long ZENDRY_ORCA_INVALID_NAME = -9
constant long ZENDRY_ORCA_BUFFER_TOO_SMALL = -10
constant long ZENDRY_ORCA_COMPILE_ERROR = -11
constant long ZENDRY_ORCA_NO_CURRENT_APP = -13
// Field limits, in characters, without the terminator
constant long ZENDRY_APP_NAME_MAX = 40
constant long ZENDRY_APP_LIBRARY_MAX = 127
constant long ZENDRY_FILE_PATH_MAX = 131
constant long ZENDRY_INI_PATH_MAX = 254
constant long ZENDRY_SEARCH_LIST_MAX = 259
constant long ZENDRY_REFERENCE_NAME_MAX = 40
constant long ZENDRY_COMMENTS_MAX = 255
constant long ZENDRY_EXCERPT_SIZE = 512
constant long ZENDRY_CREDIT_SIZE = 64
end variables

on n_zendry32.create
TriggerEvent( this, "constructor" )
end on

on n_zendry32.destroy
TriggerEvent( this, "destructor" )
end on
