$PBExportHeader$w_base.srw
$PBExportComments$Ancestor of the sales windows
forward
global type w_base from window
end type
type cb_close from commandbutton within w_base
end type
end forward

global type w_base from window
int X=1
int Y=1
int Width=2533
int Height=1477
boolean TitleBar=true
string Title="Untitled"
long BackColor=79741120
boolean ControlMenu=true
boolean MinBox=true
boolean MaxBox=true
boolean Resizable=true
event ue_save pbm_custom01
cb_close cb_close
end type
global w_base w_base

type variables
protected boolean ib_changed
end variables

on open;ib_changed = false
end on

on closequery;if ib_changed then return 1
end on

on w_base.create
this.cb_close=create cb_close
this.Control[]={ this.cb_close}
end on

on w_base.destroy
destroy(this.cb_close)
end on

type cb_close from commandbutton within w_base
int X=2158
int Y=1249
int Width=316
int Height=109
int TabOrder=10
string Text="&Close"
int TextSize=-10
int Weight=400
string FaceName="Arial"
end type

on clicked;close(parent)
end on
