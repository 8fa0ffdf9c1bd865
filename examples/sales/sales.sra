$PBExportHeader$sales.sra
$PBExportComments$Sales order entry
forward
global type sales from application
end type
global transaction sqlca
global dynamicdescriptionarea sqlda
global dynamicstagingarea sqlsa
global error error
global message message
end forward

global variables
string gs_user // who is signed on
long gl_orders = 0
s_order gstr_current
end variables

global type sales from application
string appname = "sales"
end type
global sales sales

type prototypes
function ulong GetModuleHandleA (string as_module) library "kernel32.dll"
subroutine OutputDebugStringA (string as_text) library "kernel32.dll"
end prototypes

on open;gs_user = "clerk"
open(w_main)
end on

on close;gl_orders = 0
end on

on sales.create
appname = "sales"
message = create message
sqlca = create transaction
sqlda = create dynamicdescriptionarea
sqlsa = create dynamicstagingarea
error = create error
end on

on sales.destroy
destroy(sqlca)
destroy(sqlda)
destroy(sqlsa)
destroy(error)
destroy(message)
end on
