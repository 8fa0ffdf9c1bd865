$PBExportHeader$w_main.srw
$PBExportComments$Order entry window
forward
global type w_main from w_base
end type
type cb_ok from commandbutton within w_main
end type
type sle_name from singlelineedit within w_main
end type
type tab_orders from tab within w_main
end type
type tabpage_open from userobject within tab_orders
end type
type cbx_paid from checkbox within tabpage_open
end type
type tabpage_open from userobject within tab_orders
cbx_paid cbx_paid
end type
type tab_orders from tab within w_main
tabpage_open tabpage_open
end type
type s_line from structure within w_main
end type
end forward

type s_line from structure
	string		product
	integer		quantity
	decimal{2}		price
end type

global type w_main from w_base
integer width = 2533
integer height = 1477
string title = "Orders"
event ue_refresh ( )
event ue_print pbm_custom02
cb_ok cb_ok
sle_name sle_name
tab_orders tab_orders
end type
global w_main w_main

type prototypes
function ulong GetTickCount () library "kernel32.dll"
subroutine Sleep (ulong al_milliseconds) library "kernel32.dll"
end prototypes

type variables
integer ii_count = 0 // orders shown
protected:
string is_customer
s_line istr_lines[]
private string is_first, is_last
end variables

shared variables
long sl_opened
end variables

forward prototypes
public function integer of_count (string as_name)
public subroutine of_reset ()
end prototypes

public function integer of_count (string as_name);// orders of one customer
return ii_count
end function

public subroutine of_reset ();ii_count = 0
sle_name.text = ""
end subroutine

on open;call w_base::open;sl_opened = sl_opened + 1
of_reset()
end on

on w_main.create
int iCurrent
call w_base::create
this.cb_ok=create cb_ok
this.sle_name=create sle_name
this.tab_orders=create tab_orders
iCurrent=UpperBound(this.Control)
this.Control[iCurrent+1]=this.cb_ok
this.Control[iCurrent+2]=this.sle_name
this.Control[iCurrent+3]=this.tab_orders
end on

on w_main.destroy
call w_base::destroy
destroy(this.cb_ok)
destroy(this.sle_name)
destroy(this.tab_orders)
end on

event ue_refresh;ii_count = of_count(sle_name.text)
end event

event close;call super::close;sl_opened = sl_opened - 1
end event

type cb_close from w_base`cb_close within w_main
integer x = 2139
end type

on clicked;call w_base`cb_close::clicked;ib_changed = false
end on

type cb_ok from commandbutton within w_main
integer x = 1829
integer y = 1249
integer width = 316
integer height = 109
integer taborder = 20
string text = "OK"
end type

event clicked;parent.event ue_refresh()
end event

type sle_name from singlelineedit within w_main
integer x = 37
integer y = 32
integer width = 1024
integer height = 93
integer taborder = 10
end type

on modified;ib_changed = true
end on

type tab_orders from tab within w_main
integer x = 37
integer y = 160
integer width = 2437
integer height = 1056
integer taborder = 30
tabpage_open tabpage_open
end type

on tab_orders.create
this.tabpage_open=create tabpage_open
this.Control[]={this.tabpage_open}
end on

on tab_orders.destroy
destroy(this.tabpage_open)
end on

type tabpage_open from userobject within tab_orders
integer x = 18
integer y = 100
integer width = 2400
integer height = 940
string text = "Open orders"
cbx_paid cbx_paid
end type

on tabpage_open.create
this.cbx_paid=create cbx_paid
this.Control[]={this.cbx_paid}
end on

on tabpage_open.destroy
destroy(this.cbx_paid)
end on

type cbx_paid from checkbox within tabpage_open
integer x = 37
integer y = 32
integer width = 494
integer height = 77
string text = "Paid only"
end type

event clicked;parent.parent.dynamic event ue_refresh()
end event
